// The measure and copy-measure tools driven by posted mouse and key input:
// the Measure report, "View align", ends kept inside the image, the ends'
// handles, Escape, and Align turning the view until the line lies level.
#include <cmath>

#include "method_vocabulary.h"
#include "tools/copy_measure_tool.h"
#include "tools/measure_tool.h"
#include "tools_measure_colour_support.h"
#include "vengine_view.h"
#include "window_picture.h"

namespace measure_colour_test {
namespace {

// A light grey image of 300 dpi, on which both dash colours show.
MemoryImage* GreyImage(int width, int height) {
  return ColourImage(width, height, [](int, int) { return RGB(170, 170, 170); });
}

// Client and image are both 200 x 100 at 1:1, so a window pixel is an image pixel and a press at
// 60 puts an end at 60.5, the pixel's centre.
class MeasureTools : public ToolInputTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(Show(200, 100, GreyImage(200, 100))); }
  // The line's ends in window coordinates.
  ToolPoint End(int i) const {
    ToolPoint p;
    Tool()->Points().GetPoint(i, p);
    return p;
  }
  // Only the newest report counts, as a drag may fire several. Without one the result is empty, so
  // tests assert the size of 5 before they index it.
  std::vector<double> LastMeasure() const {
    const auto events = Events(viewer_event::kMeasure);
    return events.empty() ? std::vector<double>{} : events.back().values;
  }
  // Asks the engine for the image's edges in the same window coordinates as End, so that the two
  // can be compared directly.
  ToolExtent ImageExtent() const {
    ToolExtent e;
    OCHANDLE engine = viewer->GetHandle();
    ocMethodAs<OcViewGetExtentFn>(engine, "mGetExtent")(engine, &e.left, &e.top, &e.right, &e.bottom);
    return e;
  }
};

TEST_F(MeasureTools, ALineOfThreeByFourReportsLengthFiveAtThreeHundredDpi) {
  auto* tool = UseTool<CMeasureTool>(kToolsMeasure);
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(viewer->MethodActivated(kToolsMeasure), 1);
  // A single move takes the line from (10.5, 10.5) to (13.5, 14.5), which is 3 across and 4 down.
  // Window y grows downwards, so the angle of a line falling to the right is positive.
  Drag({10, 10}, {13, 14}, 1);
  const std::vector<double> m = LastMeasure();
  ASSERT_EQ(m.size(), 5u);
  EXPECT_DOUBLE_EQ(m[0], 13.5) << "end 1 at the centre of its image pixel";
  EXPECT_DOUBLE_EQ(m[1], 14.5);
  EXPECT_NEAR(m[2], 5.0, 1e-9);
  EXPECT_NEAR(m[3], std::atan2(4.0, 3.0) * 180.0 / M_PI, 1e-9) << "about 53.13 degrees";
  // Size of one pixel in millimetres: 25.4 mm to the inch over 300 dpi, about 0.0847.
  EXPECT_DOUBLE_EQ(m[4], 25.4 / 300.0);
  EXPECT_EQ(tool->State(), CMeasureTool::kLineShown);
}

TEST_F(MeasureTools, ViewAlignNeedsALineLongerThanFivePixels) {
  UseTool<CMeasureTool>(kToolsMeasure);
  EXPECT_EQ(viewer->MethodAvailable(kViewAlign), 0);
  struct Case {
    int endX;
    int available;
  } const kCases[] = {{15, 0}, {16, 1}, {14, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.endX);
    // Escape removes the line of the row before; otherwise the press at (10, 20) would grab its
    // end 0 instead of starting a new line.
    Key(VK_ESCAPE, true);
    Key(VK_ESCAPE, false);
    Drag({10, 20}, {c.endX, 20}, 2);
    EXPECT_EQ(viewer->MethodAvailable(kViewAlign), c.available);
  }
  viewer->SetUiMode(0);
  EXPECT_EQ(viewer->MethodAvailable(kViewAlign), 0) << "cleared with the tool";
}

// Either end dragged past each edge of the image (the capture keeps the
// pointer) stops on that edge; the other end stays where it was, and the
// Measure report is of the line between them.
TEST_F(MeasureTools, AnEndDraggedPastAnEdgeStopsOnItAndTheOtherEndStays) {
  enum Edge { kLeft, kRight, kTop, kBottom };
  struct Case {
    int end;  // the end grabbed: 0 swaps the ends, so that it becomes end 1
    Edge edge;
    POINT to;
  };
  const Case cases[] = {{1, kLeft, {-60, 55}},  {1, kRight, {260, 55}},  {1, kTop, {110, -40}},
                        {1, kBottom, {110, 170}}, {0, kLeft, {-60, 55}}, {0, kRight, {260, 55}},
                        {0, kTop, {110, -40}},    {0, kBottom, {110, 170}}};
  // The ends that the drag from (60, 40) to (140, 60) leaves, at pixel centres.
  const ToolPoint ends[2] = {{60.5, 40.5, 0.0}, {140.5, 60.5, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("end ") + std::to_string(c.end) + " past the " +
                 (c.edge == kLeft ? "left" : c.edge == kRight ? "right" : c.edge == kTop ? "top" : "bottom"));
    UseTool<CMeasureTool>(kToolsMeasure);
    Drag({60, 40}, {140, 60}, 2);
    ASSERT_DOUBLE_EQ(End(0).x, ends[0].x);
    ASSERT_DOUBLE_EQ(End(1).y, ends[1].y);
    // Taken from the constants and not from End, because grabbing end 0 swaps the ends. For that
    // case grabbed is (60.5, 40.5) and kept (140.5, 60.5), which is then read back as End(0).
    const ToolPoint grabbed = ends[c.end], kept = ends[1 - c.end];
    // Hovering without a button classifies the pointer first. The cast cuts 60.5 back to 60, the
    // pixel that was pressed.
    MoveTo(static_cast<int>(grabbed.x), static_cast<int>(grabbed.y));
    ASSERT_EQ(Tool()->State(), c.end == 0 ? CMeasureTool::kNearEnd0 : CMeasureTool::kNearEnd1);
    Drag({static_cast<int>(grabbed.x), static_cast<int>(grabbed.y)}, c.to, 3);
    EXPECT_DOUBLE_EQ(End(0).x, kept.x) << "the other end stays";
    EXPECT_DOUBLE_EQ(End(0).y, kept.y);
    const ToolExtent image = ImageExtent();
    const ToolPoint moved = End(1);
    switch (c.edge) {
      case kLeft: EXPECT_NEAR(moved.x, image.left, 0.5); break;
      case kRight: EXPECT_NEAR(moved.x, image.right, 0.5); break;
      case kTop: EXPECT_NEAR(moved.y, image.top, 0.5); break;
      case kBottom: EXPECT_NEAR(moved.y, image.bottom, 0.5); break;
    }
    // Only the coordinate across the edge is held back. Past the left edge, the pointer at (-60,
    // 55) leaves the end near x 0 but at y 55.5.
    if (c.edge == kLeft || c.edge == kRight)
      EXPECT_DOUBLE_EQ(moved.y, c.to.y + 0.5) << "the pointer's other coordinate";
    else
      EXPECT_DOUBLE_EQ(moved.x, c.to.x + 0.5);
    // The report must follow the end as stopped, not the pointer. For end 1 past the right edge
    // the line runs from (60.5, 40.5) to about (200, 55.5), some 140 long, although the pointer
    // went to x 260.
    const std::vector<double> m = LastMeasure();
    ASSERT_EQ(m.size(), 5u);
    EXPECT_DOUBLE_EQ(m[0], moved.x);
    EXPECT_DOUBLE_EQ(m[1], moved.y);
    EXPECT_NEAR(m[2], std::hypot(moved.x - kept.x, moved.y - kept.y), 1e-9);
    EXPECT_NEAR(m[3], std::atan2(moved.y - kept.y, moved.x - kept.x) * 180.0 / M_PI, 1e-9);
    // Leaving the mode takes the line away, so that the next case's press at (60, 40) begins a new
    // one.
    viewer->SetUiMode(0);
  }
}

TEST_F(MeasureTools, EndsStayInsideTheImage) {
  UseTool<CMeasureTool>(kToolsMeasure);
  // An end dragged beyond the right edge (the capture keeps the pointer).
  Drag({150, 50}, {260, 50}, 3);
  EXPECT_NEAR(End(1).x, ImageExtent().right, 0.5) << "end 1 stays on the right edge";
  EXPECT_NEAR(End(1).y, 50.5, 1e-9);
  EXPECT_DOUBLE_EQ(End(0).x, 150.5) << "end 0 stays where the line began";
  // The whole line moved across the left edge comes back inside.
  const double length = End(1).x - End(0).x;
  // The middle of the line, near x 175, lies about 25 pixels from either end, so the press takes
  // hold of the whole line and not of an end.
  const int grabX = static_cast<int>(End(0).x + length / 2);
  MoveTo(grabX, 50);
  ASSERT_EQ(Tool()->State(), CMeasureTool::kNearLine);
  LeftDown(grabX, 50);
  ASSERT_EQ(Tool()->State(), CMeasureTool::kMovingLine);
  // The pointer goes far outside the window, to about x -225. Both ends would follow it past the
  // left edge, so the line has to be shifted back as a whole to keep its length.
  MoveTo(grabX - 400, 50, MK_LBUTTON);
  LeftUp(grabX - 400, 50);
  EXPECT_NEAR(End(0).x, ImageExtent().left, 0.5) << "end 0 back on the left edge";
  EXPECT_NEAR(End(1).x - End(0).x, length, 1.0) << "the line keeps its length";
}

// Each row: the pointer's place and keys, the state and cursor it gives.
TEST_F(MeasureTools, ThePointerIsClassifiedByTheStateTable) {
  UseTool<CMeasureTool>(kToolsMeasure);
  EXPECT_EQ(Tool()->CursorId(), 223);
  // The line lies level through y 50. In the rows that follow, a pointer at y 54 still counts as
  // on it and one at y 56 does not; near an end, the end wins over the line. Away from both,
  // Control chooses panning over zooming.
  Drag({40, 50}, {120, 50}, 2);
  struct Row {
    int x, y;
    WPARAM keys;
    int state, cursor;
  } const kRows[] = {
      {43, 52, 0, CMeasureTool::kNearEnd0, 224},   {118, 48, 0, CMeasureTool::kNearEnd1, 224},
      {80, 54, 0, CMeasureTool::kNearLine, 232},   {80, 56, 0, CMeasureTool::kReadyToZoom, 206},
      {80, 80, MK_CONTROL, CMeasureTool::kReadyToPan, 232},
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.state);
    MoveTo(r.x, r.y, r.keys);
    EXPECT_EQ(Tool()->State(), r.state);
    EXPECT_EQ(Tool()->CursorId(), r.cursor);
  }
  // A press away from the line hands the gesture to a navigation tool; the
  // line is still shown after the release.
  for (WPARAM keys : {WPARAM{0}, WPARAM{MK_CONTROL}}) {
    SCOPED_TRACE(keys);
    MoveTo(80, 80, keys);
    LeftDown(80, 80, keys);
    EXPECT_EQ(Tool()->State(), keys ? CMeasureTool::kPanning : CMeasureTool::kZooming);
    EXPECT_NE(Tool()->SubTool(), nullptr);
    // The navigation tool's own mode shows while it has the gesture.
    if (!dynamic_cast<CDefaultTool*>(Tool()->SubTool())) {
      EXPECT_EQ(viewer->MethodActivated(keys ? kToolsMove : kToolsZoomSelect), 1);
    }
    LeftUp(80, 80, keys);
    EXPECT_EQ(Tool()->State(), CMeasureTool::kLineShown);
    EXPECT_EQ(Tool()->SubTool(), nullptr);
    // Checked after the release for either kind of sub-tool: the borrowed mode must not stay
    // activated once the measure tool has the gesture back.
    EXPECT_EQ(viewer->MethodActivated(keys ? kToolsMove : kToolsZoomSelect), 0);
    EXPECT_EQ(static_cast<CMeasureTool*>(Tool())->Band().Enabled(-1), 1);
  }
  // Grabbing end 0 makes it the dragged end 1.
  MoveTo(40, 50);
  // The press swaps the ends, so the old end 1 at x 120.5 is read as end 0 afterwards, and the
  // dragged one, released at x 30, as end 1 at 30.5.
  LeftDown(40, 50);
  EXPECT_EQ(Tool()->State(), CMeasureTool::kDraggingEnd);
  MoveTo(30, 60, MK_LBUTTON);
  LeftUp(30, 60);
  EXPECT_DOUBLE_EQ(End(1).x, 30.5);
  EXPECT_DOUBLE_EQ(End(0).x, 120.5);
}

TEST_F(MeasureTools, EscapeRemovesTheLineAndTheNextPressStartsANewOne) {
  auto* tool = UseTool<CMeasureTool>(kToolsMeasure);
  Drag({20, 20}, {60, 30}, 2);
  Repaint();
  // A point far from the line, to show that removing the line leaves the rest of the picture
  // alone.
  const COLORREF under = Pixel(100, 80);
  Key(VK_ESCAPE, true);
  Key(VK_ESCAPE, false);
  EXPECT_EQ(tool->State(), CMeasureTool::kNoLine);
  EXPECT_EQ(tool->Band().Enabled(-1), 0);
  Repaint();
  // At x 30 the line from (20, 20) to (60, 30) passes through y 22, while (30, 60) is off it. The
  // image is uniform, so equal colours mean that nothing of the line remains.
  EXPECT_EQ(Pixel(30, 22), Pixel(30, 60)) << "the line's pixels are the image's again";
  EXPECT_EQ(Pixel(100, 80), under);
  Drag({100, 50}, {150, 50}, 2);
  EXPECT_EQ(tool->Band().Enabled(-1), 1);
  EXPECT_DOUBLE_EQ(End(0).x, 100.5);
}

TEST_F(MeasureTools, TheLineMarchesAndShowsItsEndMarks) {
  auto* tool = UseTool<CMeasureTool>(kToolsMeasure);
  Drag({30, 30}, {170, 70}, 4);
  Repaint();
  // Read before the clock moves and compared by difference, so the test does not depend on the
  // phase the drag ended with.
  const std::int32_t phase = tool->Band().Phase();
  Advance(150);
  EXPECT_EQ(tool->Band().Phase(), phase + 1) << "one dash step per 150 ms";
  // A pixel on the line next to its start. Which of the two dash colours it has depends on the
  // phase, so either will do.
  const COLORREF c = Pixel(31, 30);
  EXPECT_TRUE(c == RGB(0, 0, 0) || c == RGB(255, 255, 255)) << std::hex << c;
  EXPECT_EQ(Pixel(100, 10), RGB(170, 170, 170));
  SaveWindowPicture(window, "measure-line.png");
}

TEST_F(MeasureTools, AMeasuredLineThenAlignLiesLevel) {
  UseTool<CMeasureTool>(kToolsMeasure);
  Drag({60, 30}, {140, 70}, 4);
  ASSERT_EQ(viewer->MethodAvailable(kViewAlign), 1);
  ASSERT_TRUE(Bool(viewer_dispid::kAlign, {}));
  EXPECT_NEAR(End(0).y, End(1).y, 1e-6) << "the line is horizontal in the window";
  // The line spans 80 across and 40 down before Align. Turned level it spans its full length, the
  // root of 80² + 40², about 89.4, so more than 80 shows that it was turned and not just
  // flattened.
  EXPECT_GT(std::fabs(End(1).x - End(0).x), 80.0);
}

// Needs a larger window than its base: the line starts 300 pixels long, leaving room for presses
// well away from it.
class CopyMeasureTool : public MeasureTools {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(Show(500, 300, GreyImage(500, 300))); }
};

TEST_F(CopyMeasureTool, StartsAcrossTheWindowAndAClickNearbyMovesEnd1) {
  auto* tool = UseTool<CCopyMeasureTool>(kCopyToolMeasure);
  ASSERT_NE(tool, nullptr);
  // End 0 is the right one here, at four fifths of the width of 500, and end 1 the left, at one
  // fifth; both lie at half the height.
  EXPECT_EQ(End(0).x, 400.0);
  EXPECT_EQ(End(0).y, 150.0);
  EXPECT_EQ(End(1).x, 100.0);
  EXPECT_EQ(End(1).y, 150.0);
  EXPECT_EQ(tool->State(), CMeasureTool::kLineShown);
  EXPECT_EQ(tool->CursorId(), kArrowCursorId);
  EXPECT_EQ(tool->Band().Enabled(-1), 1);

  MoveTo(250, 60);
  EXPECT_EQ(tool->State(), CCopyMeasureTool::kAwayFromLine);
  EXPECT_EQ(tool->CursorId(), 239);
  LeftDown(250, 60);
  EXPECT_EQ(tool->State(), CCopyMeasureTool::kPressedAway);
  // 6 across and 8 down is exactly 10 pixels from the press, the farthest that still counts as a
  // click. The end goes to 256.0, without the half pixel that the measure tool adds.
  MoveTo(256, 68, MK_LBUTTON);
  LeftUp(256, 68);
  EXPECT_EQ(tool->State(), CMeasureTool::kLineShown);
  EXPECT_DOUBLE_EQ(End(1).x, 256.0) << "within 10 pixels: end 1 moves to the release";
  EXPECT_DOUBLE_EQ(End(1).y, 68.0);
  EXPECT_TRUE(Events(viewer_event::kMeasure).empty()) << "no report for a click";

  // Handles within 12 pixels.
  MoveTo(390, 150);
  EXPECT_EQ(tool->State(), CMeasureTool::kNearEnd0);
}

TEST_F(CopyMeasureTool, ActivatingTheNextHandleTwiceGivesTheEndsBack) {
  UseTool<CCopyMeasureTool>(kCopyToolMeasure);
  EXPECT_TRUE(Bool(viewer_dispid::kActivateNextPickHandle, {}));
  // One activation swaps the ends, making end 1 the one at 400; the second swaps them back.
  EXPECT_EQ(End(1).x, 400.0) << "the other end is reported now";
  EXPECT_TRUE(Bool(viewer_dispid::kActivateNextPickHandle, {}));
  EXPECT_EQ(End(0).x, 400.0);
  EXPECT_EQ(End(1).x, 100.0);
}

TEST_F(CopyMeasureTool, ADragAwayFromTheLinePansAndEscapeRemovesTheLine) {
  auto* tool = UseTool<CCopyMeasureTool>(kCopyToolMeasure);
  const double left = ImageExtent().left;
  MoveTo(250, 60);
  LeftDown(250, 60);
  MoveTo(260, 60, MK_LBUTTON);
  EXPECT_EQ(tool->State(), CCopyMeasureTool::kPressedAway) << "10 pixels are still a click";
  // 30 pixels from the press, past the click limit, so a pan takes over the same gesture without a
  // new press.
  MoveTo(280, 60, MK_LBUTTON);
  EXPECT_EQ(tool->State(), CCopyMeasureTool::kCopyPanning);
  EXPECT_NE(tool->SubTool(), nullptr);
  LeftUp(280, 60);
  EXPECT_EQ(tool->State(), CMeasureTool::kLineShown);
  EXPECT_EQ(tool->SubTool(), nullptr);
  (void)left;
  // The line outlives the pan; it takes Escape to remove it.
  Key(VK_ESCAPE, true);
  Key(VK_ESCAPE, false);
  EXPECT_EQ(tool->State(), CMeasureTool::kNoLine);
  EXPECT_EQ(tool->Band().Enabled(-1), 0);
}

}  // namespace
}  // namespace measure_colour_test
