// A picture of the overlay windows on a white window: the alignment line
// with its two grey handles, three curve points and a spanned rubber band.
#include <gtest/gtest.h>

#include "alignment_line_wnd.h"
#include "curve_point_wnd.h"
#include "selection_wnd.h"
#include "views_test_support.h"
#include "window_picture.h"

using namespace views_test;

TEST(OverlayWindowsPicture, LineHandlesPointsAndBand) {
  CWnd board;
  board.CreateEx(0, AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH))), "Board",
                 WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, nullptr, nullptr);
  CAlignmentLineWnd line(&board, 20, 120, 220, 40);
  CCurvePointWnd points[] = {{&board, 40, 170, 1, 0}, {&board, 120, 150, 2, 0}, {&board, 200, 175, 3, 0}};
  for (CCurvePointWnd& point : points) point.ShowPoint(1);
  CSelectionWnd selection(&board);
  selection.AddTarget(&board);
  selection.Start(nullptr);
  // The band from 230, 20 to 300, 90 of the board.
  auto mouse = [&](UINT message, UINT flags, int x, int y) {
    CRect rect;
    selection.GetWindowRect(&rect);
    CPoint screen(x, y);
    ::ClientToScreen(board.m_hWnd, &screen);
    selection.SendMessage(message, flags, MAKELPARAM(screen.x - rect.left, screen.y - rect.top));
  };
  mouse(WM_LBUTTONDOWN, MK_LBUTTON, 230, 20);
  mouse(WM_MOUSEMOVE, MK_LBUTTON, 300, 90);
  mouse(WM_LBUTTONUP, 0, 300, 90);
  PumpPending();
  const WindowPictureFacts facts = SaveWindowPicture(board.m_hWnd, "scan-overlay-windows.png");
  ASSERT_TRUE(facts.taken);
  EXPECT_TRUE(facts.saved) << facts.path;
  // Two line handles and three points, each grey inside.
  EXPECT_GE(CountPicturePixels(facts.path, RGB(128, 128, 128)), 2 * 9 + 3 * 16);
  board.DestroyWindow();
}
