// View operations: scale with its limits, rotation, mirroring, moving and
// scrolling, the keep-inside rule and the scroll bars. Every change of the
// view runs between the current tool's ToWorld and ToPort.
#include <cmath>
#include <numbers>

#include "method_vocabulary.h"
#include "view_rules.h"
#include "viewer_ctrl.h"
#include "viewer_events.h"

// ---------------------------------------------------------------------------
// Engine calls

double CBxlViewerCtrl::ScaleValue() const {
  if (!m_engine) return 0.0;
  double sx = 0.0, sy = 0.0;
  ocMethodAs<OcViewGetPairFn>(m_engine, "mGetScale")(m_engine, &sx, &sy);
  return sx;
}

double CBxlViewerCtrl::FitValue() {
  if (!m_engine) return 0.0;
  // Measures the fit by trying it: the port is pushed, the engine is scaled with 0.0, which it
  // takes as a request to fit, the resulting scale is read, and the pop brings the former view
  // back. Without the pop, the query itself would change the view.
  ocMethodAs<OcViewActionFn>(m_engine, "mPushPort")(m_engine);
  ocMethodAs<OcViewValueClearFn>(m_engine, "mScale")(m_engine, 0.0, TRUE);
  const double fit = ScaleValue();
  ocMethodAs<OcViewActionFn>(m_engine, "mPopPort")(m_engine);
  return fit;
}

BOOL CBxlViewerCtrl::BeginViewChange() {
  // On FALSE no points were mapped, so the caller must leave without EndViewChange, or the points
  // would be mapped to the port without having been in image coordinates.
  if (!m_engine) return FALSE;
  if (m_holder) m_holder->ToWorld();
  return TRUE;
}

BOOL CBxlViewerCtrl::EndViewChange() {
  if (m_holder) m_holder->ToPort();
  return TRUE;
}

BOOL CBxlViewerCtrl::EngineViewPair(const char* method, double first, double second) {
  if (!BeginViewChange()) return FALSE;
  const std::int32_t r = ocMethodAs<OcViewPairFn>(m_engine, method)(m_engine, first, second);
  EndViewChange();
  return r ? TRUE : FALSE;
}

BOOL CBxlViewerCtrl::EngineRotateDeg(double degrees, BOOL absolute) {
  if (!BeginViewChange()) return FALSE;
  const std::int32_t r = ocMethodAs<OcViewValueClearFn>(m_engine, "mRotateDeg")(m_engine, degrees, absolute);
  EndViewChange();
  // Rotation and mirroring mark the control modified, even when the engine returns 0; ApplyScale
  // does not.
  SetModified(TRUE);
  return r ? TRUE : FALSE;
}

BOOL CBxlViewerCtrl::EngineFlip(BOOL x, BOOL y) {
  if (!BeginViewChange()) return FALSE;
  const std::int32_t r = ocMethodAs<OcViewFlipFn>(m_engine, "mFlip")(m_engine, x ? 1 : 0, y ? 1 : 0);
  EndViewChange();
  SetModified(TRUE);
  return r ? TRUE : FALSE;
}

std::int32_t CBxlViewerCtrl::EngineFlag(std::int32_t flag, std::int32_t value) {
  if (!m_engine) return 0;
  return ocMethodAs<OcViewFlagFn>(m_engine, "mFlag")(m_engine, flag, value);
}

std::int32_t CBxlViewerCtrl::MapPolyPointToWorld(CToolPolyline& line) {
  if (!m_engine || !line.IsValid()) return 0;
  return ocMethodAs<OcViewMapFn>(m_engine, "mMapPolyPointToWorld")(m_engine, line.Object());
}

std::int32_t CBxlViewerCtrl::MapPolyPointToPort(CToolPolyline& line) {
  if (!m_engine || !line.IsValid()) return 0;
  return ocMethodAs<OcViewMapFn>(m_engine, "mMapPolyPointToPort")(m_engine, line.Object());
}

void CBxlViewerCtrl::FireScaleChange() {
  FireEvent(viewer_event::kScaleChange, viewer_event_params::kScaleChange, ScaleValue());
}

// ---------------------------------------------------------------------------
// Scale

BOOL CBxlViewerCtrl::ApplyScale(double factor, BOOL absolute) {
  if (!BeginViewChange()) return FALSE;
  auto scale = ocMethodAs<OcViewValueClearFn>(m_engine, "mScale");
  const std::int32_t r = scale(m_engine, factor, absolute);
  // Read back after the change, so that a relative factor is limited by the scale it led to.
  // FitValue is asked only when that scale needs it, as it changes and restores the view.
  const double s = ScaleValue();
  const double limited = view_rules::LimitScale(s, view_rules::NeedsFitValue(s) ? FitValue() : 0.0);
  // The limits are absolute values, whatever kind of change led here.
  if (limited != s) scale(m_engine, limited, TRUE);
  // Fired after the limiting, so the host gets the final scale, and before EndViewChange, while
  // the tool's points are still in image coordinates.
  if (r) FireScaleChange();
  EndViewChange();
  UpdateZoomAvailability();
  return r ? TRUE : FALSE;
}

void CBxlViewerCtrl::UpdateZoomAvailability() {
  if (!m_engine) return;
  const double s = ScaleValue();
  MethodAvailable(kViewZoomIn, view_rules::CanZoomIn(s));
  // Below 1.0 the fit is not measured and 0.0 goes in its place, which spares the trial scaling of
  // FitValue.
  MethodAvailable(kViewZoomOut, view_rules::CanZoomOut(s, s < 1.0 ? 0.0 : FitValue()));
}

bool CBxlViewerCtrl::Scale(double factor, bool absolute) {
  if (!MethodAvailable(kImageShown)) return FALSE;
  const BOOL r = ApplyScale(factor, absolute);
  EnforceKeepInside();
  InvalidateAll(false);
  return r;
}

namespace {
constexpr double kFit = 0.0;
}

// The zoom commands: the whole view is redrawn, the scale changes within
// its limits and the image is kept inside the window.
BOOL CBxlViewerCtrl::ZoomCommand(double factor, BOOL absolute) {
  if (!MethodAvailable(kImageShown)) return FALSE;
  InvalidateAll(false);
  const BOOL r = ApplyScale(factor, absolute);
  EnforceKeepInside();
  return r;
}

bool CBxlViewerCtrl::ScaleExtents() { return ZoomCommand(kFit, FALSE); }
bool CBxlViewerCtrl::ScaleClear() { return ZoomCommand(1.0, TRUE); }
// Relative steps: from 0.75, ScalePlus leads to 1.5 and ScaleMinus to 0.375, before the limits of
// ApplyScale.
bool CBxlViewerCtrl::ScalePlus() { return ZoomCommand(2.0, FALSE); }
bool CBxlViewerCtrl::ScaleMinus() { return ZoomCommand(0.5, FALSE); }

// ---------------------------------------------------------------------------
// Rotation and mirroring

bool CBxlViewerCtrl::Rotate(double degrees, bool absolute) {
  if (!MethodAvailable(kViewRotate)) return FALSE;
  InvalidateAll(false);
  EngineRotateDeg(degrees, absolute);
  EnforceKeepInside();
  return TRUE;
}

bool CBxlViewerCtrl::FlipImage(bool x, bool y) {
  if (!MethodAvailable(kImageShown)) return FALSE;
  InvalidateAll(false);
  const BOOL r = EngineFlip(x, y);
  // Read back from the engine with -1 instead of taken from x and y, so the bits show the state it
  // is really in.
  MethodActivated(kFlagFlipX, EngineFlag(254, -1));
  MethodActivated(kFlagFlipY, EngineFlag(253, -1));
  EnforceKeepInside();
  SetModified(TRUE);
  return r;
}

BOOL CBxlViewerCtrl::RotateAboutPoint(double degrees, int x, int y) {
  InvalidateAll(false);
  const SIZE client = ClientSize();
  // The engine turns about the window's centre, so the pivot is moved there, the view turned and
  // the same distance moved back. With a client of 800 by 600 and the point (100, 200), cx is 300
  // and cy 100: the moves are (-300, -100) and (300, 100).
  const double cx = client.cx * 0.5 - x;
  const double cy = client.cy * 0.5 - y;
  EngineMove(-cx, -cy);
  EngineRotateDeg(degrees, FALSE);
  EngineMove(cx, cy);
  return TRUE;
}

// ---------------------------------------------------------------------------
// Moving

BOOL CBxlViewerCtrl::ZoomToRect(int x1, int y1, int x2, int y2) {
  const SIZE client = ClientSize();
  const int hw = client.cx / 2;
  const int hh = client.cy / 2;
  // A window without size has no aspect or centre to zoom to.
  if (client.cx < view_rules::kMinClientSide || client.cy < view_rules::kMinClientSide || hw == 0 || hh == 0)
    return FALSE;
  // Scale refuses to work while kImageShown is off, so the bit is opened for this call and its old
  // value put back at the end.
  const std::int32_t gate = MethodAvailable(kImageShown);
  MethodAvailable(kImageShown, 1);
  view_rules::IntPoint a{x1, y1}, b{x2, y2};
  view_rules::FitRectToAspect(a, b, client.cx, client.cy);
  const int rw = (b.x - a.x) / 2;
  const int rh = (b.y - a.y) / 2;
  // Brings the rectangle's centre to the window's centre. With a client of 800 by 600 and the
  // fitted rectangle (200, 150) to (400, 300), the move is 200 - 400 + 100 = -100 across and 150 -
  // 300 + 75 = -75 down.
  EngineMove(a.x - hw + rw, a.y - hh + rh);
  const double factor = hw > hh ? static_cast<double>(rw) / hw : static_cast<double>(rh) / hh;
  Scale(factor, FALSE);
  InvalidateAll(false);
  MethodAvailable(kImageShown, gate);
  return TRUE;
}

BOOL CBxlViewerCtrl::MoveViewBy(int dx, int dy) {
  if (!m_engine) return FALSE;
  CToolPolyline origin;
  origin.Create(1);
  origin.SetPoint(0, 0.0, 0.0, 0.0);
  // The image origin's place in the window is taken before and after the move, since
  // EnforceKeepInside may undo part of it. If 50 pixels are asked for and only 20 remain, the
  // window contents are scrolled by the 20 really moved.
  MapPolyPointToPort(origin);
  ToolPoint before;
  origin.GetPoint(0, before);
  if (dx == 0 && dy == 0) return TRUE;
  const BOOL r = EngineMove(dx, dy);
  EnforceKeepInside();
  // Mapping overwrote the point with window coordinates, so it is set to the origin again.
  origin.SetPoint(0, 0.0, 0.0, 0.0);
  MapPolyPointToPort(origin);
  ToolPoint after;
  origin.GetPoint(0, after);
  if ((after.x != before.x || after.y != before.y) && m_hWnd) {
    ::ScrollWindowEx(m_hWnd, static_cast<int>(after.x - before.x), static_cast<int>(after.y - before.y), nullptr,
                     nullptr, nullptr, nullptr, SW_INVALIDATE);
    ::UpdateWindow(m_hWnd);
  }
  return r;
}

BOOL CBxlViewerCtrl::CenterViewOn(int x, int y) {
  const SIZE client = ClientSize();
  return MoveViewBy(x - client.cx / 2, y - client.cy / 2);
}

BOOL CBxlViewerCtrl::ScrollByPercent(int px, int py) {
  const SIZE client = ClientSize();
  const view_rules::IntPoint offset = view_rules::PercentOffset(px, py, client.cx, client.cy);
  return MoveViewBy(offset.x, offset.y);
}

void CBxlViewerCtrl::EnforceKeepInside() {
  // With keep-inside off, the outlook's availability and the scroll bars are not refreshed here
  // either.
  if (!m_engine || !MethodActivated(kFlagKeepInside)) return;
  double pw = 0, ph = 0;
  ocMethodAs<OcViewGetPairFn>(m_engine, "mGetPort")(m_engine, &pw, &ph);
  auto extent = ocMethodAs<OcViewGetExtentFn>(m_engine, "mGetExtent");
  double left = 0, top = 0, right = 0, bottom = 0;
  extent(m_engine, &left, &top, &right, &bottom);
  const view_rules::Offset d = view_rules::KeepInsideOffset(pw, ph, left, top, right, bottom);
  EngineOffsetPort(-d.dx, -d.dy);
  // The offset moved the image, so its extent is read again; an edge beyond the port then means
  // there is more to see than the window shows.
  extent(m_engine, &left, &top, &right, &bottom);
  if (!MethodActivated(kViewOutlook))
    MethodAvailable(kViewOutlook, left < 0 || top < 0 || right > pw || bottom > ph);
  UpdateScrollBars();
}

void CBxlViewerCtrl::UpdateScrollBars() {
  double hPos = 0, hRange = 0, hPage = 0, vPos = 0, vRange = 0, vPage = 0;
  if (!m_engine ||
      !ocMethodAs<OcViewGetScrollFn>(m_engine, "mGetScroll")(m_engine, &hPos, &hRange, &hPage, &vPos, &vRange, &vPage))
    hPos = hRange = hPage = vPos = vRange = vPage = 0;
  // Switched-off bars stay hidden: a range would bring them back.
  if (!m_hWnd || !MethodActivated(kScrollBars)) return;
  auto set = [this](int bar, double pos, double range, double page) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    // SIF_DISABLENOSCROLL greys out a bar with nothing to scroll; without it Windows would hide
    // the bar.
    info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    info.nMax = static_cast<int>(std::trunc(range));
    info.nPage = static_cast<UINT>(std::trunc(page));
    info.nPos = static_cast<int>(std::trunc(pos));
    info.nTrackPos = 0;
    ::SetScrollInfo(m_hWnd, bar, &info, TRUE);
  };
  set(SB_HORZ, hPos, hRange, hPage);
  set(SB_VERT, vPos, vRange, vPage);
}

// Rotate also tests kViewRotate, so both bits must be set. A positive step turns left and a
// negative one right.
bool CBxlViewerCtrl::RotateLeft() { return MethodAvailable(kImageShown) && Rotate(m_turnStep, false); }

bool CBxlViewerCtrl::RotateRight() { return MethodAvailable(kImageShown) && Rotate(-m_turnStep, false); }

bool CBxlViewerCtrl::Rotate180() { return MethodAvailable(kImageShown) && Rotate(180.0, false); }

// The engine keeps its turn in radians; hosts read degrees, as Rotate takes them.
double CBxlViewerCtrl::GetRotate() const {
  double radians = 0.0;
  if (m_engine) ocMethodAs<OcViewGetRotateFn>(m_engine, "mGetRotate")(m_engine, &radians);
  return radians * 180.0 / std::numbers::pi;
}
