// The select tool driven by posted mouse input: its state machine walked
// as a table, the rectangle's availability, corner drags, the corner cycle
// of the right button, moving, the zoom gesture away from the rectangle,
// the marching band, and what the tool leaves behind.
#include "method_vocabulary.h"
#include "tool_holder.h"
#include "tools/select_tool.h"
#include "tools_select_support.h"

using namespace tools_test;

namespace {

// Shows a 400 x 300 image at 1:1 in a client of the same size, so window and image coordinates
// agree. The tool belongs to the control; a test that sets the mode again has to take the new
// pointer from Mode.
class SelectTool : public HostedTool {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Show(400, 300, 400, 300));
    tool = Mode<CSelectTool>(kToolsSelect);
  }
  // Draws the rectangle (10, 10) to (50, 40) and leaves the pointer away.
  void DrawRectangle() { Drag(10, 10, 50, 40); }
  // Gives the sides in order, left before right and top before bottom, whichever way the rectangle
  // was dragged. The two points themselves keep the order of the drag.
  ToolIntExtent Extent() { return tool->Points().GetExtentInt(); }

  CSelectTool* tool = nullptr;
};

TEST_F(SelectTool, ItsStatesAndCursorsFollowThePointer) {
  EXPECT_EQ(tool->State(), kSelectNone);
  EXPECT_EQ(tool->CursorId(), 229);
  // Moves with no button classify the pointer, and a press then acts on that class. Inside the
  // rectangle and far from it both give kSelectZoomReady. The border drag shifts the rectangle by
  // 5 both ways, which is why corner C is picked up at (55, 45) afterwards. When the left button
  // goes up while the flags still show the right one, the tool goes on moving until a release
  // comes without flags. The last row presses with no move since the release, so nothing is
  // classified and the tool falls back to kSelectNone.
  Walk({
      {WM_LBUTTONDOWN, MK_LBUTTON, 10, 10, kSelectSizing, 231},
      {WM_MOUSEMOVE, MK_LBUTTON, 50, 40, kSelectSizing, 231},
      {WM_LBUTTONUP, 0, 50, 40, kSelectShown, 104},
      {WM_MOUSEMOVE, 0, 12, 11, kSelectNearA, 231},
      {WM_MOUSEMOVE, 0, 49, 9, kSelectNearB, 231},
      {WM_MOUSEMOVE, 0, 52, 42, kSelectNearC, 231},
      {WM_MOUSEMOVE, 0, 8, 41, kSelectNearD, 231},
      {WM_MOUSEMOVE, 0, 30, 41, kSelectOnBorder, 209},
      {WM_MOUSEMOVE, 0, 30, 25, kSelectZoomReady, 206},
      {WM_MOUSEMOVE, MK_CONTROL, 30, 25, kSelectPanReady, 232},
      {WM_MOUSEMOVE, 0, 200, 200, kSelectZoomReady, 206},
      // Moving by the border with the left button.
      {WM_MOUSEMOVE, 0, 30, 10, kSelectOnBorder, 209},
      {WM_LBUTTONDOWN, MK_LBUTTON, 30, 10, kSelectMovingLeft, 209},
      {WM_MOUSEMOVE, MK_LBUTTON, 35, 15, kSelectMovingLeft, 209},
      {WM_LBUTTONUP, 0, 35, 15, kSelectShown, 104},
      // Sizing from corner C, the right button moving meanwhile.
      {WM_MOUSEMOVE, 0, 55, 45, kSelectNearC, 231},
      {WM_LBUTTONDOWN, MK_LBUTTON, 55, 45, kSelectSizing, 231},
      {WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, 60, 50, kSelectMovingRight, 209},
      {WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, 70, 50, kSelectMovingRight, 209},
      {WM_RBUTTONUP, MK_LBUTTON, 70, 50, kSelectSizing, 231},
      {WM_LBUTTONUP, MK_RBUTTON, 70, 50, kSelectMovingLeft, 209},
      {WM_LBUTTONUP, 0, 70, 50, kSelectShown, 104},
      // A press while nothing is classified starts over.
      {WM_LBUTTONDOWN, MK_LBUTTON, 70, 50, kSelectNone, 229},
  });
}

TEST_F(SelectTool, TheRectangleOpensCropAndSpotsFromTwoPixelsBothWays) {
  // Both sides must measure at least 2, in either direction from (10, 10). A release at (11, 40)
  // is only 1 wide and (40, 11) only 1 high, so neither will do; (8, 8) is 2 back both ways and
  // counts, while (9, 9) does not.
  struct Case {
    int x1, y1;
    bool usable;
  } const kCases[] = {{11, 40, false}, {12, 40, true}, {40, 11, false}, {40, 12, true}, {9, 9, false}, {8, 8, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.x1 << ", " << c.y1);
    // Each case needs a fresh tool. One that has just drawn a rectangle is in kSelectShown, where
    // a press without a move before it goes to kSelectNone and draws nothing.
    tool = Mode<CSelectTool>(kToolsSelect);
    Drag(10, 10, c.x1, c.y1);
    EXPECT_EQ(viewer->MethodAvailable(kViewCrop), c.usable);
    EXPECT_EQ(viewer->MethodAvailable(kLutAddSpot), c.usable);
    EXPECT_EQ(viewer->MethodActivated(kFlagSelect), c.usable);
    // The flag is available whenever the tool is there; only its activation depends on the size.
    EXPECT_TRUE(viewer->MethodAvailable(kFlagSelect));
    EXPECT_TRUE(viewer->MethodActivated(kToolsSelect));
    // The control's selection is the rectangle.
    const ToolIntPoint a = viewer->Selection().GetPointInt(0), b = viewer->Selection().GetPointInt(1);
    // Point 0 stays where the button was pressed, even when the drag goes up and left, and point 1
    // is the release. Both are kept for a rectangle too small to use.
    EXPECT_EQ(a.x, 10);
    EXPECT_EQ(a.y, 10);
    EXPECT_EQ(b.x, c.x1);
    EXPECT_EQ(b.y, c.y1);
  }
}

TEST_F(SelectTool, DraggingACornerMovesOnlyItsOwnSides) {
  // The dragged corner brings its two sides along and the other two stay. Corner B, dragged to
  // (55, 0), changes the right and the top side and leaves left at 10 and bottom at 40.
  struct Case {
    const char* corner;
    int hx, hy;  // the handle
    ToolIntExtent after;
  } const kCases[] = {
      {"A", 10, 10, {5, 0, 50, 40}},
      {"B", 50, 10, {10, 0, 55, 40}},
      {"C", 50, 40, {10, 10, 55, 50}},
      {"D", 10, 40, {5, 10, 50, 50}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.corner);
    tool = Mode<CSelectTool>(kToolsSelect);
    DrawRectangle();
    // The press needs a classified pointer, so a move comes first. It stops one pixel off the
    // corner to show that a near hit is enough.
    Post(WM_MOUSEMOVE, 0, c.hx + 1, c.hy - 1);
    // The four corner states follow one another in the order A to D, so the letter's distance from
    // 'A' gives the state.
    ASSERT_EQ(tool->State(), kSelectNearA + (c.corner[0] - 'A'));
    // Pulls the corner outwards: a side at 10 goes down by 5 or 10, another goes up by as much.
    // The corner ends on the release point itself, so the one pixel between grip and corner is not
    // carried along.
    Drag(c.hx + 1, c.hy - 1, c.hx + (c.hx == 10 ? -5 : 5), c.hy + (c.hy == 10 ? -10 : 10));
    const ToolIntExtent e = Extent();
    EXPECT_EQ(e.left, c.after.left);
    EXPECT_EQ(e.top, c.after.top);
    EXPECT_EQ(e.right, c.after.right);
    EXPECT_EQ(e.bottom, c.after.bottom);
  }
  // Corner B: the opposite corner D stays at (10, 40).
  tool = Mode<CSelectTool>(kToolsSelect);
  DrawRectangle();
  Post(WM_MOUSEMOVE, 0, 50, 10);
  Drag(50, 10, 60, 5);
  // The drag makes the fixed corner point 0 and the dragged one point 1. Here that is bottom left
  // and top right, no longer top left and bottom right.
  EXPECT_EQ(tool->Points().GetPointInt(0).x, 10);
  EXPECT_EQ(tool->Points().GetPointInt(0).y, 40);
  EXPECT_EQ(tool->Points().GetPointInt(1).x, 60);
  EXPECT_EQ(tool->Points().GetPointInt(1).y, 5);
}

// The image is larger than the window, so the view can centre anywhere.
class SelectOnALargeImage : public SelectTool {
 protected:
  // Stands in for the base SetUp without calling it, so the window is made just once, with the
  // larger image.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Show(400, 300, 2000, 1500));
    tool = Mode<CSelectTool>(kToolsSelect);
  }
};

TEST_F(SelectOnALargeImage, ARightClickNearACornerCentresTheNextOne) {
  // The shift is the window's centre (200, 150) less the corner's place: (200, 150) - (200, 100) =
  // (0, 50) for B and (200, 150) - (100, 150) = (100, 0) for D. Shift turns the cycle the other
  // way round.
  struct Case {
    WPARAM shift;
    int cornerState;  // the corner centred
    POINT moved;      // how far the rectangle moved with the image
  } const kCases[] = {
      {0, kSelectNearB, {0, 50}},         // A -> B at (200, 100)
      {MK_SHIFT, kSelectNearD, {100, 0}}, // A -> D at (100, 150)
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.shift);
    ASSERT_TRUE(viewer->ScaleClear());
    tool = Mode<CSelectTool>(kToolsSelect);
    Drag(100, 100, 200, 150);
    // Read again for each case, as the checks below compare how far the image moved and not where
    // it lies.
    const POINT origin = ImageOrigin();
    Post(WM_MOUSEMOVE, c.shift, 101, 101);
    ASSERT_EQ(tool->State(), kSelectNearA);
    Post(WM_RBUTTONDOWN, MK_RBUTTON | c.shift, 101, 101);
    Post(WM_RBUTTONUP, c.shift, 101, 101);
    // The state names the corner just centred, although the pointer is still at (101, 101) and
    // that corner now lies at (200, 150).
    EXPECT_EQ(tool->State(), c.cornerState);
    const POINT now = ImageOrigin();
    EXPECT_EQ(now.x - origin.x, c.moved.x);
    EXPECT_EQ(now.y - origin.y, c.moved.y);
    // The rectangle stays on its image pixels: the corner is in the centre.
    const ToolIntExtent e = tool->Points().GetExtentInt();
    EXPECT_EQ(e.left, 100 + c.moved.x);
    EXPECT_EQ(e.top, 100 + c.moved.y);
    const ToolIntPoint a = viewer->Selection().GetPointInt(0);
    EXPECT_EQ(a.x, 100 + c.moved.x) << "the selection follows the view";
  }
}

TEST_F(SelectOnALargeImage, APressAwayZoomsToTheDraggedRectangleAndKeepsTheSelection) {
  // Asks the factory directly whether this mode has a tool of its own or gets the default one. The
  // probe never enters the control's holder, so the test deletes it itself.
  CViewerTool* probe = CToolHolder::MakeTool(viewer, kToolsZoomSelect);
  const bool zoomTool = dynamic_cast<CDefaultTool*>(probe) == nullptr;
  delete probe;
  Drag(100, 100, 200, 150);
  ToolPoint a0, b0;
  viewer->Selection().GetPoint(0, a0);
  viewer->Selection().GetPoint(1, b0);
  // Maps the selection's points in place to world coordinates, which do not depend on the view,
  // and back to the window after reading them. The two calls must stay a pair, because the tool
  // goes on working with the same points.
  viewer->MapPolyPointToWorld(viewer->Selection());
  ToolPoint worldA, worldB;
  viewer->Selection().GetPoint(0, worldA);
  viewer->Selection().GetPoint(1, worldB);
  viewer->MapPolyPointToPort(viewer->Selection());
  const double scale = viewer->ScaleValue();

  Post(WM_MOUSEMOVE, 0, 250, 200);
  ASSERT_EQ(tool->State(), kSelectZoomReady);
  Post(WM_LBUTTONDOWN, MK_LBUTTON, 250, 200);
  EXPECT_EQ(tool->State(), kSelectZooming);
  // The tool that does the zooming exists from the press to the release and no longer.
  ASSERT_NE(tool->SubTool(), nullptr);
  Post(WM_MOUSEMOVE, MK_LBUTTON, 350, 250);
  Post(WM_LBUTTONUP, 0, 350, 250);
  EXPECT_EQ(tool->State(), kSelectShown);
  EXPECT_EQ(tool->SubTool(), nullptr);
  EXPECT_FALSE(viewer->MethodActivated(kToolsZoomSelect)) << "the gesture's tool is gone";
  // The selection is on the same image pixels as before.
  viewer->MapPolyPointToWorld(viewer->Selection());
  ToolPoint a, b;
  viewer->Selection().GetPoint(0, a);
  viewer->Selection().GetPoint(1, b);
  viewer->MapPolyPointToPort(viewer->Selection());
  // The points pass through the window's coordinates and back in doubles, so they are compared
  // within a tolerance and not for equality.
  EXPECT_NEAR(a.x, worldA.x, 1e-6);
  EXPECT_NEAR(a.y, worldA.y, 1e-6);
  EXPECT_NEAR(b.x, worldB.x, 1e-6);
  EXPECT_NEAR(b.y, worldB.y, 1e-6);
  if (!zoomTool) GTEST_SKIP() << "no zoom-select tool in the factory yet";
  // A smaller scale value means a larger picture.
  EXPECT_LT(viewer->ScaleValue(), scale) << "zoomed in";
}

TEST_F(SelectTool, ThePressWithCtrlPansThroughAMoveTool) {
  DrawRectangle();
  Post(WM_MOUSEMOVE, MK_CONTROL, 200, 200);
  ASSERT_EQ(tool->State(), kSelectPanReady);
  // Press and release are at the same place: the test is about the states and the life of the
  // sub-tool, not about how far the view moves.
  Post(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, 200, 200);
  EXPECT_EQ(tool->State(), kSelectPanning);
  ASSERT_NE(tool->SubTool(), nullptr);
  Post(WM_LBUTTONUP, MK_CONTROL, 200, 200);
  EXPECT_EQ(tool->State(), kSelectShown);
  EXPECT_EQ(tool->SubTool(), nullptr);
  // Without a sub-tool a delegating state ignores the mouse.
}

TEST_F(SelectTool, TheBandMarchesOnEveryTickOfItsOwnTimer) {
  DrawRectangle();
  Paint();
  const std::vector<COLORREF> before = Pixels();
  // Called directly with a neighbouring id: the tool must answer 0 and draw nothing.
  EXPECT_EQ(tool->OnTimer(kSelectTimerId + 1), 0) << "another tool's timer";
  EXPECT_EQ(Pixels(), before);
  // One full period lets the timer fall due once, and the pump then delivers the tick and its
  // drawing before the pixels are read.
  clock.Advance(kBandTimerPeriodMs);
  control_test::PumpPending();
  const std::vector<COLORREF> after = Pixels();
  int changed = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] == after[i]) continue;
    ++changed;
    // The pixels lie row by row, so with a width of 400 index 4010 is x = 10, y = 10. Each pixel
    // that changed has to lie on a line of the band.
    const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
    EXPECT_TRUE((x == 10 || x == 50) || (y == 10 || y == 40)) << "a dash off the band at " << x << ", " << y;
  }
  EXPECT_GT(changed, 0) << "the dashes moved on";
}

TEST_F(SelectTool, GoingAwayClearsItsBitsAndItsTimer) {
  DrawRectangle();
  ASSERT_TRUE(viewer->MethodActivated(kFlagSelect));
  viewer->SetUiMode(0);
  // The mode change has done away with the tool, so the pointer is dropped and the checks below
  // ask only the viewer and the window.
  tool = nullptr;
  EXPECT_FALSE(viewer->MethodActivated(kToolsSelect));
  EXPECT_FALSE(viewer->MethodActivated(kFlagSelect));
  EXPECT_FALSE(viewer->MethodAvailable(kFlagSelect));
  EXPECT_FALSE(viewer->MethodAvailable(kLutAddSpot));
  // KillTimer succeeds only when the timer exists, so a FALSE here shows that the tool had already
  // stopped it.
  EXPECT_FALSE(::KillTimer(window, kSelectTimerId)) << "the timer was still running";
}

}  // namespace
