// ocVPointClass: one point in three dimensions.
#include <cmath>

#include "class_table.h"
#include "geometry_internal.h"
#include "vengine_geometry.h"

namespace {

using vengine::geometry::Point3;

constexpr const char* kClassName = "ocVPointClass";

// The class check comes before the cast, so a handle of another class gives null instead of having
// its block read as a point. The methods below turn that null into 0 or a null handle.
Point3* data(OCHANDLE object) {
  return vengine_classes::IsOfClass(object, kClassName) ? static_cast<Point3*>(ocGetData(object)) : nullptr;
}

// Looks at the type alone, while data() looks at the class, so a 1 here does not promise that the
// other methods accept the object.
std::int32_t Verify(OCHANDLE object) { return ocGetType(object) == OC_TYPE_VPOINT ? 1 : 0; }
std::int32_t Notify(OCHANDLE, std::uint32_t, OCPARAM) { return 0; }

// The coordinates go in as the initial data of the block. The id is set only once there is a
// handle, and a failed creation is passed on as null.
OCHANDLE Create(OCHANDLE cls, std::uint32_t id, double x, double y, double z) {
  const Point3 initial{x, y, z};
  OCHANDLE point = ocCreate(cls, sizeof(Point3), &initial);
  if (point) ocSetID(point, id);
  return point;
}

OCHANDLE Copy(OCHANDLE object) {
  const Point3* p = data(object);
  return p ? ocCreate(object, sizeof(Point3), p) : nullptr;
}

std::int32_t Offset(OCHANDLE object, double dx, double dy, double dz) {
  Point3* p = data(object);
  if (!p) return 0;
  p->x += dx;
  p->y += dy;
  p->z += dz;
  return 1;
}

// Each output is optional: a null pointer skips that coordinate and the call still answers 1.
std::int32_t GetValue(OCHANDLE object, double* x, double* y, double* z) {
  const Point3* p = data(object);
  if (!p) return 0;
  if (x) *x = p->x;
  if (y) *y = p->y;
  if (z) *z = p->z;
  return 1;
}

std::int32_t SetValue(OCHANDLE object, double x, double y, double z) {
  Point3* p = data(object);
  if (!p) return 0;
  *p = Point3{x, y, z};
  return 1;
}

// Scales about the origin, so (2, 3, 4) by (1, 0, -1) becomes (2, 0, -4). A factor of 0 loses the
// coordinate for good.
std::int32_t Scale(OCHANDLE object, double sx, double sy, double sz) {
  Point3* p = data(object);
  if (!p) return 0;
  p->x *= sx;
  p->y *= sy;
  p->z *= sz;
  return 1;
}

std::int32_t Rotate(OCHANDLE object, double ax, double ay, double az) {
  Point3* p = data(object);
  if (!p) return 0;
  vengine::geometry::rotate(*p, ax, ay, az);
  return 1;
}

// Converts the angles and leaves the object check to Rotate, which takes radians: 180 goes in as
// about 3.14159.
std::int32_t RotateDeg(OCHANDLE object, double ax, double ay, double az) {
  using vengine::geometry::degreesToRadians;
  return Rotate(object, degreesToRadians(ax), degreesToRadians(ay), degreesToRadians(az));
}

// Shared frame of the lengths and angles: f runs only after both the object and the result pointer
// have passed, so the lambdas need no checks. On failure the result is left untouched.
template <class F>
std::int32_t measure(OCHANDLE object, double* result, F f) {
  const Point3* p = data(object);
  if (!p || !result) return 0;
  *result = f(*p);
  return 1;
}

double root(double sum) { return sum == 0.0 ? 0.0 : std::sqrt(sum); }

std::int32_t Length(OCHANDLE o, double* r) {
  return measure(o, r, [](const Point3& p) { return root(p.x * p.x + p.y * p.y + p.z * p.z); });
}
// Ignores z: the point (3, 4, 12) gives 5 here and 13 from Length.
std::int32_t LengthXY(OCHANDLE o, double* r) {
  return measure(o, r, [](const Point3& p) { return root(p.x * p.x + p.y * p.y); });
}
std::int32_t LengthYZ(OCHANDLE o, double* r) {
  return measure(o, r, [](const Point3& p) { return root(p.y * p.y + p.z * p.z); });
}
std::int32_t LengthZX(OCHANDLE o, double* r) {
  return measure(o, r, [](const Point3& p) { return root(p.z * p.z + p.x * p.x); });
}
std::int32_t AngleXY(OCHANDLE o, double* r) {
  return measure(o, r, [](const Point3& p) { return vengine::geometry::planeAngle(p.x, p.y); });
}
std::int32_t AngleYZ(OCHANDLE o, double* r) {
  return measure(o, r, [](const Point3& p) { return vengine::geometry::planeAngle(p.y, p.z); });
}
// The pair goes in as z, x to keep the cycle x-y, y-z, z-x. The order does not matter to the sum
// in LengthZX, but it does to an angle.
std::int32_t AngleZX(OCHANDLE o, double* r) {
  return measure(o, r, [](const Point3& p) { return vengine::geometry::planeAngle(p.z, p.x); });
}

}  // namespace

OCHANDLE ocInitVPointClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mVerify", Verify),     ocMethodRow("mNotify", Notify),
      ocMethodRow("mCreate", Create),     ocMethodRow("mCopy", Copy),
      ocMethodRow("mOffset", Offset),     ocMethodRow("mOffset", Offset),
      ocMethodRow("mGetValue", GetValue), ocMethodRow("mSetValue", SetValue),
      ocMethodRow("mScale", Scale),       ocMethodRow("mRotate", Rotate),
      ocMethodRow("mRotateDeg", RotateDeg), ocMethodRow("mLength", Length),
      ocMethodRow("mLengthXY", LengthXY), ocMethodRow("mLengthYZ", LengthYZ),
      ocMethodRow("mLengthZX", LengthZX), ocMethodRow("mAngleXY", AngleXY),
      ocMethodRow("mAngleYZ", AngleYZ),   ocMethodRow("mAngleZX", AngleZX),
      ocMethodEnd(),
  };
  return vengine_classes::RegisterClass(kClassName, OC_TYPE_VPOINT, kMethods);
}
