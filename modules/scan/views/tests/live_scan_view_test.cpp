// The live scan view's scroll bars: the horizontal and vertical request
// tables, a sheet of no given length whose range follows the lines received,
// the thumb drag that suspends every view, and the reported paper points.
#include <gtest/gtest.h>

#include <algorithm>

#include "scan_view_messages.h"
#include "views_test_support.h"

using namespace views_test;

// Sends scroll requests to the live view as its scroll bars would and reads back the offset, the
// bar's position and the reports posted to the owner. Each test calls Prepare first, since the
// expected values are worked out from the window size it measures. Reports arrive only when
// messages are pumped, so a test pumps and clears the old ones before the scroll it counts.
class LiveScanView : public ViewsFixture {
 protected:
  // An ASSERT here leaves only this method, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
  // the test too. The client size is taken after the bars are updated, because shown bars take
  // room from it.
  void Prepare(int width, int length) {
    PrepareRgbScan(width, length);
    views->EnableScrollBarsAll(1, 1);
    Live().UpdateScrollBars();
    CRect client;
    Live().GetClientRect(&client);
    ww = client.Width();
    wh = client.Height();
    ASSERT_GT(ww, 100);
    ASSERT_GT(wh, 100);
  }
  int VerticalPosition() {
    SCROLLINFO info{};
    info.fMask = SIF_POS;
    ::GetScrollInfo(Live().m_hWnd, SB_VERT, &info);
    return info.nPos;
  }
  // The position travels in the high 16 bits of wParam, so a thumb request cannot name one past
  // 65535; SetXOffset or SB_BOTTOM must be used to get further.
  void Scroll(UINT message, UINT code, UINT position = 0) {
    Live().SendMessage(message, MAKEWPARAM(code, position), 0);
  }
  int ww = 0, wh = 0;
};

TEST_F(LiveScanView, HorizontalRequestsMoveTheOffsetAsTabled) {
  ASSERT_NO_FATAL_FAILURE(Prepare(2000, 3000));
  // A line is a quarter of the window width, and the offset ends where the sheet's right edge
  // meets the window's. With a window 400 wide that is a step of 100 and a limit of 1600.
  const int step = ww / 4, limit = 2000 - ww;
  EXPECT_TRUE(Live().ArrowsEnabled(SB_HORZ));
  // Some rows would overshoot: a line left from step - 1 would reach -1 and is held at 0, and a
  // page right from limit - 5 is held at limit.
  const struct {
    UINT code;
    UINT position;
    int from, expected;
  } cases[] = {
      {SB_LINERIGHT, 0, 0, step},
      {SB_LINELEFT, 0, step - 1, 0},
      {SB_PAGERIGHT, 0, 10, 10 + ww},
      {SB_PAGERIGHT, 0, limit - 5, limit},
      {SB_PAGELEFT, 0, ww + 7, 7},
      {SB_THUMBTRACK, 321, 0, 321},
      {SB_RIGHT, 0, 0, limit},
      {SB_LEFT, 0, 50, 0},
  };
  for (const auto& c : cases) {
    Live().SetXOffset(c.from);
    Scroll(WM_HSCROLL, c.code, c.position);
    EXPECT_EQ(Live().XOffset(), c.expected) << "code " << c.code << " from " << c.from;
    Scroll(WM_HSCROLL, SB_ENDSCROLL);
  }
  // The end of a scroll that moved the view reports the centre's paper point.
  PumpPending();
  // The loop's own reports were pumped out just before, so only those of the next scroll are
  // counted.
  owner.received.clear();
  Live().SetXOffset(0);
  Scroll(WM_HSCROLL, SB_LINERIGHT);
  Scroll(WM_HSCROLL, SB_ENDSCROLL);
  // This second end follows no movement and must add no report, hence the single one expected
  // below.
  Scroll(WM_HSCROLL, SB_ENDSCROLL);
  PumpPending();
  const auto reports = owner.Of(kViewPaperPoint);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].wParam, 0u);
  int px = 0, py = 0;
  Live().PointToPaper(ww / 2, wh / 2, &px, &py);
  EXPECT_EQ(UnpackPaperPoint(reports[0].lParam).x, px);
  EXPECT_EQ(UnpackPaperPoint(reports[0].lParam).y, py);
}

TEST_F(LiveScanView, DraggingTheVerticalThumbSuspendsEveryViewUntilTheEndOfTheScroll) {
  ASSERT_NO_FATAL_FAILURE(Prepare(2000, 3000));
  Scroll(WM_VSCROLL, SB_THUMBTRACK, 500);
  for (int i = 0; i < views->Count(); ++i) EXPECT_EQ(views->View(i)->IsSuspended(), 1) << i;
  EXPECT_EQ(Live().IsTracking(), 1);
  EXPECT_EQ(VerticalPosition(), 500);
  // Lines arriving meanwhile are dropped.
  InsertRgbLines(0, 30, 2000);
  // The lines were inserted while the views were suspended, so none is counted, not even later.
  EXPECT_EQ(Live().LineCount(), 0);
  EXPECT_FALSE(Paper().HasStripExpose());
  PumpPending();
  owner.received.clear();
  Scroll(WM_VSCROLL, SB_ENDSCROLL);
  for (int i = 0; i < views->Count(); ++i) EXPECT_EQ(views->View(i)->IsSuspended(), 0) << i;
  PumpPending();
  const auto reports = owner.Of(kViewPaperPoint);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].wParam, kVerticalScrollReport);
  // The live view shows the sheet at one pixel per column and line, so the centre's paper point is
  // the scroll position plus half the window.
  EXPECT_EQ(UnpackPaperPoint(reports[0].lParam).x, Live().XOffset() + ww / 2);
  EXPECT_EQ(UnpackPaperPoint(reports[0].lParam).y, 500 + wh / 2);
}

TEST_F(LiveScanView, VerticalRequestsMoveThePositionAsTabled) {
  ASSERT_NO_FATAL_FAILURE(Prepare(2000, 3000));
  SCROLLINFO info{};
  info.fMask = SIF_PAGE;
  ::GetScrollInfo(Live().m_hWnd, SB_VERT, &info);
  // A page is the window height and a line is half a page, unlike the quarter width of the
  // horizontal bar.
  const int page = static_cast<int>(info.nPage), half = page / 2, limit = 3000 - wh;
  ASSERT_EQ(page, wh);
  const struct {
    UINT code;
    int from, expected;
  } cases[] = {
      {SB_LINEDOWN, 0, half},         {SB_LINEUP, 0, 0},           {SB_PAGEDOWN, 0, page},
      {SB_PAGEDOWN, limit - 3, limit}, {SB_PAGEUP, page + 2, 2},    {SB_BOTTOM, 0, limit},
      {SB_TOP, 0, 0},
  };
  for (const auto& c : cases) {
    // The start is set with a thumb request that is then ended. The assertion after it keeps a
    // wrong start from being taken for a wrong result.
    Scroll(WM_VSCROLL, SB_THUMBPOSITION, static_cast<UINT>(c.from));
    Scroll(WM_VSCROLL, SB_ENDSCROLL);
    ASSERT_EQ(VerticalPosition(), c.from);
    Scroll(WM_VSCROLL, c.code);
    EXPECT_EQ(VerticalPosition(), c.expected) << "code " << c.code << " from " << c.from;
  }
}

TEST_F(LiveScanView, ASheetOfNoLengthFollowsTheLinesReceived) {
  ASSERT_NO_FATAL_FAILURE(Prepare(1000, 0));
  InsertRgbLines(0, wh + 200, 1000);
  const int lines = Live().LineCount();
  // Up to 50 of the inserted lines may be uncounted here, so what follows uses the count read back
  // and not wh + 200.
  EXPECT_GE(lines, wh + 150);
  SCROLLINFO info{};
  info.fMask = SIF_RANGE;
  ::GetScrollInfo(Live().m_hWnd, SB_VERT, &info);
  EXPECT_EQ(info.nMax, lines);
  EXPECT_TRUE(Live().ArrowsEnabled(SB_VERT));
  // A line down stops at the line count less the window height.
  Scroll(WM_VSCROLL, SB_THUMBPOSITION, static_cast<UINT>(lines - wh - 3));
  Scroll(WM_VSCROLL, SB_ENDSCROLL);
  // Half a page from 3 lines before the end would pass it, so the position moves by just 3.
  Scroll(WM_VSCROLL, SB_LINEDOWN);
  EXPECT_EQ(VerticalPosition(), lines - wh);
}

TEST_F(LiveScanView, ReportsAPointPast65535Whole) {
  ASSERT_NO_FATAL_FAILURE(Prepare(90000, 200000));
  Live().SetXOffset(80000);
  PumpPending();
  owner.received.clear();
  Scroll(WM_VSCROLL, SB_BOTTOM);
  Scroll(WM_VSCROLL, SB_ENDSCROLL);
  PumpPending();
  const auto reports = owner.Of(kViewPaperPoint);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].wParam, kVerticalScrollReport);
  const POINT p = UnpackPaperPoint(reports[0].lParam);
  EXPECT_EQ(p.x, Live().XOffset() + ww / 2);
  EXPECT_GT(p.x, 65535);
  // Halving rounds down, so this is not always 200000 - wh / 2: a height of 301 gives 199849, not
  // 199850.
  EXPECT_EQ(p.y, 200000 - wh + wh / 2);
}

TEST_F(LiveScanView, ResetDisablesBothBarsAndKeepsTheOffsetOnlyWhenAsked) {
  ASSERT_NO_FATAL_FAILURE(Prepare(2000, 3000));
  Live().SetXOffset(120);
  Live().Reset(1);
  EXPECT_EQ(Live().XOffset(), 120);
  EXPECT_FALSE(Live().ArrowsEnabled(SB_HORZ));
  EXPECT_FALSE(Live().ArrowsEnabled(SB_VERT));
  // Disabled bars ignore requests.
  Scroll(WM_HSCROLL, SB_LINERIGHT);
  EXPECT_EQ(Live().XOffset(), 120);
  Live().Reset(0);
  EXPECT_EQ(Live().XOffset(), 0);
}
