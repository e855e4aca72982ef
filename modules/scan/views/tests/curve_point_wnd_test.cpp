// The curve points of a dialog: dragging within limits and never nearer than
// 6 pixels to a neighbour's centre, the calls of the callback, and limits kept
// inside the parent.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "curve_point_wnd.h"
#include "views_test_support.h"

using namespace views_test;

namespace {

// One call of the callback. The defaulted comparison lets a test match a whole vector, so the
// number and order of the calls are checked as well as their values.
struct Call {
  int controlId, code, doubleClick;
  bool operator==(const Call&) const = default;
};

// `user` must be the vector of Call given to SetCallback, because it is cast straight back to that
// type.
void Record(void* user, int controlId, int code, int doubleClick) {
  static_cast<std::vector<Call>*>(user)->push_back({controlId, code, doubleClick});
}

}  // namespace

class CurvePoint : public ::testing::Test {
 protected:
  // Only the middle point has neighbours and a callback, and only it is made with a last argument
  // of 1, which the double click test relies on.
  void SetUp() override {
    parent.MoveWindow(CRect(0, 0, 300, 200), FALSE);
    left = std::make_unique<CCurvePointWnd>(&parent, 50, 100, 201, 0);
    middle = std::make_unique<CCurvePointWnd>(&parent, 100, 100, 202, 1);
    right = std::make_unique<CCurvePointWnd>(&parent, 150, 100, 203, 0);
    middle->SetNeighbours(left.get(), right.get());
    middle->SetCallback(&calls, &Record);
  }
  // Drags the middle point to a point in the parent's coordinates.
  void DragMiddleTo(int x, int y) {
    // Mouse positions are relative to the point's own window, so the target becomes an offset from
    // the centre: from 100, 100 to 120, 80 the move is sent at 23, -17.
    const CPoint center = middle->GetCenter();
    middle->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    middle->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(3 + x - center.x, 3 + y - center.y));
    middle->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  }

  RecordingOwner parent;
  std::unique_ptr<CCurvePointWnd> left, middle, right;
  std::vector<Call> calls;
};

TEST_F(CurvePoint, IsMadeHiddenAroundItsCentre) {
  EXPECT_FALSE(middle->GetStyle() & WS_VISIBLE);
  EXPECT_EQ(middle->GetCenter(), CPoint(100, 100));
  EXPECT_EQ(middle->GetDlgCtrlID(), 202);
  middle->ShowPoint(1);
  EXPECT_TRUE(middle->GetStyle() & WS_VISIBLE);  // the parent itself is hidden
}

TEST_F(CurvePoint, ADragFollowsTheMouseAndReportsMovingThenReleased) {
  DragMiddleTo(120, 80);
  EXPECT_EQ(middle->GetCenter(), CPoint(120, 80));
  EXPECT_EQ(calls, (std::vector<Call>{{202, kCurvePointMoving, 0}, {202, kCurvePointReleased, 0}}));
}

TEST_F(CurvePoint, IsHeldSixPixelsFromItsNeighbours) {
  // The neighbours' centres are at 50 and 150, so the middle may go from 56 to 144: 53 is pushed
  // back to 56, while 60 is left alone.
  struct Case {
    int toX;
    int expectedX;
  } cases[] = {{20, 56}, {53, 56}, {190, 144}, {147, 144}, {60, 60}};
  for (const Case& c : cases) {
    middle->MovePoint(100, 100);
    DragMiddleTo(c.toX, 100);
    EXPECT_EQ(middle->GetCenter().x, c.expectedX) << "dragged to " << c.toX;
  }
}

TEST_F(CurvePoint, StaysWithinItsLimitsWhichStayWithinTheParent) {
  middle->SetLimits(-20, 30, 500, 120);
  EXPECT_EQ(middle->Limits(), CRect(0, 30, 300, 120));
  // At x = 110 neither neighbour interferes, so only the limits hold y.
  DragMiddleTo(110, 10);
  EXPECT_EQ(middle->GetCenter(), CPoint(110, 30));
  DragMiddleTo(110, 190);
  EXPECT_EQ(middle->GetCenter(), CPoint(110, 120));
}

TEST_F(CurvePoint, ADoubleClickIsReportedOnlyWhenEnabled) {
  middle->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(3, 3));
  // The left point shares the vector but was made with 0, so its double click must add nothing.
  left->SetCallback(&calls, &Record);
  left->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(3, 3));
  EXPECT_EQ(calls, (std::vector<Call>{{202, kCurvePointReleased, 1}}));
  // Without a callback nothing is called; the previous one is handed back.
  EXPECT_EQ(middle->SetCallback(nullptr, nullptr), &Record);
  middle->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(3, 3));
  EXPECT_EQ(calls.size(), 1u);
}
