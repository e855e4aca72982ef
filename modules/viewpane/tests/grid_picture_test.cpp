// The pixel grid: a 4 x 4 image at scale 0.125 (each image pixel eight
// window pixels wide) with "Flag view grid", centred in a 40 x 40 client,
// shows its pixels' edges in grey 192 over the image.
#include <string>
#include <vector>

#include "method_vocabulary.h"
#include "viewer_test_support.h"
#include "window_picture.h"

using namespace viewer_test;

namespace {

// Red follows x and green follows y in steps of 60, so all sixteen colours differ and a colour
// read back names one image pixel: (2, 1) gives RGB(160, 100, 110). Red is 40, 100, 160 or 220 and
// never 192, so no image pixel can pass for the grid's grey.
COLORREF GridImageColour(int x, int y) { return RGB(40 + 60 * x, 40 + 60 * y, 200 - 30 * (x + y)); }

// One character a window pixel: '.' the workspace colour, '#' the grid's
// grey, a hex digit the image pixel y * 4 + x, '?' anything else.
char Kind(COLORREF c) {
  // The workspace colour comes from the system at run time and is tested first; were it RGB(192,
  // 192, 192), grid pixels would read as '.' too.
  if (c == ::GetSysColor(COLOR_APPWORKSPACE)) return '.';
  if (c == RGB(192, 192, 192)) return '#';
  // The match must be exact, so a blended or dithered pixel ends as '?' and shows up in the row
  // comparison. Image pixel (2, 1) has index 1 * 4 + 2 = 6 and becomes '6'.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      if (c == GridImageColour(x, y)) return "0123456789abcdef"[y * 4 + x];
  return '?';
}

class GridPicture : public ViewerTest {
 protected:
  void SetUp() override {
    // The base class's SetUp is not called, as the golden picture needs this client size: 4 image
    // pixels of 8 window pixels make 32, which leaves 4 on each side of 40.
    Make(40, 40);
    ::ShowWindow(host->frame.m_hWnd, SW_SHOW);
  }
};

TEST_F(GridPicture, AFourByFourImageAtAnEighthShowsItsPixelEdges) {
  auto* image = new MemoryImage(4, 4, 16);
  // Each row is written as red, green, blue, three bytes a pixel, from the same function that Kind
  // compares against.
  image->fill = [](int y, unsigned char* buffer, unsigned) {
    for (int x = 0; x < 4; ++x) {
      buffer[3 * x] = GetRValue(GridImageColour(x, y));
      buffer[3 * x + 1] = GetGValue(GridImageColour(x, y));
      buffer[3 * x + 2] = GetBValue(GridImageColour(x, y));
    }
  };
  ASSERT_TRUE(Load(image));
  ASSERT_TRUE(viewer->SetFlag(kFlagViewGrid, 1));
  ASSERT_TRUE(viewer->Scale(0.125, TRUE));
  ::InvalidateRect(window, nullptr, FALSE);
  ::UpdateWindow(window);
  SaveWindowPicture(window, "viewer-grid-4x4-at-eighth.png");
  // The image covers 4 to 35 both ways. Vertical lines take the first column of each image pixel
  // (4, 12, 20, 28), horizontal ones the last row (11, 19, 27, 35), which leaves 7 x 7 window
  // pixels of its own colour.
  const std::vector<std::string> kGolden = {
      "........................................",
      "........................................",
      "........................................",
      "........................................",
      "....#0000000#1111111#2222222#3333333....",
      "....#0000000#1111111#2222222#3333333....",
      "....#0000000#1111111#2222222#3333333....",
      "....#0000000#1111111#2222222#3333333....",
      "....#0000000#1111111#2222222#3333333....",
      "....#0000000#1111111#2222222#3333333....",
      "....#0000000#1111111#2222222#3333333....",
      "....################################....",
      "....#4444444#5555555#6666666#7777777....",
      "....#4444444#5555555#6666666#7777777....",
      "....#4444444#5555555#6666666#7777777....",
      "....#4444444#5555555#6666666#7777777....",
      "....#4444444#5555555#6666666#7777777....",
      "....#4444444#5555555#6666666#7777777....",
      "....#4444444#5555555#6666666#7777777....",
      "....################################....",
      "....#8888888#9999999#aaaaaaa#bbbbbbb....",
      "....#8888888#9999999#aaaaaaa#bbbbbbb....",
      "....#8888888#9999999#aaaaaaa#bbbbbbb....",
      "....#8888888#9999999#aaaaaaa#bbbbbbb....",
      "....#8888888#9999999#aaaaaaa#bbbbbbb....",
      "....#8888888#9999999#aaaaaaa#bbbbbbb....",
      "....#8888888#9999999#aaaaaaa#bbbbbbb....",
      "....################################....",
      "....#ccccccc#ddddddd#eeeeeee#fffffff....",
      "....#ccccccc#ddddddd#eeeeeee#fffffff....",
      "....#ccccccc#ddddddd#eeeeeee#fffffff....",
      "....#ccccccc#ddddddd#eeeeeee#fffffff....",
      "....#ccccccc#ddddddd#eeeeeee#fffffff....",
      "....#ccccccc#ddddddd#eeeeeee#fffffff....",
      "....#ccccccc#ddddddd#eeeeeee#fffffff....",
      "....################################....",
      "........................................",
      "........................................",
      "........................................",
      "........................................",
  };
  HDC dc = ::GetDC(window);
  // Comparing whole rows as text makes a failure print the full line, so a shifted edge can be
  // seen at once.
  for (int y = 0; y < 40; ++y) {
    std::string row;
    for (int x = 0; x < 40; ++x) row += Kind(::GetPixel(dc, x, y));
    EXPECT_EQ(row, kGolden[y]) << "row " << y;
  }
  ::ReleaseDC(window, dc);

  // Without the flag the same view shows no grid.
  ASSERT_TRUE(viewer->SetFlag(kFlagViewGrid, 0));
  ::InvalidateRect(window, nullptr, FALSE);
  ::UpdateWindow(window);
  // Column 4 carried a vertical line, and row 11 below carried a horizontal one; both spots belong
  // to image pixel 0. The context taken inside this call is kept in dc for the next read and
  // released after it.
  EXPECT_EQ(Kind(::GetPixel(dc = ::GetDC(window), 4, 4)), '0');
  EXPECT_EQ(Kind(::GetPixel(dc, 8, 11)), '0');
  ::ReleaseDC(window, dc);
}

}  // namespace
