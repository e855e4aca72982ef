// The g3 family: angles, rotations about each axis, and the integer point
// sets rotated, scaled and offset with their rounding.
#include <gtest/gtest.h>

#include <climits>
#include <numbers>

#include "pixtool_g3.h"

namespace {

// Checks the g3 functions against results worked out by hand, first on points of doubles, then on
// sets of integer points. Double results go through ExpectNear, whose slack of 1e-12 absorbs the
// fact that the sine and cosine of a converted angle are seldom exact. Integer results are
// compared exactly, except where a tiny error before truncation can move the answer by one whole
// unit.
constexpr double kPi = std::numbers::pi;

void ExpectNear(const G3Point& p, double x, double y, double z) {
  EXPECT_NEAR(p.x, x, 1e-12);
  EXPECT_NEAR(p.y, y, 1e-12);
  EXPECT_NEAR(p.z, z, 1e-12);
}

TEST(G3Angle, AxesAndQuadrants) {
  struct Case {
    double x, y, angle;
  };
  // A plain atan2 does not pass this table: it gives pi for (-1, 0), where 0 is expected here.
  const Case cases[] = {
      {1, 1, kPi / 4},   {-1, 1, 3 * kPi / 4}, {-1, -1, -3 * kPi / 4},
      {0, 2, kPi / 2},   {0, -2, -kPi / 2},    {0, 0, 0},
      {-1, 0, 0},        {3, 0, 0},  // on the x axis 0, also for negative x
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(g3R2Angle(c.x, c.y), c.angle) << c.x << ", " << c.y;
}

TEST(G3Rotate, EachAxisTurnsItsPairInOrder) {
  struct Case {
    int (*rotate)(G3Point*, double, double);
    G3Point start, turned;  // by 90 degrees
  };
  // The two numbers passed to rotate are sine, then cosine, so 1.0 and 0.0 make a quarter turn. X
  // carries y to z, Y carries z to x and Z carries x to y.
  const Case cases[] = {
      {g3Rotate_X, {0, 1, 0}, {0, 0, 1}},
      {g3Rotate_Y, {0, 0, 1}, {1, 0, 0}},
      {g3Rotate_Z, {1, 0, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    G3Point p = c.start;
    EXPECT_EQ(c.rotate(&p, 1.0, 0.0), 0);
    ExpectNear(p, c.turned.x, c.turned.y, c.turned.z);
    // A null point gives the same 0 as a completed turn, so the answer does not tell the two
    // apart.
    EXPECT_EQ(c.rotate(nullptr, 1.0, 0.0), 0);
  }
  double a = 2, b = 3;
  // Sine 0 and cosine -1 make a half turn, which negates both coordinates.
  g3RotatePoint(&a, &b, 0.0, -1.0);
  EXPECT_DOUBLE_EQ(a, -2);
  EXPECT_DOUBLE_EQ(b, -3);
}

TEST(G3Rotate, CountRepeatsTheTurnAndDegreesAreConverted) {
  G3Point p{1, 0, 0};
  g3RotateZDeg(&p, 1, 90);
  ExpectNear(p, 0, 1, 0);
  p = G3Point{1, 0, 0};
  g3RotateZDeg(&p, 2, 90);
  ExpectNear(p, -1, 0, 0);
  p = G3Point{0, 1, 0};
  g3RotateX(&p, 4, kPi / 2);
  ExpectNear(p, 0, 1, 0);
  p = G3Point{0, 0, 1};
  // A count of 0 leaves the point where it was, whatever the angle.
  g3RotateYDeg(&p, 0, 90);
  ExpectNear(p, 0, 0, 1);
  p = G3Point{0, 0, 1};
  g3RotateY(&p, 1, kPi);
  ExpectNear(p, 0, 0, -1);
  p = G3Point{0, 1, 0};
  g3RotateXDeg(&p, 3, 90);
  ExpectNear(p, 0, 0, -1);
}

TEST(G3IntegerPoints, RotationsScalingAndOffsetsRoundAsStated) {
  G3IntPoint points[2] = {};
  EXPECT_EQ(g3SetPoint(&points[0], 3, -3, 0), &points[0]);
  points[1] = G3IntPoint{100, 0, 0};

  G3IntPoint scaled[2] = {points[0], points[1]};
  // 3 * 0.5 = 1.5 becomes 2 and -1.5 becomes -2.
  g3ScalePoints(scaled, 2, 0.5, 0.5, 0.5);
  EXPECT_EQ(scaled[0].x, 2) << "half away from zero";
  EXPECT_EQ(scaled[0].y, -2);
  EXPECT_EQ(scaled[1].x, 50);

  G3IntPoint moved[1] = {points[0]};
  // Offsets drop the fraction instead of rounding as scaling does: 3.5 becomes 3, -2.5 becomes -2
  // and -0.5 becomes 0.
  g3OffsetPoints(moved, 1, 0.5, 0.5, -0.5);
  EXPECT_EQ(moved[0].x, 3) << "toward zero";
  EXPECT_EQ(moved[0].y, -2);
  EXPECT_EQ(moved[0].z, 0);

  // (100, 0, 0) about Z by 30 degrees: (86.6..., 50.0...) truncated.
  G3IntPoint turned[1] = {points[1]};
  g3RotatePointsDegrees(turned, 1, 0, 0, 30);
  EXPECT_EQ(turned[0].x, 86);
  // The sine of 30 degrees may come out just under 0.5, and 49.999... truncates to 49, so both
  // values are accepted.
  EXPECT_TRUE(turned[0].y == 49 || turned[0].y == 50);
  // About X, then Y, then Z: (0, 10, 0) by 90 about X is (0, 0, 10), by 90
  // about Y (10, 0, 0), by 90 about Z (0, 10, 0).
  G3IntPoint ordered[1] = {{0, 10, 0}};
  g3RotatePointsDegrees(ordered, 1, 90, 90, 90);
  EXPECT_EQ(ordered[0].x, 0);
  EXPECT_TRUE(ordered[0].y == 9 || ordered[0].y == 10);
  EXPECT_EQ(ordered[0].z, 0);
}

TEST(G3IntegerPoints, ResultsBeyond32BitsAreHeldAndNullIsIgnored) {
  G3IntPoint big[1] = {{INT_MAX, INT_MIN, 5}};
  // Doubling either limit leaves the 32-bit range, and the result stays at the limit it passed
  // instead of wrapping round.
  g3ScalePoints(big, 1, 2.0, 2.0, 1.0);
  EXPECT_EQ(big[0].x, INT_MAX);
  EXPECT_EQ(big[0].y, INT_MIN);
  EXPECT_EQ(big[0].z, 5);
  EXPECT_EQ(g3ScalePoints(nullptr, 3, 1, 1, 1), 0);
  EXPECT_EQ(g3OffsetPoints(nullptr, 3, 1, 1, 1), 0);
  EXPECT_EQ(g3RotatePointsDegrees(nullptr, 3, 1, 1, 1), 0);
  EXPECT_EQ(g3SetPoint(nullptr, 1, 2, 3), nullptr);
}

}  // namespace
