/*
 * Checks a length that is stored as a number with a unit and a resolution and converted on request
 * to inches, millimetres, scale units, pixels or 1/1200 inch. A parameterised table runs every
 * conversion on one length per row; the other tests cover rounding, clamping to 32 bits, in-place
 * conversion and comparison. Lengths that cannot be worked out are expected as -1.
 */
#include <gtest/gtest.h>

#include "basekit_value.h"

namespace {

TEST(CXValue, Construction) {
  const CXValue empty;
  EXPECT_EQ(empty.GetUnit(), CXValue::Inch);
  EXPECT_EQ(empty.GetResolution(), 0);
  EXPECT_EQ(empty.GetInch(), 0.0);

  // A bare number converts implicitly and counts as inches with resolution 0.
  const CXValue inches = 2147483647;  // the open upper window limit
  EXPECT_EQ(inches.GetUnit(), CXValue::Inch);
  EXPECT_EQ(inches.GetResolution(), 0);
  EXPECT_EQ(inches.GetInch(), 2147483647.0);

  const CXValue dots = CXValue::From1200(2400);
  EXPECT_EQ(dots.GetUnit(), CXValue::Inch1200);
  EXPECT_EQ(dots.GetResolution(), 1);
  EXPECT_EQ(dots.To1200(), 2400);
  EXPECT_EQ(dots.GetInch(), 2.0);

  // Whole-number units keep floor(value + 0.5).
  EXPECT_EQ(CXValue(2.5, CXValue::Inch1200, 1).To1200(), 3);
  // Halves go up, not away from zero: floor(-2.5 + 0.5) is -2.
  EXPECT_EQ(CXValue(-2.5, CXValue::Inch1200, 1).To1200(), -2);
  EXPECT_EQ(CXValue(99.49, CXValue::Pixel, 100).GetPixels(0), 99);
  EXPECT_EQ(CXValue(1e12, CXValue::Inch1200, 1).To1200(), 2147483647) << "clamped to 32 bits";
}

// One length and what each conversion must give for it.
struct Conversion {
  const char* name;
  CXValue value;
  double inch, mm, su;
  LONG pixelsAt300;
  LONG in1200;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of Conversion;
// failures then print the row's name instead of its bytes.
void PrintTo(const Conversion& c, std::ostream* os) { *os << c.name; }

class CXValueConversions : public ::testing::TestWithParam<Conversion> {};

TEST_P(CXValueConversions, AllUnits) {
  const Conversion& c = GetParam();
  EXPECT_NEAR(c.value.GetInch(), c.inch, 1e-9);
  EXPECT_NEAR(c.value.GetMM(), c.mm, 1e-9);
  EXPECT_NEAR(c.value.GetSU(), c.su, 1e-9);
  EXPECT_EQ(c.value.GetPixels(300), c.pixelsAt300);
  EXPECT_EQ(c.value.To1200(), c.in1200);
}

// The whole-number columns are cut, not rounded up: 841 mm is 33.11 inches, 9933.07 pixels at 300
// dpi and so 9933, and one 1/1200 inch is 0.25 pixel and so 0.
INSTANTIATE_TEST_SUITE_P(
    Units, CXValueConversions,
    ::testing::Values(
        // A0 width: 841 mm.
        Conversion{"A0WidthMm", CXValue(841, CXValue::Millimetre, 1), 33.11023622047244, 841.0, 7.809017976526518,
                   9933, 39732},
        Conversion{"Inches", CXValue(8.5, CXValue::Inch, 1), 8.5, 215.9, 2.004716981132075, 2550, 10200},
        Conversion{"Dots1200", CXValue(2400, CXValue::Inch1200, 1), 2.0, 50.8, 0.471698113207547, 600, 2400},
        Conversion{"OneDot1200", CXValue(1, CXValue::Inch1200, 1), 1.0 / 1200, 0.021166666666666667,
                   0.00019654088050314464, 0, 1},
        // 1000 pixels at 200 dpi: 5 inches, and always 1000 pixels.
        Conversion{"Pixels", CXValue(1000, CXValue::Pixel, 200), 5.0, 127.0, 1.179245283018868, 1000, 6000},
        Conversion{"ScaleUnit", CXValue(1, CXValue::ScaleUnit, 1), 4.24, 107.696, 1.0, 1272, 5088},
        Conversion{"UnknownUnit", CXValue(3, 7, 300), -1.0, -1.0, -1.0, -1, -1},
        // A pixel length without a resolution has no length: -1, not a
        // division by zero.
        Conversion{"PixelsWithoutResolution", CXValue(10, CXValue::Pixel, 0), -1.0, -1.0, -1.0, 10, -1}),
    [](const ::testing::TestParamInfo<Conversion>& info) { return std::string(info.param.name); });

// A resolution of 0 asks for the value's own, so 2 inches at 150 give 300. A length already in
// pixels ignores the argument and stays 1000 at 400.
TEST(CXValue, PixelsUseTheValuesOwnResolutionForZero) {
  EXPECT_EQ(CXValue(2, CXValue::Inch, 150).GetPixels(0), 300);
  EXPECT_EQ(CXValue(1000, CXValue::Pixel, 200).GetPixels(400), 1000);
  EXPECT_EQ(CXValue(1, CXValue::ScaleUnit, 1).GetPixels(100), 424);
  // Unit 2 truncates toward zero.
  EXPECT_EQ(CXValue(-1, CXValue::Inch1200, 1).GetPixels(600), 0);
  // 1199 / 1200 of a pixel is still 0. In the line before, -600 / 1200 is -0.5 and gives 0, where
  // rounding down would give -1.
  EXPECT_EQ(CXValue(1199, CXValue::Inch1200, 1).GetPixels(1), 0);
}

TEST(CXValue, LargeLengthsNeitherOverflowNorWrap) {
  // 2,000,000 / 1200 inch is about 42 m: n x res exceeds 32 bits at 1200 dpi.
  EXPECT_EQ(CXValue::From1200(2000000).GetPixels(1200), 2000000);
  // The true result is twice the input, 4294967294, and is held at the largest 32-bit value.
  EXPECT_EQ(CXValue::From1200(2147483647).GetPixels(2400), 2147483647);
  EXPECT_EQ(CXValue(2147483647).To1200(), 2147483647);
  // The smallest 32-bit value is written as a subtraction because 2147483648 itself does not fit
  // an int.
  EXPECT_EQ(CXValue(-1e300, CXValue::Inch, 0).To1200(), -2147483647 - 1);
  EXPECT_EQ(CXValue(1e300, CXValue::Millimetre, 0).GetPixels(300), 2147483647);
}

// The number and unit change, 254 / 25.4 = 10, while the resolution stays.
TEST(CXValue, ToInchInPlace) {
  CXValue v(254, CXValue::Millimetre, 300);
  v.ToInch();
  EXPECT_EQ(v.GetUnit(), CXValue::Inch);
  EXPECT_EQ(v.GetResolution(), 300);
  EXPECT_NEAR(v.GetInch(), 10.0, 1e-12);
}

TEST(CXValue, ComparisonsAcrossUnits) {
  const CXValue tenInches(10, CXValue::Inch, 0);
  EXPECT_TRUE(CXValue(1200, CXValue::Inch1200, 1) == CXValue(1, CXValue::Inch, 0));
  EXPECT_TRUE(CXValue(2000, CXValue::Pixel, 200) == tenInches);
  EXPECT_TRUE(CXValue(254, CXValue::Millimetre, 0) <= tenInches);
  // 254.1 mm is about 10.004 inches, so whatever tolerance a comparison allows must be smaller
  // than that difference.
  EXPECT_FALSE(CXValue(254.1, CXValue::Millimetre, 0) <= tenInches);
  EXPECT_TRUE(tenInches >= CXValue(254, CXValue::Millimetre, 0));
  // Unknown units and resolution-less pixels count as -1 inch.
  EXPECT_TRUE(CXValue(5, 9, 0) == CXValue(-1, CXValue::Inch, 0));
  // -1 inch against the 0 inch of a default value.
  EXPECT_TRUE(CXValue(5, CXValue::Pixel, 0) <= CXValue());
}

}  // namespace
