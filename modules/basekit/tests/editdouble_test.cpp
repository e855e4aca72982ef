/*
 * Checks the rules for real numbers twice: first as plain functions on texts and values, then
 * through a CXEditDouble in a dialog, typed into key by key. In the field the rules act together:
 * bounds are snapped when set, values are shown with the field's number of decimals, and a refused
 * key leaves the text alone and beeps. PfTakeBeeps hands over the beeps gathered so far, so a
 * count covers just the keys since the last call.
 */
#include <gtest/gtest.h>

#include "edit_rules.h"

namespace {

TEST(EditDoubleRules, Characters) {
  struct Case {
    const char* text;
    double minimum;
    bool valid;
  };
  // The minimum matters here only for the minus sign, which needs a negative minimum and the first
  // place in the text. The range itself is a separate check, made by RealTextInRange.
  const Case cases[] = {
      {"1.5", 0, true},  {".5", 0, true},      {"1.5.", 0, false}, {"1..", 0, false}, {"-1", 0, false},
      {"-1.5", -1, true}, {"1-", -1, false},   {"1e5", 0, false},  {"1,5", 0, false}, {"", 0, true},
  };
  for (const Case& c : cases) EXPECT_EQ(basekit::RealCharactersValid(c.text, c.minimum), c.valid) << c.text;
  EXPECT_TRUE(basekit::RealTextInRange("9.99", 0.0, 10.0));
  EXPECT_FALSE(basekit::RealTextInRange("10.01", 0.0, 10.0));
}

TEST(EditDoubleRules, BoundsSnapToTheDecimalGrid) {
  struct Case {
    double x;
    int digits;
    double snapped;
  };
  // Two digits mean steps of 0.01. 0.9995 is 99.95 steps, 0.05 from the 100th, and becomes 1.0;
  // 1.234 is 123.4 steps, 0.4 from the nearest, and is kept.
  const Case cases[] = {
      {0.9995, 2, 1.0},   // within 0.1 of a step above
      {1.2309, 2, 1.23},  // within 0.1 of a step below
      {1.234, 2, 1.234},  // between steps: kept
      {4.9, 2, 4.9},
      {-0.9995, 2, -1.0},
      {7.96, 0, 8.0},
      {7.04, 0, 7.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(basekit::SnapToDecimalGrid(c.x, c.digits), c.snapped) << c.x << " " << c.digits;
  }
}

TEST(EditDoubleRules, FixedFormatIgnoresTheLocale) {
  EXPECT_EQ(basekit::FormatFixed(1.5, 2), "1.50");
  EXPECT_EQ(basekit::FormatFixed(255.0, 0), "255");
  EXPECT_EQ(basekit::FormatFixed(-3.14159, 3), "-3.142");
  EXPECT_EQ(basekit::FormatFixed(1.0, -2), "1") << "negative decimals count as none";
}

}  // namespace

#include <memory>
#include <string>

#include "basekit_editdouble.h"
#include "pf/debug_output.h"
#include "window_test_support.h"

namespace {

class EditDoubleField : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window_.Open(edit_));
    // Drops beeps from before the test, so that the counts start at none.
    PfTakeBeeps();
  }
  void Type(const char* keys) { EditDialog::Type(edit_, keys); }
  std::string Text() const { return EditDialog::Text(edit_); }

  CXEditDouble edit_;
  EditDialog window_;  // goes first, with the field's window
};

TEST_F(EditDoubleField, BoundsOnTheGridAndTwoDecimalsShown) {
  edit_.SetMinMax(0.9995, 5);
  EXPECT_DOUBLE_EQ(edit_.GetMin(), 1.0);
  EXPECT_DOUBLE_EQ(edit_.GetMax(), 5.0);
  EXPECT_DOUBLE_EQ(edit_.SetDouble(1.5), 1.5);
  EXPECT_EQ(Text(), "1.50");
  EXPECT_FALSE(edit_.IsOutsideRange());
  // SetWindowText goes round the key checks and can leave 7 above the maximum of 5.
  // GetAndSetValidDouble then returns the limited value and rewrites the text as well.
  edit_.SetWindowText("7");
  EXPECT_DOUBLE_EQ(edit_.GetAndSetValidDouble(), 5.0);
  EXPECT_EQ(Text(), "5.00");
}

TEST_F(EditDoubleField, OnePointAndNoMinusWhileTheMinimumIsZero) {
  edit_.SetWindowText("");
  Type("1.5.");
  EXPECT_EQ(Text(), "1.5");
  EXPECT_EQ(PfTakeBeeps().size(), 1u);
  edit_.SetWindowText("");
  Type("-");
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(PfTakeBeeps().size(), 1u);
  edit_.SetNumberOfDigits(0);
  edit_.SetMinMax(-3, 3);
  Type("-2");
  EXPECT_EQ(Text(), "-2");
  // SetDouble returns 2.4 unrounded; with no decimals only the shown text is rounded, to "2".
  EXPECT_EQ(edit_.SetDouble(2.4), 2.4);
  EXPECT_EQ(Text(), "2");
}

}  // namespace
