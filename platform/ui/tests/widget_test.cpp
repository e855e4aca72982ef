// Widgets: a window of another thread is shown and changed by the
// user-interface thread, and its input goes to its own thread.
#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWidget>

#include "bounded_wait.h"
#include "ui_test_support.h"

namespace {

// Checks how windows and the Qt widgets that show them stay in step, in both directions. Window
// calls change the window, PfProcessGuiEvents brings the widgets up to date on the main thread,
// and input to a widget comes back as messages for the window's own thread. The scroll bar tests
// trigger the Qt bar and read the resulting codes from the Recorder. These tests do not use the
// WindowTest fixture, so they destroy their windows themselves and clear the log before counting
// messages.
TEST(Widgets, AnotherThreadsWindowIsShownByTheUserInterfaceThreadAndGetsItsOwnInput) {
  Event created, moved, clicked;
  std::atomic<HWND> window{nullptr};
  std::atomic<DWORD> clickThread{0};
  std::atomic<DWORD> workerThread{0};
  HANDLE thread = StartThread([&] {
    HWND w = MakeWindow(nullptr, 10, 10, 40, 30);
    // The handler runs on the thread that dispatches the message, so the id it stores tells where
    // the click was handled. It refers to locals of the test and is therefore removed before the
    // thread ends.
    Recorder::Get().SetHandler(w, [&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
      if (m == WM_LBUTTONDOWN) {
        clickThread = GetCurrentThreadId();
        clicked.Set();
      }
      return false;
    });
    workerThread = GetCurrentThreadId();
    window = w;
    // Set only after both ids are stored, because the main thread reads them once this wait is
    // over.
    created.Set();
    suite_test::QuitWatchdog watchdog("the main thread's WM_QUIT to the window's thread");
    MSG msg;
    // GetMessageA gives 0 for WM_QUIT and -1 for an error, and the comparison ends the loop on
    // both.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
      if (msg.message == WM_APP) {
        MoveWindow(w, 50, 60, 70, 40, TRUE);
        moved.Set();
      }
      DispatchMessageA(&msg);
    }
    Recorder::Get().RemoveHandler(w);
    DestroyWindow(w);
    return 0u;
  });
  ASSERT_TRUE(created.Wait()) << "the other thread's window";
  const HWND w = window;
  PfProcessGuiEvents();
  QWidget* widget = PfWindowWidget(w);
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->geometry(), QRect(10, 10, 40, 30));
  EXPECT_TRUE(widget->isVisible());
  EXPECT_EQ(PfWidgetWindow(widget), w);

  PostMessageA(w, WM_APP, 0, 0);
  ASSERT_TRUE(moved.Wait()) << "the other thread's move";
  EXPECT_EQ(widget->geometry(), QRect(10, 10, 40, 30)) << "the widget follows when this thread looks";
  PfProcessGuiEvents();
  EXPECT_EQ(widget->geometry(), QRect(50, 60, 70, 40));

  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(widget->mapToGlobal(QPoint(5, 5))),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
  // The press is handled by the widget on this thread, but its message is handled on the other
  // one, so clickThread may be read only after this wait.
  ASSERT_TRUE(clicked.Wait()) << "the click on the other thread's window";
  EXPECT_EQ(clickThread.load(), workerThread.load());

  PostThreadMessageA(workerThread, WM_QUIT, 0, 0);
  ASSERT_TRUE(suite_test::WaitForHandle("the window's thread to end after WM_QUIT", thread));
  JoinThread(thread);
  // The window was destroyed on its own thread; its widget is checked only after this thread has
  // processed its events.
  PfProcessGuiEvents();
  EXPECT_EQ(PfWindowWidget(w), nullptr);
}

TEST(Widgets, AnAttachedWidgetFollowsTheWindowAndGoesWithIt) {
  HWND parent = MakeWindow(nullptr, 0, 0, 100, 100);
  HWND child = MakeWindow(parent, 5, 6, 30, 20);
  PfProcessGuiEvents();
  // QPointer becomes null when its widget is deleted, which is how the last check sees that the
  // window took the attached widget with it. The test itself never deletes it.
  QPointer<QWidget> own = new QWidget;
  PfAttachWidget(child, own);
  EXPECT_EQ(PfWindowWidget(child), own.data());
  EXPECT_EQ(own->parentWidget(), PfWindowWidget(parent));
  EXPECT_EQ(own->geometry(), QRect(5, 6, 30, 20));
  MoveWindow(child, 7, 8, 31, 21, TRUE);
  // No PfProcessGuiEvents is needed in between: the window belongs to this thread, and its changes
  // reach the attached widget at once.
  EXPECT_EQ(own->geometry(), QRect(7, 8, 31, 21));
  EnableWindow(child, FALSE);
  EXPECT_FALSE(own->isEnabled());
  ShowWindow(child, SW_HIDE);
  EXPECT_TRUE(own->isHidden());
  DestroyWindow(parent);
  PfProcessGuiEvents();
  EXPECT_TRUE(own.isNull());
}

TEST(Widgets, WindowScrollBarsAreShownAndPostScrollMessages) {
  HWND w = MakeWindow(nullptr, 0, 0, 100, 80);
  // Range 0 to 99, page 20, position 10. The highest position is 99 - 20 + 1 = 80, so 10 is kept
  // as given.
  SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 20, 10, 0};
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  PfProcessGuiEvents();
  Drain();
  QScrollBar* bar = nullptr;
  for (QScrollBar* candidate : PfWindowWidget(w)->findChildren<QScrollBar*>()) {
    if (candidate->orientation() == Qt::Vertical) bar = candidate;
  }
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());
  // The bar takes the right edge of the 100 by 80 client at full height: a system width of 17
  // would put it at x = 83.
  EXPECT_EQ(bar->geometry(), QRect(100 - GetSystemMetrics(SM_CXVSCROLL), 0, GetSystemMetrics(SM_CXVSCROLL), 80));
  EXPECT_EQ(bar->value(), 10);
  Recorder::Get().Clear();
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  // The step only posts its messages; the recorder sees them when they are dispatched here.
  Drain();
  auto scrolls = Recorder::Get().Only({WM_VSCROLL});
  ASSERT_EQ(scrolls.size(), 2u);
  EXPECT_EQ(LOWORD(scrolls[0].wParam), SB_LINEDOWN);
  EXPECT_EQ(LOWORD(scrolls[1].wParam), SB_ENDSCROLL);
  // The recorder window does not answer WM_VSCROLL with a new position, so the thumb has to be
  // where it was before the step.
  EXPECT_EQ(bar->sliderPosition(), 10) << "the window moves the thumb itself";
  ShowScrollBar(w, SB_VERT, FALSE);
  PfProcessGuiEvents();
  EXPECT_FALSE(bar->isVisible()) << "hidden with ShowScrollBar";
  ShowScrollBar(w, SB_VERT, TRUE);
  PfProcessGuiEvents();
  EXPECT_TRUE(bar->isVisible());
  DestroyWindow(w);
  PfProcessGuiEvents();
}

// The Qt bar of a window's scroll bar.
QScrollBar* BarOf(HWND w, Qt::Orientation orientation) {
  for (QScrollBar* candidate : PfWindowWidget(w)->findChildren<QScrollBar*>()) {
    if (candidate->orientation() == orientation) return candidate;
  }
  return nullptr;
}

// The scroll codes a step of the Qt bar posts (SB_ENDSCROLL left out).
std::vector<int> CodesOf(QScrollBar* bar, QAbstractSlider::SliderAction action) {
  // Older messages are dispatched before the log is cleared, so that a scroll still waiting in the
  // queue is not counted for this step. An action that posts nothing gives an empty list.
  Drain();
  Recorder::Get().Clear();
  bar->triggerAction(action);
  Drain();
  std::vector<int> codes;
  for (const auto& seen : Recorder::Get().Only({WM_VSCROLL, WM_HSCROLL})) {
    if (LOWORD(seen.wParam) != SB_ENDSCROLL) codes.push_back(LOWORD(seen.wParam));
  }
  return codes;
}

TEST(Widgets, EnableScrollBarDisablesArrowsUntilEnabledAgain) {
  HWND w = MakeWindow(nullptr, 0, 0, 100, 80);
  SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 20, 10, 0};
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  SetScrollInfo(w, SB_HORZ, &si, TRUE);
  PfProcessGuiEvents();
  QScrollBar* vertical = BarOf(w, Qt::Vertical);
  QScrollBar* horizontal = BarOf(w, Qt::Horizontal);
  ASSERT_TRUE(vertical && horizontal);
  const std::vector<int> none;
  const std::vector<int> up{SB_LINEUP};
  const std::vector<int> down{SB_LINEDOWN};

  EXPECT_TRUE(EnableScrollBar(w, SB_BOTH, ESB_DISABLE_BOTH));
  // The result tells whether anything changed, so repeating the same state gives FALSE.
  EXPECT_FALSE(EnableScrollBar(w, SB_VERT, ESB_DISABLE_BOTH)) << "already so";
  PfProcessGuiEvents();
  EXPECT_FALSE(vertical->isEnabled());
  EXPECT_FALSE(horizontal->isEnabled());
  EXPECT_TRUE(vertical->isVisible()) << "a disabled bar stays shown";
  si.nPos = 30;
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  PfProcessGuiEvents();
  EXPECT_FALSE(vertical->isEnabled()) << "a new range does not enable the bar again";

  // The flag is the whole new state and is not added to the old one: after both arrows were
  // disabled, this enables the up arrow again, as the SB_LINEUP check below shows.
  EXPECT_TRUE(EnableScrollBar(w, SB_VERT, ESB_DISABLE_DOWN));
  PfProcessGuiEvents();
  EXPECT_TRUE(vertical->isEnabled());
  EXPECT_FALSE(horizontal->isEnabled()) << "only the bar named";
  EXPECT_EQ(CodesOf(vertical, QAbstractSlider::SliderSingleStepAdd), none) << "the down arrow is disabled";
  // Paging goes the same way as the disabled arrow and is refused with it.
  EXPECT_EQ(CodesOf(vertical, QAbstractSlider::SliderPageStepAdd), none);
  EXPECT_EQ(vertical->sliderPosition(), 30) << "the thumb stays";
  EXPECT_EQ(CodesOf(vertical, QAbstractSlider::SliderSingleStepSub), up);

  EXPECT_TRUE(EnableScrollBar(w, SB_BOTH, ESB_ENABLE_BOTH));
  PfProcessGuiEvents();
  EXPECT_TRUE(horizontal->isEnabled());
  // The same step that gave no code above posts SB_LINEDOWN again.
  EXPECT_EQ(CodesOf(vertical, QAbstractSlider::SliderSingleStepAdd), down);
  EXPECT_FALSE(EnableScrollBar(w, 7, ESB_ENABLE_BOTH)) << "no such bar";
  DestroyWindow(w);
  PfProcessGuiEvents();
  EXPECT_FALSE(EnableScrollBar(w, SB_VERT, ESB_DISABLE_BOTH)) << "no window";
}

}  // namespace
