// The thread's routing frame (what AfxGetMainWnd and a window without a
// frame above it find) and the wait cursor.
#include <gtest/gtest.h>

#include <thread>

#include "afx_test_support.h"
#include "pf/afxframe.h"

namespace {

// Checks two things that are set for a scope and put back afterwards. A routing frame is pushed by
// a scope object; while it is set, both the main window lookup and the parent lookup of a
// frameless popup return it, and leaving the scope restores the one before. The fixture's two
// frames and the popup are members, destroyed in TearDown. The wait cursor tests need no window
// and compare the current cursor with the stock ones after each step.
class RoutingFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(frame.Create(nullptr, "routing", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 150)));
    ASSERT_TRUE(other.Create(nullptr, "other", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 150)));
    ASSERT_TRUE(popup.CreateEx(0, nullptr, "popup", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
  }
  void TearDown() override {
    popup.DestroyWindow();
    if (other.m_hWnd) other.DestroyWindow();
    if (frame.m_hWnd) frame.DestroyWindow();
  }
  // Frames delete themselves when their window goes; these are kept.
  struct KeptFrame : CFrameWnd {
    void PostNcDestroy() override {}
  };
  KeptFrame frame;
  KeptFrame other;
  CWnd popup;
};

TEST_F(RoutingFrame, IsFoundWhileSetAndThePreviousComesBackAfterEachScope) {
  // Earlier tests decide what this is, so the value is kept and compared with later instead of
  // expecting null.
  CWnd* mainBefore = AfxGetMainWnd();
  EXPECT_EQ(PfAfxGetRoutingFrame(), nullptr);
  EXPECT_EQ(popup.GetParentFrame(), nullptr);
  {
    CPushRoutingFrame outer(&frame);
    EXPECT_EQ(AfxGetMainWnd(), &frame);
    EXPECT_EQ(popup.GetParentFrame(), &frame);
    // A frame does not take the routing frame for a parent of its own.
    EXPECT_EQ(other.GetParentFrame(), nullptr);
    EXPECT_EQ(other.GetTopLevelFrame(), &other);
    {
      // Cleared around a library's modal dialog, then back.
      CPushRoutingFrame cleared(nullptr);
      // A pushed null hides the outer frame instead of falling through to it, so both lookups
      // behave as if nothing were pushed.
      EXPECT_EQ(PfAfxGetRoutingFrame(), nullptr);
      EXPECT_EQ(AfxGetMainWnd(), mainBefore);
      EXPECT_EQ(popup.GetParentFrame(), nullptr);
    }
    EXPECT_EQ(PfAfxGetRoutingFrame(), &frame);
  }
  EXPECT_EQ(PfAfxGetRoutingFrame(), nullptr);
  EXPECT_EQ(AfxGetMainWnd(), mainBefore);
}

TEST_F(RoutingFrame, BelongsToItsThreadAlone) {
  CPushRoutingFrame pushed(&frame);
  // Starts as the pushed frame, so the null found at the end can only have come from the other
  // thread. The join makes the write complete before it is read.
  CFrameWnd* seen = &frame;
  std::thread([&seen] { seen = PfAfxGetRoutingFrame(); }).join();
  EXPECT_EQ(seen, nullptr);
}

TEST(WaitCursor, ShowsTheWaitCursorAndPutsThePreviousBackWhenItGoes) {
  const HCURSOR arrow = ::LoadCursorA(nullptr, IDC_ARROW);
  const HCURSOR wait = ::LoadCursorA(nullptr, IDC_WAIT);
  const HCURSOR cross = ::LoadCursorA(nullptr, IDC_CROSS);
  ::SetCursor(arrow);
  {
    CWaitCursor outer;
    EXPECT_EQ(::GetCursor(), wait);
    {
      CWaitCursor inner;
      EXPECT_EQ(::GetCursor(), wait);
    }
    EXPECT_EQ(::GetCursor(), wait);
    ::SetCursor(cross);
    // Something else changed the cursor while the wait was still on; Restore shows the wait cursor
    // again without starting another level.
    outer.Restore();
    EXPECT_EQ(::GetCursor(), wait);
  }
  // The arrow was current when the outer object was made. The cross set in between is not what
  // comes back.
  EXPECT_EQ(::GetCursor(), arrow);
}

// The count goes 2, 1, 0: the wait cursor stays after the first end and the cross returns at the
// second. The third end finds no wait to finish and must not disturb the cursor.
TEST(WaitCursor, ACommandTargetsCallsNestAndAnExtraEndChangesNothing) {
  const HCURSOR cross = ::LoadCursorA(nullptr, IDC_CROSS);
  ::SetCursor(cross);
  CCmdTarget target;
  target.BeginWaitCursor();
  target.BeginWaitCursor();
  target.EndWaitCursor();
  EXPECT_EQ(::GetCursor(), ::LoadCursorA(nullptr, IDC_WAIT));
  target.EndWaitCursor();
  EXPECT_EQ(::GetCursor(), cross);
  target.EndWaitCursor();
  EXPECT_EQ(::GetCursor(), cross);
}

}  // namespace
