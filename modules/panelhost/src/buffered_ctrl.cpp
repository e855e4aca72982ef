/*
 * Paints a control off screen: OnDraw fills a bitmap with the button face, has the derived class's
 * DrawSurface draw on it and copies the result to the target.
 */
#include "buffered_ctrl.h"

LRESULT BxlBufferedControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) return 1;  // the draw handler covers every pixel
  return CPfAtlControl::WindowProc(message, wParam, lParam);
}

void BxlBufferedControl::OnDraw(CDC* cdc, const CRect& bounds, const CRect&) {
  const int width = bounds.right - bounds.left;
  const int height = bounds.bottom - bounds.top;
  if (width <= 0 || height <= 0) return;
  HDC target = cdc->m_hDC;
  HDC mem = ::CreateCompatibleDC(target);
  HBITMAP bitmap = ::CreateCompatibleBitmap(target, width, height);
  // The previous bitmap is selected back before the deletes, because GDI does not delete a bitmap
  // still selected into a context.
  HGDIOBJ oldBitmap = ::SelectObject(mem, bitmap);
  RECT all = bounds;
  ::FillRect(mem, &all, ::GetSysColorBrush(COLOR_BTNFACE));
  DrawSurface(mem, bounds, width, height);
  ::BitBlt(target, 0, 0, width, height, mem, 0, 0, SRCCOPY);
  ::SelectObject(mem, oldBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(mem);
}
