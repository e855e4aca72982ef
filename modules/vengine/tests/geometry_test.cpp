// Points and polylines against closed forms, and index checks.
#include <cmath>
#include <vector>

#include "vengine_geometry.h"
#include "vsys_test_util.h"

using vsys_test::method;
using vsys_test::Owned;

namespace {

// The method is looked up by name on the class handle, and that handle is also its first argument.
// The caller owns the result; the tests hand it to Owned.
OCHANDLE newPoint(double x, double y, double z) {
  OCHANDLE cls = ocInitVPointClass();
  return method<OcVPointCreateFn>(cls, "mCreate")(cls, 0, x, y, z);
}

// A polyline of the given XY points (z = 0).
OCHANDLE newPoly(std::vector<OcVPoint> points) {
  // The point count is fixed at creation and mSetPoints takes no count of its own, so the array
  // must hold exactly that many points. An empty list skips the call, because data() of an empty
  // vector may be null.
  OCHANDLE cls = ocInitVPolyPointClass();
  OCHANDLE p = method<OcVPolyCreateFn>(cls, "mCreate")(cls, 0, static_cast<std::int32_t>(points.size()));
  if (p && !points.empty()) method<OcVPolySetPointsFn>(p, "mSetPoints")(p, points.data());
  return p;
}

// The answer of mGetValue is dropped. If the read fails, the -99 start values stay and the
// caller's comparison fails on them.
OcVPoint pointOf(OCHANDLE poly, int i) {
  OcVPoint p{-99, -99, -99};
  method<OcVPolyGetValueFn>(poly, "mGetValue")(poly, i, &p.x, &p.y, &p.z);
  return p;
}

// Compares x and y only; a test that cares about z has to check it separately.
void expectPoint(const OcVPoint& p, double x, double y, double tolerance = 1e-9) {
  EXPECT_NEAR(p.x, x, tolerance);
  EXPECT_NEAR(p.y, y, tolerance);
}

TEST(VPoint, RotationAndMeasures) {
  Owned p(newPoint(1, 0, 0));
  // A quarter turn about z takes (1, 0) to (0, 1). The cosine of M_PI / 2 is not exactly 0 in
  // floating point, hence the tolerance on x and y, while z takes no part and is compared exactly.
  ASSERT_EQ(method<OcVPointTripleFn>(p, "mRotate")(p, 0, 0, M_PI / 2), 1);
  double x, y, z;
  method<OcVPointGetValueFn>(p, "mGetValue")(p, &x, &y, &z);
  EXPECT_NEAR(x, 0, 1e-12);
  EXPECT_NEAR(y, 1, 1e-12);
  EXPECT_EQ(z, 0);
  Owned q(newPoint(1, 0, 0));
  ASSERT_EQ(method<OcVPointTripleFn>(q, "mRotateDeg")(q, 0, 0, 90), 1);
  method<OcVPointGetValueFn>(q, "mGetValue")(q, &x, &y, &z);
  EXPECT_NEAR(x, 0, 1e-12);
  EXPECT_NEAR(y, 1, 1e-12);
  Owned r(newPoint(3, 4, 12));
  double v = 0;
  method<OcVPointMeasureFn>(r, "mLength")(r, &v);
  // 9 + 16 + 144 = 169, whose root is 13; without z it is 9 + 16 = 25 and 5.
  EXPECT_DOUBLE_EQ(v, 13);
  method<OcVPointMeasureFn>(r, "mLengthXY")(r, &v);
  EXPECT_DOUBLE_EQ(v, 5);
  method<OcVPointMeasureFn>(r, "mAngleZX")(r, &v);
  // x is the first argument of atan2 and z the second, so the angle is counted from the z axis and
  // y = 4 has no influence.
  EXPECT_DOUBLE_EQ(v, std::atan2(3, 12));
  Owned copy(method<OcVPointCopyFn>(r, "mCopy")(r));
  method<OcVPointMeasureFn>(copy, "mLength")(copy, &v);
  EXPECT_DOUBLE_EQ(v, 13);
}

TEST(VPolyPoint, AngleXY) {
  // The angle is that of the direction from the first index to the second: (-1, 0) gives pi and
  // (0, -1) gives -pi / 2, so results are signed and not wrapped to 0 ... 2 pi. The same index
  // twice has no direction and writes 0 over the starting 5.
  Owned p(newPoly({{0, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {2, 2, 0}}));
  auto angle = method<OcVPolyAngleFn>(p, "mAngleXY");
  double a = 5;
  EXPECT_EQ(angle(p, &a, 0, 1), 1);
  EXPECT_DOUBLE_EQ(a, M_PI);
  angle(p, &a, 0, 2);
  EXPECT_DOUBLE_EQ(a, -M_PI / 2);
  angle(p, &a, 0, 0);
  EXPECT_EQ(a, 0);
  angle(p, &a, 0, 3);
  EXPECT_DOUBLE_EQ(a, M_PI / 4);
}

// The values x and y are compared only when answer is 1; for answer 0 the test expects the outputs
// to keep what they held.
struct IntersectCase {
  const char* name;
  std::vector<OcVPoint> points;  // lines 0-1 and 2-3
  int answer;
  double x, y;
};

// The lines count as endless, not as segments: in "second vertical" the line y = 2x is given only
// up to (2, 4), yet it meets x = 3 at (3, 6). Coinciding lines answer 0 just as parallel ones do,
// since there is no single crossing point.
TEST(VPolyPoint, IntersectXY) {
  const IntersectCase cases[] = {
      {"diagonals", {{0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}}, 1, 1, 1},
      {"first vertical", {{1, -5, 0}, {1, 5, 0}, {0, 0, 0}, {2, 4, 0}}, 1, 1, 2},
      {"second vertical", {{0, 0, 0}, {2, 4, 0}, {3, -5, 0}, {3, 5, 0}}, 1, 3, 6},
      {"both vertical", {{1, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}}, 0, 0, 0},
      {"parallel", {{0, 0, 0}, {2, 2, 0}, {0, 1, 0}, {2, 3, 0}}, 0, 0, 0},
      {"same line", {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}}, 0, 0, 0},
      {"parallel horizontal", {{0, 0, 0}, {5, 0, 0}, {0, 1, 0}, {3, 1, 0}}, 0, 0, 0},
  };
  for (const IntersectCase& c : cases) {
    SCOPED_TRACE(c.name);
    Owned p(newPoly(c.points));
    double x = -7, y = -7;
    EXPECT_EQ(method<OcVPolyIntersectFn>(p, "mIntersectXY")(p, 0, 1, 2, 3, &x, &y), c.answer);
    if (c.answer) {
      EXPECT_NEAR(x, c.x, 1e-12);
      EXPECT_NEAR(y, c.y, 1e-12);
    } else {
      EXPECT_EQ(x, -7);
      EXPECT_EQ(y, -7);
    }
  }
}

TEST(VPolyPoint, LineIntersectRect) {
  // The corners are given upper one first, so clipping must not depend on their order. The clipped
  // line is the first argument and is changed in place; the rectangle is only the fourth.
  Owned rect(newPoly({{10, 10, 0}, {0, 0, 0}}));
  auto clip = method<OcVPolyLineRectFn>(rect, "mLineIntersectRect");
  Owned horizontal(newPoly({{-5, 5, 3}, {15, 5, 3}}));
  EXPECT_EQ(clip(horizontal, 0, 1, rect, 0, 1), 1);
  expectPoint(pointOf(horizontal, 0), 0, 5);
  expectPoint(pointOf(horizontal, 1), 10, 5);
  // The line started with z = 3, but a clipped end point is written with z = 0.
  EXPECT_EQ(pointOf(horizontal, 0).z, 0);
  // Both ends lie left of x = 0, so nothing remains: the answer is 0 and the points keep their
  // values.
  Owned left(newPoly({{-5, 1, 0}, {-1, 9, 0}}));
  EXPECT_EQ(clip(left, 0, 1, rect, 0, 1), 0);
  expectPoint(pointOf(left, 0), -5, 1);
  expectPoint(pointOf(left, 1), -1, 9);
  Owned diagonal(newPoly({{-5, -5, 0}, {20, 20, 0}}));
  EXPECT_EQ(clip(diagonal, 0, 1, rect, 0, 1), 1);
  expectPoint(pointOf(diagonal, 0), 0, 0);
  expectPoint(pointOf(diagonal, 1), 10, 10);
  // A vertical line has no finite slope, so it is a case of its own: x stays 4 and the end at y =
  // 30 is cut to 10.
  Owned vertical(newPoly({{4, -3, 0}, {4, 30, 0}}));
  EXPECT_EQ(clip(vertical, 0, 1, rect, 0, 1), 1);
  expectPoint(pointOf(vertical, 1), 4, 10);
}

TEST(VPolyPoint, PointTests) {
  // Points 0-1 form a horizontal line and 2-3 the diagonal y = -x, which passes (5, -5). The
  // tolerance is measured along an axis, not at right angles: (5, -8.1) is 3.1 below the diagonal
  // and fails a tolerance of 3, though its perpendicular distance is only about 2.2.
  Owned line(newPoly({{0, 0, 0}, {10, 0, 0}, {0, 0, 0}, {10, -10, 0}}));
  Owned pts(newPoly({{5, 2, 0}, {5, 3, 0}, {5, -5, 0}, {5, -7.9, 0}, {5, -8.1, 0}}));
  auto on = method<OcVPolyPointOnLineFn>(pts, "mPointOnLine");
  EXPECT_EQ(on(pts, 0, line, 0, 1, 3), 1);
  EXPECT_EQ(on(pts, 1, line, 0, 1, 3), 0) << "strict comparison";
  EXPECT_EQ(on(pts, 2, line, 2, 3, 1), 1) << "on a falling diagonal";
  EXPECT_EQ(on(pts, 3, line, 2, 3, 3), 1);
  EXPECT_EQ(on(pts, 4, line, 2, 3, 3), 0);
  auto in = method<OcVPolyPointInRectFn>(pts, "mPointInRect");
  // The corners again come in falling order. Point 0 lies on the edge x = 5 and point 2 is the
  // corner (5, -5); both count as inside.
  Owned rect(newPoly({{5, 3, 0}, {0, -5, 0}}));
  EXPECT_EQ(in(pts, 0, rect, 0, 1), 1);
  EXPECT_EQ(in(pts, 2, rect, 0, 1), 1) << "edges included";
  EXPECT_EQ(in(pts, 3, rect, 0, 1), 0);
  double d = 0;
  EXPECT_EQ(method<OcVPolyDistanceFn>(pts, "mDistance")(pts, 0, line, 1, &d), 1);
  // From (5, 2) to (10, 0): 25 + 4 = 29.
  EXPECT_DOUBLE_EQ(d, std::sqrt(29.0));
}

TEST(VPolyPoint, ConversionsAndExact) {
  Owned p(newPoly({}));
  auto exact = method<OcVPolyExactFn>(p, "mExact");
  // The value is scaled, rounded and scaled back: 1.26 becomes 12.6, then 13, then 1.3. The
  // negative half -12.5 goes to -12, where std::round would give -13. A factor of 0 is refused and
  // the value stays.
  double v = 1.26;
  EXPECT_EQ(exact(p, &v, 10), 1);
  EXPECT_DOUBLE_EQ(v, 1.3);
  v = -1.25;
  exact(p, &v, 10);
  EXPECT_DOUBLE_EQ(v, -1.2);
  v = 2.5;
  EXPECT_EQ(exact(p, &v, 0), 0);
  EXPECT_EQ(v, 2.5);
  v = 180;
  method<OcVPolyConvertFn>(p, "mDegreesToRadians")(p, &v);
  EXPECT_DOUBLE_EQ(v, M_PI);
  method<OcVPolyConvertFn>(p, "mRadiansToDegrees")(p, &v);
  EXPECT_DOUBLE_EQ(v, 180);
}

TEST(VPolyPoint, StretchVectorAndCenter) {
  Owned p(newPoly({{1, 1, 1}, {3, 2, 1}}));
  auto stretch = method<OcVPolyStretchVectorFn>(p, "mStretchVector");
  // The vector (2, 1) from point 0 to point 1 is doubled to (4, 2) and added to (1, 1), giving (5,
  // 3). The centre below is taken from this stretched pair, so the order of the calls matters.
  EXPECT_EQ(stretch(p, 0, 1, 2), 1);
  expectPoint(pointOf(p, 1), 5, 3);
  double x, y, z;
  EXPECT_EQ(method<OcVPolyCenterFn>(p, "mGetCenterValue")(p, &x, &y, &z), 1);
  EXPECT_DOUBLE_EQ(x, 3);
  EXPECT_DOUBLE_EQ(y, 2);
  EXPECT_DOUBLE_EQ(z, 1);
  // A factor of 0 is valid and drops point 1 onto point 0.
  EXPECT_EQ(stretch(p, 0, 1, 0), 1);
  expectPoint(pointOf(p, 1), 1, 1);
}

// Corner a of the rotated rectangle a-b-c-d lands on the handle; c stays.
TEST(VPolyPoint, StretchRectOnARotatedRectangle) {
  // Sine and cosine of 45 degrees are equal, so one constant serves both. Expected values can then
  // be written in the rectangle's own unrotated axes and passed through rot.
  const double c45 = std::sqrt(0.5);
  // The square (0,0) (2,0) (2,2) (0,2) as a, b, c, d... rotated by 45 degrees.
  auto rot = [&](double x, double y) { return OcVPoint{x * c45 - y * c45, x * c45 + y * c45, 0}; };
  Owned r(newPoly({rot(0, 0), rot(0, 2), rot(2, 2), rot(2, 0)}));  // a, b, c, d
  Owned handle(newPoly({rot(-1, -1)}));
  ASSERT_EQ(method<OcVPolyStretchRectFn>(r, "mStretchRect")(r, 0, 1, 2, 3, handle, 0), 1);
  // In the unrotated axes a moves to (-1, -1) and c stays at (2, 2). The neighbours follow to keep
  // the angles right: b takes its x from a and its y from c, d the other way round.
  const OcVPoint a = rot(-1, -1), b = rot(-1, 2), c = rot(2, 2), d = rot(2, -1);
  expectPoint(pointOf(r, 0), a.x, a.y);
  expectPoint(pointOf(r, 1), b.x, b.y);
  expectPoint(pointOf(r, 2), c.x, c.y);
  expectPoint(pointOf(r, 3), d.x, d.y);

  Owned s(newPoly({rot(0, 0), rot(2, 0), rot(2, 2), rot(0, 2)}));
  // Only the handle's distance across the side a-b counts: both corners move to y = -3 and keep x
  // = 0 and x = 2, while the handle's own x = 1 is ignored.
  Owned side(newPoly({rot(1, -3)}));
  ASSERT_EQ(method<OcVPolyStretchRectFn>(s, "mStretchRectSide")(s, 0, 1, 2, 3, side, 0), 1);
  expectPoint(pointOf(s, 0), rot(0, -3).x, rot(0, -3).y);
  expectPoint(pointOf(s, 1), rot(2, -3).x, rot(2, -3).y);
  expectPoint(pointOf(s, 2), rot(2, 2).x, rot(2, 2).y);
}

// Every method that takes indexes answers 0 for an index equal to the count
// (or negative) and leaves outputs and points untouched; an empty polyline
// has no centre.
TEST(VPolyPoint, IndexesOutOfRangeAnswerZero) {
  Owned p(newPoly({{1, 2, 3}, {4, 5, 6}}));
  Owned other(newPoly({{0, 0, 0}, {1, 1, 0}}));
  Owned point(newPoint(0, 0, 0));
  const int n = 2;
  // The start values are ones no successful call here would write, so they show at the end that a
  // refused call left its outputs alone.
  double a = -7, b = -7, c = -7;
  EXPECT_EQ(method<OcVPolyGetValueFn>(p, "mGetValue")(p, n, &a, &b, &c), 0);
  EXPECT_EQ(method<OcVPolyGetValueFn>(p, "mGetValue")(p, -1, &a, &b, &c), 0);
  EXPECT_EQ(method<OcVPolySetValueFn>(p, "mSetValue")(p, n, 0, 0, 0), 0);
  EXPECT_EQ(method<OcVPolySetValueFn>(p, "mMovePoint")(p, n, 1, 1, 1), 0);
  EXPECT_EQ(method<OcVPolyAngleFn>(p, "mAngleXY")(p, &a, 0, n), 0);
  EXPECT_EQ(method<OcVPolyIntersectFn>(p, "mIntersectXY")(p, 0, 1, 0, n, &a, &b), 0);
  EXPECT_EQ(method<OcVPolyDistanceFn>(p, "mDistance")(p, 0, other, n, &a), 0);
  EXPECT_EQ(method<OcVPolyDistanceFn>(p, "mDistance")(p, 0, point, 0, &a), 0) << "a point is no polyline";
  EXPECT_EQ(method<OcVPolyPointInRectFn>(p, "mPointInRect")(p, n, other, 0, 1), 0);
  EXPECT_EQ(method<OcVPolyPointOnLineFn>(p, "mPointOnLine")(p, 0, other, 0, n, 5), 0);
  EXPECT_EQ(method<OcVPolyLineRectFn>(p, "mLineIntersectRect")(p, 0, n, other, 0, 1), 0);
  EXPECT_EQ(method<OcVPolyStretchVectorFn>(p, "mStretchVector")(p, n, 0, 2), 0);
  EXPECT_EQ(method<OcVPolyStretchRectFn>(p, "mStretchRect")(p, 0, 1, 0, 1, other, n), 0);
  EXPECT_EQ(method<OcVPolyStretchRectFn>(p, "mStretchRectSide")(p, 0, 1, n, 1, other, 0), 0);
  EXPECT_EQ(method<OcVPolyCopyPointFn>(p, "mCopyPoint")(p, 0, other, n), 0);
  EXPECT_EQ(method<OcVPolyCopyPointFn>(p, "mCopyPoint")(p, 0, point, 0), 0);
  EXPECT_EQ(a, -7);
  EXPECT_EQ(b, -7);
  EXPECT_EQ(c, -7);
  // Read back after the refused mSetValue, mMovePoint, stretch and copy calls to show that none of
  // them changed a point before giving up.
  const OcVPoint p0 = pointOf(p, 0), p1 = pointOf(p, 1);
  EXPECT_EQ(p0.x, 1);
  EXPECT_EQ(p0.z, 3);
  EXPECT_EQ(p1.x, 4);
  EXPECT_EQ(p1.z, 6);

  // A count of 0 still creates a valid object, whereas a negative count yields no object at all.
  Owned empty(newPoly({}));
  ASSERT_NE(empty.get(), nullptr);
  EXPECT_EQ(method<OcVPolyCountFn>(empty, "mCount")(empty), 0);
  EXPECT_EQ(method<OcVPolyCenterFn>(empty, "mGetCenterValue")(empty, &a, &b, &c), 0);
  EXPECT_EQ(a, -7);
  OCHANDLE cls = ocInitVPolyPointClass();
  EXPECT_EQ(method<OcVPolyCreateFn>(cls, "mCreate")(cls, 0, -1), nullptr);
}

}  // namespace
