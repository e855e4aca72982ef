/*
 * Carries what the viewer's tools have in common: mapping their points through the control,
 * showing cursors, hit tests in whole pixels, timers and one owned sub-tool. A gesture starts in
 * StartGesture, which makes a sub-tool and hands it the press, and ends in EndGesture, which hands
 * it the release and destroys it. The control may be null, and the methods that call it test for
 * that first. The engine handle is copied in Attach, so a tool sees another engine only after
 * being attached again.
 */
#include "viewer_tool.h"

#include <algorithm>
#include <cmath>

#include "tool_holder.h"
#include "view_rules.h"
#include "viewer_ctrl.h"

CViewerTool::CViewerTool(CBxlViewerCtrl* control) { Attach(control); }

CViewerTool::~CViewerTool() {
  EndSubTool();
  m_points.Destroy();
}

int CViewerTool::ToWorld() {
  if (!m_points.IsValid()) return 0;
  // The sub-tool goes first, but only if this tool's own points are valid: the test above ends the
  // whole chain.
  if (m_subTool) m_subTool->ToWorld();
  return m_control ? m_control->MapPolyPointToWorld(m_points) : 0;
}

int CViewerTool::ToPort() {
  if (!m_points.IsValid()) return 0;
  if (m_subTool) m_subTool->ToPort();
  return m_control ? m_control->MapPolyPointToPort(m_points) : 0;
}

void CViewerTool::Attach(CBxlViewerCtrl* control) {
  m_control = control;
  m_engine = control ? control->GetViewEngine() : nullptr;
}

void CViewerTool::ShowCursor() {
  if (HCURSOR cursor = ::LoadCursorA(PfThisModule(), MAKEINTRESOURCEA(m_cursorId))) ::SetCursor(cursor);
}

void CViewerTool::SetState(int state, int cursorId) {
  m_state = state;
  m_cursorId = cursorId ? cursorId : kArrowCursorId;
  ShowCursor();
}

void CViewerTool::Invalidate(bool erase) {
  if (m_control) m_control->InvalidateAll(erase);
}

std::int32_t CViewerTool::Activated(std::int32_t id, std::int32_t value) {
  return m_control ? m_control->MethodActivated(id, value) : 0;
}

std::int32_t CViewerTool::Available(std::int32_t id, std::int32_t value) {
  return m_control ? m_control->MethodAvailable(id, value) : 0;
}

void CViewerTool::FitToWindowAspect(ToolIntPoint& a, ToolIntPoint& b) {
  if (!m_control) return;
  const SIZE client = m_control->ClientSize();
  view_rules::IntPoint p{a.x, a.y}, q{b.x, b.y};
  if (!view_rules::FitRectToAspect(p, q, client.cx, client.cy)) return;
  a.x = p.x;
  a.y = p.y;
  b.x = q.x;
  b.y = q.y;
}

bool CViewerTool::IsNearPoint(int x, int y, int hx, int hy, int radius) const {
  const int r = radius > 0 ? radius : m_hitRadius;
  HRGN region = ::CreateEllipticRgn(x - r, y - r, x + r, y + r);
  if (!region) return false;
  const bool near = ::PtInRegion(region, hx, hy) != FALSE;
  ::DeleteObject(region);
  return near;
}

namespace {

// The rectangle spanned by two points: left and top inside, right and
// bottom outside.
struct BandRect {
  int left, top, right, bottom;
  // A negative value shrinks: Grown(-2) turns 10..20 into 12..18. A band of 4 pixels or less ends
  // up empty or inside out and holds nothing, so IsOnBandBorder counts its whole grown area.
  BandRect Grown(int by) const { return BandRect{left - by, top - by, right + by, bottom + by}; }
  bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

BandRect BandRectOf(const CToolPolyline& points) {
  const ToolIntPoint a = points.GetPointInt(0), b = points.GetPointInt(1);
  return BandRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The rounding of IsNearLine: truncation of v + 0.5, kept in doubles so that
// no value is out of an integer's range.
double RoundHalfUp(double v) { return std::trunc(v + 0.5); }

}  // namespace

bool CViewerTool::IsInBandRect(int x, int y) const { return BandRectOf(m_points).Holds(x, y); }

bool CViewerTool::IsOnBandBorder(int x, int y) const {
  const BandRect band = BandRectOf(m_points);
  return band.Grown(2).Holds(x, y) && !band.Grown(-2).Holds(x, y);
}

bool CViewerTool::IsNearLine(int x0, int y0, int x1, int y1, int px, int py, int tolerance) {
  const double dx = static_cast<double>(x1) - x0, dy = static_cast<double>(y1) - y0;
  const double t = tolerance, x = px, y = py;
  const double left = x0 + std::min(dx, 0.0), top = y0 + std::min(dy, 0.0);
  // Cuts the test to the segment's box widened by the tolerance; the comparisons below treat the
  // line as endless.
  if (x + t < left || x - t > left + std::fabs(dx) || y + t < top || y - t > top + std::fabs(dy)) return false;
  // Upright and level lines go separately, since the general case divides by dx and by the slope.
  if (dx == 0) return x + t > left && x - t < left;
  if (dy == 0) return y + t > top && y - t < top;
  const double m = dy / dx, b = y0 - x0 * m;
  // Takes the x where the line crosses y - t and y + t. For (0, 0) to (10, 5), tolerance 2 and the
  // point (4, 3), these are 2 and 10, and 4 lies between: a hit.
  if (std::fabs(dx) >= std::fabs(dy)) {
    const double xa = RoundHalfUp((y - t - b) / m), xb = RoundHalfUp((y + t - b) / m);
    return std::min(xa, xb) < x && x < std::max(xa, xb);
  }
  const double ya = RoundHalfUp((x - t) * m + b), yb = RoundHalfUp((x + t) * m + b);
  return std::min(ya, yb) < y && y < std::max(ya, yb);
}

void CViewerTool::DrawMark(int x, int y, int cursorId) {
  if (!m_control || !m_control->m_hWnd) return;
  HCURSOR cursor = ::LoadCursorA(PfThisModule(), MAKEINTRESOURCEA(cursorId ? cursorId : kDefaultMarkCursorId));
  if (!cursor) return;
  ICONINFO info{};
  if (!::GetIconInfo(cursor, &info)) return;
  // GetIconInfo makes both bitmaps for the caller; only the hotspot is needed, so they go before
  // any further return.
  if (info.hbmMask) ::DeleteObject(info.hbmMask);
  if (info.hbmColor) ::DeleteObject(info.hbmColor);
  HDC dc = ::GetDC(m_control->m_hWnd);
  if (!dc) return;
  ::DrawIconEx(dc, x - static_cast<int>(info.xHotspot), y - static_cast<int>(info.yHotspot), cursor, 0, 0, 0,
               nullptr, DI_NORMAL);
  ::ReleaseDC(m_control->m_hWnd, dc);
}

void CViewerTool::DelegateTo(CViewerTool* tool) {
  // Without this, handing in the current sub-tool would destroy it and then keep the dead pointer.
  if (tool == m_subTool) return;
  EndSubTool();
  m_subTool = tool;
}

void CViewerTool::EndSubTool() {
  // The field is cleared before the delete so that nothing reached from the sub-tool's destructor
  // finds it here.
  CViewerTool* gone = m_subTool;
  m_subTool = nullptr;
  delete gone;
}

CViewerTool* CViewerTool::TakeSubTool() {
  CViewerTool* taken = m_subTool;
  m_subTool = nullptr;
  return taken;
}

void CViewerTool::StartBandTimer(ToolTimerId id) {
  if (m_control && m_control->m_hWnd) ::SetTimer(m_control->m_hWnd, id, kBandTimerPeriodMs, nullptr);
}

void CViewerTool::StopBandTimer(ToolTimerId id) {
  if (m_control && m_control->m_hWnd) ::KillTimer(m_control->m_hWnd, id);
}

CDefaultTool::CDefaultTool(CBxlViewerCtrl* control) : CViewerTool(control) {
  SetState(0, kArrowCursorId);
  m_points.Create(1);
  Activated(0, 1);
}

CDefaultTool::~CDefaultTool() {
  m_state = 0;
  m_points.Destroy();
  Activated(0, 0);
}

void CViewerTool::StartGesture(std::int32_t mode, int state, UINT flags, int x, int y) {
  DelegateTo(CToolHolder::MakeTool(m_control, mode));
  SetState(state);
  if (m_subTool) m_subTool->OnLButtonDown(flags, x, y);
}

void CViewerTool::EndGesture(int state, UINT flags, int x, int y) {
  // The release needs the sub-tool alive; SetState comes last so that this tool's cursor wins over
  // one the sub-tool set.
  if (m_subTool) m_subTool->OnLButtonUp(flags, x, y);
  EndSubTool();
  SetState(state);
}
