// The face static: erasing paints the whole client area in the button face
// colour and reports the background as erased.
#include <gtest/gtest.h>

#include "face_static.h"
#include "pf/gdi.h"

namespace {

// The bitmap starts out black, so pixels in the face colour can only come from the erasing itself.
TEST(FaceStatic, ErasesWithTheButtonFaceColour) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Parent", WS_POPUP, 0, 0, 200, 60, nullptr, nullptr));
  CFaceStatic status;
  ASSERT_TRUE(status.Create("Ready", WS_CHILD | WS_VISIBLE, CRect(0, 0, 30, 12), &parent, 1992));
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 30, 12);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  const RECT all{0, 0, 30, 12};
  ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  // WM_ERASEBKGND carries the DC in its WPARAM, and a nonzero answer says that the background
  // needs no further erasing.
  EXPECT_NE(status.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc)), 0);
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  // Two opposite corners and a point inside: in a 30 by 12 area the last pixel is (29, 11).
  for (const POINT p : {POINT{0, 0}, POINT{29, 11}, POINT{15, 6}}) EXPECT_EQ(::GetPixel(dc, p.x, p.y), face);
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  status.DestroyWindow();
  parent.DestroyWindow();
}

}  // namespace
