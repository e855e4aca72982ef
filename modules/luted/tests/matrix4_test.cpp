/*
 * Pins the conventions that callers of the matrix and the point rotations rely on: angles in
 * degrees, turns about x, then y, then z, translation in column 3, and a row 3 that stays 0, 0, 0,
 * 1. Most tests build a matrix, send a point through it in place and compare the result with known
 * coordinates or with a second route to the same answer. The last tests cover the free angle and
 * length functions, which need no matrix.
 */
#include "matrix4.h"

#include <gtest/gtest.h>

namespace {

// Absolute slack for results that pass through sine and cosine: the cosine of 90 degrees comes out
// near 6e-17, not 0. Where no rounding is expected, the tests use EXPECT_EQ instead.
constexpr double kTolerance = 1e-12;

void ExpectPoint(const CPoint3D& p, double x, double y, double z, const char* what) {
  EXPECT_NEAR(p.x, x, kTolerance) << what;
  EXPECT_NEAR(p.y, y, kTolerance) << what;
  EXPECT_NEAR(p.z, z, kTolerance) << what;
}

TEST(Matrix4Test, NewMatrixAndZeroRotationAreTheIdentityOnRowsZeroToTwo) {
  const CMatrix4 fresh;
  CMatrix4 rotation;
  // Leaves a translation behind, so the loop also proves that SetRotation clears column 3.
  rotation.Set(0, 3, 7.0);
  rotation.SetRotation(0, 0, 0);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      // A fresh matrix holds zeros in rows 0 to 2, so it is not an identity until something fills
      // them.
      EXPECT_EQ(fresh.Get(i, j), i == 3 && j == 3 ? 1.0 : 0.0) << i << "," << j;
      EXPECT_NEAR(rotation.Get(i, j), i == j ? 1.0 : 0.0, kTolerance) << i << "," << j;
    }
}

TEST(Matrix4Test, RowThreeAndOutsideIndexesAreNotWritable) {
  CMatrix4 m;
  m.Set(3, 0, 5.0);
  m.Set(0, 4, 5.0);
  m.Set(-1, 0, 5.0);
  const CMatrix4 fresh;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(m.Get(i, j), fresh.Get(i, j)) << i << "," << j;
  m.Set(2, 3, 4.0);
  EXPECT_EQ(m.Get(2, 3), 4.0) << "column 3 of rows 0 to 2 is the translation";
  // Reads outside the 4 × 4 range give 0 instead of failing.
  EXPECT_EQ(m.Get(4, 0), 0.0);
  EXPECT_EQ(m.Get(0, -1), 0.0);
}

struct RotationCase {
  double ax, ay, az;
  CPoint3D from, to;
};

TEST(Matrix4Test, RotationsTurnAboutTheNamedAxes) {
  // The two-axis cases fix the order. For {90, 90, 0}, x takes y to z and y then takes z to x;
  // with y first, the point would end on z.
  const RotationCase cases[] = {
      {90, 0, 0, {0, 1, 0}, {0, 0, 1}},     // about x
      {0, 0, 90, {1, 0, 0}, {0, 1, 0}},     // about z
      {0, 90, 0, {0, 0, 1}, {1, 0, 0}},     // about y
      {90, 90, 0, {0, 1, 0}, {1, 0, 0}},    // x first, then y
      {90, 0, 90, {0, 0, 1}, {1, 0, 0}},    // x takes z to -y, then z takes -y to x
      {0, 0, 180, {1, 2, 3}, {-1, -2, 3}},  // half turn about z
  };
  for (const RotationCase& c : cases) {
    CMatrix4 m;
    m.SetRotation(c.ax, c.ay, c.az);
    CPoint3D p = c.from;
    m.TransformPoint(p);
    ExpectPoint(p, c.to.x, c.to.y, c.to.z, "matrix rotation");
  }
}

TEST(Matrix4Test, MatrixRotationAgreesWithThePointRotation) {
  const double angles[][3] = {{225, 35.26439, -90}, {10, 20, 30}, {-45, 0, 170}, {0, -60, 0}};
  for (const auto& a : angles) {
    CMatrix4 m;
    m.SetRotation(a[0], a[1], a[2]);
    // Three different non-zero coordinates, so a swapped axis or a wrong sign can't cancel out.
    CPoint3D byMatrix(0.3, -0.7, 0.9);
    CPoint3D byPoint = byMatrix;
    m.TransformPoint(byMatrix);
    RotatePointDegrees(byPoint, a[0], a[1], a[2]);
    ExpectPoint(byMatrix, byPoint.x, byPoint.y, byPoint.z, "same convention");
  }
}

TEST(Matrix4Test, ScaleAndTranslationApplyToPoints) {
  CMatrix4 scale;
  scale.SetScale(2, 2, 2);
  CPoint3D p(0.5, -1, 1);
  scale.TransformPoint(p);
  ExpectPoint(p, 1, -2, 2, "scaled");

  CMatrix4 shift;
  // Needed because a fresh matrix has no diagonal: without it, every point would land on (1, 2,
  // 3).
  shift.SetScale(1, 1, 1);
  shift.SetColumn(3, 1, 2, 3);
  CPoint3D q(1, 1, 1);
  shift.TransformPoint(q);
  ExpectPoint(q, 2, 3, 4, "translated by the fourth column");
}

TEST(Matrix4Test, ProductComposesRowsZeroToTwoAndKeepsRowThree) {
  CMatrix4 a;
  a.SetScale(2, 3, 4);
  a.SetColumn(3, 1, 1, 1);
  CMatrix4 b;
  b.SetRotation(0, 0, 90);
  // The order matters here: b takes (1, 0, 0) to (0, 1, 0) and a takes that to (1, 4, 1), while a
  // first and then b would give (-1, 3, 1).
  const CMatrix4 ab = a.Multiply(b);
  CPoint3D viaProduct(1, 0, 0);
  ab.TransformPoint(viaProduct);
  CPoint3D viaSteps(1, 0, 0);
  b.TransformPoint(viaSteps);
  a.TransformPoint(viaSteps);
  ExpectPoint(viaProduct, viaSteps.x, viaSteps.y, viaSteps.z, "a × b is b then a");
  for (int j = 0; j < 4; ++j) EXPECT_EQ(ab.Get(3, j), j == 3 ? 1.0 : 0.0);

  CMatrix4 inPlace = a;
  inPlace *= b;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(inPlace.Get(i, j), ab.Get(i, j));
}

TEST(Matrix4Test, SumsAndNegationWorkOnRowsZeroToTwo) {
  const double rows[3][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
  const CMatrix4 m(rows);
  const CMatrix4 sum = m + (-m);
  CMatrix4 twice = m;
  twice += m;
  CMatrix4 none = m;
  none -= m;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(sum.Get(i, j), 0.0);
      EXPECT_EQ(twice.Get(i, j), 2 * rows[i][j]);
      EXPECT_EQ(none.Get(i, j), 0.0);
    }
  // Had row 3 been added as well, this corner would be 0 here and 2 in the doubled matrix.
  EXPECT_EQ(sum.Get(3, 3), 1.0);
  EXPECT_EQ(twice.Get(3, 3), 1.0);
}

TEST(ViewTransformTest, AnglesConvertWithTheFixedPi) {
  EXPECT_EQ(DegreesToRadians(180.0), 3.141592653589793);
  EXPECT_EQ(RadiansToDegrees(3.141592653589793), 180.0);
}

TEST(ViewTransformTest, ZeroAnglesLeaveAPointAlone) {
  CPoint3D p(0.25, -0.5, 0.75);
  RotatePoint(p, 0, 0, 0);
  EXPECT_EQ(p.x, 0.25);
  EXPECT_EQ(p.y, -0.5);
  EXPECT_EQ(p.z, 0.75);
}

TEST(ViewTransformTest, LengthAndAxisAngles) {
  EXPECT_EQ(Length(CPoint3D(3, 4, 12)), 13.0);
  // The origin has no direction, yet its angles must be zeros; a NaN would fail the comparison.
  const CPoint3D origin = AxisAngles(CPoint3D());
  ExpectPoint(origin, 0, 0, 0, "origin");
  const CPoint3D onZ = AxisAnglesDegrees(CPoint3D(0, 0, 2));
  ExpectPoint(onZ, 0, 0, 90, "a point on z");
}

}  // namespace
