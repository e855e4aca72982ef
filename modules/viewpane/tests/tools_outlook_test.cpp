// The overview of the outlook tool: it takes the place of the current tool
// in the control's one holder, shows the whole image with the former view
// as a marching rectangle, and ends by zooming to the rectangle or by
// returning to the saved view, with the previous tool current again.
#include "method_vocabulary.h"
#include "tools/move_tool.h"
#include "tools/outlook_tool.h"
#include "tools/zoom_select_tool.h"
#include "tools_nav_support.h"
#include "viewpane_ids.h"
#include "window_picture.h"

using namespace nav_test;

namespace {

// Puts a move tool in place, leaves a mark on its points and records the view, in that order,
// before a test starts the overview. The two Expect helpers then check an ending against these:
// ExpectOverviewOver holds for each ending that gives the move tool back, ExpectReturned just for
// those that also restore the view.
class OutlookTool : public NavTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Start(400, 300));
    viewer->SetUiMode(kToolsMove);
    previous = Tool();
    // A mark on the image the previous tool keeps through the overview.
    previous->Points().SetPoint(1, 120, 80);
    saved = View();
  }
  void Begin() {
    // The automation TRUE is -1, not 1, when it is read as an integer.
    ASSERT_EQ(I4(viewer_dispid::kOutlook, {}), -1) << "Outlook answers TRUE";
    ASSERT_NE(Overview(), nullptr);
  }
  // Null whenever the current tool is not an overview, which the tests use to see whether one is
  // running.
  COutlookTool* Overview() { return dynamic_cast<COutlookTool*>(Tool()); }
  // The rectangle's corners A and C as the tool holds them.
  POINT A() { return ToPoint(Tool()->Points().GetPointInt(0)); }
  POINT C() { return ToPoint(Tool()->Points().GetPointInt(1)); }
  static POINT ToPoint(ToolIntPoint p) { return POINT{p.x, p.y}; }
  void ExpectOverviewOver() {
    EXPECT_EQ(Tool(), previous) << "the previous tool is current again";
    EXPECT_EQ(viewer->MethodActivated(kViewOutlook), 0);
    EXPECT_EQ(viewer->MethodAvailable(kViewOutlook), 1);
    EXPECT_EQ(viewer->MethodAvailable(kImageShown), 1) << "view operations are available again";
    EXPECT_EQ(previous->State(), CMoveTool::kIdle);
  }
  void ExpectReturned() {
    EXPECT_EQ(View(), saved);
    // The mark lies in window coordinates and is carried along as the view changes. It reads (120,
    // 80) again only if the points were mapped back together with the view.
    const ToolIntPoint mark = previous->Points().GetPointInt(1);
    EXPECT_EQ(mark.x, 120) << "the previous tool's points follow the view back";
    EXPECT_EQ(mark.y, 80);
  }

  // Borrowed from the control for comparing and reading. It is good for as long as the control
  // keeps that tool, so a test that changes the mode must not read through it afterwards.
  CViewerTool* previous = nullptr;
  Extent saved;
};

TEST_F(OutlookTool, ShowsTheWholeImageWithTheFormerViewAsItsRectangle) {
  Begin();
  EXPECT_EQ(Overview()->PreviousTool(), previous) << "one holder: the previous tool is kept, not destroyed";
  EXPECT_EQ(viewer->ToolHolder()->Tool(), Overview());
  EXPECT_EQ(Tool()->State(), COutlookTool::kStarted);
  EXPECT_EQ(viewer->MethodActivated(kViewOutlook), 1);
  EXPECT_EQ(viewer->MethodAvailable(kViewOutlook), 0);
  EXPECT_EQ(viewer->MethodAvailable(kImageShown), 0);
  EXPECT_FALSE(viewer->ScalePlus()) << "view operations wait for the end of the overview";
  EXPECT_EQ(viewer->UiMode(), kToolsMove) << "UiMode keeps its value";
  EXPECT_TRUE(viewer->GetNamedView(COutlookTool::kSavedViewName));
  const Extent whole = View();
  EXPECT_GE(whole.left, 0.0);
  EXPECT_LE(whole.right, 400.0);
  EXPECT_GE(whole.top, 0.0);
  EXPECT_LE(whole.bottom, 300.0);
  // 4000 x 3000 fits 400 x 300 exactly: the 400 x 300 view shown at 1:1
  // in the middle is a rectangle of 40 x 30 in the middle.
  EXPECT_EQ(A().x, 180);
  // The window's centre is (200, 150) and the rectangle's half size 20 x 15, so A is (200 - 20,
  // 150 - 15) and C is (200 + 20, 150 + 15).
  EXPECT_EQ(A().y, 135);
  EXPECT_EQ(C().x, 220);
  EXPECT_EQ(C().y, 165);
  EXPECT_FALSE(Bool(viewer_dispid::kOutlook, {})) << "a second overview does not start over the first";
  // A second overview that took the first as its previous tool would lose the way back to the move
  // tool.
  EXPECT_EQ(Overview()->PreviousTool(), previous);
}

TEST_F(OutlookTool, EscapeOrALoneRightClickReturnsToTheSavedView) {
  // Each row ends with a CMoveTool state, because by then the overview has gone and the move tool
  // is the current one. Whether a press outside the rectangle sizes depends on a move before it:
  // straight from the start it gives kPressedAway, and its release merely ends the overview, while
  // after a move has set kOutside the same press starts sizing.
  struct Case {
    const char* what;
    std::vector<Step> end;
  } const kCases[] = {
      {"Escape", {{WM_KEYDOWN, VK_ESCAPE, 0, 0, CMoveTool::kIdle}}},
      {"a right click", {{WM_RBUTTONDOWN, MK_RBUTTON, 30, 30, CMoveTool::kIdle}}},
      {"a right click in the rectangle",
       {{WM_MOUSEMOVE, 0, 200, 150, COutlookTool::kInside}, {WM_RBUTTONDOWN, MK_RBUTTON, 200, 150, CMoveTool::kIdle}}},
      {"a click that does nothing",
       {{WM_LBUTTONDOWN, MK_LBUTTON, 30, 30, COutlookTool::kPressedAway}, {WM_LBUTTONUP, 0, 30, 30, CMoveTool::kIdle}}},
      {"sizing, then the right button moves and is let go alone",
       {{WM_MOUSEMOVE, 0, 30, 30, COutlookTool::kOutside},
        {WM_LBUTTONDOWN, MK_LBUTTON, 30, 30, COutlookTool::kSizing},
        {WM_MOUSEMOVE, MK_LBUTTON, 90, 60, COutlookTool::kSizing},
        {WM_RBUTTONDOWN, kLR, 90, 60, COutlookTool::kMovingRight},
        {WM_RBUTTONUP, 0, 95, 65, CMoveTool::kIdle}}},
  };
  // The cases share one viewer, so each ending has to restore everything for the next Begin. The
  // view and the mark are checked against the values from SetUp every time.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Begin();
    Walk(c.end);
    ExpectOverviewOver();
    ExpectReturned();
    EXPECT_FALSE(viewer->GetNamedView(COutlookTool::kSavedViewName)) << "the saved view goes with the overview";
  }
}

TEST_F(OutlookTool, EveryKeyButEscapeIsIgnored) {
  Begin();
  const Extent whole = View();
  for (UINT key : std::vector<UINT>{VK_RIGHT, VK_ADD, VK_NEXT, VK_CONTROL, 'A'}) {
    Key(key, true);
    Key(key, false);
  }
  // Time is let pass before the comparison, so a change that a key had started on a timer would
  // show as well.
  Advance();
  EXPECT_EQ(View(), whole);
  EXPECT_EQ(Tool()->State(), COutlookTool::kStarted);
  // Shows that posted keys do reach the overview, without which the checks above would prove
  // nothing.
  Key(VK_ESCAPE, true);
  ExpectOverviewOver();
}

TEST_F(OutlookTool, AReleaseAfterACornerDragZoomsToTheDraggedPoints) {
  Begin();
  // Saved once the overview is showing, because the rectangle's coordinates belong to that view.
  // The expected zoom has to start from the same one.
  Snapshot("overview");
  // The pointer need not hit a corner exactly: (183, 134) counts as A at (180, 135), and (217,
  // 168) as C at (220, 165). When the drag starts, the corner jumps to the pointer and keeps no
  // offset, so a move to (260, 170) puts C there and not at (263, 167).
  Walk({
      {WM_MOUSEMOVE, 0, 100, 100, COutlookTool::kOutside},
      {WM_MOUSEMOVE, 0, 183, 134, COutlookTool::kNearA},
      {WM_MOUSEMOVE, 0, 221, 137, COutlookTool::kNearB},
      {WM_MOUSEMOVE, 0, 200, 150, COutlookTool::kInside},
      {WM_MOUSEMOVE, 0, 217, 168, COutlookTool::kNearC},
      {WM_LBUTTONDOWN, MK_LBUTTON, 217, 168, COutlookTool::kSizing},
      {WM_MOUSEMOVE, MK_LBUTTON, 260, 170, COutlookTool::kSizing},
  });
  EXPECT_EQ(A().x, 180) << "the opposite corner stays";
  EXPECT_EQ(A().y, 135);
  EXPECT_EQ(C().x, 260);
  EXPECT_EQ(C().y, 170);
  // The band keeps the window's aspect; the zoom takes the points.
  CQuadBand& band = Overview()->Band();
  // The rectangle is 80 wide, so in a 400 x 300 window the band is 80 * 300 / 400 = 60 high and
  // its bottom is 135 + 60 = 195, while the zoom below uses 170.
  EXPECT_EQ(band.Corner(3).x, 260);
  EXPECT_EQ(band.Corner(3).y, 195);
  Walk({{WM_LBUTTONUP, 0, 260, 170, CMoveTool::kIdle}});
  ExpectOverviewOver();
  const Extent zoomed = View();
  EXPECT_EQ(zoomed, ViewAfter("overview", [&] { viewer->ZoomToRect(180, 135, 260, 170); }));
  EXPECT_TRUE(viewer->ScalePlus()) << "view operations work again";
}

TEST_F(OutlookTool, APressInsideAndADragMovesTheRectangleAndTheReleaseZoomsThere) {
  Begin();
  Snapshot("overview");
  // From the press at (200, 150) to (250, 170) the rectangle moves by 50 and 20. A goes from (180,
  // 135) to (230, 155) and C from (220, 165) to (270, 185), so the size stays 40 x 30.
  Walk({
      {WM_MOUSEMOVE, 0, 200, 150, COutlookTool::kInside},
      {WM_LBUTTONDOWN, MK_LBUTTON, 200, 150, COutlookTool::kMovingLeft},
      {WM_MOUSEMOVE, MK_LBUTTON, 230, 160, COutlookTool::kMovingLeft},
      {WM_MOUSEMOVE, MK_LBUTTON, 250, 170, COutlookTool::kMovingLeft},
  });
  EXPECT_EQ(A().x, 230);
  EXPECT_EQ(A().y, 155);
  Walk({{WM_LBUTTONUP, 0, 250, 170, CMoveTool::kIdle}});
  ExpectOverviewOver();
  const Extent zoomed = View();
  EXPECT_EQ(zoomed, ViewAfter("overview", [&] { viewer->ZoomToRect(230, 155, 270, 185); }));
}

TEST_F(OutlookTool, ThePressOutsideDrawsANewRectangleAndTheRightButtonMovesIt) {
  Begin();
  // The new rectangle runs from (20, 20) to (100, 50), and the right button shifts both corners by
  // 10. Its release still carries MK_LBUTTON and therefore goes back to sizing; a right release
  // without that flag ends the overview instead.
  Walk({
      {WM_MOUSEMOVE, 0, 20, 20, COutlookTool::kOutside},
      {WM_LBUTTONDOWN, MK_LBUTTON, 20, 20, COutlookTool::kSizing},
      {WM_MOUSEMOVE, MK_LBUTTON, 100, 50, COutlookTool::kSizing},
      {WM_RBUTTONDOWN, kLR, 100, 50, COutlookTool::kMovingRight},
      {WM_MOUSEMOVE, kLR, 110, 60, COutlookTool::kMovingRight},
      {WM_RBUTTONUP, MK_LBUTTON, 110, 60, COutlookTool::kSizing},
  });
  EXPECT_EQ(A().x, 30);
  EXPECT_EQ(A().y, 30);
  EXPECT_EQ(C().x, 110);
  EXPECT_EQ(C().y, 60);
  Walk({{WM_LBUTTONUP, 0, 110, 60, CMoveTool::kIdle}});
  ExpectOverviewOver();
  EXPECT_NE(View(), saved);
}

TEST_F(OutlookTool, TheRectangleMarchesOnItsTimerAndIsDrawnWithItsCornerMarks) {
  Begin();
  // Lets the overview be painted first, so that the pixels read next already hold the rectangle.
  PumpPending();
  // The top side from A (180, 135) to B (220, 135), dashes of four.
  auto row = [&] {
    std::vector<COLORREF> pixels;
    // Sixteen pixels from the middle of the side, at least 12 away from either corner, so the
    // corner marks stay out of the sample.
    for (int x = 192; x < 208; ++x) pixels.push_back(Pixel(x, 135));
    return pixels;
  };
  const std::vector<COLORREF> first = row();
  for (COLORREF c : first) EXPECT_TRUE(c == RGB(0, 0, 0) || c == RGB(255, 255, 255)) << std::hex << c;
  Advance(150);
  const std::vector<COLORREF> next = row();
  EXPECT_NE(next, first) << "a tick draws the next dash phase";
  // Each pixel must now show what its right neighbour showed before. The last pixel has no
  // neighbour in the sample and is left out, which makes 15 pairs.
  EXPECT_EQ(std::vector<COLORREF>(next.begin(), next.end() - 1), std::vector<COLORREF>(first.begin() + 1, first.end()))
      << "shifted by one pixel toward the start";
  const WindowPictureFacts facts = SaveWindowPicture(window, "viewer-outlook-rectangle.png");
  ASSERT_TRUE(facts.taken);
  EXPECT_TRUE(facts.saved) << facts.path;
  // More than two colours means that the picture holds more than the black and white dashes.
  EXPECT_GT(facts.colours, 2);
}

TEST_F(OutlookTool, AChangeOfModeEndsTheOverviewAndMakesTheNewTool) {
  Begin();
  // The fixture's pointer to the move tool is not used from here on, as the new mode puts another
  // tool in its place.
  viewer->SetUiMode(kToolsZoomSelect);
  EXPECT_NE(dynamic_cast<CZoomSelectTool*>(Tool()), nullptr);
  EXPECT_EQ(viewer->MethodActivated(kViewOutlook), 0);
  EXPECT_EQ(viewer->MethodAvailable(kImageShown), 1);
  EXPECT_EQ(View(), saved);
}

TEST_F(OutlookTool, UiModeFortyKeepsADefaultToolToGiveBack) {
  // Going in by the mode differs from calling Outlook: the mode change gives up the move tool from
  // SetUp, so what the overview keeps to give back is a default tool.
  viewer->SetUiMode(kViewOutlook);
  ASSERT_NE(Overview(), nullptr);
  EXPECT_NE(dynamic_cast<CDefaultTool*>(Overview()->PreviousTool()), nullptr);
  EXPECT_EQ(viewer->MethodActivated(kViewOutlook), 1);
  Key(VK_ESCAPE, true);
  EXPECT_NE(dynamic_cast<CDefaultTool*>(Tool()), nullptr) << "a default tool is left";
  EXPECT_EQ(viewer->MethodActivated(kViewOutlook), 0);
  EXPECT_EQ(View(), saved);
  Walk({{WM_LBUTTONDOWN, MK_LBUTTON, 10, 10, 0}, {WM_LBUTTONUP, 0, 10, 10, 0}});
}

TEST_F(OutlookTool, WithoutAnImageThereIsNoOverview) {
  // Takes the image away, after which Outlook has to refuse and leave no bit set.
  viewer->SetHandle(nullptr);
  EXPECT_FALSE(Bool(viewer_dispid::kOutlook, {}));
  EXPECT_EQ(viewer->MethodActivated(kViewOutlook), 0);
  // UiMode 40 without an image: the tool starts and ends without a view.
  viewer->SetUiMode(kViewOutlook);
  ASSERT_NE(Overview(), nullptr);
  Key(VK_ESCAPE, true);
  EXPECT_NE(dynamic_cast<CDefaultTool*>(Tool()), nullptr);
  EXPECT_EQ(viewer->MethodAvailable(kImageShown), 0) << "the image gate stays shut without an image";
}

TEST_F(OutlookTool, ClosingTheControlDuringAnOverviewFreesBothTools) {
  Begin();
  // TearDown closes the control with the overview running; the sanitizer
  // reports a tool lost or freed twice.
}

}  // namespace
