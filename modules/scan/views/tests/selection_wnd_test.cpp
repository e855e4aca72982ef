// The selection window: a rubber band spanned over a target and clamped to
// its client area, a beep for a press off every target, and Esc cancelling
// every live selection window.
#include <gtest/gtest.h>

#include <memory>

#include "pf/debug_output.h"
#include "scan_view_messages.h"
#include "selection_wnd.h"
#include "views_test_support.h"

using namespace views_test;

class Selection : public ::testing::Test {
 protected:
  // A visible control-like window of 400 x 300 at 50, 60 of the screen with
  // two targets: 20,20 (150 x 100) and 200,20 (150 x 100).
  void SetUp() override {
    PfTakeBeeps();
    control.CreateEx(0, AfxRegisterWndClass(0), "Control", WS_POPUP | WS_VISIBLE, 50, 60, 400, 300, nullptr,
                     nullptr);
    const LPCSTR cls = AfxRegisterWndClass(0);
    first.CreateEx(0, cls, "First", WS_CHILD | WS_VISIBLE, 20, 20, 150, 100, control.m_hWnd, nullptr);
    second.CreateEx(0, cls, "Second", WS_CHILD | WS_VISIBLE, 200, 20, 150, 100, control.m_hWnd, nullptr);
  }
  void TearDown() override {
    PumpPending();
    ::ReleaseCapture();
  }
  std::unique_ptr<CSelectionWnd> Started(UINT cancelMessage = kSelectionCancelled) {
    auto selection = std::make_unique<CSelectionWnd>(&control);
    EXPECT_EQ(selection->AddTarget(&first), 1);
    EXPECT_EQ(selection->AddTarget(&second), 1);
    selection->SetNotify(&owner, kSelectionDone, cancelMessage);
    EXPECT_EQ(selection->Start(nullptr), 1);
    return selection;
  }
  // Sends a mouse message to the selection window at a point of `control`.
  static void Mouse(CSelectionWnd& selection, UINT message, UINT flags, int x, int y) {
    CRect rect;
    selection.GetWindowRect(&rect);
    CPoint screen(x, y);
    ::ClientToScreen(control_hwnd, &screen);
    selection.SendMessage(message, flags, MAKELPARAM(screen.x - rect.left, screen.y - rect.top));
  }

  inline static HWND control_hwnd = nullptr;
  CWnd control, first, second;
  RecordingOwner owner;
};

TEST_F(Selection, ARubberBandStopsAtTheTargetsEdges) {
  control_hwnd = control.m_hWnd;
  auto selection = Started();
  selection->SetMoveReport(1, &owner, WM_USER + 30);
  EXPECT_EQ(::GetCapture(), selection->m_hWnd);
  Mouse(*selection, WM_LBUTTONDOWN, MK_LBUTTON, 220, 40);  // 20, 20 in the second target
  EXPECT_EQ(selection->IsDragging(), 1);
  EXPECT_EQ(selection->GetParent()->m_hWnd, second.m_hWnd);
  Mouse(*selection, WM_MOUSEMOVE, MK_LBUTTON, 300, 90);
  // Past the target's right and bottom edges the band stops at them.
  Mouse(*selection, WM_MOUSEMOVE, MK_LBUTTON, 390, 200);
  Mouse(*selection, WM_LBUTTONUP, 0, 390, 200);
  CRect rect;
  CWnd* target = nullptr;
  ASSERT_EQ(selection->GetSelection(&rect, &target), 1);
  EXPECT_EQ(target, &second);
  EXPECT_EQ(rect, CRect(20, 20, 150, 100));
  EXPECT_NE(::GetCapture(), selection->m_hWnd);
  PumpPending();
  EXPECT_EQ(owner.Of(kSelectionDone).size(), 1u);
  const auto reports = owner.Of(WM_USER + 30);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].wParam, static_cast<WPARAM>(MK_LBUTTON));
  EXPECT_EQ(reports[0].lParam, MAKELPARAM(50 + 300, 60 + 90));
  EXPECT_EQ(reports[1].lParam, MAKELPARAM(50 + 390, 60 + 200));
}

TEST_F(Selection, APressOffEveryTargetBeepsAndKeepsTheMouse) {
  control_hwnd = control.m_hWnd;
  auto selection = Started();
  CRect rect;
  CWnd* target = &first;
  EXPECT_EQ(selection->GetSelection(&rect, &target), 0);
  EXPECT_EQ(target, nullptr);
  Mouse(*selection, WM_LBUTTONDOWN, MK_LBUTTON, 190, 200);
  EXPECT_EQ(PfTakeBeeps().size(), 1u);
  EXPECT_EQ(selection->IsDragging(), 0);
  EXPECT_FALSE(selection->GetStyle() & WS_VISIBLE);
  EXPECT_EQ(::GetCapture(), selection->m_hWnd);
  // A later press over a target starts the band.
  Mouse(*selection, WM_LBUTTONDOWN, MK_LBUTTON, 30, 30);
  EXPECT_EQ(selection->IsDragging(), 1);
  EXPECT_TRUE(PfTakeBeeps().empty());
}

TEST_F(Selection, EscCancelsEveryLiveSelectionAndIsSwallowed) {
  control_hwnd = control.m_hWnd;
  RecordingOwner focus;
  auto one = Started(kSelectionCancelled);
  auto two = Started(kSelectionCancelled + 100);
  EXPECT_EQ(CSelectionWnd::LiveCount(), 2);
  ::SetFocus(first.m_hWnd);
  PfPostInputMessage(first.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
  PfPostInputMessage(first.m_hWnd, WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0000001u));
  PumpPending();
  EXPECT_EQ(owner.Of(kSelectionCancelled).size(), 1u);
  EXPECT_EQ(owner.Of(kSelectionCancelled + 100).size(), 1u);
  EXPECT_EQ(::GetCapture(), nullptr);
  two.reset();
  EXPECT_EQ(CSelectionWnd::LiveCount(), 1);
}

TEST_F(Selection, TakesAtMostThreeTargets) {
  CSelectionWnd selection(&control);
  for (int i = 0; i < kSelectionMaxTargets; ++i) EXPECT_EQ(selection.AddTarget(&first), 1);
  EXPECT_EQ(selection.AddTarget(&second), 0);
}
