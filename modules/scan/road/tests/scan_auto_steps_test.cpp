// The pre-steps of an automatic scan: their order, line limits and texts.
#include <gtest/gtest.h>

#include <vector>

#include "scan_auto_steps.h"
#include "scan_road_resource.h"

namespace {

// Collects the steps in the order they run, until Next returns 0 and ends the loop.
std::vector<int> RunAll(CAutoScanSteps& steps, const AutoScanRequest& request) {
  std::vector<int> order;
  while (steps.Next(request)) order.push_back(steps.GetCurrent());
  return order;
}

TEST(AutoScanSteps, LastPushedStepRunsFirst) {
  struct Case {
    AutoScanRequest request;
    std::vector<int> order;
  };
  // In the second case the steps are pushed as 3, 4, 2, 5 and so run as 5, 2, 4, 3. The first flag
  // asks for step 3, the second for step 4, and the paper code decides whether a measuring step is
  // added and which one.
  const Case cases[] = {
      {{}, {}},
      {{true, true, kAutoStepHistogramPrescan, true, 4}, {5, 2, 4, 3}},
      {{true, false, kAutoStepNone, false, 0}, {3}},
      {{false, true, kAutoStepIndexPrescan, false, 0}, {1, 4}},
      {{false, false, kAutoStepNone, true, kPaperCodeOutermost}, {6}},
      {{false, false, kAutoStepNone, true, kPaperCodeNoMeasure}, {}},
      {{false, true, kAutoStepNone, true, kPaperCodeNoMeasure}, {4}},
      {{false, false, kAutoStepAlignment, false, 0}, {}},  // the panel asks only for 1 or 2
  };
  for (const Case& c : cases) {
    CAutoScanSteps steps;
    EXPECT_EQ(RunAll(steps, c.request), c.order);
    // The Next call that finds nothing left also clears the current step.
    EXPECT_EQ(steps.GetCurrent(), kAutoStepNone);
    // The next automatic scan builds the stack afresh.
    EXPECT_EQ(RunAll(steps, c.request), c.order);
  }
}

// Two steps are stacked and one is taken, so one is left when Reset is called. The next call then
// starts from the alignment step again; without the reset it would go on to the black and white
// point.
TEST(AutoScanSteps, ResetForgetsWhatIsLeft) {
  CAutoScanSteps steps;
  const AutoScanRequest request{true, true, kAutoStepNone, false, 0};
  ASSERT_EQ(steps.Next(request), 1);
  EXPECT_EQ(steps.GetCurrent(), kAutoStepAlignment);
  steps.Reset();
  EXPECT_EQ(steps.GetPending(), 0);
  EXPECT_EQ(steps.GetCurrent(), kAutoStepNone);
  ASSERT_EQ(steps.Next(request), 1);
  EXPECT_EQ(steps.GetCurrent(), kAutoStepAlignment);
}

// Limits are a length in inches times a resolution. The index prescan gives 10 x 100 = 1000 lines,
// the histogram 10 x 50 = 500, alignment 4 x 200 = 800 and the paper edges 2.5 x 100 = 250. The
// outermost measurement gets 0.
TEST(AutoScanSteps, LineLimitsByStep) {
  AutoStepLimitInput input;
  input.paperLengthInches = 10;
  input.indexPrescanDpi = 100;
  input.histogramPrescanDpi = 50;
  input.recordDpi = 300;
  input.alignmentLengthInches = 4;
  input.prescanDpi = 200;
  input.paperSizeLengthInches = 2.5;
  EXPECT_EQ(AutoStepLineLimit(kAutoStepIndexPrescan, input), 1000);
  EXPECT_EQ(AutoStepLineLimit(kAutoStepHistogramPrescan, input), 500);
  EXPECT_EQ(AutoStepLineLimit(kAutoStepBlackWhitePoint, input), 500);
  EXPECT_EQ(AutoStepLineLimit(kAutoStepAlignment, input), 800);
  EXPECT_EQ(AutoStepLineLimit(kAutoStepPaperEdges, input), 250);
  EXPECT_EQ(AutoStepLineLimit(kAutoStepPaperOutermost, input), 0);
  // With no histogram resolution the record resolution steps in: 10 x 300 = 3000.
  input.histogramPrescanDpi = 0;
  EXPECT_EQ(AutoStepLineLimit(kAutoStepBlackWhitePoint, input), 3000);
  input.paperLengthInches = 0;  // unknown length
  EXPECT_EQ(AutoStepLineLimit(kAutoStepIndexPrescan, input), 0);
  // A reduction of 2 doubles the alignment limit from 800 to 1600, and the unknown paper length
  // plays no part in it.
  input.cardReduction = 2;
  EXPECT_EQ(AutoStepLineLimit(kAutoStepAlignment, input), 1600);
}

// The black and white point shares the histogram's text, and having no step gives id 0.
TEST(AutoScanSteps, ProgressTexts) {
  EXPECT_EQ(AutoStepTextId(kAutoStepIndexPrescan), IDS_ROAD_CREATING_LUT);
  EXPECT_EQ(AutoStepTextId(kAutoStepHistogramPrescan), IDS_ROAD_CREATING_HISTOGRAM);
  EXPECT_EQ(AutoStepTextId(kAutoStepBlackWhitePoint), IDS_ROAD_CREATING_HISTOGRAM);
  EXPECT_EQ(AutoStepTextId(kAutoStepAlignment), IDS_ROAD_SKEW_PRESCAN);
  EXPECT_EQ(AutoStepTextId(kAutoStepPaperEdges), IDS_ROAD_CHECKING_SIZE);
  EXPECT_EQ(AutoStepTextId(kAutoStepPaperOutermost), IDS_ROAD_CHECKING_SIZE_OUTERMOST);
  EXPECT_EQ(AutoStepTextId(kAutoStepNone), 0);
}

}  // namespace
