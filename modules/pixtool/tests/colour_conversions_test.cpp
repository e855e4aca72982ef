// The colour conversions: the whites, the round trips, the white-change
// matrices and L*a*b*.
#include "colour_conversions.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "mat.h"

namespace colour_conversions_test {

using Triple = std::array<double, 3>;

Triple NtscToD50(double r, double g, double b) {
  Triple t{};
  EXPECT_EQ(NtscToXyzD65(&t[0], &t[1], &t[2], r, g, b), 1);
  EXPECT_EQ(LumD65ToD50(&t[0], &t[1], &t[2]), 1);
  return t;
}

TEST(ColourConversions, NtscWhiteGoesToTheD65AndD50Whites) {
  Triple t{};
  ASSERT_EQ(NtscToXyzD65(&t[0], &t[1], &t[2], 100, 100, 100), 1);
  EXPECT_NEAR(t[0], 95.04, 1e-9);
  EXPECT_NEAR(t[1], 100.0, 1e-9);
  EXPECT_NEAR(t[2], 108.91, 1e-9);
  // The white change works in place: t goes in as the D65 white just computed and comes out as the
  // D50 white.
  ASSERT_EQ(LumD65ToD50(&t[0], &t[1], &t[2]), 1);
  EXPECT_NEAR(t[0], 96.42, 1e-9);
  EXPECT_NEAR(t[1], 100.0, 1e-9);
  EXPECT_NEAR(t[2], 82.49, 1e-9);
}

TEST(ColourConversions, RoundTripsGiveTheInputBack) {
  // White and black are the ends of the range. The last colour lies outside the NTSC gamut and
  // gets a negative red, so its round trip holds only if the conversions do not clip.
  const Triple inputs[] = {{20, 30, 40}, {95.04, 100, 108.91}, {0, 0, 0}, {1, 50, 3}};
  for (const Triple& in : inputs) {
    Triple t = in;
    ASSERT_EQ(LumD65ToD50(&t[0], &t[1], &t[2]), 1);
    ASSERT_EQ(LumD50ToD65(&t[0], &t[1], &t[2]), 1);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(t[i], in[i], 1e-9);
    Triple rgb{};
    ASSERT_EQ(XyzD65ToNtsc(&rgb[0], &rgb[1], &rgb[2], in[0], in[1], in[2]), 1);
    Triple back{};
    ASSERT_EQ(NtscToXyzD65(&back[0], &back[1], &back[2], rgb[0], rgb[1], rgb[2]), 1);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], in[i], 1e-9);
  }
}

// The white changes applied to the unit vectors give the columns of their matrices.
TEST(ColourConversions, WhiteChangeMatricesToSixDecimals) {
  // Both tables are stored row by row, so the element at row r and column c is at r * 3 + c.
  const double d65ToD50[9] = {1.120341,  -0.029937, -0.064857, 0.061926, 0.979916,
                              -0.035598, -0.016429, 0.033351,  0.741128};
  const double d50ToD65[9] = {0.892390, 0.024565, 0.079274,  -0.055585, 1.017300,
                              0.043999, 0.022283, -0.045235, 1.349071};
  for (int column = 0; column < 3; ++column) {
    Triple toD50{}, toD65{};
    // A unit vector picks out one column. With column 1 set, toD50[0] must be element 1 of the
    // table, -0.029937.
    toD50[column] = toD65[column] = 1.0;
    ASSERT_EQ(LumD65ToD50(&toD50[0], &toD50[1], &toD50[2]), 1);
    ASSERT_EQ(LumD50ToD65(&toD65[0], &toD65[1], &toD65[2]), 1);
    for (int row = 0; row < 3; ++row) {
      // The tolerance is half a unit of the sixth decimal, the precision to which the tables are
      // written.
      EXPECT_NEAR(toD50[row], d65ToD50[row * 3 + column], 5e-7) << row << "," << column;
      EXPECT_NEAR(toD65[row], d50ToD65[row * 3 + column], 5e-7) << row << "," << column;
    }
  }
}

// The RGB -> XYZ matrix of primaries (x, y) and a white: the columns are the
// primaries' XYZ (x/y, 1, (1-x-y)/y), scaled so that they sum to the white.
void MatrixFromPrimaries(const double white[3], double out[9]) {
  // Each pair is the x and y of one primary, in the order red, green, blue. Every y must be
  // non-zero, as it is divided by, and the three points must not lie on one line, or the matrix
  // has no inverse.
  const double xy[3][2] = {{0.67, 0.33}, {0.21, 0.71}, {0.14, 0.08}};
  Mat* p = MatCreate(3, 3);
  for (int c = 0; c < 3; ++c) {
    const double x = xy[c][0], y = xy[c][1];
    // Each column is a primary's XYZ with Y set to 1. For red this gives 0.67 / 0.33 = 2.0303,
    // then 1, then 0, because its x and y add up to 1.
    MatSet(p, 0, c, x / y);
    MatSet(p, 1, c, 1.0);
    MatSet(p, 2, c, (1.0 - x - y) / y);
  }
  // The scale factors s solve p * s = white, so s is the inverse of p times the white.
  Mat* inverse = MatInverse(p);
  Mat* w = MatCreate(3, 1);
  MatFromArray(w, white);
  Mat* s = MatMultiply(inverse, w);
  // Multiplying column c by s[c] makes every row add up to the white's component, so R = G = B = 1
  // gives the white.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out[r * 3 + c] = MatGet(p, r, c) * MatGet(s, c, 0);
  // The matrices made here, including the results of MatInverse and MatMultiply, are this
  // function's to free.
  MatFree(s);
  MatFree(w);
  MatFree(inverse);
  MatFree(p);
}

TEST(ColourConversions, MatricesFollowFromTheNtscPrimariesAndTheWhites) {
  // The whites are on a scale where Y is 1, not 100 as in the other tests, to match the scale of
  // the matrix constants.
  const double d65[3] = {0.9504, 1.0, 1.0891};
  const double d50[3] = {0.9642, 1.0, 0.8249};
  double a[9], b[9];
  MatrixFromPrimaries(d65, a);
  MatrixFromPrimaries(d50, b);
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(a[i], kNtscToXyzD65[i], 1e-4) << "A " << i;
    EXPECT_NEAR(b[i], kNtscToXyzD50[i], 1e-4) << "B " << i;
  }
}

TEST(ColourConversions, LabOfHalfTheWhiteAndOfBlack) {
  Triple half{}, white{};
  const double* b = kNtscToXyzD50;
  for (int r = 0; r < 3; ++r) {
    // A row's sum is the XYZ component of R = G = B = 1, so the factors 50 and 100 give half the
    // white and the white itself.
    half[r] = (b[r * 3] + b[r * 3 + 1] + b[r * 3 + 2]) * 50.0;
    white[r] = (b[r * 3] + b[r * 3 + 1] + b[r * 3 + 2]) * 100.0;
  }
  double l = -1, a = -1, bb = -1;
  ASSERT_EQ(XyzToLab(&l, &a, &bb, half[0], half[1], half[2], white[0], white[1], white[2]), 1);
  // Half the white gives 116 * 0.5^(1/3) - 16 = 76.07. The three ratios to the white are equal, so
  // a* and b* vanish.
  EXPECT_NEAR(l, 76.07, 0.005);
  EXPECT_NEAR(a, 0.0, 1e-9);
  EXPECT_NEAR(bb, 0.0, 1e-9);
  ASSERT_EQ(XyzToLab(&l, &a, &bb, 0, 0, 0, 96.42, 100.0, 82.49), 1);
  EXPECT_NEAR(l, 0.0, 1e-12);
  EXPECT_NEAR(a, 0.0, 1e-12);
  EXPECT_NEAR(bb, 0.0, 1e-12);
}

TEST(ColourConversions, LabUsesTheEnginesLinearSegment) {
  // Just below the threshold: 7.787 t + 16/116, not 841/108.
  const double t = 0.008;
  double l = 0, a = 0, b = 0;
  XyzToLab(&l, &a, &b, t * 96.42, t * 100.0, t * 82.49, 96.42, 100.0, 82.49);
  // At t = 0.008 this is about 7.226. The slope 841/108 would change it by some 3e-5, far more
  // than the tolerance, so the test tells the two slopes apart.
  EXPECT_NEAR(l, 116.0 * (7.787 * t + 16.0 / 116.0) - 16.0, 1e-12);
  // Just above it: the cube root as t^0.3333333333333333.
  const double u = 0.009;
  XyzToLab(&l, &a, &b, 0.0, u * 100.0, 0.0, 96.42, 100.0, 82.49);
  // The comparison is exact, so the conversion has to use pow with this same exponent; another way
  // to the cube root may differ in the last bits. L* depends on Y alone, which is why X and Z can
  // be 0.
  EXPECT_EQ(l, 116.0 * std::pow(u, 0.3333333333333333) - 16.0);
}

TEST(ColourConversions, NullOutputsAreSkipped) {
  double y = -1;
  EXPECT_EQ(NtscToXyzD65(nullptr, &y, nullptr, 100, 100, 100), 1);
  EXPECT_NEAR(y, 100.0, 1e-9);
  double l = -1;
  EXPECT_EQ(XyzToLab(&l, nullptr, nullptr, 96.42, 100.0, 82.49, 96.42, 100.0, 82.49), 1);
  EXPECT_NEAR(l, 100.0, 1e-9);
  double x = 1, z = 1;
  // The white changes read their input through the same pointers they write to, so a null one
  // cannot be skipped. They answer 0 and leave the other values as they were.
  EXPECT_EQ(LumD65ToD50(&x, nullptr, &z), 0);
  EXPECT_EQ(LumD50ToD65(nullptr, &x, &z), 0);
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(z, 1.0);
}

}  // namespace colour_conversions_test
