// Pictures of the three views as the control lays them out, with lines of a
// scan, the selection tracker, the alignment line and the previews' frames.
#include <gtest/gtest.h>

#include "views_test_support.h"
#include "window_picture.h"

using namespace views_test;

class ViewPictures : public ViewsFixture {};

TEST_F(ViewPictures, ThreeViewsWithLinesTrackerAndAlignmentLine) {
  PrepareRgbScan(800, 1000);
  views->EnableScrollBarsAll(1, 1);
  InsertRgbLines(0, 700, 800);
  views->ShowFrameAll(1);
  views->SetCurrent(kPaperPreviewIndex);
  views->PlaceCurrentFrame(CRect(0, 200, 430, 750));
  views->SetCurrent(kPlainPreviewIndex);
  views->PlaceCurrentFrame(CRect(0, 200, 430, 750));
  // The live view shows the last page of the roll (lines 530 on): the
  // overlays lie there.
  const CRect selection(120, 560, 420, 660);
  for (int index : {kLiveScanIndex, kPaperPreviewIndex}) {
    views->SetCurrent(index);
    views->CreateCurrentTracker(selection, 50, 50);
  }
  views->CreateAlignmentLineAll(60, 690, 380, 610);
  Live().UpdateScrollBars();
  PumpPending();
  const WindowPictureFacts facts = SaveWindowPicture(parent.m_hWnd, "scan-views.png");
  ASSERT_TRUE(facts.taken);
  EXPECT_TRUE(facts.saved) << facts.path;
  EXPECT_EQ(facts.width, 640);
  EXPECT_GE(facts.colours, 8);
  // The alignment line is red in the live view and the previews.
  EXPECT_GT(CountPicturePixels(facts.path, RGB(255, 0, 0)), 300);
}
