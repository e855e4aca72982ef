/*
 * Wraps one engine polyline object and answers questions about its points, such as extent,
 * distance and angle. The constructor looks up the engine's methods on the class, and Create makes
 * the object they work on. Until then, and after Destroy, the point methods return 0, zeros or
 * empty without calling the engine.
 */
#include "tool_polyline.h"

#include <algorithm>
#include <cmath>

CToolPolyline::CToolPolyline()
    : m_class(ocInitVPolyPointClass()),
      m_create(ocMethodAs<OcVPolyCreateFn>(m_class, "mCreate")),
      m_count(ocMethodAs<OcVPolyCountFn>(m_class, "mCount")),
      m_getValue(ocMethodAs<OcVPolyGetValueFn>(m_class, "mGetValue")),
      m_setValue(ocMethodAs<OcVPolySetValueFn>(m_class, "mSetValue")),
      m_scale(ocMethodAs<OcVPolyTripleFn>(m_class, "mScale")),
      m_offset(ocMethodAs<OcVPolyTripleFn>(m_class, "mOffset")),
      m_rotate(ocMethodAs<OcVPolyTripleFn>(m_class, "mRotate")),
      m_angle(ocMethodAs<OcVPolyAngleFn>(m_class, "mAngleXY")),
      m_toDegrees(ocMethodAs<OcVPolyConvertFn>(m_class, "mRadiansToDegrees")) {}

int CToolPolyline::Create(int count) {
  // The old object goes first, so a failed creation leaves no object rather than the old points.
  Destroy();
  m_object = m_create(m_class, 0, count);
  return m_object != nullptr;
}

int CToolPolyline::Destroy() {
  if (!m_object) return 0;
  ocDestroy(m_object);
  m_object = nullptr;
  return 1;
}

int CToolPolyline::Count() const { return m_object ? m_count(m_object) : 0; }

int CToolPolyline::GetPoint(int i, ToolPoint& p) const {
  p = {};
  if (!m_object) return 0;
  return m_getValue(m_object, i, &p.x, &p.y, &p.z);
}

int CToolPolyline::SetPoint(int i, double x, double y, double z) {
  if (!m_object) return 0;
  return m_setValue(m_object, i, x, y, z);
}

int CToolPolyline::ToInt(double v) { return static_cast<int>(std::trunc(std::floor(v * 1e8 + 0.5) * 1e-8)); }

ToolIntPoint CToolPolyline::GetPointInt(int i) const {
  ToolPoint p;
  if (!GetPoint(i, p)) return {};
  return {ToInt(p.x), ToInt(p.y), ToInt(p.z)};
}

ToolExtent CToolPolyline::GetExtent() const {
  ToolExtent e;
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    ToolPoint p;
    GetPoint(i, p);
    // The first point sets all four sides, since starting from zeros would pull the origin into
    // the extent. Points (5, 7) and (2, 9) give left 2, top 7, right 5 and bottom 9.
    if (i == 0) {
      e = {p.x, p.y, p.x, p.y};
      continue;
    }
    e.left = std::min(e.left, p.x);
    e.right = std::max(e.right, p.x);
    e.top = std::min(e.top, p.y);
    e.bottom = std::max(e.bottom, p.y);
  }
  return e;
}

ToolIntExtent CToolPolyline::GetExtentInt() const {
  const ToolExtent e = GetExtent();
  // No rounding comes first, unlike in GetPointInt: 2.999999999996 gives 2 here and 3 there.
  auto truncated = [](double v) { return static_cast<int>(std::trunc(v)); };
  return {truncated(e.left), truncated(e.top), truncated(e.right), truncated(e.bottom)};
}

bool CToolPolyline::IsEmpty() const {
  if (!m_object) return true;
  const ToolExtent e = GetExtent();
  // One point, or several with the same x and y, counts as empty; a horizontal or vertical line
  // does not, and z is ignored.
  return e.right - e.left == 0 && e.bottom - e.top == 0;
}

double CToolPolyline::Distance(int i, int j) const {
  ToolPoint a, b;
  if (!GetPoint(i, a) || !GetPoint(j, b)) return 0;
  return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
}

double CToolPolyline::AngleDegrees(int i, int j) const {
  if (!m_object) return 0;
  double angle = 0;
  if (!m_angle(m_object, &angle, i, j)) return 0;
  if (!m_toDegrees(m_object, &angle)) return 0;
  return angle;
}

int CToolPolyline::Offset(double dx, double dy) {
  if (!m_object) return 0;
  return m_offset(m_object, dx, dy, 0.0);
}
