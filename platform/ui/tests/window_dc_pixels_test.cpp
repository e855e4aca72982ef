// Single pixels read and written through a window's DC: they land in the
// window's image at once, and points outside the client area are neither
// read nor written.
#include <QImage>

#include "pf/gdi_qt.h"
#include "ui_test_support.h"

namespace {

// Reads and writes single pixels through a window's DC and compares them with the window's image.
// The first test writes inside the client area and looks at the image after the DC is released.
// The second tries points outside and expects CLR_INVALID and an unchanged image.
class WindowDCPixels : public WindowTest {};

TEST_F(WindowDCPixels, SetPixelWritesTheWindowsImageAndGetPixelReadsItBack) {
  HWND w = Keep(MakeWindow(nullptr, 0, 0, 20, 10));
  // Lets pending painting happen first; the recorder class has a white background brush, which is
  // the colour expected below.
  Drain();
  HDC dc = GetDC(w);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetPixel(dc, 3, 4), RGB(255, 255, 255)) << "the window's background";
  EXPECT_EQ(SetPixel(dc, 3, 4, RGB(10, 20, 30)), RGB(10, 20, 30));
  EXPECT_EQ(GetPixel(dc, 3, 4), RGB(10, 20, 30));
  EXPECT_EQ(SetPixel(dc, 19, 9, RGB(0, 0, 255)), RGB(0, 0, 255)) << "the last pixel of the client";
  EXPECT_EQ(GetPixel(dc, 19, 9), RGB(0, 0, 255));
  ReleaseDC(w, dc);
  const QImage image = PfWindowImage(w);
  EXPECT_EQ(image.pixel(3, 4), qRgb(10, 20, 30));
  EXPECT_EQ(image.pixel(19, 9), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(4, 4), qRgb(255, 255, 255)) << "its neighbour is untouched";
}

TEST_F(WindowDCPixels, PointsOutsideTheClientAreaReadAndWriteAsInvalid) {
  HWND w = Keep(MakeWindow(nullptr, 0, 0, 20, 10));
  Drain();
  const QImage before = PfWindowImage(w);
  HDC dc = GetDC(w);
  // The client covers x 0 to 19 and y 0 to 9, so the first four points each miss it by one pixel,
  // one per side.
  const POINT outside[] = {{-1, 4}, {20, 4}, {3, -1}, {3, 10}, {1000, 1000}};
  for (const POINT p : outside) {
    EXPECT_EQ(GetPixel(dc, p.x, p.y), CLR_INVALID) << p.x << "," << p.y;
    EXPECT_EQ(SetPixel(dc, p.x, p.y, RGB(255, 0, 0)), CLR_INVALID) << p.x << "," << p.y;
  }
  ReleaseDC(w, dc);
  EXPECT_EQ(PfWindowImage(w), before) << "nothing was written";
}

}  // namespace
