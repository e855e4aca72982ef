// The point store of the viewer's tools and of the control's selection: one
// vengine polyline object (ocVPolyPointClass) whose methods are looked up
// once, by name, when the wrapper is made. A point is three doubles; the
// tools keep z at 0.
#pragma once

#include <cstdint>

#include "vengine_core.h"
#include "vengine_geometry.h"

struct ToolPoint {
  double x = 0, y = 0, z = 0;
};
struct ToolIntPoint {
  int x = 0, y = 0, z = 0;
};
struct ToolExtent {
  double left = 0, top = 0, right = 0, bottom = 0;
};
struct ToolIntExtent {
  int left = 0, top = 0, right = 0, bottom = 0;
};

class CToolPolyline {
 public:
  CToolPolyline();
  ~CToolPolyline() { Destroy(); }
  CToolPolyline(const CToolPolyline&) = delete;
  CToolPolyline& operator=(const CToolPolyline&) = delete;

  // A new polyline of `count` points (object ID 0) in place of the old one;
  // nonzero on success.
  int Create(int count);
  // 1, or 0 when there was no object.
  int Destroy();
  bool IsValid() const { return m_object != nullptr; }
  OCHANDLE Object() const { return m_object; }

  int Count() const;
  // 0 (and zeros) without an object or point.
  int GetPoint(int i, ToolPoint& p) const;
  int SetPoint(int i, double x, double y, double z);
  int SetPoint(int i, int x, int y) { return SetPoint(i, static_cast<double>(x), static_cast<double>(y), 0.0); }
  // Each coordinate v as floor(v x 10^8 + 0.5) x 10^-8, truncated toward
  // zero: 2.999999999996 gives 3, 2.7 gives 2, -1.5 gives -1.
  ToolIntPoint GetPointInt(int i) const;
  ToolExtent GetExtent() const;
  // GetExtent with each side truncated toward zero.
  ToolIntExtent GetExtentInt() const;
  bool IsEmpty() const;
  double Distance(int i, int j) const;
  double AngleDegrees(int i, int j) const;
  int Offset(double dx, double dy);

  // The rounding of GetPointInt for one coordinate.
  static int ToInt(double v);

 private:
  OCHANDLE m_class;
  OcVPolyCreateFn* m_create;
  OcVPolyCountFn* m_count;
  OcVPolyGetValueFn* m_getValue;
  OcVPolySetValueFn* m_setValue;
  OcVPolyTripleFn* m_scale;
  OcVPolyTripleFn* m_offset;
  OcVPolyTripleFn* m_rotate;
  OcVPolyAngleFn* m_angle;
  OcVPolyConvertFn* m_toDegrees;
  OCHANDLE m_object = nullptr;
};
