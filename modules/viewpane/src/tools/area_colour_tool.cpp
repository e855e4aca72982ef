/*
 * Runs an area drag: StartArea fixes point 0 and switches the band on, then DragArea moves point
 * 1, reports the average and only then moves the band.
 */
#include "tools/area_colour_tool.h"

#include "tools/window_surface.h"

void CAreaColourTool::StartArea(int x, int y) {
  SetPoints(0, 2, x, y);
  m_band.SetRect(x, y, x, y);
  m_band.Enabled(1);
}

void CAreaColourTool::DragArea(int x, int y) {
  WindowSurface surface(m_control);
  if (!surface) return;
  m_points.SetPoint(1, x, y);
  ColourReading c;
  if (ReadArea(c)) FireColorHit(c, TRUE);
  MoveBand(surface.Get());
}

void CAreaColourTool::MoveBand(HDC dc) {
  const ToolIntPoint a = m_points.GetPointInt(0), b = m_points.GetPointInt(1);
  m_band.MoveRect(dc, a.x, a.y, b.x, b.y);
}
