/*
 * Runs a batch convert: the operator's selection is visited file by file, and each file's lines
 * are read from an input device, sent through a chain of filters and written to an output device.
 * The chain is built from its output end backwards, so the filter added first handles each line
 * last. The output size is worked out while the chain is built, and the scale factors are set from
 * it before the pipe opens. One log serves the whole run.
 */
#include <memory>

#include "batch/batch_commands.h"
#include "batch/batch_file.h"
#include "batch/batch_geometry.h"
#include "rastra_cfalignmentfilter.h"
#include "rastra_cfscalefilter.h"
#include "rastra_cfspecklefilter.h"

namespace qiv {

namespace {

// Data-type bits of bilevel lines: run-length and one bit per pixel.
constexpr int kBilevelDataTypes = 0x3;

// The filters of one file, added to `pipe` in the order that makes each line
// pass speckle removal, invert, mirror, quarter turns, straightening and
// scaling before it reaches the output; the size the output receives.
struct ConvertFilters {
  std::unique_ptr<CFScaleFilter> scale;
  std::unique_ptr<CFAlignmentFilter> alignment;
  std::unique_ptr<CFSpeckleFilter> speckle;
  ScaledSize size;
};

void AddConvertFilters(CFWritePipe& pipe, CFBatchConvertSelector& selector, CFInputDevice& input,
                       const RotationSplit& rotation, ConvertFilters& filters) {
  const double scale = selector.GetScaleOption();
  const int width = input.GetWidth();
  const int height = input.GetHeight();
  CIPalette* palette = input.GetPalette();
  CFScaleFilter* scaleHandle = nullptr;
  // Added first, so it works last, next to the output. Its factors are still unknown here;
  // ConvertFile sets them through the handle once the output size is known.
  pipe.AddScaleFilter(0, 0, palette, &scaleHandle);
  filters.scale.reset(scaleHandle);
  filters.size = ScaleSize(scale, width, height);
  if (rotation.fine != 0) {
    CFAlignmentFilter* alignment = nullptr;
    // Lines arrive here already turned, so a sideways quarter turn swaps the dimensions: a 1000 by
    // 2000 input is straightened as 2000 by 1000.
    if (TurnsSideways(rotation.quarter)) pipe.AddAlignmentFilter(rotation.fine, height, width, palette, &alignment);
    else pipe.AddAlignmentFilter(rotation.fine, width, height, palette, &alignment);
    filters.alignment.reset(alignment);
    // Straightening can change the dimensions, so the size is computed again from the aligned
    // ones; with no handle the unaligned size stays.
    if (alignment) filters.size = ScaleSize(scale, alignment->GetAlignedWidth(), alignment->GetAlignedHeight());
  }
  if (rotation.quarter != 0) {
    pipe.AddRotateFilter(rotation.quarter, height, palette);
    if (TurnsSideways(rotation.quarter)) std::swap(filters.size.width, filters.size.height);
  }
  if (selector.GetMirrorOption()) pipe.AddMirrorFilter(palette);
  if (selector.GetInvertOption()) pipe.AddInvertFilter(palette);
  const int despeckle = selector.GetDespeckleOption();
  const int holeFilling = selector.GetHoleFillingOption();
  const int speckleSize = selector.GetSpeckleSizeOption();
  // Speckle removal needs bilevel data, a nonzero size and at least one of the two options; data
  // type 0x2, for example, passes the 0x3 mask.
  if ((input.GetDataType() & kBilevelDataTypes) && speckleSize != 0 && (despeckle || holeFilling)) {
    CFSpeckleFilter* speckle = nullptr;
    pipe.AddSpeckleFilter(&speckle);
    filters.speckle.reset(speckle);
    if (speckle) {
      speckle->SetSpeckleSize(static_cast<unsigned char>(speckleSize));
      speckle->EnableDespeckling(despeckle);
      speckle->EnableHoleFilling(holeFilling);
    }
  }
}

// Converts one selection; true when it ended well.
bool ConvertFile(CBatchLog& log, CFBatchConvertSelector& selector, CFInputDevice& input, CFOutputDevice& output) {
  return WithOpenDevices(log, input, output, [&](std::vector<unsigned char>& buffer) {
    const RotationSplit rotation = SplitRotation(selector.GetRotationOption());
    LogWarnings(log, selector);
    CIPalette* palette = input.GetPalette();
    output.SetPalette(palette);
    // The filter handles go after the pipe that owns their filters.
    ConvertFilters filters;
    std::unique_ptr<CFWritePipe> pipe(rastra::CreateWritePipe(&output, palette));
    if (!pipe) return false;
    AddConvertFilters(*pipe, selector, input, rotation, filters);
    OutputScaling scaling;
    // Needs the size that AddConvertFilters leaves behind, so it cannot move above that call.
    output.GetScaling(filters.size.width, filters.size.height, &scaling.hDen, &scaling.hNum, &scaling.vDen,
                      &scaling.vNum);
    const double scale = selector.GetScaleOption();
    if (filters.scale) filters.scale->SetScale(scaling.Horizontal(scale), scaling.Vertical(scale));
    pipe->Open(static_cast<int>(buffer.size()));
    log.PartText(kLogConverting);
    const bool good = TransferLines(log, input, *pipe, buffer);
    // Flushed after a failed transfer too; the result returned is still the transfer's.
    pipe->Flush();
    return good;
  });
}

}  // namespace

void RunBatchConvert() {
  std::unique_ptr<CFBatchConvertSelector> selector(rastra::CreateBatchConvertSelector());
  // A cancelled selection returns before any log is created.
  if (!selector || !selector->Select(nullptr)) return;
  CBatchLog log(rastra::CreateLogDialog());
  log.LineText(kLogConvertStarted);
  log.Dialog()->EnableAbort(1);
  const BatchCounts counts = VisitSelections<CFBatchConvertSelector>(
      *selector, log, [&selector] { return selector->CheckForWarning(CI_ERR_SAME_SOURCE_DEST) != 0; },
      [&](CFInputDevice& input, CFOutputDevice& output) { return ConvertFile(log, *selector, input, output); });
  FinishBatchLog(log, counts);
}

}  // namespace qiv
