/*
 * Puts an image on a shown, focused viewer and turns calls into posted mouse and key messages,
 * pumping the queue after each so that the tool has reacted before the test looks. Show has to
 * come first: the other helpers work on the window and viewer it makes.
 */
#include "tools_measure_colour_support.h"

namespace measure_colour_test {

void ToolInputTest::Show(int width, int height, MemoryImage* image) {
  Make(width, height);
  ::ShowWindow(host->frame.m_hWnd, SW_SHOW);
  ::SetActiveWindow(host->frame.m_hWnd);
  ::SetFocus(window);
  ASSERT_TRUE(Load(image));
  ASSERT_TRUE(viewer->ScaleClear());
  Repaint();
  // Drops the events of loading and scaling, so that a test sees its own.
  sink->events.clear();
}

CViewerTool* ToolInputTest::Tool() const { return viewer->ToolHolder() ? viewer->ToolHolder()->Tool() : nullptr; }

void ToolInputTest::Post(UINT message, int x, int y, WPARAM keys) {
  ASSERT_TRUE(::PfPostInputMessage(window, message, keys, MAKELPARAM(x, y)));
  PumpPending();
}

void ToolInputTest::Drag(POINT from, POINT to, int steps, WPARAM keys) {
  LeftDown(from.x, from.y, keys);
  // The last move lands exactly on `to` despite whole-number division: 10 to 13 in 2 steps visits
  // 11 and 13.
  for (int i = 1; i <= steps; ++i)
    MoveTo(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps, keys | MK_LBUTTON);
  LeftUp(to.x, to.y, keys);
}

void ToolInputTest::Key(UINT key, bool down) {
  ASSERT_TRUE(::PfPostInputMessage(window, down ? WM_KEYDOWN : WM_KEYUP, key, 0));
  PumpPending();
}

void ToolInputTest::Advance(ULONGLONG ms) {
  clock.Advance(ms);
  PumpPending();
}

void ToolInputTest::Repaint() {
  ::UpdateWindow(window);
  PumpPending();
}

COLORREF ToolInputTest::Pixel(int x, int y) const {
  HDC dc = ::GetDC(window);
  const COLORREF c = ::GetPixel(dc, x, y);
  ::ReleaseDC(window, dc);
  return c;
}

}  // namespace measure_colour_test
