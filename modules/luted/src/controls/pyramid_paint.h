// The Pyramid view's paint layers, each drawn into a device context: the
// face background, the lighter band, the triangle's outline, the layers of
// a dot, the band's sunken frame and the two strips.
#pragma once

#include "pf/gdi.h"
#include "pyramid_layout.h"

namespace pyramid_paint {

// How one dot is drawn: its colour and which of its layers show.
struct DotLook {
  COLORREF colour = 0;
  bool current = false;
  bool hovered = false;
  bool selected = false;
  bool protectedEntry = false;
};

// Half the side of the square a dot with its layers covers.
constexpr int kDotReach = pyramid_layout::kDotRadius + 3;

void FillWithSysColour(HDC dc, const RECT& rect, int sysColour);
// The outline from the left end of the top edge to its right end, down to
// the apex and back, in the surface's default pen.
void DrawTriangle(HDC dc, const pyramid_layout::Geometry& g);
// The dot's layers: the current entry's red disc, the hover ring, the dot
// itself and the selected (blue) and protected (red) marks.
void DrawDot(HDC dc, POINT centre, const DotLook& look);
// One-pixel lines of a sunken frame on the band rectangle.
void DrawSunkenFrame(HDC dc, const RECT& band);
// A strip of the width of the view with its lines.
void DrawStrip(HDC dc, const RECT& strip);

}  // namespace pyramid_paint
