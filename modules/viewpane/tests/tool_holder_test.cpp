// The viewer's tool holder across a change of mode, and the tools' fit of a
// rectangle to the window's aspect.
#include "tool_holder.h"
#include "viewer_test_support.h"

using namespace viewer_test;

namespace {

// A tool that notes, when it goes, which holder the control still shows.
class WatchingTool : public CViewerTool {
 public:
  WatchingTool(CBxlViewerCtrl* control, const CToolHolder** seen) : CViewerTool(control), m_seen(seen) {}
  ~WatchingTool() override { *m_seen = m_control->ToolHolder(); }

 private:
  const CToolHolder** m_seen;
};

using ToolHolder = ViewerTest;

TEST_F(ToolHolder, AChangeOfModeTakesTheOldHolderOutBeforeItsToolGoes) {
  viewer->SetUiMode(5);
  CToolHolder* first = viewer->ToolHolder();
  ASSERT_NE(first, nullptr);
  const CToolHolder* seen = first;
  delete first->SwapTool(new WatchingTool(viewer, &seen));
  viewer->SetUiMode(6);
  EXPECT_EQ(seen, nullptr) << "the control still pointed at the holder being deleted";
  ASSERT_NE(viewer->ToolHolder(), nullptr);
  EXPECT_NE(dynamic_cast<CDefaultTool*>(viewer->ToolHolder()->Tool()), nullptr);
}

TEST_F(ToolHolder, FittingToTheWindowsAspectNeedsAClientOfTwoPixels) {
  viewer->SetUiMode(0);
  CViewerTool* tool = viewer->ToolHolder()->Tool();
  ToolIntPoint a{10, 10, 0}, b{30, 50, 0};
  tool->FitToWindowAspect(a, b);
  EXPECT_EQ(b.x - a.x, 80) << "a 200 x 100 client: twice as wide as high";
  EXPECT_EQ(b.y - a.y, 40);

  for (int width : {0, 1}) {
    SCOPED_TRACE(width);
    ::MoveWindow(window, 0, 0, width + ::GetSystemMetrics(SM_CXVSCROLL), 1 + ::GetSystemMetrics(SM_CYHSCROLL), TRUE);
    ToolIntPoint c{10, 10, 0}, d{30, 50, 0};
    tool->FitToWindowAspect(c, d);
    EXPECT_EQ(c.x, 10);
    EXPECT_EQ(c.y, 10);
    EXPECT_EQ(d.x, 30);
    EXPECT_EQ(d.y, 50);
  }
}

}  // namespace
