/*
 * Fills a view's invalid rectangle with one colour through a temporary brush.
 */
#include "plain_view_paint.h"

void PaintViewBackground(CDC* dc, const CRect& invalid, COLORREF colour) {
  HBRUSH brush = ::CreateSolidBrush(colour);
  RECT r = invalid;
  ::FillRect(dc->GetSafeHdc(), &r, brush);
  ::DeleteObject(brush);
}
