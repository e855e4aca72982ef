// The overlays of the views: the selection tracker (minimum size, mirrored to
// every view, clicks outside it), the alignment line re-created in every view
// with the angle forwarded unchanged, and the previews' frame.
#include <gtest/gtest.h>

#include "bounded_wait.h"
#include "scan_view_messages.h"
#include "views_test_support.h"

using namespace views_test;

namespace {

// Maps both corners with the view's own scale and offset, so one paper rectangle gives each view
// its own expected window rectangle.
CRect WindowRectOfPaper(CScanView& view, const RECT& paper) {
  int l = 0, t = 0, r = 0, b = 0;
  view.PaperToPoint(paper.left, paper.top, &l, &t);
  view.PaperToPoint(paper.right, paper.bottom, &r, &b);
  return CRect(l, t, r, b);
}

}  // namespace

// Works on an 800 x 1000 sheet shown in every view. The tests place overlays in paper coordinates,
// act on one view through mouse or window messages, and compare the others through each view's own
// mapping.
class Overlays : public ViewsFixture {
 protected:
  void SetUp() override {
    ViewsFixture::SetUp();
    PrepareRgbScan(800, 1000);
    views->EnableScrollBarsAll(1, 1);
  }
};

TEST_F(Overlays, ATrackerNarrowerThanTheMinimumIsWidenedToTheRightAndDown) {
  // CreateCurrentTracker acts on the current view alone, so the view has to be chosen first.
  views->SetCurrent(kLiveScanIndex);
  // The rectangle is 20 x 10 against a minimum of 100 x 80. Its top left corner stays, and the
  // other becomes 40 + 100, 50 + 80, that is 140, 130.
  ASSERT_EQ(views->CreateCurrentTracker(CRect(40, 50, 60, 60), 100, 80), 1);
  ASSERT_NE(Live().Tracker(), nullptr);
  const CRect expected = WindowRectOfPaper(Live(), CRect(40, 50, 140, 130));
  EXPECT_EQ(Live().Tracker()->m_rect, expected);
  EXPECT_EQ(Live().Tracker()->m_sizeMin, CSize(100, 80));
  // A wide enough rectangle stays as it is.
  views->CreateCurrentTracker(CRect(40, 50, 300, 200), 100, 80);
  EXPECT_EQ(Live().Tracker()->m_rect, WindowRectOfPaper(Live(), CRect(40, 50, 300, 200)));
}

TEST_F(Overlays, MovingTheTrackerInOneViewMovesItInEveryViewThatHasOne) {
  const CRect paper(100, 100, 300, 250);
  // The plain preview gets no tracker, and the move must not give it one.
  for (int index : {kLiveScanIndex, kPaperPreviewIndex}) {
    views->SetCurrent(index);
    views->CreateCurrentTracker(paper, 20, 20);
  }
  const CRect start = Live().Tracker()->m_rect;
  const CPoint grab = start.CenterPoint();
  // The operator drags the middle by 30, 40 and lets go.
  Live().PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grab.x + 10, grab.y + 10));
  Live().PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(grab.x + 30, grab.y + 40));
  // Tracking runs a message loop of its own inside the button press below, so the move and the
  // release had to be posted beforehand. The watchdog's release is there to end that loop if it
  // would otherwise go on waiting.
  suite_test::Watchdog watchdog("the tracker to follow the mouse", [&] {
    Live().PostMessage(WM_LBUTTONUP, 0, 0);
  });
  Live().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grab.x, grab.y));
  // The release point decides: the tracker ends 30, 40 from its start, not at the 10, 10 of the
  // earlier move.
  CRect moved = start;
  moved.OffsetRect(30, 40);
  EXPECT_EQ(Live().Tracker()->m_rect, moved);
  RECT livePaper{};
  ASSERT_EQ(views->SetCurrent(kLiveScanIndex), 1);
  ASSERT_EQ(views->GetCurrentTrackerRect(&livePaper), 1);
  EXPECT_EQ(CRect(livePaper), CRect(130, 140, 330, 290));
  // The preview has its own scale, so its tracker is compared by mapping the live view's new paper
  // rectangle, not by the pixels dragged.
  EXPECT_EQ(Paper().Tracker()->m_rect, WindowRectOfPaper(Paper(), livePaper));
  EXPECT_EQ(Plain().Tracker(), nullptr);
  views->DeleteTrackerAll();
  EXPECT_EQ(Live().Tracker(), nullptr);
  EXPECT_EQ(Paper().Tracker(), nullptr);
}

TEST_F(Overlays, AClickOutsideTheTrackerOfAPreviewIsReportedAndStartsNoTracking) {
  views->SetCurrent(kPaperPreviewIndex);
  views->CreateCurrentTracker(CRect(100, 100, 200, 200), 10, 10);
  const CRect before = Paper().Tracker()->m_rect;
  CRect client;
  Paper().GetClientRect(&client);
  const CPoint click(client.right - 3, client.bottom - 3);
  // Makes sure that the click misses the tracker and its handles; -1 is a hit on nothing.
  ASSERT_EQ(Paper().HitTest(click), -1);
  // No release is posted, as none should be needed: a click outside starts no tracking loop.
  Paper().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(click.x, click.y));
  PumpPending();
  const auto reports = owner.Of(kViewPaperPoint);
  ASSERT_EQ(reports.size(), 1u);
  // For a click wParam carries the key and button flags, where the scroll reports have 0 or
  // kVerticalScrollReport.
  EXPECT_EQ(reports[0].wParam, static_cast<WPARAM>(MK_LBUTTON | MK_SHIFT));
  int px = 0, py = 0;
  Paper().PointToPaper(click.x, click.y, &px, &py);
  const POINT reported = UnpackPaperPoint(reports[0].lParam);
  EXPECT_EQ(reported.x, px);
  EXPECT_EQ(reported.y, py);
  EXPECT_EQ(Paper().Tracker()->m_rect, before);
}

TEST_F(Overlays, AReleasedAlignmentHandleRecreatesTheLineInEveryViewAndForwardsTheAngle) {
  ASSERT_EQ(views->CreateAlignmentLineAll(100, 500, 700, 200), 1);
  for (int i = 0; i < views->Count(); ++i) ASSERT_NE(views->View(i)->AlignmentLine(), nullptr) << i;
  // The operator moves the live view's line; its window tells the view.
  auto* line = const_cast<FakeAlignmentLine*>(static_cast<const FakeAlignmentLine*>(Live().AlignmentLine()));
  POINT a{}, b{};
  Live().PaperToPoint(50, 60, reinterpret_cast<int*>(&a.x), reinterpret_cast<int*>(&a.y));
  Live().PaperToPoint(250, 160, reinterpret_cast<int*>(&b.x), reinterpret_cast<int*>(&b.y));
  // This changes only the live view's line. The other views follow when the message below reaches
  // the live view, which turns the end points back into paper coordinates.
  line->SetEndPoints(a, b);
  const LPARAM angle = -21801;
  Live().SendMessage(kViewAlignmentAngle, 0, angle);
  PumpPending();
  for (int i = 0; i < views->Count(); ++i) {
    CScanView& view = *views->View(i);
    // The line is fetched again from each view, because the re-creation replaces the objects and
    // `line` may no longer be valid.
    ASSERT_NE(view.AlignmentLine(), nullptr) << i;
    POINT first{}, second{};
    view.AlignmentLine()->GetEndPoints(first, second);
    const CRect expected = WindowRectOfPaper(view, CRect(50, 60, 250, 160));
    EXPECT_EQ(CPoint(first), expected.TopLeft()) << i;
    EXPECT_EQ(CPoint(second), expected.BottomRight()) << i;
  }
  const auto forwarded = owner.Of(kViewAlignmentAngle);
  // Re-creating the lines in the other views must not forward an angle of its own, so the owner
  // gets exactly one.
  ASSERT_EQ(forwarded.size(), 1u);
  EXPECT_EQ(forwarded[0].wParam, 0u);
  EXPECT_EQ(forwarded[0].lParam, angle);
  views->DestroyAlignmentLineAll();
  for (int i = 0; i < views->Count(); ++i) EXPECT_EQ(views->View(i)->AlignmentLine(), nullptr);
}

TEST_F(Overlays, TheFrameIsDraggedOnlyInsideThePreviewAndReportsItsCentre) {
  views->ShowFrameAll(1);
  views->SetFrameMovableAll(1);
  CSelRectWnd& frame = *Paper().Frame();
  EXPECT_TRUE(frame.IsWindowVisible());
  CRect client;
  Paper().GetClientRect(&client);
  // In the first case the left edge would land at 20 - 50 = -30 and is held at 0, with the width
  // of 40 kept. In the second both edges cannot fit, and the right one wins even though the drag
  // is 0, 0.
  const struct {
    CRect start;
    CSize drag;
    CRect expected;
  } cases[] = {
      // Past the left edge: stops at 0.
      {CRect(20, 20, 60, 60), CSize(-50, 5), CRect(0, 25, 40, 65)},
      // Wider than the preview: its right edge ends at the preview's.
      {CRect(0, 10, client.right + 40, 40), CSize(0, 0), CRect(-40, 10, client.right, 40)},
  };
  for (const auto& c : cases) {
    // Drops the previous case's report, so that the count of one below holds for each drag.
    owner.received.clear();
    frame.MoveWindow(&c.start, TRUE);
    frame.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    frame.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10 + c.drag.cx, 10 + c.drag.cy));
    frame.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10 + c.drag.cx, 10 + c.drag.cy));
    PumpPending();
    CRect placed;
    frame.GetWindowRect(&placed);
    // GetWindowRect gives screen coordinates, while the expected rectangles are in the preview's
    // client area.
    Paper().ScreenToClient(&placed);
    EXPECT_EQ(placed, c.expected) << placed.left << "," << placed.top << "," << placed.right << ","
                                  << placed.bottom;
    const auto reports = owner.Of(kViewPaperPoint);
    ASSERT_EQ(reports.size(), 1u);
    int px = 0, py = 0;
    // In the first case the centre is (0 + 40) / 2 = 20, (25 + 65) / 2 = 45, taken after the frame
    // was held at the edge.
    Paper().PointToPaper((placed.left + placed.right) / 2, (placed.top + placed.bottom) / 2, &px, &py);
    EXPECT_EQ(UnpackPaperPoint(reports[0].lParam).x, px);
    EXPECT_EQ(UnpackPaperPoint(reports[0].lParam).y, py);
  }
}

TEST_F(Overlays, TheFrameMovesItsPatternOnlyWhileNotStill) {
  CSelRectWnd& frame = *Paper().Frame();
  EXPECT_EQ(frame.IsStill(), 1);
  EXPECT_FALSE(frame.TimerRunning());
  views->SetFrameStillAll(0);
  EXPECT_TRUE(frame.TimerRunning());
  // The timer message is sent by hand, so the test need not wait for the real timer. Each one
  // switches the pattern's origin between 0 and 4.
  frame.SendMessage(WM_TIMER, kSelRectTimerId, 0);
  EXPECT_EQ(frame.BrushOriginX(), 4);
  frame.SendMessage(WM_TIMER, kSelRectTimerId, 0);
  EXPECT_EQ(frame.BrushOriginX(), 0);
  views->SetFrameStillAll(1);
  EXPECT_FALSE(frame.TimerRunning());
}
