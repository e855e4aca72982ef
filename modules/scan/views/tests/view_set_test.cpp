// The view set: current and "all" operations with no view and with the
// control's three views, the data types' engine formats, lines skipped while
// a view is inactive or the views are suspended, and the strips' drawing
// entry looked up again for every scan.
#include <gtest/gtest.h>

#include "views_test_support.h"

using namespace views_test;

TEST(ViewSetWithoutViews, CurrentOperationsAnswerZeroAndTrackerCreationMinusOne) {
  CScanViewSet views;
  RECT r{1, 2, 3, 4};
  // Known starting values for the size and point queries below: with no current view these answer
  // 0 and must leave both outputs alone, which the checks for 7 and 8 confirm.
  int a = 7, b = 8;
  EXPECT_EQ(views.Count(), 0);
  EXPECT_EQ(views.CurrentIndex(), -1);
  EXPECT_EQ(views.CurrentWindow(), nullptr);
  EXPECT_EQ(views.SetCurrent(0), 0);
  EXPECT_EQ(views.MoveCurrent(r), 0);
  EXPECT_EQ(views.GetCurrentClientRect(&r), 0);
  EXPECT_EQ(views.SetCurrentActive(1), 0);
  EXPECT_EQ(views.HideCurrent(), 0);
  EXPECT_EQ(views.ShowCurrent(), 0);
  EXPECT_EQ(views.GetCurrentPaperSize(&a, &b), 0);
  EXPECT_EQ(views.MoveCurrentToTop(), 0);
  EXPECT_EQ(views.GetCurrentPaperLineNo(), 0);
  EXPECT_EQ(views.PointToPaperCurrent(1, 1, &a, &b), 0);
  EXPECT_EQ(views.PlaceCurrentFrame(r), 0);
  EXPECT_EQ(views.GetCurrentTrackerRect(&r), 0);
  // Failure is -1 here, unlike the 0 of the calls around it, so a caller must not test this result
  // for zero.
  EXPECT_EQ(views.CreateCurrentTracker(r, 10, 10), -1);
  EXPECT_EQ(a, 7);
  EXPECT_EQ(b, 8);

  // One pixel's three bytes. InsertLine gets a pointer to each byte, as InsertRgbLines does for
  // wider lines, while SetPaletteAll gets the whole array three times.
  const std::uint8_t px[3] = {1, 2, 3};
  EXPECT_EQ(views.SetAllActive(1), 0);
  EXPECT_EQ(views.SuspendAll(1), 0);
  EXPECT_EQ(views.InsertLine(1, 3, &px[0], &px[1], &px[2]), 0);
  EXPECT_EQ(views.ResetAll(0), 0);
  EXPECT_EQ(views.SetPaperSizeAll(10, 10), 0);
  EXPECT_EQ(views.SetPaperWidthAll(10), 0);
  EXPECT_EQ(views.SetFormatByDataType(16), 0);
  EXPECT_EQ(views.SetPaletteAll(1, 1, px, px, px), 0);
  EXPECT_EQ(views.SetDirectionAll(1), 0);
  EXPECT_EQ(views.SetLinePosAll(3), 0);
  EXPECT_EQ(views.SetXOffsetAll(3), 0);
  EXPECT_EQ(views.EnableScrollBarsAll(1, 1), 0);
  EXPECT_EQ(views.SetFrameMovableAll(1), 0);
  EXPECT_EQ(views.ShowFrameAll(1), 0);
  EXPECT_EQ(views.SetFrameStillAll(1), 0);
  EXPECT_EQ(views.CreateAlignmentLineAll(1, 2, 3, 4), 0);
  EXPECT_EQ(views.SetTrackerRectAll(r), 0);
  EXPECT_EQ(views.SetOwner(nullptr), 0);
}

TEST(ViewSetFormats, DataTypesGiveTheEngineFormats) {
  // Two pairs share a format (16 and 32 give 6, 128 and 256 give 4); the last four rows are values
  // without a format and must give 0.
  const struct {
    int dataType, format;
  } cases[] = {{1, 1}, {2, 2}, {16, 6}, {32, 6}, {64, 3}, {128, 4}, {256, 4}, {0, 0}, {4, 0}, {512, 0}, {4096, 0}};
  // The data type is added to the message because all rows fail on the same line; EXPECT lets the
  // remaining rows run.
  for (const auto& c : cases) EXPECT_EQ(EngineFormatForDataType(c.dataType), c.format) << c.dataType;
}

class ViewSet : public ViewsFixture {};

TEST_F(ViewSet, CreatesTheViewsInOrderAndKeepsTheCurrentOneForAnIndexOutOfRange) {
  EXPECT_EQ(views->Count(), 3);
  // Index 1 is neither the first nor the last, so a refused call that fell back to either end
  // would show below. With three views, 3 is the first index past the end.
  ASSERT_EQ(views->SetCurrent(1), 1);
  EXPECT_EQ(views->SetCurrent(3), 0);
  EXPECT_EQ(views->SetCurrent(-1), 0);
  EXPECT_EQ(views->CurrentIndex(), 1);
  EXPECT_EQ(views->CurrentWindow(), &Plain());
  // Every view starts with the paper 10 x 10 the set gave it; the paper
  // preview's window stays hidden until shown, its background visible.
  int w = 0, l = 0;
  EXPECT_EQ(views->GetCurrentPaperSize(&w, &l), 1);
  EXPECT_EQ(w, 10);
  EXPECT_EQ(l, 10);
  EXPECT_FALSE(Paper().IsWindowVisible());
  EXPECT_TRUE(Paper().Background()->IsWindowVisible());
  // ShowCurrent and HideCurrent act on the current view, so the paper preview has to be selected
  // first.
  views->SetCurrent(kPaperPreviewIndex);
  views->ShowCurrent();
  EXPECT_TRUE(Paper().IsWindowVisible());
  views->HideCurrent();
  EXPECT_FALSE(Paper().IsWindowVisible());
  // Once hidden, the view must be inactive as well as invisible.
  EXPECT_EQ(Paper().IsActive(), 0);
  // The paper width alone keeps each view's length.
  views->SetPaperSizeAll(800, 1200);
  // 900 differs from the 800 set just before, so the checks can tell the two calls apart: the
  // width becomes 900 and the length stays 1200.
  views->SetPaperWidthAll(900);
  EXPECT_EQ(Live().PaperWidth(), 900);
  EXPECT_EQ(Live().PaperLength(), 1200);
}

TEST_F(ViewSet, SkipsLinesForAnInactiveViewAndWhileSuspended) {
  PrepareRgbScan(400, 600);
  // Only the plain preview is switched off: the same 40 lines must reach the other two views and
  // leave this one without a strip drawing entry.
  Plain().SetActive(0);
  InsertRgbLines(0, 40, 400);
  EXPECT_TRUE(Paper().HasStripExpose());
  EXPECT_GT(Live().LineCount(), 0);
  EXPECT_FALSE(Plain().HasStripExpose());

  // Drops the entry found for the first 40 lines; otherwise the paper preview would still have it
  // and the check made while suspended would fail.
  views->OnScanStartedAll();
  // Read after the scan start, so that only the lines inserted from here on can change the count.
  const int live = Live().LineCount();
  views->SuspendAll(1);
  InsertRgbLines(40, 40, 400);
  EXPECT_EQ(Live().LineCount(), live);
  EXPECT_FALSE(Paper().HasStripExpose());
  views->SuspendAll(0);
  // The very lines that were skipped, 40 to 79, are accepted now: the count grows and the entry is
  // found again.
  InsertRgbLines(40, 40, 400);
  EXPECT_GT(Live().LineCount(), live);
  EXPECT_TRUE(Paper().HasStripExpose());
}

TEST_F(ViewSet, LooksTheStripDrawingUpAgainForEveryScan) {
  PrepareRgbScan(400, 600);
  InsertRgbLines(0, 40, 400);
  EXPECT_TRUE(Paper().HasStripExpose());
  EXPECT_TRUE(Live().HasStripExpose());
  views->OnScanStoppedAll();
  EXPECT_FALSE(Paper().HasStripExpose());
  // Lines arriving after a stop, without a new start, are enough to look the entry up again.
  InsertRgbLines(40, 40, 400);
  EXPECT_TRUE(Paper().HasStripExpose());
  views->OnScanStartedAll();
  EXPECT_FALSE(Paper().HasStripExpose());
  EXPECT_FALSE(Live().HasStripExpose());
}

TEST_F(ViewSet, APreviewIgnoresTheXOffsetAndTheLiveViewThePaperSizeOfTheEngine) {
  EXPECT_EQ(Paper().SetEngineXOffset(20), 0);
  EXPECT_EQ(Live().SetEnginePaperSize(20, 30), 0);
  // The view set answers the last view's previous offset (the live view's).
  EXPECT_EQ(views->SetXOffsetAll(30), 0);
  // The first call found offset 0 and stored 30; this one stores 40 and answers that 30.
  EXPECT_EQ(views->SetXOffsetAll(40), 30);
}
