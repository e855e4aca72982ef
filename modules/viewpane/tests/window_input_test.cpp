// The viewer's window on the test clock: the drawing worker and the delayed
// wait cursor, the mouse capture across buttons, and keyboard navigation
// with its repeat ladder.
#include <atomic>
#include <cmath>
#include <thread>

#include "bounded_wait.h"
#include "draw_worker.h"
#include "pf/clock.h"
#include "pf/kernel.h"
#include "viewer_test_support.h"

using namespace viewer_test;

namespace {

// Drives the manual clock from a helper thread once `waits` timed waits are
// pending, while the test thread is blocked in the call under test.
class ClockDriver {
 public:
  // The thread starts while the members are being built, so m_ready has to stay declared before
  // m_thread: the lambda writes it. Advance runs whatever WaitUntil returned.
  ClockDriver(PfManualClock& clock, std::size_t waits, ULONGLONG advance)
      : m_thread([&clock, waits, advance, this] {
          m_ready = suite_test::WaitUntil("the timed waits to begin", [&] { return clock.PendingWaits() >= waits; });
          clock.Advance(advance);
        }) {}
  // The join keeps the clock and this object alive until the helper has finished with both.
  ~ClockDriver() { m_thread.join(); }
  bool Ready() const { return m_ready; }

 private:
  std::atomic<bool> m_ready{false};
  std::thread m_thread;
};

TEST(DrawWorker, AsksForTheWaitCursorOnlyAfterHalfASecond) {
  PfManualClock clock;
  // 400 ms of work: both the worker's sleep and the patience wait pending.
  bool slow = false;
  {
    // Waits for both timed waits, because a wait that began after the advance would count its time
    // from the later clock. The 400 ms end the sleep but leave the patience wait 100 ms short.
    ClockDriver driver(clock, 2, 400);
    ASSERT_TRUE(draw_worker::RunAndWait([] { ::Sleep(400); }, [&] { slow = true; }));
  }
  EXPECT_FALSE(slow) << "work that ends within 500 ms is never slow";

  // Work that waits for its release: the patience runs out at 500 ms.
  HANDLE release = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  int slowCalls = 0;
  {
    // Only the patience wait is timed here, since the work waits without limit; hence one pending
    // wait.
    ClockDriver driver(clock, 1, 500);
    ASSERT_TRUE(draw_worker::RunAndWait([release] { ::WaitForSingleObject(release, INFINITE); },
                                        [&] {
                                          // This callback is the only thing that sets the event,
                                          // so the work can end only after it was called.
                                          ++slowCalls;
                                          ::SetEvent(release);
                                        }));
    // Read before the join: the call returned only because the clock had advanced, and the helper
    // stores m_ready before it advances.
    EXPECT_TRUE(driver.Ready());
  }
  EXPECT_EQ(slowCalls, 1) << "asked once, then waited to the end";
  ::CloseHandle(release);
}

TEST(DrawWorker, WantsTheWaitCursorBelowThirtyPercentOrWithoutProgress) {
  struct Case {
    bool known;
    int total, done;
    bool wanted;
  } const kCases[] = {
      {false, 0, 0, true},    {true, 100, 10, true}, {true, 100, 29, true},  {true, 100, 30, false},
      {true, 1000, 299, true}, {true, 3, 1, false},  {true, 0, 0, false},    {true, 40000, 39999, false},
  };
  // The limit itself is not wanted: 29 of 100 and 299 of 1000 (29.9 %) ask for the cursor, 30 of
  // 100 does not. Unknown progress asks for it, a known total of 0 does not.
  for (const Case& c : kCases)
    EXPECT_EQ(draw_worker::WaitCursorWanted(c.known, c.total, c.done), c.wanted)
        << c.known << " " << c.done << "/" << c.total;
}

// A viewer showing a large grey image at 1:1 on the manual clock.
class WindowInput : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    ::ShowWindow(host->frame.m_hWnd, SW_SHOW);
    ::SetActiveWindow(host->frame.m_hWnd);
    ::SetFocus(window);
    ASSERT_TRUE(Load(new MemoryImage(4000, 2000, 256)));
    // The image is 4000 pixels wide and the client area 200, so centring puts its left edge at
    // (200 - 4000) / 2 = -1900.
    ASSERT_TRUE(viewer->ScaleClear());
    // Centred: room to scroll a long way in every direction.
    ASSERT_DOUBLE_EQ(Left(), -1900.0);
  }
  double Left() {
    double left = 0, top = 0, right = 0, bottom = 0;
    OCHANDLE engine = viewer->GetHandle();
    ocMethodAs<OcViewGetExtentFn>(engine, "mGetExtent")(engine, &left, &top, &right, &bottom);
    return left;
  }
  double Top() {
    double left = 0, top = 0, right = 0, bottom = 0;
    OCHANDLE engine = viewer->GetHandle();
    ocMethodAs<OcViewGetExtentFn>(engine, "mGetExtent")(engine, &left, &top, &right, &bottom);
    return top;
  }
  // The key goes through the system's input, so the window needs the focus from SetUp, and a key
  // stays down until the test releases it.
  void Key(BYTE key, bool down) {
    ::keybd_event(key, 0, down ? 0 : KEYEVENTF_KEYUP, 0);
    PumpPending();
  }
  void Advance(ULONGLONG ms) {
    clock.Advance(ms);
    PumpPending();
  }
  // The view's moves to the left since the last call, in whole pixels
  // (the engine's arithmetic leaves traces of rounding).
  double Moved() {
    // m_last starts at 0, so a test sets it to Left() first; otherwise the first call would report
    // 1900. Scrolling right lowers Left(), which makes the result positive.
    const double now = Left();
    const double moved = m_last - now;
    m_last = now;
    return std::round(moved * 1000.0) / 1000.0;
  }

  PfManualClock clock{1000};
  double m_last = 0;
};

TEST_F(WindowInput, ReleasingOneButtonWhileAnotherIsDownKeepsTheCapture) {
  struct Case {
    UINT down, up;
    WPARAM stillDown;
  } const kCases[] = {
      {WM_LBUTTONDOWN, WM_LBUTTONUP, MK_RBUTTON},
      {WM_LBUTTONDOWN, WM_LBUTTONUP, MK_MBUTTON},
      {WM_MBUTTONDOWN, WM_MBUTTONUP, MK_LBUTTON},
      {WM_MBUTTONDOWN, WM_MBUTTONUP, MK_RBUTTON},
  };
  // The flags in wParam tell which buttons are still down, so the first release keeps the capture
  // and the second, with 0, ends it. Each case thus begins without a capture.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.down);
    ::SendMessageA(window, c.down, 0, MAKELPARAM(20, 20));
    ASSERT_EQ(::GetCapture(), window);
    ::SendMessageA(window, c.up, c.stillDown, MAKELPARAM(20, 20));
    EXPECT_EQ(::GetCapture(), window) << "another button is still down";
    ::SendMessageA(window, c.up, 0, MAKELPARAM(20, 20));
    EXPECT_EQ(::GetCapture(), nullptr) << "the last button released";
  }
}

TEST_F(WindowInput, SwitchedOffScrollBarsGoAtTheNextResizeAndStayAwayWhileZooming) {
  RECT frame{};
  ::GetWindowRect(window, &frame);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  const int barWidth = ::GetSystemMetrics(SM_CXVSCROLL), barHeight = ::GetSystemMetrics(SM_CYHSCROLL);
  EXPECT_TRUE(viewer->EnableAutoScroll(0));
  EXPECT_EQ(viewer->ClientSize().cx, 200) << "the bars follow at the next resize";
  ::MoveWindow(window, 0, 0, width + 10, height + 10, TRUE);
  // The client area gains the 10 pixels of the resize and the width of the bar that went: 200 + 10
  // + barWidth.
  EXPECT_EQ(viewer->ClientSize().cx, 210 + barWidth);
  EXPECT_EQ(viewer->ClientSize().cy, 110 + barHeight);
  ASSERT_TRUE(viewer->ScaleMinus());
  viewer->ScrollByPercent(10, 10);
  EXPECT_EQ(viewer->ClientSize().cx, 210 + barWidth) << "a view with room to scroll keeps them hidden";
  EXPECT_TRUE(viewer->EnableAutoScroll(1));
  ::MoveWindow(window, 0, 0, width, height, TRUE);
  EXPECT_EQ(viewer->ClientSize().cx, 200);
  EXPECT_EQ(viewer->ClientSize().cy, 100);
}

TEST_F(WindowInput, AHeldArrowStepsAtOnceThenAfterTheKeyboardDelayThenEveryTwentyMs) {
  int delay = 0;
  ::SystemParametersInfoA(SPI_GETKEYBOARDDELAY, 0, &delay, 0);
  // The system setting runs from 0 to 3, so the pause is 150 ms to 750 ms; a setting of 1 gives
  // 350.
  const ULONGLONG pause = 150 + 200 * static_cast<ULONGLONG>(delay);
  m_last = Left();
  Key(VK_RIGHT, true);
  EXPECT_DOUBLE_EQ(Moved(), 10.0) << "5 % of 200 pixels at once";
  Advance(pause - 1);
  EXPECT_DOUBLE_EQ(Moved(), 0.0) << "the keyboard delay";
  Advance(1);
  EXPECT_DOUBLE_EQ(Moved(), 10.0);
  for (int i = 0; i < 3; ++i) {
    Advance(19);
    EXPECT_DOUBLE_EQ(Moved(), 0.0);
    Advance(1);
    EXPECT_DOUBLE_EQ(Moved(), 10.0) << "every 20 ms";
  }
  Key(VK_RIGHT, false);
  // A timer still running would make about 50 steps in this time.
  Advance(1000);
  EXPECT_DOUBLE_EQ(Moved(), 0.0) << "released: the timer is gone";
  EXPECT_EQ(viewer->KeyRepeatCounter(), 1000);
}

TEST_F(WindowInput, CtrlMakesArrowStepsOnePercentAndPageDownAWindowAlongX) {
  m_last = Left();
  Key(VK_CONTROL, true);
  Key(VK_RIGHT, true);
  EXPECT_DOUBLE_EQ(Moved(), 2.0) << "1 % of 200 pixels";
  Key(VK_RIGHT, false);
  const double top = Top();
  // With Ctrl the page goes along x by the full 200 pixels and the top edge stays; without it,
  // further down, the step is the height of 100.
  Key(VK_NEXT, true);
  EXPECT_DOUBLE_EQ(Moved(), 200.0) << "Ctrl+Page Down: (100, 0)";
  EXPECT_DOUBLE_EQ(Top(), top);
  Key(VK_NEXT, false);
  Key(VK_CONTROL, false);
  Key(VK_NEXT, true);
  EXPECT_DOUBLE_EQ(Moved(), 0.0);
  EXPECT_DOUBLE_EQ(top - Top(), 100.0) << "Page Down alone: one window height";
  Key(VK_NEXT, false);
}

TEST_F(WindowInput, ReleasingCtrlWithTheRightArrowHeldKeepsNavigating) {
  m_last = Left();
  Key(VK_RIGHT, true);
  EXPECT_DOUBLE_EQ(Moved(), 10.0);
  Key(VK_CONTROL, true);
  // Longer than the longest keyboard delay of 750 ms, so the repeat is running at its 20 ms pace
  // whatever the system setting.
  Advance(1000);
  Advance(20);
  // Drops the steps made so far, whose number depends on the keyboard delay, so that the next
  // reading holds a single step.
  Moved();
  Advance(20);
  EXPECT_DOUBLE_EQ(Moved(), 2.0) << "with Ctrl: 1 %";
  // This key-up belongs to Ctrl and must not stop the arrow's repeat; the next step is back to 5 %
  // of 200, which is 10.
  Key(VK_CONTROL, false);
  Advance(20);
  EXPECT_DOUBLE_EQ(Moved(), 10.0) << "Ctrl released, the arrow still held: on at 5 %";
  Advance(20);
  EXPECT_DOUBLE_EQ(Moved(), 10.0);
  Key(VK_RIGHT, false);
}

}  // namespace
