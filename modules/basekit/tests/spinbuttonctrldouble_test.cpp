#include <gtest/gtest.h>

#include "edit_rules.h"
#include "spin_rules.h"

namespace {

using basekit::SpinGrid;

TEST(SpinRules, StepsMoveOntoTheStepGrid) {
  struct Case {
    double value;
    int delta;
    const char* shown;
  };
  const Case cases[] = {
      {1.23, 1, "1.30"},  {1.23, -1, "1.20"}, {1.30, 1, "1.40"}, {1.30, -1, "1.20"},
      {1.20, 3, "1.50"},  {0.05, -1, "0.00"}, {0.00, -1, "0.00"}, {100.0, 1, "100.00"},
      {99.95, 1, "100.00"}, {150.0, -1, "99.90"},  // a value beyond the range counts as the maximum
  };
  const SpinGrid grid;  // step 0.1, two decimals, 0 to 100
  for (const Case& c : cases) {
    EXPECT_EQ(basekit::FormatFixed(basekit::SpinStep(grid, c.value, c.delta), 2), c.shown)
        << c.value << " by " << c.delta;
  }

  SpinGrid negative;
  negative.minimum = -10.0;
  EXPECT_EQ(basekit::FormatFixed(basekit::SpinStep(negative, -1.23, 1), 2), "-1.20");
  EXPECT_EQ(basekit::FormatFixed(basekit::SpinStep(negative, -1.23, -1), 2), "-1.30");
  EXPECT_EQ(basekit::FormatFixed(basekit::SpinStep(negative, -1.20, -1), 2), "-1.30");

  SpinGrid quarter;
  quarter.step = 0.25;
  EXPECT_EQ(basekit::FormatFixed(basekit::SpinStep(quarter, 1.1, 1), 2), "1.25");
  EXPECT_EQ(basekit::FormatFixed(basekit::SpinStep(quarter, 1.1, -1), 2), "1.00");
}

TEST(SpinRules, AStepBelowOnePositionHasNoGrid) {
  SpinGrid fine;
  fine.step = 0.001;  // less than 1/scale: the grid would divide by zero
  EXPECT_DOUBLE_EQ(basekit::SpinStep(fine, 1.5, 1), 1.501);
  EXPECT_DOUBLE_EQ(basekit::SpinStep(fine, 1.5, -2), 1.498);
}

TEST(SpinRules, RangeBoundsAreSnappedAndOrdered) {
  const SpinGrid grid;
  double low = 0, high = 0;
  basekit::SpinRange(grid, 0.9995, 5, &low, &high);
  EXPECT_DOUBLE_EQ(low, 1.0);
  EXPECT_DOUBLE_EQ(high, 5.0);
  basekit::SpinRange(grid, 5, -2.5, &low, &high);
  EXPECT_DOUBLE_EQ(low, -2.5);
  EXPECT_DOUBLE_EQ(high, 5.0);
  // Bounds far beyond what a position can change end all the same.
  basekit::SpinRange(grid, -1e300, 1e300, &low, &high);
  EXPECT_LE(low, high);
}

TEST(SpinRules, ScaleOfTheDecimals) {
  EXPECT_EQ(basekit::SpinScale(0), 1);
  EXPECT_EQ(basekit::SpinScale(2), 100);
  EXPECT_EQ(basekit::SpinScale(-1), 1);
  EXPECT_EQ(basekit::SpinScale(12), 1000000000) << "held where the scale still fits an int";
}

}  // namespace
