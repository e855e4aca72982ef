// A colour tool that can also average an area: a press starts a marching
// rectangle from point 0, moves with the button down size it to point 1 and
// report the area's average colour as ColorHit.
#pragma once

#include "tools/colour_tool.h"
#include "tools/quad_band.h"

class CAreaColourTool : public CColourTool {
 public:
  CQuadBand& Band() { return m_band; }

 protected:
  using CColourTool::CColourTool;

  // Points 0 to 2 become (x, y); the band, from point 0 to point 1, is on.
  void StartArea(int x, int y);
  // Point 1 becomes (x, y), the area's average goes to the host and the band
  // follows; nothing without a drawing surface.
  void DragArea(int x, int y);
  // The band to the rectangle of points 0 and 1 on `dc` (nothing while off).
  void MoveBand(HDC dc);

  CQuadBand m_band;
};
