// The viewer's tool holder across a change of mode, a tool replaced inside
// its own operation, and the tools' fit of a rectangle to the window's
// aspect.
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

// What a replacing tool saw: how many tools were destroyed right after it
// replaced itself, after a nested forwarded call, and in all.
struct ReplacementNotes {
  int goneAfterReplace = -1;
  int goneAfterNestedCall = -1;
  int gone = 0;
};

// A tool that, on a press, puts a default tool in its place and then goes
// on working on itself through a nested forwarded call (a view change does
// that); a tool freed too early is caught by the address sanitizer.
class ReplacingTool : public CViewerTool {
 public:
  ReplacingTool(CBxlViewerCtrl* control, ReplacementNotes* notes) : CViewerTool(control), m_notes(notes) {}
  ~ReplacingTool() override { ++m_notes->gone; }
  void OnLButtonDown(UINT, int, int) override {
    CToolHolder* holder = m_control->ToolHolder();
    holder->ReplaceTool(new CDefaultTool(m_control));
    m_notes->goneAfterReplace = m_notes->gone;
    holder->ToWorld();
    m_notes->goneAfterNestedCall = m_notes->gone;
    m_state = 5;
  }

 private:
  ReplacementNotes* m_notes;
};

using ToolHolder = ViewerTest;

TEST_F(ToolHolder, AToolReplacedInItsOwnOperationGoesWhenTheOutermostCallReturned) {
  viewer->SetUiMode(0);
  CToolHolder* holder = viewer->ToolHolder();
  ASSERT_NE(holder, nullptr);
  ReplacementNotes notes;
  delete holder->SwapTool(new ReplacingTool(viewer, &notes));
  holder->OnLButtonDown(kToolLeftButton, 5, 5);
  EXPECT_EQ(notes.goneAfterReplace, 0) << "replacing a tool does not destroy it inside its operation";
  EXPECT_EQ(notes.goneAfterNestedCall, 0) << "nor does a forwarded call nested in that operation";
  EXPECT_EQ(notes.gone, 1) << "the replaced tool is destroyed once its call has returned";
  EXPECT_NE(dynamic_cast<CDefaultTool*>(holder->Tool()), nullptr);
}

TEST_F(ToolHolder, AToolReplacedOutsideAnyCallGoesAfterTheNextCallOrWithTheHolder) {
  viewer->SetUiMode(0);
  CToolHolder* holder = viewer->ToolHolder();
  ReplacementNotes notes;
  delete holder->SwapTool(new ReplacingTool(viewer, &notes));
  holder->ReplaceTool(new CDefaultTool(viewer));
  EXPECT_EQ(notes.gone, 0) << "kept until a forwarded call has returned";
  holder->OnMouseMove(0, 1, 1);
  EXPECT_EQ(notes.gone, 1);

  ReplacementNotes kept;
  delete holder->SwapTool(new ReplacingTool(viewer, &kept));
  holder->ReplaceTool(new CDefaultTool(viewer));
  viewer->SetUiMode(6);
  EXPECT_EQ(kept.gone, 1) << "the holder destroys what it kept when it goes";
}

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
