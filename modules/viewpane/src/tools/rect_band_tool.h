// The base of the tools that show the rectangle of their points 0 and 1 as
// a marching band (select, spot, zoom-select, outlook): starting, dragging
// and moving the rectangle, the band following it, its corner marks and the
// zoom to it. Point 2 is where the pointer grabbed the rectangle.
#pragma once

#include <cstdint>

#include "tools/quad_band.h"
#include "viewer_tool.h"

class CRectBandTool : public CViewerTool {
 public:
  using CViewerTool::CViewerTool;

  CQuadBand& Band() { return m_band; }
  const CQuadBand& Band() const { return m_band; }

 protected:
  // Points 0 to 2 to (x, y) and the band, enabled, collapsed there.
  void StartRect(int x, int y);
  // The band moved on the window to the rectangle of points 0 and 1, grown
  // to the window's aspect when `fitToWindow`.
  void MoveBandToPoints(bool fitToWindow = false);
  // Every point moved by the pointer's way from point 2, then the band.
  void DragRect(int x, int y, bool fitToWindow = false);
  // After a view change: the band to points 0 and 1 (nothing drawn) and the
  // control's selection to them, both in window coordinates.
  void FollowViewChange();
  // One dash step of the band on the window for the tool's timer `id`; 0
  // for any other timer.
  int TickBand(std::uintptr_t id, ToolTimerId own);
  // The corner (A to D as 0 to 3) within the hit radius of (x, y); -1 when
  // none is.
  int CornerNear(int x, int y) const;
  // Whether the rectangle of points 0 and 1 is at least 2 pixels wide and
  // high: a smaller one selects nothing.
  bool SpansTwoPixels() const;
  // The band and a mark on each corner; nothing while the band is off.
  void DrawBandAndCorners(HDC dc);
  // ZoomToRect from point 0 to point 1.
  void ZoomToPoints();

  CQuadBand m_band;
};
