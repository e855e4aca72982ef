// The current view of a view engine and its geometry: the port, the scale,
// the rotation, the flips, moves and the saved views of the viewport, the
// mapping of polylines and the scroll-bar values. A change that succeeds
// marks the view changed (flag 255) for the next drawing pass.
#include <cmath>

#include "view_internal.h"

namespace vengine_view::engine {

namespace {

void MarkChanged(EngineRecord* e) { SetFlag(e, OC_VIEW_FLAG_CHANGED, 1); }
// The result of a view change, marking the view changed when it succeeded.
std::int32_t ChangedIf(EngineRecord* e, std::int32_t result) {
  if (result) MarkChanged(e);
  return result;
}

// Flags 254 and 253 tell the current view's flips.
void StoreFlips(EngineRecord* e) {
  std::int32_t fx = 0, fy = 0;
  ocMethodAs<VpGetFlipFn>(e->view, "mGetFlip")(e->view, &fx, &fy);
  SetFlag(e, OC_VIEW_FLAG_FLIP_X, fx ? 1 : 0);
  SetFlag(e, OC_VIEW_FLAG_FLIP_Y, fy ? 1 : 0);
}

std::int32_t Rotate(OCHANDLE engine, double angle, std::int32_t clear, const char* method) {
  EngineRecord* e = Rec(engine);
  if (!e) return 0;
  if (clear) Vp<VpActionFn>(e, "mRotateClear")(e->view);
  return ChangedIf(e, Vp<VpAngleFn>(e, method)(e->view, angle));
}

}  // namespace

std::int32_t SetView(OCHANDLE engine, OCHANDLE view) {
  EngineRecord* e = Rec(engine);
  if (!e || !IsViewport(view)) return 0;
  e->view = view;
  double w = 0, h = 0;
  ocMethodAs<VpGetPairFn>(view, "mGetPort")(view, &w, &h);
  StoreFlips(e);
  SetPort(engine, w, h);
  return 1;
}

OCHANDLE GetView(OCHANDLE engine) {
  EngineRecord* e = Rec(engine);
  return e ? e->view : nullptr;
}

std::int32_t SetPort(OCHANDLE engine, double width, double height) {
  EngineRecord* e = Rec(engine);
  if (!e) return 0;
  MarkChanged(e);
  return Vp<VpPairFn>(e, "mSetPort")(e->view, width, height);
}
std::int32_t GetPort(OCHANDLE engine, double* width, double* height) {
  EngineRecord* e = Rec(engine);
  return e ? Vp<VpGetPairFn>(e, "mGetPort")(e->view, width, height) : 0;
}
std::int32_t GetScale(OCHANDLE engine, double* x, double* y) {
  EngineRecord* e = Rec(engine);
  return e ? Vp<VpGetPairFn>(e, "mGetScale")(e->view, x, y) : 0;
}
std::int32_t GetRotate(OCHANDLE engine, double* angle) {
  EngineRecord* e = Rec(engine);
  return e ? Vp<VpGetRotateFn>(e, "mGetRotate")(e->view, angle) : 0;
}
std::int32_t GetExtent(OCHANDLE engine, double* l, double* t, double* r, double* b) {
  EngineRecord* e = Rec(engine);
  return e ? Vp<VpGetExtentFn>(e, "mGetExtent")(e->view, l, t, r, b) : 0;
}
std::int32_t Flip(OCHANDLE engine, std::int32_t horizontal, std::int32_t vertical) {
  EngineRecord* e = Rec(engine);
  if (!e) return 0;
  const std::int32_t result = Vp<VpFlipFn>(e, "mFlip")(e->view, horizontal, vertical);
  // The flags follow the flips, or the viewer's flip marks would show the
  // state before the flip.
  StoreFlips(e);
  MarkChanged(e);
  return result;
}
std::int32_t Move(OCHANDLE engine, double dx, double dy) {
  EngineRecord* e = Rec(engine);
  return e ? ChangedIf(e, Vp<VpPairFn>(e, "mMove")(e->view, dx, dy)) : 0;
}
std::int32_t MoveCenter(OCHANDLE engine) {
  EngineRecord* e = Rec(engine);
  return e ? ChangedIf(e, Vp<VpActionFn>(e, "mMoveCenter")(e->view)) : 0;
}
std::int32_t OffsetPort(OCHANDLE engine, double dx, double dy) {
  EngineRecord* e = Rec(engine);
  return e ? ChangedIf(e, Vp<VpPairFn>(e, "mOffset")(e->view, dx, dy)) : 0;
}
std::int32_t PushPort(OCHANDLE engine) {
  EngineRecord* e = Rec(engine);
  return e ? Vp<VpActionFn>(e, "mPush")(e->view) : 0;
}
// A saved view restored differs from the one the last pass drew.
std::int32_t PopPort(OCHANDLE engine) {
  EngineRecord* e = Rec(engine);
  return e ? ChangedIf(e, Vp<VpActionFn>(e, "mPop")(e->view)) : 0;
}
std::int32_t RotateRad(OCHANDLE engine, double angle, std::int32_t clear) {
  return Rotate(engine, angle, clear, "mRotate");
}
std::int32_t RotateDeg(OCHANDLE engine, double angle, std::int32_t clear) {
  return Rotate(engine, angle, clear, "mRotateDeg");
}
std::int32_t ScaleEx(OCHANDLE engine, double sx, double sy, std::int32_t clear) {
  EngineRecord* e = Rec(engine);
  if (!e) return 0;
  if (clear) Vp<VpActionFn>(e, "mScaleClear")(e->view);
  return ChangedIf(e, (sx != 0 || sy != 0) ? Vp<VpPairFn>(e, "mScale")(e->view, sx, sy)
                                           : Vp<VpActionFn>(e, "mScaleExtent")(e->view));
}
std::int32_t Scale(OCHANDLE engine, double factor, std::int32_t clear) {
  return ScaleEx(engine, factor, factor, clear);
}
std::int32_t MapPolyToPort(OCHANDLE engine, OCHANDLE poly) {
  EngineRecord* e = Rec(engine);
  return e ? Vp<VpMapPolyFn>(e, "mMapPolyPointToPort")(e->view, poly) : 0;
}
std::int32_t MapPolyToWorld(OCHANDLE engine, OCHANDLE poly) {
  EngineRecord* e = Rec(engine);
  return e ? Vp<VpMapPolyFn>(e, "mMapPolyPointToWorld")(e->view, poly) : 0;
}

// Scroll-bar values; 0 with every output 0 when the extent or the port
// cannot be read or the image's extent in the port is not positive in a
// direction (an image of height 0, say).
std::int32_t GetScroll(OCHANDLE engine, double* hPos, double* hRange, double* hPage, double* vPos, double* vRange,
                       double* vPage) {
  EngineRecord* e = Rec(engine);
  double* outs[] = {hPos, hRange, hPage, vPos, vRange, vPage};
  for (double* o : outs)
    if (o) *o = 0;
  if (!e) return 0;
  double l = 0, t = 0, r = 0, b = 0, pw = 0, ph = 0;
  if (!Vp<VpGetExtentFn>(e, "mGetExtent")(e->view, &l, &t, &r, &b)) return 0;
  if (!Vp<VpGetPairFn>(e, "mGetPort")(e->view, &pw, &ph)) return 0;
  const double ew = r - l, eh = b - t;
  if (!(ew > 0) || !(eh > 0) || !std::isfinite(ew) || !std::isfinite(eh)) return 0;
  const double values[] = {-l * pw / ew, pw, pw * pw / ew, -t * ph / eh, ph, ph * ph / eh};
  for (int i = 0; i < 6; ++i)
    if (outs[i]) *outs[i] = values[i];
  return 1;
}

}  // namespace vengine_view::engine
