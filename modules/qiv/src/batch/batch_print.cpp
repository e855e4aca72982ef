/*
 * Runs a batch print from the selector to the closing log window. RunBatchPrint walks the
 * selections through VisitSelections, which calls PrintFile for each pair of devices; PrintFile
 * sets up a scaling pipe onto the open printer and lets TransferLines feed it.
 */
#include <memory>

#include "batch/batch_commands.h"
#include "batch/batch_file.h"

namespace qiv {

namespace {

constexpr char kPrintStarted[] = "Batch Printing Started";
constexpr double kUnscaled = 100.0;

// Prints one selection; true when it ended well.
bool PrintFile(CBatchLog& log, CFInputDevice& input, CFOutputDevice& output) {
  return WithOpenDevices(log, input, output, [&](std::vector<unsigned char>& buffer) {
    CIPalette* palette = input.GetPalette();
    output.SetPalette(palette);
    OutputScaling scaling;
    output.GetScaling(input.GetWidth(), input.GetHeight(), &scaling.hDen, &scaling.hNum, &scaling.vDen,
                      &scaling.vNum);
    // Local to the lambda, so the pipe is gone before WithOpenDevices closes the output it writes
    // to.
    std::unique_ptr<CFWritePipe> pipe(rastra::CreateWritePipe(&output, palette));
    if (!pipe) return false;
    // With a multiplier of 3 and a divisor of 2 the filter gets 150 percent.
    pipe->AddScaleFilter(scaling.Horizontal(kUnscaled), scaling.Vertical(kUnscaled), palette, nullptr);
    pipe->Open(static_cast<int>(buffer.size()));
    log.PartText(kLogPrinting);
    const bool good = TransferLines(log, input, *pipe, buffer);
    pipe->Flush();
    return good;
  });
}

}  // namespace

void RunBatchPrint() {
  std::unique_ptr<CFBatchPrintSelector> selector(rastra::CreateBatchPrintSelector());
  if (!selector || !selector->Select(nullptr)) return;
  CBatchLog log(rastra::CreateLogDialog());
  log.Line(kPrintStarted);
  log.Dialog()->EnableAbort(1);
  // Printing has no skip rule of its own: a selection is passed over when one of its devices is
  // missing.
  const BatchCounts counts = VisitSelections<CFBatchPrintSelector>(
      *selector, log, [] { return false; },
      [&log](CFInputDevice& input, CFOutputDevice& output) { return PrintFile(log, input, output); });
  FinishBatchLog(log, counts);
}

}  // namespace qiv
