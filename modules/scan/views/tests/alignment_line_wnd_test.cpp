// The alignment line window: its geometry from two end points, the angle it
// reports on release, the 45-degree cap while a handle is dragged, the turn
// when the held end crosses the other, and the round trip through a view.
#include <gtest/gtest.h>

#include <cmath>

#include "alignment_line_wnd.h"
#include "scan_view_messages.h"
#include "views_test_support.h"

using namespace views_test;

class AlignmentLine : public ::testing::Test {
 protected:
  void SetUp() override { owner.MoveWindow(CRect(0, 0, 400, 300), FALSE); }

  CRect LineRect() const {
    CRect rect;
    line->GetWindowRect(&rect);
    owner.ScreenToClient(&rect);
    return rect;
  }
  // Sends a mouse message at a point given in the owner's coordinates.
  void Mouse(UINT message, int x, int y) {
    const CRect rect = LineRect();
    line->SendMessage(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                      MAKELPARAM(x - rect.left, y - rect.top));
  }
  // The angles the owner was sent, in thousandths of a degree.
  std::vector<LPARAM> ReportedAngles() {
    PumpPending();
    std::vector<LPARAM> angles;
    for (const PostedMessage& m : owner.Of(kViewAlignmentAngle)) {
      EXPECT_EQ(m.wParam, 0u);
      angles.push_back(m.lParam);
    }
    return angles;
  }

  RecordingOwner owner;
  std::unique_ptr<CAlignmentLineWnd> line;
};

TEST_F(AlignmentLine, ARisingLineTakesItsSizeAndReportsItsAngleOnAClick) {
  line = std::make_unique<CAlignmentLineWnd>(&owner, 10, 50, 110, 10);
  ASSERT_NE(line->m_hWnd, nullptr);
  EXPECT_EQ(line->Direction(), kLineRises);
  EXPECT_EQ(line->Width(), 104);
  EXPECT_EQ(line->Height(), 44);
  EXPECT_EQ(LineRect(), CRect(8, 8, 112, 52));
  EXPECT_EQ(line->GetStart(), CPoint(10, 50));
  EXPECT_EQ(line->GetEnd(), CPoint(110, 10));
  // A click on the left handle that moves nothing still reports the angle.
  Mouse(WM_LBUTTONDOWN, 10, 50);
  Mouse(WM_LBUTTONUP, 10, 50);
  EXPECT_EQ(ReportedAngles(), std::vector<LPARAM>{21801});
}

TEST_F(AlignmentLine, AFallingLineReportsANegativeAngle) {
  line = std::make_unique<CAlignmentLineWnd>(&owner, 10, 10, 110, 50);
  EXPECT_EQ(line->Direction(), kLineFalls);
  EXPECT_EQ(line->GetStart(), CPoint(10, 10));
  EXPECT_EQ(line->GetEnd(), CPoint(110, 50));
  Mouse(WM_LBUTTONDOWN, 110, 50);
  Mouse(WM_LBUTTONUP, 110, 50);
  EXPECT_EQ(ReportedAngles(), std::vector<LPARAM>{-21801});
}

TEST_F(AlignmentLine, DraggingAHandleStopsAtFortyFiveDegrees) {
  line = std::make_unique<CAlignmentLineWnd>(&owner, 10, 50, 110, 10);
  Mouse(WM_LBUTTONDOWN, 110, 10);
  // Pulled far to the left and up: steeper than 45 degrees, the line stays.
  Mouse(WM_MOUSEMOVE, 40, 10);
  EXPECT_EQ(LineRect(), CRect(8, 8, 112, 52));
  EXPECT_DOUBLE_EQ(line->Angle(), kAlignmentAngleLimit);
  // Back within the limit the line follows the handle.
  Mouse(WM_MOUSEMOVE, 150, 20);
  EXPECT_EQ(LineRect(), CRect(8, 18, 152, 52));
  EXPECT_EQ(line->GetEnd(), CPoint(150, 20));
  EXPECT_NEAR(line->GetAngleDegrees(), std::atan2(30.0, 140.0) * 180 / kAlignmentLinePi, 1e-9);
  Mouse(WM_MOUSEMOVE, 40, 10);
  Mouse(WM_LBUTTONUP, 40, 10);
  // The capped angle is reported as the limit: 45 degrees.
  EXPECT_EQ(ReportedAngles(), std::vector<LPARAM>{45000});
}

TEST_F(AlignmentLine, TheHeldEndCrossingTheOtherTurnsTheLine) {
  line = std::make_unique<CAlignmentLineWnd>(&owner, 10, 50, 110, 10);
  Mouse(WM_LBUTTONDOWN, 110, 10);
  Mouse(WM_MOUSEMOVE, 150, 80);  // below the left end: the line now falls
  EXPECT_EQ(line->Direction(), kLineFalls);
  EXPECT_EQ(LineRect(), CRect(8, 8, 152, 82));
  EXPECT_EQ(line->GetStart(), CPoint(10, 10));
  EXPECT_EQ(line->GetEnd(), CPoint(150, 80));
  Mouse(WM_LBUTTONUP, 150, 80);
  EXPECT_EQ(ReportedAngles(), std::vector<LPARAM>{-26565});
}

TEST_F(AlignmentLine, APressOffTheHandlesDragsNothing) {
  line = std::make_unique<CAlignmentLineWnd>(&owner, 10, 50, 110, 10);
  Mouse(WM_LBUTTONDOWN, 60, 30);
  Mouse(WM_MOUSEMOVE, 200, 100);
  EXPECT_EQ(LineRect(), CRect(8, 8, 112, 52));
}

class AlignmentLineInViews : public ViewsFixture {};

TEST_F(AlignmentLineInViews, ALineReadBackAfterAReleaseLandsWhereItWas) {
  PrepareRgbScan(800, 1000);
  views->SetAlignmentLineMaker(AlignmentLineWndMaker());
  ASSERT_EQ(views->CreateAlignmentLineAll(100, 300, 500, 200), 1);
  auto* made = dynamic_cast<const CAlignmentLineWnd*>(Live().AlignmentLine());
  ASSERT_NE(made, nullptr);
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  Live().PaperToPoint(100, 300, &x1, &y1);
  Live().PaperToPoint(500, 200, &x2, &y2);
  EXPECT_EQ(made->GetStart(), CPoint(x1, y1));
  EXPECT_EQ(made->GetEnd(), CPoint(x2, y2));
  // A click on a handle re-makes the line in every view at the same place.
  CPoint handle = made->GetStart();
  CRect rect;
  made->GetWindowRect(&rect);
  Live().ScreenToClient(&rect);
  ::SendMessageA(made->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(handle.x - rect.left, handle.y - rect.top));
  ::SendMessageA(made->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(handle.x - rect.left, handle.y - rect.top));
  PumpPending();
  made = dynamic_cast<const CAlignmentLineWnd*>(Live().AlignmentLine());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetStart(), CPoint(x1, y1));
  EXPECT_EQ(made->GetEnd(), CPoint(x2, y2));
  ASSERT_EQ(owner.Of(kViewAlignmentAngle).size(), 1u);
}
