#include "tools/rect_band_tool.h"

#include "pf/afxwin.h"
#include "tools/rect_corners.h"
#include "viewer_ctrl.h"

void CRectBandTool::StartRect(int x, int y) {
  for (int i = 0; i < 3; ++i) m_points.SetPoint(i, x, y);
  m_band.SetRect(x, y, x, y);
  m_band.Enabled(1);
}

void CRectBandTool::MoveBandToPoints(bool fitToWindow) {
  ToolIntPoint a = m_points.GetPointInt(0);
  ToolIntPoint b = m_points.GetPointInt(1);
  if (fitToWindow) FitToWindowAspect(a, b);
  if (!m_control || !m_control->m_hWnd) return;
  CClientDC dc(m_control);
  if (HDC hdc = dc.GetSafeHdc()) m_band.MoveRect(hdc, a.x, a.y, b.x, b.y);
}

void CRectBandTool::DragRect(int x, int y, bool fitToWindow) {
  const ToolIntPoint grab = m_points.GetPointInt(2);
  m_points.Offset(x - grab.x, y - grab.y);
  MoveBandToPoints(fitToWindow);
}

void CRectBandTool::FollowViewChange() {
  const ToolIntPoint a = m_points.GetPointInt(0);
  const ToolIntPoint b = m_points.GetPointInt(1);
  m_band.SetRect(a.x, a.y, b.x, b.y);
  if (m_control) m_control->SetSelectionFromLine(m_points);
}

int CRectBandTool::TickBand(std::uintptr_t id, ToolTimerId own) {
  if (id != own) return 0;
  if (m_control && m_control->m_hWnd) {
    CClientDC dc(m_control);
    m_band.Draw(dc.GetSafeHdc());
  }
  return 1;
}

int CRectBandTool::CornerNear(int x, int y) const {
  const std::array<ToolIntPoint, 4> corners = RectCornersOf(m_points);
  for (int corner = kCornerA; corner <= kCornerD; ++corner) {
    if (IsNearPoint(x, y, corners[corner].x, corners[corner].y, m_hitRadius)) return corner;
  }
  return -1;
}

void CRectBandTool::DrawBandAndCorners(HDC dc) {
  if (!m_band.Enabled(-1)) return;
  m_band.Reset();
  m_band.Draw(dc);
  for (const ToolIntPoint& corner : RectCornersOf(m_points)) DrawMark(corner.x, corner.y);
}

void CRectBandTool::ZoomToPoints() {
  const ToolIntPoint a = m_points.GetPointInt(0);
  const ToolIntPoint b = m_points.GetPointInt(1);
  if (m_control) m_control->ZoomToRect(a.x, a.y, b.x, b.y);
}
