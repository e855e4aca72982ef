// The colour box: the fill colour inside a two-pixel sunken frame.
#include "toolbars/color_static.h"

namespace {

// A line of two segments, from `from` over `corner` to `to` (end point
// excluded), in system colour `color`.
void DrawCornerLine(CDC* dc, int color, POINT from, POINT corner, POINT to) {
  CPen pen(PS_SOLID, 1, ::GetSysColor(color));
  CPen* old = dc->SelectObject(&pen);
  dc->MoveTo(from);
  dc->LineTo(corner);
  dc->LineTo(to);
  dc->SelectObject(old);
}

}  // namespace

CColorStatic::CColorStatic() = default;

void CColorStatic::SetColor(int red, int green, int blue) {
  m_color = RGB(red & 0xFF, green & 0xFF, blue & 0xFF);
  if (m_hWnd) Invalidate(TRUE);
}

void CColorStatic::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  const int w = client.Width();
  const int h = client.Height();
  dc.FillSolidRect(&client, m_color);
  DrawCornerLine(&dc, COLOR_BTNHIGHLIGHT, POINT{0, h - 1}, POINT{w, h - 1}, POINT{w, 0});
  DrawCornerLine(&dc, COLOR_3DLIGHT, POINT{0, h - 2}, POINT{w - 1, h - 2}, POINT{w - 1, 0});
  DrawCornerLine(&dc, COLOR_BTNSHADOW, POINT{0, h - 2}, POINT{0, 0}, POINT{w, 0});
  DrawCornerLine(&dc, COLOR_3DDKSHADOW, POINT{1, h - 3}, POINT{1, 1}, POINT{w - 1, 1});
}
