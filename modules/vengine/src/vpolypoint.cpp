// ocVPolyPointClass: a fixed number of points with the plane geometry of the
// engine. Every method checks its point indexes: an index outside
// 0 ... count - 1 answers 0 and leaves outputs and points untouched.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "class_table.h"
#include "geometry_internal.h"
#include "vengine_geometry.h"

namespace {

using vengine::geometry::Point3;

constexpr const char* kClassName = "ocVPolyPointClass";

// Header and points share one block, so the array is indexed past its declared length of 1. Take
// the size of an object from blockSize, not from sizeof(PolyData).
struct PolyData {
  std::int32_t count;
  std::int32_t reserved;
  Point3 points[1];  // count points, then room for one more
};

PolyData* data(OCHANDLE object) {
  return vengine_classes::IsOfClass(object, kClassName) ? static_cast<PolyData*>(ocGetData(object)) : nullptr;
}

// The null test must come first, since the count is read through d. With a count of 0 no index is
// valid.
bool valid(const PolyData* d, std::int32_t i) { return d && i >= 0 && i < d->count; }

// The point at i, or null when the object is no polyline or i is out of range.
Point3* at(OCHANDLE object, std::int32_t i) {
  PolyData* d = data(object);
  return valid(d, i) ? &d->points[i] : nullptr;
}

// The count is widened before 1 is added, so the largest 32-bit count does not overflow there.
// With a 24-byte Point3 and 8 bytes of header, a count of 3 takes 8 + 4 * 24 = 104 bytes.
std::size_t blockSize(std::int32_t count) {
  return offsetof(PolyData, points) + (static_cast<std::size_t>(count) + 1) * sizeof(Point3);
}

std::int32_t Verify(OCHANDLE object) { return ocGetType(object) == OC_TYPE_VPOINT ? 1 : 0; }
std::int32_t Notify(OCHANDLE, std::uint32_t, OCPARAM) { return 0; }

OCHANDLE Create(OCHANDLE cls, std::uint32_t id, std::int32_t count) {
  // A negative count would turn into a huge size in blockSize. A count of 0 is allowed and gives
  // an object without points.
  if (count < 0) return nullptr;
  OCHANDLE poly = ocCreate(cls, blockSize(count), nullptr);
  PolyData* d = data(poly);
  // One test covers both a failed creation and a cls that yields an object of another class.
  if (!d) {
    ocDestroy(poly);
    return nullptr;
  }
  // Until the count is stored the index checks have nothing right to compare with, so this comes
  // before the handle is given out.
  d->count = count;
  ocSetID(poly, id);
  return poly;
}

OCHANDLE Copy(OCHANDLE object) {
  const PolyData* d = data(object);
  // Copies header, points and the spare point in one go. Only Create sets the count, so the size
  // worked out here is the one the block was made with.
  return d ? ocCreate(object, blockSize(d->count), d) : nullptr;
}

std::int32_t Count(OCHANDLE object) {
  const PolyData* d = data(object);
  // A 0 can mean an empty polyline or a handle of another class.
  return d ? d->count : 0;
}

// The mean of the points, not the centre of the enclosed area, so a repeated point weighs twice: x
// values 0, 4, 4, 4 give 3. An empty polyline answers 0, which also keeps the count from being a
// zero divisor.
std::int32_t GetCenterValue(OCHANDLE object, double* x, double* y, double* z) {
  const PolyData* d = data(object);
  if (!d || d->count <= 0) return 0;
  Point3 sum{0, 0, 0};
  for (std::int32_t i = 0; i < d->count; ++i) {
    sum.x += d->points[i].x;
    sum.y += d->points[i].y;
    sum.z += d->points[i].z;
  }
  if (x) *x = sum.x / d->count;
  if (y) *y = sum.y / d->count;
  if (z) *z = sum.z / d->count;
  return 1;
}

std::int32_t GetValue(OCHANDLE object, std::int32_t i, double* x, double* y, double* z) {
  const Point3* p = at(object, i);
  if (!p) return 0;
  if (x) *x = p->x;
  if (y) *y = p->y;
  if (z) *z = p->z;
  return 1;
}

std::int32_t SetValue(OCHANDLE object, std::int32_t i, double x, double y, double z) {
  Point3* p = at(object, i);
  if (!p) return 0;
  *p = Point3{x, y, z};
  return 1;
}

// The buffer must have room for count points, as its size is not passed. The raw copy needs
// OcVPoint and Point3 to share one layout. An empty polyline answers 1 and leaves the buffer
// alone.
std::int32_t GetPoints(OCHANDLE object, OcVPoint* buffer) {
  const PolyData* d = data(object);
  if (!d || !buffer) return 0;
  if (d->count) std::memcpy(buffer, d->points, static_cast<std::size_t>(d->count) * sizeof(Point3));
  return 1;
}

// Replaces all the points but never the count, so the buffer must hold at least count entries.
std::int32_t SetPoints(OCHANDLE object, const OcVPoint* buffer) {
  PolyData* d = data(object);
  if (!d || !buffer) return 0;
  if (d->count) std::memcpy(d->points, buffer, static_cast<std::size_t>(d->count) * sizeof(Point3));
  return 1;
}

// Gives out an address inside the object's own block: writes through it change the polyline
// without any index check, and it is good only as long as that block lives. The caller must stay
// below the count reported here.
OcVPoint* GetPointData(OCHANDLE object, std::int32_t* count) {
  PolyData* d = data(object);
  if (!d) return nullptr;
  if (count) *count = d->count;
  return reinterpret_cast<OcVPoint*>(d->points);
}

// Passes each point by reference, so f changes it in place. An empty polyline still answers 1; 0
// means the object was refused.
template <class F>
std::int32_t forEach(OCHANDLE object, F f) {
  PolyData* d = data(object);
  if (!d) return 0;
  for (std::int32_t i = 0; i < d->count; ++i) f(d->points[i]);
  return 1;
}

std::int32_t Scale(OCHANDLE object, double sx, double sy, double sz) {
  return forEach(object, [&](Point3& p) {
    p.x *= sx;
    p.y *= sy;
    p.z *= sz;
  });
}

std::int32_t Offset(OCHANDLE object, double dx, double dy, double dz) {
  return forEach(object, [&](Point3& p) {
    p.x += dx;
    p.y += dy;
    p.z += dz;
  });
}

// The angles are in radians, as rotate takes them; DegreesToRadians below converts a value first.
std::int32_t Rotate(OCHANDLE object, double ax, double ay, double az) {
  return forEach(object, [&](Point3& p) { vengine::geometry::rotate(p, ax, ay, az); });
}

// Measures the direction from i to j, so swapping the indexes turns it around.
std::int32_t AngleXY(OCHANDLE object, double* angle, std::int32_t i, std::int32_t j) {
  const Point3* a = at(object, i);
  const Point3* b = at(object, j);
  if (!a || !b || !angle) return 0;
  *angle = vengine::geometry::planeAngle(b->x - a->x, b->y - a->y);
  return 1;
}

// The unbounded lines i-j and k-l in the XY plane; 0 when both are vertical
// or they are parallel (no single point).
std::int32_t IntersectXY(OCHANDLE object, std::int32_t i, std::int32_t j, std::int32_t k, std::int32_t l, double* x,
                         double* y) {
  const Point3* pi = at(object, i);
  const Point3* pj = at(object, j);
  const Point3* pk = at(object, k);
  const Point3* pl = at(object, l);
  if (!pi || !pj || !pk || !pl) return 0;
  // Differences below 1e-9 become exactly 0, so the comparisons with 0.0 below also catch nearly
  // vertical lines and no slope is divided by a tiny number.
  auto snap = [](double v) { return std::fabs(v) < 1e-9 ? 0.0 : v; };
  const double dx1 = snap(pj->x - pi->x), dx2 = snap(pl->x - pk->x);
  const double dy1 = snap(pj->y - pi->y), dy2 = snap(pl->y - pk->y);
  double rx, ry;
  if (dx1 == 0.0 && dx2 == 0.0) return 0;
  // A vertical line has no slope but fixes x, so y is read off the other line there. With i-j at x
  // = 2 and k-l through (0, 0) and (4, 2), s2 is 0.5 and the result is (2, 1).
  if (dx1 == 0.0) {
    const double s2 = dy2 / dx2;
    rx = pi->x;
    ry = pk->y - s2 * pk->x + s2 * pi->x;
  } else if (dx2 == 0.0) {
    const double s1 = dy1 / dx1;
    rx = pk->x;
    ry = pi->y - s1 * pi->x + s1 * pk->x;
  } else {
    const double s1 = dy1 / dx1, s2 = dy2 / dx2;
    // Guards the division by s1 - s2 below. Lines that coincide have equal slopes too and also
    // answer 0.
    if (std::fabs(s1 - s2) < 1e-9) return 0;
    const double b1 = pi->y - s1 * pi->x, b2 = pk->y - s2 * pk->x;
    // Solves s1 * x + b1 = s2 * x + b2. For y = x and y = 4 - x this is (4 - 0) / (1 + 1) = 2, and
    // y is 2 as well.
    rx = (b2 - b1) / (s1 - s2);
    ry = s1 * rx + b1;
  }
  if (x) *x = rx;
  if (y) *y = ry;
  return 1;
}

// The value is converted in place; the object serves only for the class check and its points are
// not used.
std::int32_t DegreesToRadians(OCHANDLE object, double* value) {
  if (!data(object) || !value) return 0;
  *value = vengine::geometry::degreesToRadians(*value);
  return 1;
}

std::int32_t RadiansToDegrees(OCHANDLE object, double* value) {
  // Goes by way of full turns: pi / 2 is a quarter turn, and 0.25 * 360 gives 90.
  if (!data(object) || !value) return 0;
  *value = *value * (1.0 / (2.0 * M_PI)) * 360.0;
  return 1;
}

struct Bounds {
  double left, right, top, bottom;
};

// The two corners may be any opposite pair in any order. Top is the smaller y and bottom the
// larger, so y counts downwards in the methods that use these bounds.
Bounds boundsOf(const Point3& a, const Point3& b) {
  return Bounds{std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)};
}

// Cuts the segment i-j in place against the rectangle spanned by points k and l of rect. Both ends
// are written back with z set to 0, so the original segment is lost unless the caller keeps a
// copy.
std::int32_t LineIntersectRect(OCHANDLE object, std::int32_t i, std::int32_t j, OCHANDLE rect, std::int32_t k,
                               std::int32_t l) {
  Point3* p1 = at(object, i);
  Point3* p2 = at(object, j);
  const Point3* c1 = at(rect, k);
  const Point3* c2 = at(rect, l);
  if (!p1 || !p2 || !c1 || !c2) return 0;
  const Bounds r = boundsOf(*c1, *c2);
  double x1 = p1->x, y1 = p1->y, x2 = p2->x, y2 = p2->y;
  // A segment with both ends beyond the same side cannot meet the rectangle, and the points stay
  // as they were. The comparisons are strict, so a segment lying on an edge goes on.
  if ((x1 < r.left && x2 < r.left) || (x1 > r.right && x2 > r.right) || (y1 < r.top && y2 < r.top) ||
      (y1 > r.bottom && y2 > r.bottom))
    return 0;
  const double dx = x2 - x1, dy = y2 - y1;
  // The slanted case divides by both dx and the slope, so neither difference may be 0.
  if (dx != 0.0 && dy != 0.0) {
    const double s = dy / dx;
    // These crossings are worked out before clip changes the first end, so both ends are cut along
    // the same original line. With left = 0, a segment from (-5, 2) to (5, 7) has slope 0.5 and
    // yLeft = 2 + 5 * 0.5 = 4.5.
    const double yLeft = y1 + (r.left - x1) * s, yRight = y1 + (r.right - x1) * s;
    const double xTop = x1 + (r.top - y1) / s, xBottom = x1 + (r.bottom - y1) / s;
    auto clip = [&](double& x, double& y) {
      if (x < r.left) x = r.left, y = yLeft;
      if (x > r.right) x = r.right, y = yRight;
      if (y < r.top) x = xTop, y = r.top;
      if (y > r.bottom) x = xBottom, y = r.bottom;
    };
    clip(x1, y1);
    clip(x2, y2);
  } else if (dy == 0.0) {
    // Both ends share one y, which the early test has already shown to lie between top and bottom,
    // so only x needs clamping. A segment of length 0 comes this way too.
    x1 = std::clamp(x1, r.left, r.right);
    x2 = std::clamp(x2, r.left, r.right);
  } else {
    y1 = std::clamp(y1, r.top, r.bottom);
    y2 = std::clamp(y2, r.top, r.bottom);
  }
  *p1 = Point3{x1, y1, 0.0};
  *p2 = Point3{x2, y2, 0.0};
  // Ends that coincide answer 0, but unlike the earlier zero answers this one comes after the
  // points have been written.
  return (x1 != x2 || y1 != y2) ? 1 : 0;
}

std::int32_t PointInRect(OCHANDLE object, std::int32_t i, OCHANDLE rect, std::int32_t k, std::int32_t l) {
  const Point3* p = at(object, i);
  const Point3* c1 = at(rect, k);
  const Point3* c2 = at(rect, l);
  if (!p || !c1 || !c2) return 0;
  const Bounds r = boundsOf(*c1, *c2);
  // Points on the edges count as inside, and z plays no part.
  return (p->x >= r.left && p->x <= r.right && p->y >= r.top && p->y <= r.bottom) ? 1 : 0;
}

// Tests in two steps: the point must lie in the box of the segment widened by the tolerance, then
// within a band along the line. The band comparisons are strict, so a tolerance of 0 answers 0
// even for a point exactly on the line.
std::int32_t PointOnLine(OCHANDLE object, std::int32_t i, OCHANDLE line, std::int32_t k, std::int32_t l,
                         std::int32_t tolerance) {
  const Point3* p = at(object, i);
  const Point3* b = at(line, k);
  const Point3* e = at(line, l);
  if (!p || !b || !e) return 0;
  const double t = tolerance;
  const Bounds box = boundsOf(*b, *e);
  if (p->x < box.left - t || p->x > box.right + t || p->y < box.top - t || p->y > box.bottom + t) return 0;
  const double dx = e->x - b->x, dy = e->y - b->y;
  // Vertical and horizontal lines are handled apart because the general case divides by dx and by
  // the slope.
  if (dx == 0.0) return (b->x - t < p->x && p->x < b->x + t) ? 1 : 0;
  if (dy == 0.0) return (b->y - t < p->y && p->y < b->y + t) ? 1 : 0;
  const double s = dy / dx;
  const double intercept = b->y - s * b->x;
  // For flatter lines this amounts to a vertical distance below t. On the line from (0, 0) to (10,
  // 5) with t = 1, the point (4, 2.5) gives the x range 3 to 7 and passes, while (4, 3) gives 4 to
  // 8 and fails.
  if (std::fabs(dx) >= std::fabs(dy)) {
    const double xa = (p->y - t - intercept) / s, xb = (p->y + t - intercept) / s;
    return (std::min(xa, xb) < p->x && p->x < std::max(xa, xb)) ? 1 : 0;
  }
  // Steeper lines are judged by horizontal distance instead. On the line from (0, 0) to (5, 10)
  // with t = 1, the point (2, 5) gives the y range 2 to 6 and passes.
  const double ya = s * (p->x - t) + intercept, yb = s * (p->x + t) + intercept;
  return (std::min(ya, yb) < p->y && p->y < std::max(ya, yb)) ? 1 : 0;
}

// The two points may come from different polylines or the same one. Unlike the plane methods
// above, this one includes z.
std::int32_t Distance(OCHANDLE object, std::int32_t i, OCHANDLE other, std::int32_t k, double* distance) {
  const Point3* a = at(object, i);
  const Point3* b = at(other, k);
  if (!a || !b || !distance) return 0;
  const double dx = b->x - a->x, dy = b->y - a->y, dz = b->z - a->z;
  *distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  return 1;
}

// Rounds to a grid of 1/factor; a factor of 0 has no grid and answers 0.
std::int32_t Exact(OCHANDLE object, double* value, double factor) {
  // With factor 100, 2.347 becomes floor(235.2) / 100 = 2.35. Halves go up, also below zero: -2.5
  // with factor 1 gives -2.
  if (!data(object) || !value || factor == 0.0) return 0;
  *value = std::floor(*value * factor + 0.5) / factor;
  return 1;
}

// The corners a, b, c, d of this polyline and point e of the handle, in a
// scratch set of five points rotated so that the given side lies along X.
struct Stretch {
  // Pointers into the polyline's own block, kept so that scatter can write the results back; the
  // work itself is done on the copies in p, with the handle's point last.
  Point3* corner[4];
  Point3 p[5];
};

// Looks up all five points before anything is changed, so a bad index leaves the polyline whole.
// On false the scratch set may be half filled and must not be used.
bool gather(OCHANDLE object, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, OCHANDLE handle,
            std::int32_t e, Stretch& s) {
  const std::int32_t index[4] = {a, b, c, d};
  for (int n = 0; n < 4; ++n) {
    s.corner[n] = at(object, index[n]);
    if (!s.corner[n]) return false;
    s.p[n] = *s.corner[n];
  }
  const Point3* h = at(handle, e);
  if (!h) return false;
  s.p[4] = *h;
  return true;
}

void rotateAll(Stretch& s, double angle) {
  for (Point3& p : s.p) vengine::geometry::rotate(p, 0.0, 0.0, angle);
}

// Writes back the four corners only; the handle's point stays where it was. If an index was given
// twice, the later corner wins.
void scatter(Stretch& s) {
  for (int n = 0; n < 4; ++n) *s.corner[n] = s.p[n];
}

// Moves side a-b at right angles to itself until it is level with the handle, while c and d keep
// their places. With a (0, 0), b (10, 0) and the handle at (4, -3), dy is -3 and the side ends at
// (0, -3) and (10, -3).
std::int32_t StretchRectSide(OCHANDLE object, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                             OCHANDLE handle, std::int32_t e) {
  Stretch s;
  if (!gather(object, a, b, c, d, handle, e, s)) return 0;
  const double angle = vengine::geometry::planeAngle(s.p[1].x - s.p[0].x, s.p[1].y - s.p[0].y);
  // With the side turned onto the X direction, the shift is a plain difference in y. The handle is
  // turned along with the corners, and the turn back by the same angle must follow before scatter.
  rotateAll(s, -angle);
  const double dy = s.p[4].y - s.p[0].y;
  s.p[0].y += dy;
  s.p[1].y += dy;
  rotateAll(s, angle);
  scatter(s);
  return 1;
}

// Drags corner a to the handle with c fixed: b follows in the one direction and d in the other, so
// a rectangle stays one. With c (0, 0), b (10, 0), a (10, 5), d (0, 5) and the handle at (12, 8),
// the result is a (12, 8), b (12, 0) and d (0, 8).
std::int32_t StretchRect(OCHANDLE object, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                         OCHANDLE handle, std::int32_t e) {
  Stretch s;
  if (!gather(object, a, b, c, d, handle, e, s)) return 0;
  const double angle = vengine::geometry::planeAngle(s.p[1].x - s.p[2].x, s.p[1].y - s.p[2].y);
  rotateAll(s, -angle);
  const double dx = s.p[4].x - s.p[0].x;
  s.p[0].x += dx;
  s.p[1].x += dx;
  const double dy = s.p[4].y - s.p[0].y;
  s.p[3].y += dy;
  s.p[0].y += dy;
  rotateAll(s, angle);
  scatter(s);
  return 1;
}

// Point i stays and j moves along the line through both: x values 1 and 3 with factor 2 put j at 1
// + 2 * 2 = 5. A factor of 0 puts j on i, and a negative one carries it to the other side.
std::int32_t StretchVector(OCHANDLE object, std::int32_t i, std::int32_t j, double factor) {
  const Point3* a = at(object, i);
  const Point3* b = at(object, j);
  if (!a || !b) return 0;
  return SetValue(object, j, a->x + (b->x - a->x) * factor, a->y + (b->y - a->y) * factor,
                  a->z + (b->z - a->z) * factor);
}

// The source may be this same polyline, and all three coordinates are copied.
std::int32_t CopyPoint(OCHANDLE object, std::int32_t i, OCHANDLE source, std::int32_t k) {
  Point3* target = at(object, i);
  const Point3* from = at(source, k);
  if (!target || !from) return 0;
  *target = *from;
  return 1;
}

std::int32_t MovePoint(OCHANDLE object, std::int32_t i, double dx, double dy, double dz) {
  const Point3* p = at(object, i);
  if (!p) return 0;
  return SetValue(object, i, p->x + dx, p->y + dy, p->z + dz);
}

}  // namespace

OCHANDLE ocInitVPolyPointClass() {
  // mCopyPoints and mFillPoints are second names for GetPoints and SetPoints, so a change to
  // either function shows under both of its names.
  static const MethodDef kMethods[] = {
      ocMethodRow("mVerify", Verify),
      ocMethodRow("mNotify", Notify),
      ocMethodRow("mCreate", Create),
      ocMethodRow("mCopy", Copy),
      ocMethodRow("mCount", Count),
      ocMethodRow("mGetCenterValue", GetCenterValue),
      ocMethodRow("mGetValue", GetValue),
      ocMethodRow("mSetValue", SetValue),
      ocMethodRow("mGetPoints", GetPoints),
      ocMethodRow("mSetPoints", SetPoints),
      ocMethodRow("mGetPointData", GetPointData),
      ocMethodRow("mCopyPoints", GetPoints),
      ocMethodRow("mFillPoints", SetPoints),
      ocMethodRow("mScale", Scale),
      ocMethodRow("mOffset", Offset),
      ocMethodRow("mRotate", Rotate),
      ocMethodRow("mAngleXY", AngleXY),
      ocMethodRow("mIntersectXY", IntersectXY),
      ocMethodRow("mDegreesToRadians", DegreesToRadians),
      ocMethodRow("mRadiansToDegrees", RadiansToDegrees),
      ocMethodRow("mLineIntersectRect", LineIntersectRect),
      ocMethodRow("mPointInRect", PointInRect),
      ocMethodRow("mPointOnLine", PointOnLine),
      ocMethodRow("mDistance", Distance),
      ocMethodRow("mExact", Exact),
      ocMethodRow("mStretchRect", StretchRect),
      ocMethodRow("mStretchVector", StretchVector),
      ocMethodRow("mStretchRectSide", StretchRectSide),
      ocMethodRow("mCopyPoint", CopyPoint),
      ocMethodRow("mMovePoint", MovePoint),
      ocMethodEnd(),
  };
  // Registers under the same type as ocVPointClass, so it is the class name checked in data() that
  // keeps the two block layouts apart.
  return vengine_classes::RegisterClass(kClassName, OC_TYPE_VPOINT, kMethods);
}
