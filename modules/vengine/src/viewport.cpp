// ocVPortClass: the view of a window onto an image. The view quadrilateral
// V0..V3 (world coordinates) is what the port corners P0 = (0, 0),
// P1 = (0, h), P2 = (w, h), P3 = (w, 0) show; every operation rewrites it.
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

#include "child_order.h"
#include "class_table.h"
#include "vengine_viewport.h"

namespace {

constexpr const char* kClassName = "ocVPortClass";

using Quad = OcVPoint[4];

OcVPortRecord* Rec(OCHANDLE viewport) {
  return vengine_classes::IsOfClass(viewport, kClassName) ? static_cast<OcVPortRecord*>(ocGetData(viewport)) : nullptr;
}

OcVPoint Pt(double x, double y) { return OcVPoint{x, y, 0}; }
OcVPoint Sub(const OcVPoint& a, const OcVPoint& b) { return Pt(a.x - b.x, a.y - b.y); }
OcVPoint Add(const OcVPoint& a, const OcVPoint& b) { return Pt(a.x + b.x, a.y + b.y); }
OcVPoint Mul(const OcVPoint& a, double f) { return Pt(a.x * f, a.y * f); }
double Dot(const OcVPoint& a, const OcVPoint& b) { return a.x * b.x + a.y * b.y; }
double Cross(const OcVPoint& a, const OcVPoint& b) { return a.x * b.y - a.y * b.x; }

void PortQuad(const OcVPortRecord* r, Quad q) {
  q[0] = Pt(0, 0);
  q[1] = Pt(0, r->port.y);
  q[2] = Pt(r->port.x, r->port.y);
  q[3] = Pt(r->port.x, 0);
}

void WorldQuad(const OcVPortRecord* r, Quad q) {
  q[0] = Pt(0, 0);
  q[1] = Pt(0, r->world.y);
  q[2] = Pt(r->world.x, r->world.y);
  q[3] = Pt(r->world.x, 0);
}

// Maps p from the quadrilateral s to d: p - S0 is written as a u + b v along
// the source edges u = S3 - S0 and v = S1 - S0, and D0 + a U + b W is the
// result, with U = D3 - D0 and W = D1 - D0. For a rectangular source this is
// the projection on each edge divided by its squared length; solving for a
// and b keeps the map exact for a source that is a skewed parallelogram (a
// view scaled unevenly after a rotation). A degenerate source falls back to
// the projections, an edge of length 0 contributing nothing.
OcVPoint MapPoint(const Quad s, const Quad d, const OcVPoint& p) {
  const OcVPoint u = Sub(s[3], s[0]), v = Sub(s[1], s[0]), q = Sub(p, s[0]);
  const double det = Cross(u, v);
  double a = 0, b = 0;
  const double uu = Dot(u, u), vv = Dot(v, v);
  if (det != 0 && std::isfinite(det) && std::fabs(det) > 1e-300) {
    a = Cross(q, v) / det;
    b = Cross(u, q) / det;
  } else {
    if (uu > 0) a = Dot(q, u) / uu;
    if (vv > 0) b = Dot(q, v) / vv;
  }
  const OcVPoint U = Sub(d[3], d[0]), W = Sub(d[1], d[0]);
  OcVPoint out = Add(d[0], Add(Mul(U, a), Mul(W, b)));
  out.z = p.z;
  return out;
}

void PortToWorld(const OcVPortRecord* r, OcVPoint* points, std::size_t n) {
  Quad port;
  PortQuad(r, port);
  for (std::size_t i = 0; i < n; ++i) points[i] = MapPoint(port, r->view, points[i]);
}

void WorldToPort(const OcVPortRecord* r, OcVPoint* points, std::size_t n) {
  Quad port;
  PortQuad(r, port);
  for (std::size_t i = 0; i < n; ++i) points[i] = MapPoint(r->view, port, points[i]);
}

OcVPoint ViewCenter(const OcVPortRecord* r) {
  return Pt((r->view[0].x + r->view[1].x + r->view[2].x + r->view[3].x) / 4,
            (r->view[0].y + r->view[1].y + r->view[2].y + r->view[3].y) / 4);
}

void OffsetView(OcVPortRecord* r, const OcVPoint& delta) {
  for (OcVPoint& v : r->view) v = Add(v, delta);
}

void ScaleView(OcVPortRecord* r, double sx, double sy) {
  const OcVPoint c = ViewCenter(r);
  for (OcVPoint& v : r->view) {
    v.x = (v.x - c.x) * sx + c.x;
    v.y = (v.y - c.y) * sy + c.y;
  }
}

// The bounding box of the world rectangle in port coordinates.
void Extent(const OcVPortRecord* r, double* left, double* top, double* right, double* bottom) {
  Quad w;
  WorldQuad(r, w);
  WorldToPort(r, w, 4);
  double l = w[0].x, t = w[0].y, rt = w[0].x, b = w[0].y;
  for (const OcVPoint& p : w) {
    l = std::fmin(l, p.x);
    rt = std::fmax(rt, p.x);
    t = std::fmin(t, p.y);
    b = std::fmax(b, p.y);
  }
  if (left) *left = l;
  if (top) *top = t;
  if (right) *right = rt;
  if (bottom) *bottom = b;
}

std::int32_t Verify(OCHANDLE viewport) { return ocGetType(viewport) == OC_TYPE_VPORT ? 1 : 0; }

// A copy's children (pushed states, a name) come in reverse order from the
// core; they are put back in the source's order.
std::int32_t Notify(OCHANDLE viewport, std::uint32_t code, OCPARAM) {
  if (code == OCN_COPIED && Rec(viewport)) vengine_classes::ReverseChildren(viewport);
  return 0;
}

OCHANDLE Create(OCHANDLE cls, std::uint32_t id) {
  OcVPortRecord init{};
  init.scaleX = init.scaleY = 1.0;
  OCHANDLE viewport = ocCreate(ocGetClass(cls), sizeof(OcVPortRecord), &init);
  if (viewport) ocSetID(viewport, id);
  return viewport;
}

OCHANDLE CopyHandle(OCHANDLE viewport) {
  const OcVPortRecord* r = Rec(viewport);
  return r ? ocCreate(ocGetClass(viewport), sizeof(OcVPortRecord), r) : nullptr;
}

std::int32_t FillHandle(OCHANDLE viewport, OCHANDLE other) {
  OcVPortRecord* r = Rec(viewport);
  const OcVPortRecord* o = Rec(other);
  if (!r || !o) return 0;
  if (r != o) std::memcpy(r, o, sizeof(OcVPortRecord));
  return 1;
}

std::int32_t DefPort(OCHANDLE viewport, double width, double height) {
  OcVPortRecord* r = Rec(viewport);
  if (!r) return 0;
  r->port = Pt(width, height);
  return 1;
}

std::int32_t DefWorld(OCHANDLE viewport, double width, double height) {
  OcVPortRecord* r = Rec(viewport);
  if (!r) return 0;
  r->world = Pt(width, height);
  return 1;
}

std::int32_t DefView(OCHANDLE viewport, double width, double height) {
  OcVPortRecord* r = Rec(viewport);
  if (!r) return 0;
  r->view[0] = Pt(0, 0);
  r->view[1] = Pt(0, height);
  r->view[2] = Pt(width, height);
  r->view[3] = Pt(width, 0);
  return 1;
}

std::int32_t GetExtent(OCHANDLE viewport, double* left, double* top, double* right, double* bottom) {
  const OcVPortRecord* r = Rec(viewport);
  if (!r) return 0;
  Extent(r, left, top, right, bottom);
  return 1;
}

std::int32_t GetFlip(OCHANDLE viewport, std::int32_t* flipX, std::int32_t* flipY) {
  const OcVPortRecord* r = Rec(viewport);
  if (!r) return 0;
  if (flipX) *flipX = r->flipX;
  if (flipY) *flipY = r->flipY;
  return 1;
}

std::int32_t GetPair(const OcVPoint* p, double* a, double* b) {
  if (!p) return 0;
  if (a) *a = p->x;
  if (b) *b = p->y;
  return 1;
}

std::int32_t GetPort(OCHANDLE viewport, double* width, double* height) {
  OcVPortRecord* r = Rec(viewport);
  return GetPair(r ? &r->port : nullptr, width, height);
}

std::int32_t GetWorld(OCHANDLE viewport, double* width, double* height) {
  OcVPortRecord* r = Rec(viewport);
  return GetPair(r ? &r->world : nullptr, width, height);
}

// Resizes the port and stretches the view by the same factors, keeping V0
// and the edge directions: world pixels per window pixel stay as they were
// and the top-left corner stays put. Sizes below 1, old or new, count as 1.
std::int32_t SetPort(OCHANDLE viewport, double width, double height) {
  OcVPortRecord* r = Rec(viewport);
  if (!r) return 0;
  if (!(width >= 1)) width = 1;
  if (!(height >= 1)) height = 1;
  const double oldWidth = r->port.x >= 1 ? r->port.x : 1;
  const double oldHeight = r->port.y >= 1 ? r->port.y : 1;
  const double fx = width / oldWidth, fy = height / oldHeight;
  OcVPoint* v = r->view;
  v[3] = Add(v[0], Mul(Sub(v[3], v[0]), fx));
  v[2] = Add(v[1], Mul(Sub(v[2], v[1]), fx));
  v[1] = Add(v[0], Mul(Sub(v[1], v[0]), fy));
  v[2] = Add(v[3], Mul(Sub(v[2], v[3]), fy));
  r->port = Pt(width, height);
  return 1;
}

std::int32_t GetView(OCHANDLE viewport, OcVPoint* view) {
  const OcVPortRecord* r = Rec(viewport);
  if (!r || !view) return 0;
  std::memcpy(view, r->view, sizeof r->view);
  return 1;
}

std::int32_t SetView(OCHANDLE viewport, const OcVPoint* view) {
  OcVPortRecord* r = Rec(viewport);
  if (!r || !view) return 0;
  std::memmove(r->view, view, sizeof r->view);
  return 1;
}

double Distance(const OcVPoint& a, const OcVPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }
OcVPoint Mid(const OcVPoint& a, const OcVPoint& b) { return Pt((a.x + b.x) / 2, (a.y + b.y) / 2); }

std::int32_t GetVPortSize(OCHANDLE viewport, double* width, double* height) {
  const OcVPortRecord* r = Rec(viewport);
  if (!r) return 0;
  const OcVPoint* v = r->view;
  if (width) *width = Distance(Mid(v[0], v[1]), Mid(v[3], v[2]));
  if (height) *height = Distance(Mid(v[0], v[3]), Mid(v[1], v[2]));
  return 1;
}

std::int32_t GetScale(OCHANDLE viewport, double* x, double* y) {
  const OcVPortRecord* r = Rec(viewport);
  if (!r) return 0;
  if (x) *x = r->scaleX;
  if (y) *y = r->scaleY;
  return 1;
}

std::int32_t GetRotate(OCHANDLE viewport, double* radians) {
  const OcVPortRecord* r = Rec(viewport);
  if (!r) return 0;
  if (radians) *radians = r->rotation;
  return 1;
}

std::int32_t Scale(OCHANDLE viewport, double sx, double sy) {
  OcVPortRecord* r = Rec(viewport);
  if (!r || sx == 0 || sy == 0) return 0;
  r->scaleX *= sx;
  r->scaleY *= sy;
  ScaleView(r, sx, sy);
  return 1;
}

std::int32_t ScaleClear(OCHANDLE viewport) {
  OcVPortRecord* r = Rec(viewport);
  if (!r) return 0;
  if (r->scaleX != 1 || r->scaleY != 1) {
    if (r->scaleX != 0 && r->scaleY != 0) ScaleView(r, 1 / r->scaleX, 1 / r->scaleY);
    r->scaleX = r->scaleY = 1;
  }
  return 1;
}

std::int32_t MoveCenter(OCHANDLE viewport) {
  OcVPortRecord* r = Rec(viewport);
  if (!r) return 0;
  const OcVPoint c = ViewCenter(r);
  OffsetView(r, Pt(r->world.x / 2 - c.x, r->world.y / 2 - c.y));
  return 1;
}

// Fits the whole world into the port, centred: first its height to the
// port's height, then, when it is still wider than the port, its width to
// the port's width. A port or world without area leaves the scale alone.
std::int32_t ScaleExtent(OCHANDLE viewport) {
  OcVPortRecord* r = Rec(viewport);
  if (!r) return 0;
  MoveCenter(viewport);
  double left = 0, top = 0, right = 0, bottom = 0;
  Extent(r, &left, &top, &right, &bottom);
  if (r->port.y > 0) {
    const double a = (bottom - top) / r->port.y;
    if (a > 0 && std::isfinite(a)) Scale(viewport, a, a);
  }
  Extent(r, &left, &top, &right, &bottom);
  if (r->port.x > 0 && right - left > r->port.x) {
    const double a = (right - left) / r->port.x;
    if (std::isfinite(a)) Scale(viewport, a, a);
  }
  return 1;
}

std::int32_t Rotate(OCHANDLE viewport, double angle) {
  OcVPortRecord* r = Rec(viewport);
  if (!r) return 0;
  if (angle == 0) return 1;
  Quad q;
  PortQuad(r, q);
  const double cx = r->port.x / 2, cy = r->port.y / 2, c = std::cos(angle), s = std::sin(angle);
  for (OcVPoint& p : q) {
    const double x = p.x - cx, y = p.y - cy;
    p = Pt(x * c - y * s + cx, x * s + y * c + cy);
  }
  PortToWorld(r, q, 4);
  std::memcpy(r->view, q, sizeof r->view);
  r->rotation += angle;
  return 1;
}

std::int32_t RotateDeg(OCHANDLE viewport, double degrees) {
  return Rotate(viewport, degrees * std::numbers::pi / 180.0);
}

std::int32_t RotateClear(OCHANDLE viewport) {
  const OcVPortRecord* r = Rec(viewport);
  return r ? Rotate(viewport, -r->rotation) : 0;
}

std::int32_t Offset(OCHANDLE viewport, double dx, double dy) {
  OcVPortRecord* r = Rec(viewport);
  if (!r) return 0;
  OcVPoint p[2] = {Pt(dx, dy), Pt(0, 0)};
  PortToWorld(r, p, 2);
  OffsetView(r, Sub(p[0], p[1]));
  return 1;
}

std::int32_t Move(OCHANDLE viewport, double dx, double dy) {
  OcVPortRecord* r = Rec(viewport);
  if (!r) return 0;
  Quad q;
  PortQuad(r, q);
  for (OcVPoint& p : q) p = Add(p, Pt(dx, dy));
  PortToWorld(r, q, 4);
  std::memcpy(r->view, q, sizeof r->view);
  return 1;
}

std::int32_t Flip(OCHANDLE viewport, std::int32_t horizontal, std::int32_t vertical) {
  OcVPortRecord* r = Rec(viewport);
  if (!r) return 0;
  Quad q;
  PortQuad(r, q);
  if (horizontal) {
    r->rotation = -r->rotation;
    r->flipX = !r->flipX;
    std::swap(q[0], q[3]);
    std::swap(q[1], q[2]);
  }
  if (vertical) {
    r->rotation = -r->rotation;
    r->flipY = !r->flipY;
    std::swap(q[0], q[1]);
    std::swap(q[3], q[2]);
  }
  PortToWorld(r, q, 4);
  std::memcpy(r->view, q, sizeof r->view);
  return 1;
}

// Saves the state as a new first child (a copy without children).
std::int32_t Push(OCHANDLE viewport) {
  if (!Rec(viewport)) return 0;
  OCHANDLE copy = CopyHandle(viewport);
  if (!copy) return 0;
  if (!ocLinkAsChild(viewport, copy)) {
    ocDestroy(copy);
    return 0;
  }
  return 1;
}

// Restores the newest saved state: the first enabled visible child, when it
// is a viewport, gives its data back and is destroyed; any other first child
// is left alone. 1 when there was a child.
std::int32_t Pop(OCHANDLE viewport) {
  OcVPortRecord* r = Rec(viewport);
  if (!r) return 0;
  OCHANDLE child = ocFindChild(viewport);
  if (!child) return 0;
  if (const OcVPortRecord* saved = Rec(child)) {
    std::memcpy(r, saved, sizeof(OcVPortRecord));
    ocDestroy(child);
  }
  return 1;
}

std::int32_t MapPortToWorld(OCHANDLE viewport, OcVPoint* points, std::int32_t count) {
  const OcVPortRecord* r = Rec(viewport);
  if (!r) return 0;
  if (points && count > 0) PortToWorld(r, points, static_cast<std::size_t>(count));
  return 1;
}

std::int32_t MapWorldToPort(OCHANDLE viewport, OcVPoint* points, std::int32_t count) {
  const OcVPortRecord* r = Rec(viewport);
  if (!r) return 0;
  if (points && count > 0) WorldToPort(r, points, static_cast<std::size_t>(count));
  return 1;
}

template <bool kToWorld>
std::int32_t MapPoly(OCHANDLE viewport, OCHANDLE polyline) {
  const OcVPortRecord* r = Rec(viewport);
  if (!r || !vengine_classes::IsOfClass(polyline, "ocVPolyPointClass")) return 0;
  std::int32_t count = 0;
  OcVPoint* points = ocMethodAs<OcVPolyPointDataFn>(polyline, "mGetPointData")(polyline, &count);
  if (!points || count <= 0) return 1;
  if (kToWorld)
    PortToWorld(r, points, static_cast<std::size_t>(count));
  else
    WorldToPort(r, points, static_cast<std::size_t>(count));
  return 1;
}

}  // namespace

OCHANDLE InitViewPortClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mVerify", &Verify),
      ocMethodRow("mNotify", &Notify),
      ocMethodRow("mCreate", &Create),
      ocMethodRow("mCopyHandle", &CopyHandle),
      ocMethodRow("mFillHandle", &FillHandle),
      ocMethodRow("mDefPort", &DefPort),
      ocMethodRow("mDefWorld", &DefWorld),
      ocMethodRow("mDefView", &DefView),
      ocMethodRow("mGetExtent", &GetExtent),
      ocMethodRow("mGetFlip", &GetFlip),
      ocMethodRow("mGetPort", &GetPort),
      ocMethodRow("mSetPort", &SetPort),
      ocMethodRow("mGetWorld", &GetWorld),
      ocMethodRow("mGetView", &GetView),
      ocMethodRow("mSetView", &SetView),
      ocMethodRow("mGetVPortSize", &GetVPortSize),
      ocMethodRow("mGetScale", &GetScale),
      ocMethodRow("mGetRotate", &GetRotate),
      ocMethodRow("mScale", &Scale),
      ocMethodRow("mScaleExtent", &ScaleExtent),
      ocMethodRow("mScaleClear", &ScaleClear),
      ocMethodRow("mRotate", &Rotate),
      ocMethodRow("mRotateDeg", &RotateDeg),
      ocMethodRow("mRotateClear", &RotateClear),
      ocMethodRow("mOffset", &Offset),
      ocMethodRow("mMove", &Move),
      ocMethodRow("mMoveCenter", &MoveCenter),
      ocMethodRow("mFlip", &Flip),
      ocMethodRow("mPush", &Push),
      ocMethodRow("mPop", &Pop),
      ocMethodRow("mMapPortToWorld", &MapPortToWorld),
      ocMethodRow("mMapWorldToPort", &MapWorldToPort),
      ocMethodRow("mMapPolyPointToWorld", &MapPoly<true>),
      ocMethodRow("mMapPolyPointToPort", &MapPoly<false>),
      ocMethodEnd(),
  };
  return vengine_classes::RegisterClass(kClassName, OC_TYPE_VPORT, kMethods);
}
