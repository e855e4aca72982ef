// The spot tool driven by posted mouse input: its state machine walked as a
// table, which rectangles become spots, dragging a spot's corner handle
// without stray pixels, the band and the selection in window coordinates
// after a view change, and the spots' outlines back in image coordinates
// when the tool goes.
#include "method_vocabulary.h"
#include "tools/spot_tool.h"
#include "tools_select_support.h"
#include "vengine_geometry.h"
#include "vengine_spots.h"
#include "vengine_view.h"

using namespace tools_test;

namespace {

class SpotTool : public HostedTool {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(Show(400, 300, 2000, 1500)); }
  CSpotTool* Start() { return tool = Mode<CSpotTool>(kToolsSpot); }
  std::vector<OCHANDLE> AllSpots() {
    std::vector<OCHANDLE> spots;
    OCHANDLE engine = viewer->GetHandle();
    OCHANDLE set = ocMethodAs<OcViewGetObjectFn>(engine, "mGetSpot")(engine);
    auto next = ocMethodAs<OcSpotEnumFn>(set, "mEnum");
    for (OCHANDLE spot = next(set, nullptr); spot; spot = next(set, spot)) spots.push_back(spot);
    return spots;
  }
  // Corner i of a spot's outline, rounded as the spot paints it.
  static POINT Corner(OCHANDLE spot, int i) {
    OCHANDLE outline = ocMethodAs<OcSpotPointsFn>(spot, "mPoints")(spot);
    double x = 0, y = 0, z = 0;
    ocMethodAs<OcVPolyGetValueFn>(outline, "mGetValue")(outline, i, &x, &y, &z);
    return POINT{static_cast<LONG>(x + 0.5), static_cast<LONG>(y + 0.5)};
  }

  CSpotTool* tool = nullptr;
};

TEST_F(SpotTool, ItsStatesAndCursorsFollowThePointer) {
  Start();
  EXPECT_EQ(tool->State(), kSpotIdle);
  EXPECT_EQ(tool->CursorId(), 104);
  EXPECT_TRUE(viewer->MethodActivated(kToolsSpot));
  Walk({
      {WM_MOUSEMOVE, 0, 100, 100, kSpotFree, 223},
      {WM_LBUTTONDOWN, MK_LBUTTON, 100, 100, kSpotDrawing, 231},
      {WM_MOUSEMOVE, MK_LBUTTON, 140, 130, kSpotDrawing, 231},
      {WM_LBUTTONUP, 0, 140, 130, kSpotIdle, 104},
      // The border of the rectangle moves it.
      {WM_MOUSEMOVE, 0, 120, 130, kSpotOnBorder, 209},
      {WM_LBUTTONDOWN, MK_LBUTTON, 120, 130, kSpotMoving, 209},
      {WM_MOUSEMOVE, MK_LBUTTON, 125, 130, kSpotMoving, 209},
      {WM_LBUTTONUP, 0, 125, 130, kSpotIdle, 104},
      // The spot added at the first release has a handle at (100, 100).
      {WM_MOUSEMOVE, 0, 101, 100, kSpotOverHandle, 231},
      {WM_LBUTTONDOWN, MK_LBUTTON, 101, 100, kSpotDragging, 231},
      {WM_MOUSEMOVE, MK_LBUTTON, 90, 95, kSpotDragging, 231},
      {WM_LBUTTONUP, 0, 90, 95, kSpotIdle, 104},
      // A press in the idle state does nothing.
      {WM_LBUTTONDOWN, MK_LBUTTON, 300, 250, kSpotIdle, 104},
      {WM_LBUTTONUP, 0, 300, 250, kSpotIdle, 104},
      // The right button moves a rectangle being drawn.
      {WM_MOUSEMOVE, 0, 300, 200, kSpotFree, 223},
      {WM_LBUTTONDOWN, MK_LBUTTON, 300, 200, kSpotDrawing, 231},
      {WM_MOUSEMOVE, MK_LBUTTON, 330, 230, kSpotDrawing, 231},
      {WM_LBUTTONUP, MK_RBUTTON, 330, 230, kSpotMoving, 209},
      {WM_MOUSEMOVE, MK_RBUTTON, 340, 240, kSpotMoving, 209},
      {WM_LBUTTONUP, 0, 340, 240, kSpotIdle, 104},
  });
  EXPECT_EQ(AllSpots().size(), 1u) << "only a release while drawing adds a spot";
  EXPECT_EQ(Corner(AllSpots().front(), 0).x, 90) << "the handle was dragged";
  EXPECT_EQ(Corner(AllSpots().front(), 0).y, 95);
}

TEST_F(SpotTool, ARectangleBecomesASpotFromTwoPixelsBothWays) {
  struct Case {
    int w, h;
    bool added;
  } const kCases[] = {{1, 40, false}, {40, 1, false}, {1, 1, false}, {2, 2, true}, {30, 20, true}};
  Start();
  int x0 = 20;
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    const std::size_t before = AllSpots().size();
    Post(WM_MOUSEMOVE, 0, x0, 100);
    Drag(x0, 100, x0 + c.w, 100 + c.h);
    ASSERT_EQ(AllSpots().size(), before + (c.added ? 1 : 0));
    EXPECT_EQ(viewer->MethodAvailable(kLutApplySpot) != 0, c.added || before > 0);
    if (c.added) {
      // The newest spot comes first; it covers the dragged rectangle.
      EXPECT_EQ(Corner(AllSpots().front(), 0).x, x0);
      EXPECT_EQ(Corner(AllSpots().front(), 2).x, x0 + c.w);
      EXPECT_EQ(Corner(AllSpots().front(), 2).y, 100 + c.h);
    }
    x0 += 60;
  }
}

// The input is sent, not posted, from the second rectangle on: nothing is
// repainted before the handle drag, as when the operator is quicker than
// the paint.
TEST_F(SpotTool, AHandleDragWritesOnlyOnTheBandsOwnLines) {
  Start();
  Post(WM_MOUSEMOVE, 0, 100, 100);
  Drag(100, 100, 160, 140);
  Paint();
  const std::vector<COLORREF> painted = Pixels();
  // A second rectangle, its dashes on the screen over saved pixels.
  Post(WM_MOUSEMOVE, 0, 250, 200);
  Post(WM_LBUTTONDOWN, MK_LBUTTON, 250, 200);
  Post(WM_MOUSEMOVE, MK_LBUTTON, 280, 230);
  ASSERT_EQ(tool->State(), kSpotDrawing);
  ::SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(280, 230));
  ASSERT_EQ(AllSpots().size(), 2u);
  const std::vector<COLORREF> before = Pixels();
  ::SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(160, 140));
  ASSERT_EQ(tool->State(), kSpotOverHandle);
  ::SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(160, 140));
  ASSERT_EQ(tool->State(), kSpotDragging);
  ::SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(170, 150));
  // The band is the spot's new outline.
  const CQuadBand& band = tool->Band();
  EXPECT_EQ(band.Corner(1).x, 100);
  EXPECT_EQ(band.Corner(1).y, 100);
  EXPECT_EQ(band.Corner(3).x, 170);
  EXPECT_EQ(band.Corner(3).y, 150);
  const std::vector<COLORREF> after = Pixels();
  int changed = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * width + x;
      if (before[i] == after[i]) continue;
      ++changed;
      const bool onBand = ((x == 100 || x == 170) && y >= 100 && y <= 150) ||
                          ((y == 100 || y == 150) && x >= 100 && x <= 170);
      EXPECT_TRUE(onBand) << "a stray pixel at " << x << ", " << y;
    }
  }
  EXPECT_GT(changed, 0) << "the band shows";
  Post(WM_LBUTTONUP, 0, 170, 150);
  EXPECT_EQ(Corner(AllSpots().back(), 2).x, 170);
  EXPECT_EQ(Corner(AllSpots().back(), 2).y, 150);
  // After the release's repaint the window is what a full repaint shows.
  Paint();
  const std::vector<COLORREF> released = Pixels();
  ::InvalidateRect(window, nullptr, FALSE);
  Paint();
  EXPECT_EQ(released, Pixels());
  EXPECT_NE(released, painted) << "the spot's outline moved";
}

TEST_F(SpotTool, AfterAViewChangeTheBandAndTheSelectionAreInWindowCoordinates) {
  Start();
  Post(WM_MOUSEMOVE, 0, 100, 100);
  Drag(100, 100, 160, 140);
  ASSERT_EQ(AllSpots().size(), 1u);
  for (int step = 0; step < 2; ++step) {
    SCOPED_TRACE(step);
    if (step == 0)
      ASSERT_TRUE(viewer->MoveViewBy(30, 20));
    else
      ASSERT_TRUE(viewer->Scale(2.0, FALSE));
    const ToolIntPoint a = tool->Points().GetPointInt(0), b = tool->Points().GetPointInt(1);
    const CQuadBand& band = tool->Band();
    EXPECT_EQ(band.Corner(1).x, a.x);
    EXPECT_EQ(band.Corner(1).y, a.y);
    EXPECT_EQ(band.Corner(3).x, b.x);
    EXPECT_EQ(band.Corner(3).y, b.y);
    const ToolIntPoint s0 = viewer->Selection().GetPointInt(0), s1 = viewer->Selection().GetPointInt(1);
    EXPECT_EQ(s0.x, a.x);
    EXPECT_EQ(s0.y, a.y);
    EXPECT_EQ(s1.x, b.x);
    EXPECT_EQ(s1.y, b.y);
    // Points and spot alike stay on the same image pixels, in the window.
    const POINT corner = Corner(AllSpots().front(), 0);
    EXPECT_NEAR(corner.x, a.x, 1);
    EXPECT_NEAR(corner.y, a.y, 1);
  }
  // 30 to the left, then two image pixels to a window pixel about the
  // window's centre.
  EXPECT_EQ(tool->Points().GetPointInt(0).x, (70 - 200) / 2 + 200);
}

TEST_F(SpotTool, GoingAwayPutsTheOutlinesBackInImageCoordinates) {
  Start();
  const POINT origin = ImageOrigin();
  Post(WM_MOUSEMOVE, 0, 100, 100);
  Drag(100, 100, 160, 140);
  viewer->SetUiMode(0);
  tool = nullptr;
  const POINT corner = Corner(AllSpots().front(), 0);
  EXPECT_EQ(corner.x, 100 - origin.x);
  EXPECT_EQ(corner.y, 100 - origin.y);
  EXPECT_FALSE(viewer->MethodActivated(kToolsSpot));
  EXPECT_FALSE(viewer->MethodAvailable(kLutAddSpot));
  // A new spot tool brings them to the window again.
  Start();
  EXPECT_EQ(Corner(AllSpots().front(), 0).x, 100);
}

TEST_F(SpotTool, ClosingTheImageWithTheToolCurrentIsClean) {
  Start();
  Post(WM_MOUSEMOVE, 0, 100, 100);
  Drag(100, 100, 160, 140);
  EXPECT_TRUE(viewer->Close());
  tool = nullptr;
}

}  // namespace
