// Painting an update region of several rectangles: each rectangle is
// rendered and the rest of the window keeps what it showed; the part of a
// rectangle outside the image gets the workspace colour.
#include "viewer_test_support.h"

using namespace viewer_test;

namespace {

class PaintRegion : public ViewerTest {
 protected:
  static COLORREF Colour(int x, int y) { return RGB(3 * x, 2 * y, 255 - x); }
  void SetUp() override {
    Make(80, 60);
    ::ShowWindow(host->frame.m_hWnd, SW_SHOW);
  }
};

TEST_F(PaintRegion, PaintsEachRectangleOfTheUpdateRegionAndNothingElse) {
  // A 60 x 40 image at 1:1 in an 80 x 60 client: from (10, 10) to (70, 50).
  auto* image = new MemoryImage(60, 40, 16);
  image->fill = [](int y, unsigned char* buffer, unsigned) {
    for (int x = 0; x < 60; ++x) {
      buffer[3 * x] = GetRValue(Colour(x, y));
      buffer[3 * x + 1] = GetGValue(Colour(x, y));
      buffer[3 * x + 2] = GetBValue(Colour(x, y));
    }
  };
  ASSERT_TRUE(Load(image));
  ASSERT_TRUE(viewer->ScaleClear());
  ::UpdateWindow(window);
  const RECT all{0, 0, 80, 60};
  HDC dc = ::GetDC(window);
  HBRUSH black = ::CreateSolidBrush(RGB(0, 0, 0));
  ::FillRect(dc, &all, black);
  ::DeleteObject(black);
  // Two rectangles: one inside the image, one across its right edge.
  const RECT inside{14, 12, 30, 20}, across{60, 30, 76, 40};
  ::InvalidateRect(window, &inside, FALSE);
  ::InvalidateRect(window, &across, FALSE);
  ::UpdateWindow(window);
  const COLORREF workspace = ::GetSysColor(COLOR_APPWORKSPACE);
  int differing = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 80; ++x) {
      const POINT p{x, y};
      const bool repainted = ::PtInRect(&inside, p) || ::PtInRect(&across, p);
      const bool onImage = x >= 10 && x < 70 && y >= 10 && y < 50;
      const COLORREF want = !repainted ? RGB(0, 0, 0) : onImage ? Colour(x - 10, y - 10) : workspace;
      const COLORREF shown = ::GetPixel(dc, x, y);
      if (shown != want && ++differing <= 6)
        ADD_FAILURE() << "(" << x << ", " << y << ") shows " << std::hex << shown << " for " << want;
    }
  ::ReleaseDC(window, dc);
  EXPECT_EQ(differing, 0);
}

}  // namespace
