/*
 * Decides which measuring passes run before an automatic scan, and gives a pass its line limit and
 * progress text. Next fills a stack when no step is planned or current, then takes one step from
 * it at each call. The current step stays set while its pass runs, which is how Next tells the end
 * of a sequence from the start of a new one.
 */
#include "scan_auto_steps.h"

#include "scan_road_resource.h"

#include <cmath>

// Returns 1 with the step to run in m_current, 0 when no pre-step is left. The call after the last
// step only clears m_current and ignores the request; a further call would plan a new sequence.
int CAutoScanSteps::Next(const AutoScanRequest& request) {
  if (m_count == 0) {
    if (m_current != kAutoStepNone) {
      // The last pre-step has run.
      m_current = kAutoStepNone;
      return 0;
    }
    // An automatic scan begins: the last pushed step runs first.
    if (request.blackWhitePointMode) Push(kAutoStepBlackWhitePoint);
    if (request.alignmentToMeasure) Push(kAutoStepAlignment);
    if (request.panelPrescan == kAutoStepIndexPrescan || request.panelPrescan == kAutoStepHistogramPrescan) {
      Push(request.panelPrescan);
    }
    // Pushed last, so it runs first: with paper edges, alignment and black-white point all wanted,
    // they run in just that order.
    if (request.paperFromEdges) {
      if (request.paperFormatCode == kPaperCodeOutermost) {
        Push(kAutoStepPaperOutermost);
      } else if (request.paperFormatCode != kPaperCodeNoMeasure) {
        Push(kAutoStepPaperEdges);
      }
    }
    if (m_count == 0) return 0;
  }
  m_current = m_stack[static_cast<std::size_t>(--m_count)];
  return 1;
}

void CAutoScanSteps::Reset() {
  m_count = 0;
  m_current = kAutoStepNone;
}

void CAutoScanSteps::Push(AutoScanStep step) {
  // At most four steps are ever pushed, so the stack cannot overflow.
  if (m_count < static_cast<int>(m_stack.size())) m_stack[static_cast<std::size_t>(m_count++)] = step;
}

namespace {

int Lines(double inches, double dpi) { return static_cast<int>(std::lround(inches * dpi)); }

}  // namespace

int AutoStepLineLimit(AutoScanStep step, const AutoStepLimitInput& input) {
  int lines = 0;
  switch (step) {
    case kAutoStepIndexPrescan:
      lines = Lines(input.paperLengthInches, input.indexPrescanDpi);
      break;
    case kAutoStepHistogramPrescan:
      lines = Lines(input.paperLengthInches, input.histogramPrescanDpi);
      break;
    case kAutoStepBlackWhitePoint:
      // The histogram prescan's resolution counts if there is one, else the record's.
      lines = Lines(input.paperLengthInches, input.histogramPrescanDpi != 0 ? input.histogramPrescanDpi
                                                                            : input.recordDpi);
      break;
    case kAutoStepAlignment:
      lines = Lines(input.alignmentLengthInches, input.prescanDpi);
      break;
    case kAutoStepPaperEdges:
      // Counted at 100 lines per inch whatever the scan resolution, so 11.69 inches give 1169
      // lines.
      lines = Lines(input.paperSizeLengthInches, 100);
      break;
    // The outermost-paper step has no case above and gets 0 too.
    default:
      return 0;
  }
  // The reduction is applied to the rounded line count, and the product is rounded again.
  return static_cast<int>(std::lround(lines * input.cardReduction));
}

int AutoStepTextId(AutoScanStep step) {
  switch (step) {
    case kAutoStepIndexPrescan: return IDS_ROAD_CREATING_LUT;
    case kAutoStepHistogramPrescan:
    case kAutoStepBlackWhitePoint: return IDS_ROAD_CREATING_HISTOGRAM;
    case kAutoStepAlignment: return IDS_ROAD_SKEW_PRESCAN;
    case kAutoStepPaperEdges: return IDS_ROAD_CHECKING_SIZE;
    case kAutoStepPaperOutermost: return IDS_ROAD_CHECKING_SIZE_OUTERMOST;
    default: return 0;
  }
}
