// The pre-steps of an automatic scan: which measuring passes run before the
// scan proper and in which order, each pass's line limit and progress text.
#pragma once

#include <array>

#include "scan_road_ids.h"

// What decides the pre-steps of an automatic scan.
struct AutoScanRequest {
  bool blackWhitePointMode = false;
  bool alignmentToMeasure = false;      // alignment on and not measured yet
  AutoScanStep panelPrescan = kAutoStepNone;  // the scan panel's index or histogram prescan
  bool paperFromEdges = false;          // paper method 1 (automatic paper size)
  int paperFormatCode = 0;
};

// Paper format codes that choose the paper-size pre-step.
enum AutoScanPaperCode : int {
  kPaperCodeOutermost = 5,  // measure the outermost detections (step 6)
  kPaperCodeNoMeasure = 6,  // no paper-size pre-step
};

class CAutoScanSteps {
 public:
  // The current pre-step: 1 while one became current (the stack is built
  // when an automatic scan begins), 0 when none is left.
  int Next(const AutoScanRequest& request);
  AutoScanStep GetCurrent() const { return m_current; }
  // Empties the stack; no pre-step is current.
  void Reset();
  int GetPending() const { return m_count; }

 private:
  void Push(AutoScanStep step);

  std::array<AutoScanStep, 6> m_stack{};
  int m_count = 0;
  AutoScanStep m_current = kAutoStepNone;
};

// What a pre-step's line limit depends on.
struct AutoStepLimitInput {
  double paperLengthInches = 0;   // the paper's length; 0 when unknown
  int indexPrescanDpi = 100;
  int histogramPrescanDpi = 100;
  int recordDpi = 300;            // the settings record's resolution
  double alignmentLengthInches = 4;
  int prescanDpi = 200;
  double paperSizeLengthInches = 0;
  double cardReduction = 1;       // the first reduction value of an aperture-card scanner, else 1
};

// Lines the pre-step reads at most; 0 for no limit.
int AutoStepLineLimit(AutoScanStep step, const AutoStepLimitInput& input);
// The string id of the pre-step's progress text; 0 for no step.
int AutoStepTextId(AutoScanStep step);
