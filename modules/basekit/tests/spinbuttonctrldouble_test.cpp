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
  struct Case {
    double a, b;
    double low, high;
  };
  const Case cases[] = {
      {0.9995, 5, 1.0, 5.0},           // within 0.1 of a position: onto it
      {5, -2.5, -2.5, 5.0},            // in either order
      {-0.0004, 99.9996, 0.0, 100.0},  // onto the range's own ends
      // Between positions: cut to a position, then moved a whole position
      // back into the range where the cut left it.
      {0.994, 5.006, 1.0, 5.0},
      // Bounds far beyond what a position can change end all the same, on
      // their own values.
      {1e300, -1e300, -1e300, 1e300},
  };
  const SpinGrid grid;
  for (const Case& c : cases) {
    double low = 0, high = 0;
    basekit::SpinRange(grid, c.a, c.b, &low, &high);
    EXPECT_DOUBLE_EQ(low, c.low) << c.a << " and " << c.b;
    EXPECT_DOUBLE_EQ(high, c.high) << c.a << " and " << c.b;
  }
}

TEST(SpinRules, ScaleOfTheDecimals) {
  EXPECT_EQ(basekit::SpinScale(0), 1);
  EXPECT_EQ(basekit::SpinScale(2), 100);
  EXPECT_EQ(basekit::SpinScale(-1), 1);
  EXPECT_EQ(basekit::SpinScale(12), 1000000000) << "held where the scale still fits an int";
}

}  // namespace

#include <string>

#include "basekit_spinbuttonctrldouble.h"
#include "window_test_support.h"

namespace {

class SpinField : public ::testing::Test {
 protected:
  void SetUp() override {
    template_.Add(10, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER, 10, 10, 50, 14);
    template_.Add(11, "msctls_updown32", "", 0, 60, 10, 10, 14);
    ASSERT_TRUE(dialog_.CreateIndirect(template_.Get()));
    ASSERT_TRUE(spin_.SubclassDlgItem(11, &dialog_));
    spin_.SetBuddy(dialog_.GetDlgItem(10));
  }
  void TearDown() override {
    dialog_.DestroyWindow();
    DrainMessages();
  }
  // The up-down control's notification of a click, as its parent gets it.
  std::string Step(const char* shown, int delta) {
    dialog_.SetDlgItemText(10, shown);
    NMUPDOWN change{};
    change.hdr.hwndFrom = spin_.m_hWnd;
    change.hdr.idFrom = 11;
    change.hdr.code = UDN_DELTAPOS;
    change.iDelta = delta;
    const LRESULT result = dialog_.SendMessage(WM_NOTIFY, 11, reinterpret_cast<LPARAM>(&change));
    EXPECT_EQ(result, 0) << "the change is allowed";
    CString text;
    dialog_.GetDlgItemText(10, text);
    return static_cast<const char*>(text);
  }

  TestTemplate template_{"Spin", 100, 40};
  CDialog dialog_;
  CXSpinButtonCtrlDouble spin_;
};

TEST_F(SpinField, StepsTheBuddysValueOnTheGrid) {
  EXPECT_EQ(Step("1.23", 1), "1.30");
  EXPECT_EQ(Step("1.23", -1), "1.20");
  EXPECT_EQ(Step("1.30", 1), "1.40");
  EXPECT_EQ(Step("100.00", 1), "100.00");
  EXPECT_EQ(Step("250", -1), "99.90");
}

// The step factor is the grid a click moves on: a value between two steps
// goes to the next one in the click's direction, a value on a step moves by
// whole steps.
TEST_F(SpinField, TheStepFactorIsTheGridOfAClick) {
  spin_.SetStepFactor(0.25);
  EXPECT_EQ(Step("1.10", 1), "1.25");
  EXPECT_EQ(Step("1.10", -1), "1.00");
  EXPECT_EQ(Step("1.25", 2), "1.75");
  EXPECT_EQ(Step("99.90", 1), "100.00") << "held at the maximum";
  spin_.SetStepFactor(2);
  EXPECT_EQ(Step("3.00", 1), "4.00");
  EXPECT_EQ(Step("3.00", -1), "2.00");
  EXPECT_EQ(Step("4.00", 1), "6.00");
}

TEST_F(SpinField, RangeAndDecimalsSetTheUpDownRange) {
  spin_.SetMinMax(5, 0.9995);
  EXPECT_DOUBLE_EQ(spin_.GetMin(), 1.0);
  EXPECT_DOUBLE_EQ(spin_.GetMax(), 5.0);
  int lower = 0, upper = 0;
  spin_.GetRange(lower, upper);
  EXPECT_EQ(lower, 100);
  EXPECT_EQ(upper, 500);
  spin_.SetNumberOfDigits(1);
  spin_.GetRange(lower, upper);
  EXPECT_EQ(lower, 10);
  EXPECT_EQ(upper, 50);
  EXPECT_EQ(Step("4.95", 1), "5.0");

  CWnd other;
  EXPECT_EQ(spin_.SetBuddyWindow(&other), nullptr);
  EXPECT_EQ(spin_.SetBuddyWindow(nullptr), &other);
}

}  // namespace
