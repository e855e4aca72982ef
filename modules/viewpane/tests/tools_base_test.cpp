// What every tool shares: the factory table, the hit tests, the fit to the
// window's aspect, the delegation to a sub-tool, the band timer and how the
// window's input reaches the tool.
#include <string>
#include <vector>

#include "method_vocabulary.h"
#include "pf/clock.h"
#include "tool_holder.h"
#include "viewer_test_support.h"

using namespace viewer_test;

namespace {

// A tool that writes down each call it gets; `gone` counts destroyed ones.
class RecordingTool : public CViewerTool {
 public:
  // The two points give the band tests something to set through Points(). `gone` may be null when
  // a test does not count destructions.
  RecordingTool(CBxlViewerCtrl* control, std::vector<std::string>* calls, int* gone = nullptr)
      : CViewerTool(control), m_calls(calls), m_gone(gone) {
    m_points.Create(2);
  }
  ~RecordingTool() override {
    if (m_gone) ++*m_gone;
  }
  // The base version still runs after the note, because the sub-tool test expects a view change to
  // travel on from this tool to its sub-tool.
  int ToWorld() override {
    Note("ToWorld");
    return CViewerTool::ToWorld();
  }
  int OnTimer(std::uintptr_t id) override {
    Note("OnTimer " + std::to_string(id));
    return 1;
  }
  void OnLButtonDown(UINT flags, int x, int y) override { Note("down", flags, x, y); }
  void OnLButtonUp(UINT flags, int x, int y) override { Note("up", flags, x, y); }
  using CViewerTool::m_hitRadius;

 private:
  void Note(const std::string& what) { m_calls->push_back(what); }
  void Note(const char* what, UINT flags, int x, int y) {
    Note(std::string(what) + " " + std::to_string(flags) + " " + std::to_string(x) + "," + std::to_string(y));
  }
  // Neither pointer is owned. The vector must outlive every call the tool receives, and the
  // counter must outlive the tool itself, since the destructor writes to it.
  std::vector<std::string>* m_calls;
  int* m_gone;
};

class ToolBase : public ViewerTest {
 protected:
  void SetUp() override { Make(400, 200); }
  // A recording tool made current in the control's holder.
  RecordingTool* Install() {
    // Setting the mode first gives the control a holder to swap in. SwapTool hands back the tool
    // it displaces, which the caller has to delete; the new one belongs to the holder, so the
    // returned pointer dies with the next change of mode.
    viewer->SetUiMode(0);
    auto* tool = new RecordingTool(viewer, &calls);
    delete viewer->ToolHolder()->SwapTool(tool);
    return tool;
  }
  std::vector<std::string> calls;
};

// The control is null here, so the factory and each tool's constructor and destructor must manage
// without a viewer.
TEST(ToolFactory, EveryModeGetsATool_TheDefaultOneForModesWithoutTheirOwn) {
  for (std::int32_t mode : {-5, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 39, 40, 41, 70}) {
    CViewerTool* tool = CToolHolder::MakeTool(nullptr, mode);
    ASSERT_NE(tool, nullptr) << mode;
    delete tool;
  }
  // These modes must give the default tool, including values outside the usual range such as -1
  // and 1000.
  for (std::int32_t mode : {-1, 0, 5, 6, 18, 39, 41, 1000}) {
    CViewerTool* tool = CToolHolder::MakeTool(nullptr, mode);
    EXPECT_NE(dynamic_cast<CDefaultTool*>(tool), nullptr) << mode;
    delete tool;
  }
}

TEST_F(ToolBase, ModesWithoutAToolShowTheArrowAndIgnoreTheMouse) {
  ASSERT_TRUE(Load(new MemoryImage(300, 150, 256)));
  double before[4] = {};
  OCHANDLE engine = viewer->GetHandle();
  // The extent is asked of the engine behind the viewer, so a pan or zoom caused by a stray click
  // would show up in these four numbers.
  ocMethodAs<OcViewGetExtentFn>(engine, "mGetExtent")(engine, &before[0], &before[1], &before[2], &before[3]);
  for (std::int32_t mode : {0, 5, 6, 41}) {
    SCOPED_TRACE(mode);
    viewer->SetUiMode(mode);
    CViewerTool* tool = viewer->ToolHolder()->Tool();
    ASSERT_NE(dynamic_cast<CDefaultTool*>(tool), nullptr);
    EXPECT_EQ(tool->CursorId(), kArrowCursorId);
    EXPECT_EQ(tool->Cancel(), 1) << "Escape does nothing";
    for (UINT message : {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP})
      ASSERT_TRUE(PfPostInputMessage(window, message, 0, MAKELPARAM(120, 80)));
    // The messages are only queued until this call, so the extent must be read after it.
    PumpPending();
    double after[4] = {};
    ocMethodAs<OcViewGetExtentFn>(engine, "mGetExtent")(engine, &after[0], &after[1], &after[2], &after[3]);
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(after[i], before[i]);
  }
}

// One double-click message alone has to yield both calls. No separate button-up is posted, so the
// release seen here comes from the window's handling of the double click; the flag value 1 is
// MK_LBUTTON.
TEST_F(ToolBase, ADoubleClickIsAPressThenAReleaseAtTheSamePoint) {
  Install();
  ASSERT_TRUE(PfPostInputMessage(window, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(33, 44)));
  PumpPending();
  EXPECT_EQ(calls, (std::vector<std::string>{"down 1 33,44", "up 1 33,44"}));
}

TEST_F(ToolBase, ATimerOfTheWindowReachesTheToolEveryBandPeriod) {
  // Time moves only through Advance, so the period can be tested to the millisecond: one short of
  // it gives no tick, one more gives the first. PumpPending is still needed to deliver a tick that
  // is due.
  PfManualClock clock{1000};
  RecordingTool* tool = Install();
  tool->StartBandTimer(kSelectTimerId);
  clock.Advance(kBandTimerPeriodMs - 1);
  PumpPending();
  EXPECT_TRUE(calls.empty());
  clock.Advance(1);
  PumpPending();
  const std::string tick = "OnTimer " + std::to_string(static_cast<std::uintptr_t>(kSelectTimerId));
  EXPECT_EQ(calls, std::vector<std::string>{tick});
  clock.Advance(kBandTimerPeriodMs);
  PumpPending();
  EXPECT_EQ(calls.size(), 2u);
  tool->StopBandTimer(kSelectTimerId);
  clock.Advance(10 * kBandTimerPeriodMs);
  PumpPending();
  EXPECT_EQ(calls.size(), 2u) << "no tick after the timer was killed";
}

// The counter follows ownership: replacing the first sub-tool makes it 1, ending the second makes
// it 2, and the last sub-tool going with its parent makes it 3. The tool taken back by TakeSubTool
// is not counted until the test deletes it after the final check.
TEST_F(ToolBase, TheSubToolIsOwnedPassedThroughAndHandedOver) {
  ASSERT_TRUE(Load(new MemoryImage(300, 150, 256)));
  RecordingTool* tool = Install();
  int gone = 0;
  std::vector<std::string> subCalls;
  tool->DelegateTo(new RecordingTool(viewer, &subCalls, &gone));
  ASSERT_NE(tool->SubTool(), nullptr);
  ASSERT_TRUE(viewer->BeginViewChange());
  EXPECT_EQ(subCalls, std::vector<std::string>{"ToWorld"}) << "a view change reaches the sub-tool";
  ASSERT_TRUE(viewer->EndViewChange());
  tool->DelegateTo(new RecordingTool(viewer, &subCalls, &gone));
  EXPECT_EQ(gone, 1) << "a new sub-tool replaces the old one";
  tool->EndSubTool();
  EXPECT_EQ(gone, 2);
  EXPECT_EQ(tool->SubTool(), nullptr);

  auto* kept = new RecordingTool(viewer, &subCalls, &gone);
  tool->DelegateTo(kept);
  EXPECT_EQ(tool->TakeSubTool(), kept);
  EXPECT_EQ(tool->SubTool(), nullptr);
  tool->DelegateTo(new RecordingTool(viewer, &subCalls, &gone));
  // Setting mode 0 again, though it is already the mode, replaces the holder. `tool` is dangling
  // from here on.
  viewer->SetUiMode(0);
  EXPECT_EQ(gone, 3) << "the holder's tool went with its sub-tool, the handed-over one stays";
  delete kept;
}

// A radius of 0 or below stands for the default of 7. The area is round, not square: an offset of
// (4,4), about 5.7 away, is near, while (5,5), about 7.1 away, is not. It is also lopsided by a
// pixel, as -7 is near and 7 is not.
TEST_F(ToolBase, IsNearPointUsesTheHitRadiusWhenGivenNone) {
  RecordingTool* tool = Install();
  EXPECT_EQ(tool->m_hitRadius, 7);
  const struct {
    int dx, dy, radius;
    bool near;
  } cases[] = {
      {0, 0, 0, true},  {6, 0, 0, true},   {7, 0, 0, false}, {8, 0, 0, false}, {-7, 0, 0, true},
      {0, 6, 0, true},  {0, 8, 0, false},  {5, 5, 0, false}, {4, 4, 0, true},  {-8, 0, 0, false},
      {2, 0, 3, true},  {3, 0, 3, false},  {6, 0, -1, true}, {8, 0, 9, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tool->IsNearPoint(100, 50, 100 + c.dx, 50 + c.dy, c.radius), c.near)
        << c.dx << "," << c.dy << " radius " << c.radius;
}

// The corners are set in reverse order, so both tests must sort them first. Inside means x from 10
// to 49 and y from 10 to 39. The border reaches two pixels to either side of each edge, again
// without the far end: around x = 50 it covers 48 to 51, around x = 10 it covers 8 to 11.
TEST_F(ToolBase, TheBandRectangleAndItsBorderLeaveTheRightAndBottomEdgesOut) {
  RecordingTool* tool = Install();
  tool->Points().SetPoint(0, 50, 40);
  tool->Points().SetPoint(1, 10, 10);
  const struct {
    int x, y;
    bool inside, border;
  } cases[] = {
      {10, 10, true, true},   {49, 39, true, true},  {50, 20, false, true}, {30, 40, false, true},
      {8, 8, false, true},    {7, 20, false, false}, {51, 41, false, true}, {52, 20, false, false},
      {11, 11, true, true},   {12, 12, true, false}, {47, 37, true, false}, {48, 20, true, true},
      {30, 25, true, false},  {30, 42, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tool->IsInBandRect(c.x, c.y), c.inside) << c.x << "," << c.y;
    EXPECT_EQ(tool->IsOnBandBorder(c.x, c.y), c.border) << c.x << "," << c.y;
  }
}

// The tolerance is exclusive across the line but inclusive past its ends: with 5, an offset of 5
// beside the line misses, while 5 beyond the end still hits. On slanted lines the offset is taken
// along an axis, not at right angles: (20,24) is about 2.8 from the diagonal yet misses a
// tolerance of 3, because it lies 4 below it.
TEST(ToolHitTests, IsNearLineKeepsWithinTheToleranceOfTheSegment) {
  const struct {
    int x0, y0, x1, y1, px, py, t;
    bool near;
  } cases[] = {
      {10, 10, 50, 10, 30, 14, 5, true},   {10, 10, 50, 10, 30, 15, 5, false},
      {10, 10, 50, 10, 30, 6, 5, true},    {10, 10, 50, 10, 30, 5, 5, false},
      {10, 10, 50, 10, 56, 10, 5, false},  {10, 10, 50, 10, 55, 10, 5, true},
      {20, 10, 20, 60, 24, 30, 5, true},   {20, 10, 20, 60, 25, 30, 5, false},
      {20, 60, 20, 10, 16, 30, 5, true},   {0, 0, 40, 40, 20, 20, 3, true},
      {0, 0, 40, 40, 20, 24, 3, false},    {0, 0, 40, 40, 22, 20, 3, true},
      {0, 0, 20, 60, 10, 36, 3, true},     {0, 0, 20, 60, 10, 40, 3, false},
      {40, 0, 0, 40, 20, 20, 3, true},     {40, 0, 0, 40, 30, 30, 3, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CViewerTool::IsNearLine(c.x0, c.y0, c.x1, c.y1, c.px, c.py, c.t), c.near)
        << "(" << c.x0 << "," << c.y0 << ")-(" << c.x1 << "," << c.y1 << ") at " << c.px << "," << c.py;
}

// Rounding first absorbs the small errors of coordinate conversions: 2.999999999996 becomes 3
// instead of 2. Truncation then goes towards zero, so 2.7 gives 2 and -1.5 gives -1.
TEST(ToolPoints, GetPointIntRoundsAtTheEighthDecimalThenTruncates) {
  CToolPolyline line;
  ASSERT_NE(line.Create(3), 0);
  line.SetPoint(0, 2.999999999996, 2.7, 0.0);
  line.SetPoint(1, -1.5, -2.999999999996, 0.0);
  EXPECT_EQ(line.GetPointInt(0).x, 3);
  EXPECT_EQ(line.GetPointInt(0).y, 2);
  EXPECT_EQ(line.GetPointInt(1).x, -1);
  EXPECT_EQ(line.GetPointInt(1).y, -3);
}

// The client is twice as wide as high, so 100 x 10 grows to 100 x 50 and 10 x 100 to 200 x 100.
// The third case passes its corners reversed: `a` must come back as the top left one, which stays
// put while the right or bottom side moves out.
TEST_F(ToolBase, FittingToA400By200ClientGrowsTheShortSide) {
  RecordingTool* tool = Install();
  const struct {
    ToolIntPoint a, b;
    int width, height;
  } cases[] = {
      {{0, 0, 0}, {100, 10, 0}, 100, 50},
      {{0, 0, 0}, {10, 100, 0}, 200, 100},
      {{110, 40, 0}, {10, 30, 0}, 100, 50},
  };
  for (const auto& c : cases) {
    // FitToWindowAspect changes both points in place, so it works on copies and the originals
    // remain for comparison.
    ToolIntPoint a = c.a, b = c.b;
    tool->FitToWindowAspect(a, b);
    EXPECT_EQ(a.x, std::min(c.a.x, c.b.x));
    EXPECT_EQ(a.y, std::min(c.a.y, c.b.y));
    EXPECT_EQ(b.x - a.x, c.width);
    EXPECT_EQ(b.y - a.y, c.height);
  }
}

}  // namespace
