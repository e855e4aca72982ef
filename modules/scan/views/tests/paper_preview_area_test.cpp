// A paper size given to the paper preview before it was first moved fits the
// page into the area the preview was made in, not into an empty one.
#include "scan_view_set.h"
#include "views_test_support.h"

namespace {

TEST(PaperPreviewArea, APaperSizeBeforeTheFirstMoveKeepsTheCreationArea) {
  CWnd parent;
  parent.CreateEx(0, AfxRegisterWndClass(0, nullptr, ::GetSysColorBrush(COLOR_BTNFACE)), "Scan",
                  WS_OVERLAPPED | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 640, 560, nullptr, nullptr);
  CScanViewSet views;
  LPCSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursorA(nullptr, IDC_ARROW), nullptr);
  const int index = views.CreatePaperPreview(&parent, cls, 0, 10, 200, 100);
  ASSERT_GE(index, 0);
  auto* paper = static_cast<CPaperPreview*>(views.View(index));
  ASSERT_EQ(views.SetPaperSizeAll(480, 320), 1);
  CRect area, fitted;
  ::GetWindowRect(paper->Background()->m_hWnd, &area);
  ::MapWindowPoints(nullptr, parent.m_hWnd, reinterpret_cast<POINT*>(&area), 2);
  EXPECT_EQ(area, CRect(0, 10, 200, 110));
  ::GetClientRect(paper->m_hWnd, &fitted);
  EXPECT_GT(fitted.Height(), 50) << "the page fills the area's height";
  EXPECT_NEAR(static_cast<double>(fitted.Width()) / fitted.Height(), 1.5, 0.1);
  views_test::PumpPending();
}

}  // namespace
