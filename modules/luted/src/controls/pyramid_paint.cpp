/*
 * Draws the view's parts with plain GDI calls, back to front, so a later shape covers an earlier
 * one and call order decides what stays visible. The helpers create their pen or brush for one
 * call and delete it before returning, so no GDI object is kept between calls.
 */
#include "pyramid_paint.h"

namespace pyramid_paint {

namespace {

constexpr COLORREF kPyramidBlue = RGB(0, 0, 255);
constexpr COLORREF kPyramidRed = RGB(255, 0, 0);

COLORREF Inverse(COLORREF c) { return RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c)); }

// Ellipse takes a bounding box, here of side 2 * radius about the centre. The old pen and brush
// must be selected back before deletion, since GDI objects should not be deleted while a device
// context holds them.
void Disc(HDC dc, POINT centre, int radius, COLORREF outline, COLORREF fill) {
  HPEN pen = ::CreatePen(PS_SOLID, 1, outline);
  HBRUSH brush = ::CreateSolidBrush(fill);
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  HGDIOBJ oldBrush = ::SelectObject(dc, brush);
  ::Ellipse(dc, centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius);
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
  ::DeleteObject(pen);
  ::DeleteObject(brush);
}

void Lines(HDC dc, const POINT* points, int count, int sysColour) {
  HPEN pen = ::CreatePen(PS_SOLID, 1, ::GetSysColor(sysColour));
  HGDIOBJ old = ::SelectObject(dc, pen);
  ::Polyline(dc, points, count);
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
}

void Across(HDC dc, int left, int right, int y, int sysColour) {
  const POINT line[2] = {{left, y}, {right, y}};
  Lines(dc, line, 2, sysColour);
}

}  // namespace

void FillWithSysColour(HDC dc, const RECT& rect, int sysColour) {
  HBRUSH brush = ::CreateSolidBrush(::GetSysColor(sysColour));
  ::FillRect(dc, &rect, brush);
  ::DeleteObject(brush);
}

void DrawTriangle(HDC dc, const pyramid_layout::Geometry& g) {
  // Polyline does not close a figure, so the first corner is repeated as the fourth point.
  const POINT outline[4] = {{g.leftX, g.topY}, {g.rightX, g.topY}, {g.apexX, g.apexY}, {g.leftX, g.topY}};
  ::Polyline(dc, outline, 4);
}

void DrawDot(HDC dc, POINT centre, const DotLook& look) {
  constexpr int r = pyramid_layout::kDotRadius;
  const COLORREF inverse = Inverse(look.colour);
  // Largest first: radius 8 for the current entry, 6 for the hovered one, 5 for the dot, so the
  // larger discs remain as rings. A bigger layer would need a larger kDotReach.
  if (look.current) Disc(dc, centre, r + 3, kPyramidBlue, kPyramidRed);
  if (look.hovered) Disc(dc, centre, r + 1, kPyramidBlue, look.colour);
  Disc(dc, centre, r, inverse, look.colour);
  if (look.selected) Disc(dc, centre, 3, inverse, kPyramidBlue);
  // Drawn at the same radius as the selected mark and after it, so an entry that is both shows
  // red.
  if (look.protectedEntry) Disc(dc, centre, 3, inverse, kPyramidRed);
}

void DrawSunkenFrame(HDC dc, const RECT& band) {
  const int l = band.left, t = band.top, r = band.right, b = band.bottom;
  const POINT highlight[3] = {{l, b - 1}, {r, b - 1}, {r, t}};
  const POINT light[3] = {{l, b - 2}, {r - 1, b - 2}, {r - 1, t}};
  const POINT shadow[3] = {{l, b - 1}, {l, t}, {r, t}};
  const POINT dark[3] = {{l + 1, b - 2}, {l + 1, t + 1}, {r - 1, t + 1}};
  // The light lines go first and the dark ones after, so the corners they share end up dark. Light
  // at the bottom right and dark at the top left make the band look sunken.
  Lines(dc, highlight, 3, COLOR_3DHIGHLIGHT);
  Lines(dc, light, 3, COLOR_3DLIGHT);
  Lines(dc, shadow, 3, COLOR_3DSHADOW);
  Lines(dc, dark, 3, COLOR_3DDKSHADOW);
}

void DrawStrip(HDC dc, const RECT& strip) {
  FillWithSysColour(dc, strip, COLOR_3DFACE);
  const int y = strip.top, h = strip.bottom - strip.top;
  Across(dc, strip.left, strip.right, y, COLOR_3DSHADOW);
  Across(dc, strip.left, strip.right, y + 1, COLOR_3DHIGHLIGHT);
  Across(dc, strip.left, strip.right, y + h - 1, COLOR_3DSHADOW);
  // This line lies one row below the filled rectangle: a strip from 100 to 106 has lines at 100,
  // 101, 105 and 106. An area to repaint must include that row.
  Across(dc, strip.left, strip.right, y + h, COLOR_3DDKSHADOW);
}

}  // namespace pyramid_paint
