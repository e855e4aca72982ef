/*
 * Turns the scan settings into an ordered list of filter steps, then adds those steps to a pipe.
 * Planning touches no pipe, so the order can be checked by itself. The order matters because each
 * filter works on what the one before it gives out. FitFillOf supplies the fill that the fit step
 * uses, as a palette index or as plain white.
 */
#include "scan_read_pipe_plan.h"

#include "rastra_cfspecklefilter.h"

namespace {

// Data types whose palette entries are looked through for the fill.
constexpr int kDataTypeIndexed4 = 64;
constexpr int kDataTypeIndexed8 = 128;
// One resolution step of the scale filter, in percent per dpi (1 / 16.8).
constexpr double kPercentPerDpi = 0.05952380952380953;

}  // namespace

std::vector<ReadPipeFilterStep> PlanReadPipeFilters(const ReadPipeRequest& r) {
  std::vector<ReadPipeFilterStep> steps;
  // Before an automatic scan the plan is empty, so lines pass through unfiltered.
  if (r.beforeAutoScan) return steps;
  // Two set flags cancel each other: a mirror step is added only when exactly one of them is set.
  if (r.mirror != r.mirrorInverted) steps.push_back({ReadPipeFilter::kMirror});
  if (r.scanGroup && r.paperLength != 0 && r.rotation != 0) {
    steps.push_back({ReadPipeFilter::kRotate, r.rotation, r.paperLength});
    // The spy follows the rotation directly, so it sees rotated lines before dithering, speckle
    // removal, scaling and fitting.
    steps.push_back({ReadPipeFilter::kSpy});
  }
  if (r.panelScanMode == kScanModeBwPhoto) steps.push_back({ReadPipeFilter::kDither});
  if (r.speckle) steps.push_back({ReadPipeFilter::kSpeckle});
  if (r.scanGroup && !r.scanWindow && r.printerOutput && r.printerScaleDen != 0) {
    // A scale of 1 over 2 gives 50 percent in both directions; the condition above keeps a zero
    // denominator out of the division.
    const double percent = r.printerScaleNum * 100.0 / r.printerScaleDen;
    steps.push_back({ReadPipeFilter::kPrinterScale, 0, 0, 0, percent, percent});
  }
  // Before the prescan the fit and alignment steps get length 0 in place of the paper length.
  const int length = r.beforePrescan ? 0 : r.paperLength;
  if (!r.scanWindow) steps.push_back({ReadPipeFilter::kFit, r.paperWidth, length});
  if (r.scanGroup && r.alignment && r.alignmentAngle != 0) {
    steps.push_back({ReadPipeFilter::kAlignment, r.alignmentAngle, r.paperWidth, length});
  }
  if (r.resolution > kHighestNativeDpi) {
    // The x scale grows with the resolution and reaches 100 percent at 1680 dpi, while y stays at
    // 100.
    steps.push_back({ReadPipeFilter::kResolutionScale, 0, 0, 0, r.resolution * kPercentPerDpi, 100});
  }
  if (r.cardReduction != 1 && r.cardReduction > 0) {
    // A reduction of 2 gives 50 percent. The check above keeps zero and negative values out of the
    // division, and 1 needs no scaling.
    const double percent = 100 / r.cardReduction;
    steps.push_back({ReadPipeFilter::kCardReduction, 0, 0, 0, percent, percent});
  }
  if (r.turbo) steps.push_back({ReadPipeFilter::kTurboResolution});
  return steps;
}

FitFill FitFillOf(const CIPalette* palette, int dataType) {
  FitFill fill;
  if (!palette) return fill;
  // Set for whatever palette there is, because the fit filter then takes an index; for data types
  // not searched below, the index keeps its default.
  fill.indexed = true;
  if (dataType != kDataTypeIndexed4 && dataType != kDataTypeIndexed8) return fill;
  int best = -1;
  for (int i = 0; i < palette->GetSize(); ++i) {
    const RGBTRIPLE c = palette->GetColor(i);
    const int sum = c.rgbtRed + c.rgbtGreen + c.rgbtBlue;
    // The strict comparison keeps the first of equally bright entries: sums of 0, 765 and 765
    // choose index 1. Starting from -1 lets even a black entry be chosen.
    if (sum > best) {
      best = sum;
      fill.index = static_cast<unsigned char>(i);
    }
  }
  return fill;
}

bool AddReadPipeFilters(CFPipe& pipe, const std::vector<ReadPipeFilterStep>& steps, CIPalette* palette,
                        const FitFill& fill, const ReadPipeSpy& spy, CFSpeckleFilter** speckle) {
  // A failed step does not end the loop; the later ones are still added, and the caller learns of
  // the failure from the result.
  bool ok = true;
  for (const ReadPipeFilterStep& s : steps) {
    int added = 0;
    switch (s.filter) {
      case ReadPipeFilter::kMirror: added = pipe.AddMirrorFilter(palette); break;
      case ReadPipeFilter::kRotate: added = pipe.AddRotateFilter(s.a, s.b, palette); break;
      case ReadPipeFilter::kSpy:
        // With no callback there is nothing to add, and the step counts as done so that it does
        // not fail the whole pipe.
        added = spy.callback ? pipe.AddSpyFilter(spy.user, spy.callback, palette) : 1;
        break;
      case ReadPipeFilter::kDither: added = pipe.AddDitherFilter(palette); break;
      case ReadPipeFilter::kSpeckle: added = pipe.AddSpeckleFilter(speckle); break;
      case ReadPipeFilter::kPrinterScale:
      case ReadPipeFilter::kResolutionScale:
      case ReadPipeFilter::kCardReduction:
        added = pipe.AddScaleFilter(s.x, s.y, palette, nullptr);
        break;
      case ReadPipeFilter::kFit:
        added = fill.indexed ? pipe.AddFitFilter(s.a, s.b, fill.index, palette)
                             : pipe.AddFitFilter(s.a, s.b, 255, 255, 255, palette);
        break;
      case ReadPipeFilter::kAlignment: added = pipe.AddAlignmentFilter(s.a, s.b, s.c, palette, nullptr); break;
      case ReadPipeFilter::kTurboResolution: added = pipe.AddTurboResolutionFilter(palette); break;
    }
    ok = ok && added != 0;
  }
  return ok;
}
