/*
 * Keeps a marching rectangle in step with points 0 and 1, which hold the real selection while the
 * band is its picture on the window. Dragging changes the points first and then moves the band; a
 * view change sets the band without drawing and passes the points on to the control.
 */
#include "tools/rect_band_tool.h"

#include <cstdlib>

#include "tools/rect_corners.h"
#include "tools/window_surface.h"
#include "viewer_ctrl.h"

void CRectBandTool::StartRect(int x, int y) {
  for (int i = 0; i < 3; ++i) m_points.SetPoint(i, x, y);
  m_band.SetRect(x, y, x, y);
  m_band.Enabled(1);
}

void CRectBandTool::MoveBandToPoints(bool fitToWindow) {
  ToolIntPoint a = m_points.GetPointInt(0);
  ToolIntPoint b = m_points.GetPointInt(1);
  // The growth applies to these local copies, so the points, and a later zoom to them, keep the
  // dragged size.
  if (fitToWindow) FitToWindowAspect(a, b);
  WindowSurface surface(m_control);
  if (surface) m_band.MoveRect(surface.Get(), a.x, a.y, b.x, b.y);
}

void CRectBandTool::DragRect(int x, int y, bool fitToWindow) {
  const ToolIntPoint grab = m_points.GetPointInt(2);
  // Point 2 shifts too and lands on the pointer: grabbed at (50, 50) and moved to (53, 48), all
  // points shift by (3, -2).
  m_points.Offset(x - grab.x, y - grab.y);
  MoveBandToPoints(fitToWindow);
}

void CRectBandTool::FollowViewChange() {
  const ToolIntPoint a = m_points.GetPointInt(0);
  const ToolIntPoint b = m_points.GetPointInt(1);
  m_band.SetRect(a.x, a.y, b.x, b.y);
  if (m_control) m_control->SetSelectionFromLine(m_points);
}

int CRectBandTool::TickBand(std::uintptr_t id, ToolTimerId own) { return TickBandOnWindow(m_control, m_band, id, own); }

bool CRectBandTool::SpansTwoPixels() const {
  const ToolIntPoint a = m_points.GetPointInt(0);
  const ToolIntPoint b = m_points.GetPointInt(1);
  // The absolute values admit rectangles dragged left or up; x from 12 to 10 passes, 11 to 10 does
  // not.
  return std::abs(b.x - a.x) >= 2 && std::abs(b.y - a.y) >= 2;
}

int CRectBandTool::CornerNear(int x, int y) const {
  const std::array<ToolIntPoint, 4> corners = RectCornersOf(m_points);
  // When a small rectangle has several corners in reach, the first from A on wins.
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
