// The g3 family: rotations, scaling and offsets of points in space.
#include "pixtool_g3.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Turns, scales and shifts points in space, either as reals or as 32-bit integer points. The
// rotations end in g3RotatePoint, which turns one pair of coordinates; TurnAbout picks the pair
// for an axis. Integer points go through ForEachIntPoint, which widens each to reals, applies the
// change and holds the result at the 32-bit range. The functions that return int answer 0 whether
// or not they did any work, so the result does not reveal a null pointer.
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

enum class G3Axis { x, y, z };

// The pair of coordinates a rotation about `axis` turns, in turning order.
void TurnAbout(G3Point& p, G3Axis axis, double s, double c) {
  switch (axis) {
    case G3Axis::x: g3RotatePoint(&p.y, &p.z, s, c); break;
    // z comes before x to keep the cyclic order of the axes: a quarter turn takes (0, 0, 1) to (1,
    // 0, 0). Swapping the two would reverse the direction.
    case G3Axis::y: g3RotatePoint(&p.z, &p.x, s, c); break;
    case G3Axis::z: g3RotatePoint(&p.x, &p.y, s, c); break;
  }
}

// `count` is the number of turns of one point, not a number of points: 3 turns of 30 degrees about
// z take (1, 0, 0) to about (0, 1, 0). A count of 0 or less leaves the point alone.
int RotateTimes(G3Point* point, G3Axis axis, int count, double angle) {
  if (!point) return 0;
  const double s = std::sin(angle), c = std::cos(angle);
  for (int i = 0; i < count; ++i) TurnAbout(*point, axis, s, c);
  return 0;
}

// A real as a 32-bit coordinate, held at the 32-bit range (NaN gives 0).
std::int32_t HeldTo32Bits(double v) {
  // NaN must be caught first: it fails both range tests below and would reach the cast, which is
  // undefined for it.
  if (std::isnan(v)) return 0;
  constexpr double low = std::numeric_limits<std::int32_t>::min(), high = std::numeric_limits<std::int32_t>::max();
  if (v <= low) return std::numeric_limits<std::int32_t>::min();
  if (v >= high) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

template <class Change>
int ForEachIntPoint(G3IntPoint* points, int count, Change change) {
  if (!points) return 0;
  for (int i = 0; i < count; ++i) {
    G3Point p{static_cast<double>(points[i].x), static_cast<double>(points[i].y), static_cast<double>(points[i].z)};
    change(p);
    points[i] = G3IntPoint{HeldTo32Bits(p.x), HeldTo32Bits(p.y), HeldTo32Bits(p.z)};
  }
  // Reached after the whole array is rewritten in place.
  return 0;
}

}  // namespace

G3IntPoint* g3SetPoint(G3IntPoint* point, std::int32_t x, std::int32_t y, std::int32_t z) {
  if (!point) return nullptr;
  *point = G3IntPoint{x, y, z};
  return point;
}

// The angle in radians. The y axis gives a quarter turn with the sign of y, and any point whose y
// is 0 gives 0, the origin and (-3, 0) included.
double g3R2Angle(double x, double y) {
  if (x != 0.0 && y != 0.0) return std::atan2(y, x);
  if (x == 0.0) {
    if (y > 0.0) return std::numbers::pi / 2;
    if (y < 0.0) return -std::numbers::pi / 2;
  }
  return 0.0;
}

int g3RotatePoint(double* a, double* b, double sinAngle, double cosAngle) {
  if (!a || !b) return 0;
  // Both results are computed before either is stored, since each needs the old pair. With sine 1
  // and cosine 0, (3, 4) becomes (-4, 3).
  const double turnedA = *a * cosAngle - *b * sinAngle;
  const double turnedB = *a * sinAngle + *b * cosAngle;
  *a = turnedA;
  *b = turnedB;
  return 0;
}

int g3Rotate_X(G3Point* point, double sinAngle, double cosAngle) {
  if (point) TurnAbout(*point, G3Axis::x, sinAngle, cosAngle);
  return 0;
}

int g3Rotate_Y(G3Point* point, double sinAngle, double cosAngle) {
  if (point) TurnAbout(*point, G3Axis::y, sinAngle, cosAngle);
  return 0;
}

int g3Rotate_Z(G3Point* point, double sinAngle, double cosAngle) {
  if (point) TurnAbout(*point, G3Axis::z, sinAngle, cosAngle);
  return 0;
}

int g3RotateX(G3Point* point, int count, double angle) { return RotateTimes(point, G3Axis::x, count, angle); }
int g3RotateY(G3Point* point, int count, double angle) { return RotateTimes(point, G3Axis::y, count, angle); }
int g3RotateZ(G3Point* point, int count, double angle) { return RotateTimes(point, G3Axis::z, count, angle); }

int g3RotateXDeg(G3Point* point, int count, double degrees) {
  return RotateTimes(point, G3Axis::x, count, degrees * kRadiansPerDegree);
}
int g3RotateYDeg(G3Point* point, int count, double degrees) {
  return RotateTimes(point, G3Axis::y, count, degrees * kRadiansPerDegree);
}
int g3RotateZDeg(G3Point* point, int count, double degrees) {
  return RotateTimes(point, G3Axis::z, count, degrees * kRadiansPerDegree);
}

int g3RotatePointsDegrees(G3IntPoint* points, int count, double degreesX, double degreesY, double degreesZ) {
  return ForEachIntPoint(points, count, [&](G3Point& p) {
    // The order x, y, z is part of the result, because turns about different axes do not commute.
    // Fractions survive between the turns and are cut once at the end.
    g3RotateXDeg(&p, 1, degreesX);
    g3RotateYDeg(&p, 1, degreesY);
    g3RotateZDeg(&p, 1, degreesZ);
    p = G3Point{std::trunc(p.x), std::trunc(p.y), std::trunc(p.z)};
  });
}

int g3ScalePoints(G3IntPoint* points, int count, double sx, double sy, double sz) {
  return ForEachIntPoint(points, count, [&](G3Point& p) {
    // Halves round away from zero: 5 scaled by 0.5 gives 3, and -5 gives -3.
    p = G3Point{std::round(p.x * sx), std::round(p.y * sy), std::round(p.z * sz)};
  });
}

int g3OffsetPoints(G3IntPoint* points, int count, double dx, double dy, double dz) {
  return ForEachIntPoint(points, count, [&](G3Point& p) {
    // The sum is cut toward zero, unlike the rounding in g3ScalePoints: 10 shifted by -0.5 gives
    // 9, and -10 shifted by 0.5 gives -9.
    p = G3Point{std::trunc(p.x + dx), std::trunc(p.y + dy), std::trunc(p.z + dz)};
  });
}
