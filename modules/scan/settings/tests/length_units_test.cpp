// Lengths in the operator's units: conversions, the unit table and names.
#include <gtest/gtest.h>

#include "length_units.h"

namespace {

// GetValue converts the passed length in place and returns its number in the new unit, so the
// argument's unit is checked as well as the result.
TEST(LengthUnits, ConvertsTheLengthIntoTheAskedUnit) {
  const CLengthUnits units;
  CXValue inch(1.0, CXValue::Inch, 0);
  EXPECT_DOUBLE_EQ(units.GetValue(inch, kUnitMillimetre), 25.4);
  EXPECT_EQ(inch.GetUnit(), CXValue::Millimetre);
  EXPECT_DOUBLE_EQ(inch.GetMM(), 25.4);

  CXValue scale(2.0, CXValue::ScaleUnit, 0);
  // One scale unit is 107.696 mm, so two make 215.392 mm.
  EXPECT_NEAR(units.GetValue(scale, kUnitMillimetre), 215.392, 1e-9);

  // 600 pixels at 300 per inch make 2 inches; the resolution stays with the length after the
  // conversion.
  CXValue pixels(600.0, CXValue::Pixel, 300);
  EXPECT_DOUBLE_EQ(units.GetValue(pixels, kUnitInch), 2.0);
  EXPECT_EQ(pixels.GetUnit(), CXValue::Inch);
  EXPECT_EQ(pixels.GetResolution(), 300);

  // 5088 counts of 1/1200 inch are 4.24 inches or 107.696 mm, which is one scale unit.
  CXValue counts = CXValue::From1200(5088);
  EXPECT_DOUBLE_EQ(units.GetValue(counts, kUnitScannerUnits), 5088 * 0.00019654088050314464);
}

TEST(LengthUnits, UnknownUnitsLeaveOrMarkTheLength) {
  const CLengthUnits units;
  CXValue inch(3.0, CXValue::Inch, 0);
  // An unknown target unit returns 0 and leaves the length alone.
  EXPECT_EQ(units.GetValue(inch, 7), 0.0);
  EXPECT_EQ(inch.GetUnit(), CXValue::Inch);
  EXPECT_DOUBLE_EQ(inch.GetInch(), 3.0);

  // An unknown source unit is different: the length does change, to -1 in the target unit.
  CXValue strange(3.0, 9, 0);
  EXPECT_EQ(units.GetValue(strange, kUnitMillimetre), -1.0);
  EXPECT_EQ(strange.GetUnit(), CXValue::Millimetre);
  EXPECT_EQ(strange.GetMM(), -1.0);

  CXValue untouched(3.0, CXValue::Inch, 5);
  // MakeValue returns 0 and keeps the old length for an unknown unit; on success it returns 1 and
  // sets the resolution to 1.
  EXPECT_EQ(units.MakeValue(4.0, untouched, 7), 0);
  EXPECT_DOUBLE_EQ(untouched.GetInch(), 3.0);
  EXPECT_EQ(untouched.GetResolution(), 5);
  EXPECT_EQ(units.MakeValue(4.0, untouched, kUnitScannerUnits), 1);
  EXPECT_EQ(untouched.GetUnit(), CXValue::ScaleUnit);
  EXPECT_EQ(untouched.GetResolution(), 1);
  EXPECT_DOUBLE_EQ(untouched.GetSU(), 4.0);
}

struct UnitRowCase {
  int unitId;
  int decimals;
  double step;
  int valueUnit;
  const char* format;
  const char* named;
};

class LengthUnitTable : public ::testing::TestWithParam<UnitRowCase> {};

TEST_P(LengthUnitTable, GivesTheRowOfTheUnit) {
  const UnitRowCase& c = GetParam();
  const CLengthUnits units;
  EXPECT_EQ(units.GetDecimals(c.unitId), c.decimals);
  EXPECT_EQ(units.GetStep(c.unitId), c.step);
  EXPECT_EQ(units.GetValueUnit(c.unitId), c.valueUnit);
  CString format;
  units.GetFormat(c.unitId, format);
  EXPECT_STREQ(format, c.format);
  // The first %s takes the unit name and %% shrinks to a single sign, while %d and the later %s
  // stay.
  CString text = "Width (%s): 50%% of %d %s";
  units.InsertUnitName(text, c.unitId);
  EXPECT_STREQ(text, c.named);
}

INSTANTIATE_TEST_SUITE_P(
    Units, LengthUnitTable,
    ::testing::Values(UnitRowCase{kUnitScannerUnits, 2, 0.1, CXValue::ScaleUnit, "%.2f", "Width (su): 50% of %d %s"},
                      UnitRowCase{kUnitMillimetre, 0, 1.0, CXValue::Millimetre, "%.0f", "Width (mm): 50% of %d %s"},
                      UnitRowCase{kUnitInch, 1, 0.1, CXValue::Inch, "%.1f", "Width (inch): 50% of %d %s"},
                      UnitRowCase{7, 0, 0.0, -1, "%.0f", "Width (?" "?): 50% of %d %s"}));

}  // namespace
