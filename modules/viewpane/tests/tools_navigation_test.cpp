// The navigation tools driven by posted mouse and key input: panning by a
// drag, the copy-move click that centres, zooming by two about a click and
// zooming to a dragged rectangle with its band, its right-button move and
// its Ctrl pan; each tool's states walked as a table.
#include <string>

#include "method_vocabulary.h"
#include "tools/copy_move_tool.h"
#include "tools/move_tool.h"
#include "tools/zoom_in_tool.h"
#include "tools/zoom_out_tool.h"
#include "tools/zoom_select_tool.h"
#include "tools_nav_support.h"

using namespace nav_test;

namespace {

using NavigationTools = NavTest;

// Flags of a mouse message with the left button held and Ctrl down. The Ctrl pan's press and moves
// carry both; its release carries MK_CONTROL alone, since the button is up by then.
constexpr WPARAM kLCtrl = MK_LBUTTON | MK_CONTROL;

TEST_F(NavigationTools, EachModeMakesItsToolWhichMarksItsMethodWhileItLives) {
  ASSERT_NO_FATAL_FAILURE(Start(400, 300));
  // Each row identifies its tool by dynamic_cast. Where a second class would pass the same cast,
  // the row also rules that class out: a copy-move tool must not count as the plain move tool, nor
  // a zoom-out tool as the zoom-in one.
  struct Case {
    std::int32_t mode;
    bool (*isTool)(CViewerTool*);
    int idleCursor;
  } const kCases[] = {
      {kToolsMove, [](CViewerTool* t) { return dynamic_cast<CMoveTool*>(t) && !dynamic_cast<CCopyMoveTool*>(t); }, 232},
      {kToolsZoomSelect, [](CViewerTool* t) { return dynamic_cast<CZoomSelectTool*>(t) != nullptr; }, 206},
      {kToolsZoomIn, [](CViewerTool* t) { return dynamic_cast<CZoomInTool*>(t) && !dynamic_cast<CZoomOutTool*>(t); }, 207},
      {kToolsZoomOut, [](CViewerTool* t) { return dynamic_cast<CZoomOutTool*>(t) != nullptr; }, 208},
      {kCopyToolMove, [](CViewerTool* t) { return dynamic_cast<CCopyMoveTool*>(t) != nullptr; }, 232},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    viewer->SetUiMode(c.mode);
    ASSERT_TRUE(c.isTool(Tool()));
    EXPECT_EQ(Tool()->State(), 0);
    EXPECT_EQ(Tool()->CursorId(), c.idleCursor);
    EXPECT_EQ(viewer->MethodActivated(c.mode), 1);
    // Mode 0 replaces the tool, so its activation bit has to be clear before the next row starts.
    // Tool() is asked for afresh after each change and no pointer is kept across it.
    viewer->SetUiMode(0);
    EXPECT_EQ(viewer->MethodActivated(c.mode), 0) << "the tool's destructor clears its bit";
  }
}

TEST_F(NavigationTools, TheMoveToolDragsTheImageWithThePointer) {
  ASSERT_NO_FATAL_FAILURE(Start(400, 300));
  viewer->SetUiMode(kToolsMove);
  const Extent before = View();
  // Only the moves between press and release pan. From (50, 50) to (80, 60) the image goes 30
  // right and 10 down. The move before the press and the one to (200, 200) after the release must
  // add nothing to that.
  Walk({
      {WM_MOUSEMOVE, 0, 40, 40, CMoveTool::kIdle},
      {WM_LBUTTONDOWN, MK_LBUTTON, 50, 50, CMoveTool::kDragging},
      {WM_MOUSEMOVE, MK_LBUTTON, 61, 52, CMoveTool::kDragging},
      {WM_MOUSEMOVE, MK_LBUTTON, 70, 57, CMoveTool::kDragging},
      {WM_MOUSEMOVE, MK_LBUTTON, 80, 60, CMoveTool::kDragging},
      {WM_LBUTTONUP, 0, 80, 60, CMoveTool::kIdle},
      {WM_MOUSEMOVE, 0, 200, 200, CMoveTool::kIdle},
  });
  const Extent after = View();
  EXPECT_DOUBLE_EQ(after.left - before.left, 30.0);
  EXPECT_DOUBLE_EQ(after.top - before.top, 10.0);
  EXPECT_EQ(Tool()->CursorId(), 232);

  // A second press while dragging (a lost release) returns to idle.
  Walk({{WM_LBUTTONDOWN, MK_LBUTTON, 50, 50, CMoveTool::kDragging},
        {WM_LBUTTONDOWN, MK_LBUTTON, 50, 50, CMoveTool::kIdle},
        {WM_MOUSEMOVE, MK_LBUTTON, 90, 90, CMoveTool::kIdle}});
  // Had the second press kept the drag going, the move from (50, 50) to (90, 90) would have
  // shifted the view by 40 both ways.
  EXPECT_EQ(View(), after);
}

TEST_F(NavigationTools, TheCopyMoveToolCentresOnAClickAndPansBeyondTenPixels) {
  ASSERT_NO_FATAL_FAILURE(Start(400, 300));
  viewer->SetUiMode(kCopyToolMove);
  // The expected shifts follow from the window's centre, (200, 150). A click at (100, 50) moves
  // the image by 200 - 100 = 100 and 150 - 50 = 100. Released at 110, the shift is 200 - 110 = 90
  // across and still 100 down. At 111 the drag is longer than 10, so the image follows the pointer
  // by 11 and nothing is centred.
  struct Case {
    const char* what;
    int releaseX;  // pressed at (100, 50), moved and released at (releaseX, 50)
    double dx, dy;  // the image's way
    int stateAfterMove;
  } const kCases[] = {
      {"a click centres the clicked point", 100, 100, 100, CCopyMoveTool::kPressed},
      {"a drag of exactly 10 centres the release point", 110, 90, 100, CCopyMoveTool::kPressed},
      {"a drag of 11 pans", 111, 11, 0, CCopyMoveTool::kDragging},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Taken again for each case, because the cases run on in one viewer and each leaves the view
    // shifted for the next.
    const Extent before = View();
    Walk({{WM_LBUTTONDOWN, MK_LBUTTON, 100, 50, CCopyMoveTool::kPressed},
          {WM_MOUSEMOVE, MK_LBUTTON, c.releaseX, 50, c.stateAfterMove},
          {WM_LBUTTONUP, 0, c.releaseX, 50, CCopyMoveTool::kIdle}});
    const Extent after = View();
    EXPECT_DOUBLE_EQ(after.left - before.left, c.dx);
    EXPECT_DOUBLE_EQ(after.top - before.top, c.dy);
  }
}

TEST_F(NavigationTools, TheZoomToolsZoomByTwoAboutTheClickedPoint) {
  ASSERT_NO_FATAL_FAILURE(Start(400, 300));
  // The rectangles are worked out for a 400 x 300 window clicked at (100, 100). Zooming in shows
  // half the window, 200 x 150, so left is 100 - 100 = 0 and top 100 - 75 = 25. Zooming out shows
  // twice the window, 800 x 600, so left is 100 - 400 = -300 and top 100 - 300 = -200. The right
  // button does the opposite of the tool's own direction.
  struct Case {
    std::int32_t mode;
    UINT down, up;
    WPARAM keys;
    RECT zoom;
  } const kCases[] = {
      {kToolsZoomIn, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, {0, 25, 200, 175}},
      {kToolsZoomIn, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, {-300, -200, 500, 400}},
      {kToolsZoomOut, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, {-300, -200, 500, 400}},
      {kToolsZoomOut, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, {0, 25, 200, 175}},
  };
  const Extent start = View();
  // Two names for each case, all saved before anything zooms: the tool's click starts from "tool
  // i" and the direct ZoomToRect it is compared with from "zoom i". A new row in the table needs
  // two more names here.
  for (const char* name : {"tool 0", "zoom 0", "tool 1", "zoom 1", "tool 2", "zoom 2", "tool 3", "zoom 3"})
    Snapshot(name);
  int i = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " message 0x" << std::hex << c.down);
    const std::string tool = "tool " + std::to_string(i), zoom = "zoom " + std::to_string(i);
    ++i;
    viewer->SetUiMode(c.mode);
    ASSERT_TRUE(viewer->SetNamedView(tool.c_str()));
    ASSERT_EQ(View(), start);
    // These tools act on a click without a state of their own, so the state is 0 after the press
    // as well as after the release.
    Walk({{c.down, c.keys, 100, 100, 0}, {c.up, 0, 100, 100, 0}});
    const Extent zoomed = View();
    EXPECT_NE(zoomed, start);
    EXPECT_EQ(zoomed, ViewAfter(zoom.c_str(), [&] {
                viewer->ZoomToRect(c.zoom.left, c.zoom.top, c.zoom.right, c.zoom.bottom);
              }));
  }
  // Half of 401 x 301 about (0, 0) would reach from -100.25 to 100.25 and from -75.25 to 75.25.
  // Rounding down would give -101 and -76 on the negative side; truncation keeps the rectangle
  // symmetric.
  const RECT odd = CZoomInTool::ZoomRect(SIZE{401, 301}, 0, 0, true);
  EXPECT_EQ(odd.left, -100) << "halves truncate toward zero";
  EXPECT_EQ(odd.top, -75);
  EXPECT_EQ(odd.right, 100);
  EXPECT_EQ(odd.bottom, 75);
}

// Starts each test in a 400 x 200 window with the zoom-select tool current and the untouched view
// saved as "start". The 2:1 shape matters to the expected numbers: a band is half as high as it is
// wide, whatever height was dragged.
class ZoomSelect : public NavTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Start(400, 200));
    viewer->SetUiMode(kToolsZoomSelect);
    Snapshot("start");
  }
  // The cast to a reference throws if another tool is current, so a test can't go on to read a
  // band that isn't there.
  CQuadBand& Band() { return dynamic_cast<CZoomSelectTool&>(*Tool()).Band(); }
  void ExpectBand(int left, int top, int right, int bottom) {
    // Corners 1 and 3 lie on one diagonal, left top and right bottom, so the two of them fix the
    // whole band. The corners are numbered from 1, not from 0.
    const POINT a = Band().Corner(1), c = Band().Corner(3);
    EXPECT_EQ(a.x, left);
    EXPECT_EQ(a.y, top);
    EXPECT_EQ(c.x, right);
    EXPECT_EQ(c.y, bottom);
  }
  static bool IsDash(COLORREF c) { return c == RGB(0, 0, 0) || c == RGB(255, 255, 255); }
};

TEST_F(ZoomSelect, TheBandTakesTheWindowsAspectAndTheZoomTheDraggedPoints) {
  const Extent start = View();
  // The drag is 100 wide and 20 high, but the band gets a height of 100 * 200 / 400 = 50 and so
  // ends at y = 60. The move on the way, to (60, 20), gives a band from (10, 10) to (60, 35). Its
  // right side runs through (60, 30), the pixel checked below for being restored.
  Walk({{WM_LBUTTONDOWN, MK_LBUTTON, 10, 10, CZoomSelectTool::kSizing},
        {WM_MOUSEMOVE, MK_LBUTTON, 60, 20, CZoomSelectTool::kSizing},
        {WM_MOUSEMOVE, MK_LBUTTON, 110, 30, CZoomSelectTool::kSizing}});
  EXPECT_EQ(Band().Enabled(-1) ? 1 : 0, 1);
  ExpectBand(10, 10, 110, 60);
  EXPECT_TRUE(IsDash(Pixel(110, 35))) << "the band's right side is drawn";
  EXPECT_TRUE(IsDash(Pixel(60, 60)));
  EXPECT_EQ(Pixel(112, 35), RGB(0x80, 0x80, 0x80)) << "and nothing beside it";
  EXPECT_EQ(Pixel(60, 30), RGB(0x80, 0x80, 0x80)) << "the band from the earlier move was restored";
  // Sizing only draws. The view must not change before the button is released.
  EXPECT_EQ(View(), start);
  Walk({{WM_LBUTTONUP, 0, 110, 30, CZoomSelectTool::kIdle}});
  EXPECT_EQ(Band().Enabled(-1), 0);
  const Extent zoomed = View();
  EXPECT_NE(zoomed, start);
  // The zoom gets the dragged points, with the bottom at 30, and not the band's bottom of 60.
  EXPECT_EQ(zoomed, ViewAfter("start", [&] { viewer->ZoomToRect(10, 10, 110, 30); }));
}

TEST_F(ZoomSelect, TheRightButtonMovesTheBandAndItsReleaseResumesSizing) {
  // The right button shifts the band by the pointer's way, 20 across and 10 down, so (10, 10, 110,
  // 60) becomes (30, 20, 130, 70) with its size kept.
  Walk({
      {WM_LBUTTONDOWN, MK_LBUTTON, 10, 10, CZoomSelectTool::kSizing},
      {WM_MOUSEMOVE, MK_LBUTTON, 110, 30, CZoomSelectTool::kSizing},
      {WM_RBUTTONDOWN, kLR, 110, 30, CZoomSelectTool::kMovingBand},
      {WM_MOUSEMOVE, kLR, 130, 40, CZoomSelectTool::kMovingBand},
  });
  ExpectBand(30, 20, 130, 70);
  EXPECT_EQ(Tool()->CursorId(), 209);
  Walk({
      {WM_RBUTTONUP, MK_LBUTTON, 130, 40, CZoomSelectTool::kSizing},
      {WM_MOUSEMOVE, MK_LBUTTON, 150, 40, CZoomSelectTool::kSizing},
  });
  // Sizing goes on from the moved corner (30, 20). The pointer at x = 150 makes the band 120 wide,
  // hence 60 high, which puts the bottom at 80.
  ExpectBand(30, 20, 150, 80);
  Walk({{WM_LBUTTONUP, 0, 150, 40, CZoomSelectTool::kIdle}});
  EXPECT_EQ(View(), ViewAfter("start", [&] { viewer->ZoomToRect(30, 20, 150, 40); }));
}

TEST_F(ZoomSelect, CtrlPansAndTheReleaseReturnsToTheReadyStateWhileCtrlIsDown) {
  const Extent start = View();
  // Key rows carry the virtual key where mouse rows carry their flags.
  Walk({
      {WM_KEYDOWN, VK_CONTROL, 0, 0, CZoomSelectTool::kCtrlReady},
      {WM_LBUTTONDOWN, kLCtrl, 100, 100, CZoomSelectTool::kPanning},
      {WM_MOUSEMOVE, kLCtrl, 115, 110, CZoomSelectTool::kPanning},
      {WM_MOUSEMOVE, kLCtrl, 130, 120, CZoomSelectTool::kPanning},
      {WM_LBUTTONUP, MK_CONTROL, 130, 120, CZoomSelectTool::kCtrlReady},
  });
  EXPECT_EQ(Tool()->CursorId(), 232);
  const Extent panned = View();
  EXPECT_DOUBLE_EQ(panned.left - start.left, 30.0);
  EXPECT_DOUBLE_EQ(panned.top - start.top, 20.0);
  // The release that ended the pan above carried MK_CONTROL and went to the ready state; the one
  // in this walk comes after the key is up, with no flags, and goes to idle. The walk stops while
  // sizing, so the control is closed with a gesture still open.
  Walk({
      {WM_KEYUP, VK_CONTROL, 0, 0, CZoomSelectTool::kIdle},
      // Ctrl let go during the pan: the release goes to idle.
      {WM_KEYDOWN, VK_CONTROL, 0, 0, CZoomSelectTool::kCtrlReady},
      {WM_LBUTTONDOWN, kLCtrl, 100, 100, CZoomSelectTool::kPanning},
      {WM_KEYUP, VK_CONTROL, 0, 0, CZoomSelectTool::kPanning},
      {WM_LBUTTONUP, 0, 100, 100, CZoomSelectTool::kIdle},
      // Ctrl while sizing changes nothing.
      {WM_LBUTTONDOWN, MK_LBUTTON, 10, 10, CZoomSelectTool::kSizing},
      {WM_KEYDOWN, VK_CONTROL, 0, 0, CZoomSelectTool::kSizing},
      {WM_KEYUP, VK_CONTROL, 0, 0, CZoomSelectTool::kSizing},
  });
}

TEST_F(ZoomSelect, EscapeDropsTheBandWithoutZooming) {
  const Extent start = View();
  // After Escape the left button is still down, so the move and the release that follow must not
  // bring the band back or zoom.
  Walk({
      {WM_LBUTTONDOWN, MK_LBUTTON, 10, 10, CZoomSelectTool::kSizing},
      {WM_MOUSEMOVE, MK_LBUTTON, 110, 30, CZoomSelectTool::kSizing},
      {WM_KEYDOWN, VK_ESCAPE, 0, 0, CZoomSelectTool::kIdle},
      {WM_MOUSEMOVE, MK_LBUTTON, 150, 50, CZoomSelectTool::kIdle},
      {WM_LBUTTONUP, 0, 150, 50, CZoomSelectTool::kIdle},
  });
  EXPECT_EQ(Band().Enabled(-1), 0);
  EXPECT_EQ(View(), start);
}

TEST_F(NavigationTools, TheDefaultToolShowsTheArrowAndLeavesTheViewAlone) {
  ASSERT_NO_FATAL_FAILURE(Start(400, 300));
  viewer->SetUiMode(kToolsRotate);
  // The control gives this mode a default tool, whose state stays 0 through every press, release
  // and double click below.
  ASSERT_NE(dynamic_cast<CDefaultTool*>(Tool()), nullptr);
  EXPECT_EQ(Tool()->CursorId(), 104);
  const Extent start = View();
  Walk({{WM_LBUTTONDOWN, MK_LBUTTON, 10, 10, 0},
        {WM_MOUSEMOVE, MK_LBUTTON, 110, 30, 0},
        {WM_LBUTTONUP, 0, 110, 30, 0},
        {WM_RBUTTONDOWN, MK_RBUTTON, 50, 50, 0},
        {WM_RBUTTONUP, 0, 50, 50, 0},
        {WM_LBUTTONDBLCLK, MK_LBUTTON, 60, 60, 0}});
  EXPECT_EQ(View(), start);
}

}  // namespace
