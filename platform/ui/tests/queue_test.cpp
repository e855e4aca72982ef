// The message queue: retrieval order, timers, cross-thread sends, waits that
// include the queue, and modal loops.
#include <atomic>

#include "bounded_wait.h"
#include "ui_test_support.h"

namespace {

// Checks the queue from outside: each test posts, sends, paints or sets timers, then compares the
// messages it takes back, or what handlers set in Recorder saw, with the expected order. Tests
// that depend on time put a PfManualClock in place first, so that timers and timed waits move only
// with Advance. Windows are made and the queue drained before the messages under test go in, which
// keeps those of window creation out of the results. Helper threads line up with the main thread
// through events and atomics, and their handles are waited for, with a bound, before JoinThread.
class Queue : public WindowTest {
 protected:
  HWND Window(HWND parent = nullptr) { return Keep(MakeWindow(parent)); }
};

// Reduces messages to their numbers so that one comparison covers the whole sequence, including
// anything unexpected; window and parameters are left out of it.
std::vector<UINT> MessageNumbers(const std::vector<MSG>& messages) {
  std::vector<UINT> out;
  for (const MSG& m : messages) out.push_back(m.message);
  return out;
}

TEST_F(Queue, PostedMessagesKeepTheirOrderPerSendingThread) {
  HWND w = Window();
  Drain();
  Event go;
  auto poster = [&](UINT base) {
    // The base is copied because the poster's parameter is gone once poster returns, while the
    // thread may still be starting. The rest is taken by reference and outlives the threads, which
    // are joined below.
    return StartThread([&, base] {
      EXPECT_TRUE(go.Wait()) << "the go signal";
      for (UINT i = 0; i < 200; ++i) PostMessageA(w, WM_USER + base + i, 0, 0);
      return 0u;
    });
  };
  HANDLE a = poster(0);
  HANDLE b = poster(1000);
  // One Set has to let both threads through, so that their posts can mix in the queue.
  go.Set();
  ASSERT_TRUE(suite_test::WaitForHandle("the first poster to end", a));
  ASSERT_TRUE(suite_test::WaitForHandle("the second poster to end", b));
  JoinThread(a);
  JoinThread(b);
  std::vector<UINT> fromA, fromB;
  for (const MSG& m : Drain()) {
    // The higher range is tested first, because the second poster's numbers, WM_USER + 1000 to
    // WM_USER + 1199, are also at least WM_USER. Taking the base off again gives back the loop
    // index: WM_USER + 1007 becomes 7.
    if (m.message >= WM_USER + 1000) {
      fromB.push_back(m.message - WM_USER - 1000);
    } else if (m.message >= WM_USER) {
      fromA.push_back(m.message - WM_USER);
    }
  }
  ASSERT_EQ(fromA.size(), 200u);
  ASSERT_EQ(fromB.size(), 200u);
  // Only the order within each sender is checked; how the two streams interleave is left open.
  for (UINT i = 0; i < 200; ++i) {
    EXPECT_EQ(fromA[i], i);
    EXPECT_EQ(fromB[i], i);
  }
}

TEST_F(Queue, PaintAndTimerComeOnlyWhenNothingElseWaitsAndTimersCoalesce) {
  PfManualClock clock(1000);
  HWND w = Window();
  Drain();
  ASSERT_EQ(SetTimer(w, 5, 10, nullptr), 5u);
  // Queued in an order unlike the expected one: the paint goes in first and comes out next to
  // last, and the key comes after WM_USER + 2 although it was entered before it. The WM_CHAR is
  // not queued here; it results from the key while Drain runs.
  InvalidateRect(w, nullptr, TRUE);
  PostMessageA(w, WM_USER + 1, 0, 0);
  PfPostInputMessage(w, WM_KEYDOWN, 'A', 1);
  PostMessageA(w, WM_USER + 2, 0, 0);
  clock.Advance(55);  // five periods: still one WM_TIMER
  EXPECT_EQ(MessageNumbers(Drain(w)),
            (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_KEYDOWN, WM_CHAR, WM_PAINT, WM_TIMER}));
  EXPECT_TRUE(Drain(w).empty()) << "no second WM_TIMER before the next period";
  // The clock goes from 55 to 65 ms after SetTimer. The next tick falls within that span whether
  // periods count from the start (60) or from the late tick (65), and a second one is not yet due.
  clock.Advance(10);
  EXPECT_EQ(MessageNumbers(Drain(w)), std::vector<UINT>{WM_TIMER});
  KillTimer(w, 5);
}

TEST_F(Queue, AnUnvalidatedPaintRepeatsAndHoldsBackTheTimer) {
  PfManualClock clock;
  HWND w = Window();
  Drain();
  // With period 0 the timer is due although the clock stands still, so only the pending paint can
  // keep it back in the loop below.
  SetTimer(w, 1, 0, nullptr);
  InvalidateRect(w, nullptr, FALSE);
  MSG msg;
  // Taking a WM_PAINT does not clear the update region, and nothing is dispatched here that could
  // validate it, so each call finds the paint again.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(PeekMessageA(&msg, w, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT)) << "paint " << i;
  }
  ValidateRect(w, nullptr);
  ASSERT_TRUE(PeekMessageA(&msg, w, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  KillTimer(w, 1);
}

TEST_F(Queue, APeriodZeroTimerFiresWhenTheQueueIsIdle) {
  PfManualClock clock;
  HWND w = Window();
  Drain();
  SetTimer(w, 9, 0, nullptr);
  MSG msg;
  // The clock is never advanced: each look at an otherwise empty queue yields one more tick.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "tick " << i;
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(msg.wParam, 9u);
  }
  PostMessageA(w, WM_USER, 0, 0);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER)) << "a posted message comes before the timer";
  KillTimer(w, 9);
  // The timer was due at every look so far, so an empty queue here shows that KillTimer leaves no
  // tick behind.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Queue, SetTimerAgainRestartsTheTimerAndKillTimerStopsIt) {
  PfManualClock clock;
  HWND w = Window();
  Drain();
  SetTimer(w, 3, 100, nullptr);
  clock.Advance(60);
  // Setting the same id again moves the due time from 100 to 160. At 120 nothing may have come,
  // which would fail if the first setting still counted; the last 40 ms reach 160.
  SetTimer(w, 3, 100, nullptr);
  clock.Advance(60);
  EXPECT_TRUE(Drain(w).empty());
  clock.Advance(40);
  EXPECT_EQ(MessageNumbers(Drain(w)), std::vector<UINT>{WM_TIMER});
  EXPECT_TRUE(KillTimer(w, 3));
  // The id no longer names a timer, so a second kill reports failure.
  EXPECT_FALSE(KillTimer(w, 3));
  clock.Advance(500);
  EXPECT_TRUE(Drain(w).empty());
}

// Global because a timer procedure gets no context pointer of its own; the test resets it before
// use.
std::atomic<int> g_timerCalls{0};
void CALLBACK CountTimer(HWND, UINT, UINT_PTR, DWORD) { ++g_timerCalls; }

TEST_F(Queue, TimerProceduresAreCalledByDispatchAndForgedOnesAreNot) {
  PfManualClock clock;
  HWND w = Window();
  Drain();
  g_timerCalls = 0;
  // Without a window the id passed in is not used; the one returned has to be kept for KillTimer.
  const UINT_PTR id = SetTimer(nullptr, 0, 5, &CountTimer);
  ASSERT_NE(id, 0u);
  clock.Advance(5);
  Drain();
  EXPECT_EQ(g_timerCalls, 1);
  // A WM_TIMER with a procedure the thread never set calls nothing.
  MSG forged{w, WM_TIMER, 77, reinterpret_cast<LPARAM>(&CountTimer), 0, {0, 0}};
  // The real timer is still set with this same procedure, so its address alone must not be enough
  // for a call: window w with id 77 names no timer.
  DispatchMessageA(&forged);
  EXPECT_EQ(g_timerCalls, 1);
  KillTimer(nullptr, id);
}

TEST_F(Queue, PeekFiltersByWindowRangeAndKind) {
  HWND a = Window();
  HWND b = Window();
  HWND child = Window(a);
  Drain();
  PostMessageA(b, WM_USER + 1, 0, 0);
  PostMessageA(child, WM_USER + 2, 0, 0);
  PostMessageA(nullptr, WM_USER + 3, 0, 0);
  PostMessageA(a, WM_USER + 4, 0, 0);
  MSG msg;
  // A window filter takes the window and its children.
  ASSERT_TRUE(PeekMessageA(&msg, a, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 2);
  // The look before left the message queued, so this call takes WM_USER + 2 once more and only the
  // next one reaches WM_USER + 4. The message for b, posted first, is passed over each time.
  ASSERT_TRUE(PeekMessageA(&msg, a, 0, 0, PM_REMOVE));
  ASSERT_TRUE(PeekMessageA(&msg, a, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 4);
  // -1 takes thread messages only.
  ASSERT_TRUE(PeekMessageA(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 3);
  EXPECT_EQ(msg.hwnd, nullptr);
  // WM_USER + 1 is still queued and within the range, but it belongs to b: window and range must
  // both match.
  EXPECT_FALSE(PeekMessageA(&msg, a, WM_USER, WM_USER + 10, PM_REMOVE));
  // Ranges and kinds.
  PfPostInputMessage(b, WM_MOUSEMOVE, 0, 0);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
  // Without the kind flag the posted WM_USER + 1 would come first, as posted messages go before
  // input.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_INPUT));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_MOUSEMOVE));
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER, WM_USER + 1, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1);
}

TEST_F(Queue, QuitComesAfterPostedMessagesAndEndsGetMessage) {
  HWND w = Window();
  Drain();
  // Asked for before the post below, yet delivered after it: the quit waits until no posted
  // message is left.
  PostQuitMessage(4);
  PostMessageA(w, WM_USER, 0, 0);
  suite_test::QuitWatchdog watchdog("the posted WM_QUIT to end GetMessage");
  MSG msg;
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
  // GetMessageA returns FALSE for WM_QUIT but still fills in the message, whose wParam carries the
  // exit code.
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 4u);
}

TEST_F(Queue, GetMessageWaitsForATimerOnTheLayersClock) {
  PfManualClock clock;
  std::atomic<UINT> got{0};
  HANDLE thread = StartThread([&] {
    // A timer without a window belongs to the thread that sets it, so it has to be set here and
    // not by the main thread.
    SetTimer(nullptr, 0, 250, nullptr);
    suite_test::QuitWatchdog watchdog("the thread's timer");
    MSG msg;
    GetMessageA(&msg, nullptr, 0, 0);
    got = msg.message;
    return 0u;
  });
  // The clock may move only once the thread is waiting. If Advance ran before SetTimer, the timer
  // would fall due 250 ms after the new time and nothing would bring it on.
  ASSERT_TRUE(suite_test::WaitForPendingWaits(clock, 1, "the thread's GetMessage to wait for its timer"));
  EXPECT_EQ(got.load(), 0u);
  clock.Advance(250);
  ASSERT_TRUE(suite_test::WaitForHandle("the thread that got its timer to end", thread));
  JoinThread(thread);
  EXPECT_EQ(got.load(), static_cast<UINT>(WM_TIMER));
}

TEST_F(Queue, PostThreadMessageReachesAThreadWithAQueueOnly) {
  Event ready, done;
  std::atomic<DWORD> id{0};
  std::atomic<UINT> got{0};
  HANDLE thread = StartThread([&] {
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // makes the queue
    // Stored before the signal, so that the main thread reads a valid id once its wait is over.
    id = GetCurrentThreadId();
    ready.Set();
    suite_test::QuitWatchdog watchdog("a thread message");
    GetMessageA(&msg, nullptr, 0, 0);
    got = msg.message;
    return 0u;
  });
  ASSERT_TRUE(ready.Wait()) << "the thread's queue";
  EXPECT_TRUE(PostThreadMessageA(id, WM_APP + 3, 0, 0));
  ASSERT_TRUE(suite_test::WaitForHandle("the thread that got the message to end", thread));
  JoinThread(thread);
  EXPECT_EQ(got.load(), WM_APP + 3);
  // The queue goes when the thread itself ends, a moment after its handle
  // was signalled.
  EXPECT_TRUE(suite_test::WaitUntil("the ended thread's queue to refuse messages",
                                    [&] { return !PostThreadMessageA(id, WM_APP, 0, 0); }));
}

TEST_F(Queue, SendMessageToAnotherThreadIsHandledThereAndAnswered) {
  HWND w = Window();
  Drain();
  std::atomic<DWORD> handlerThread{0};
  Recorder::Get().SetHandler(w, [&](HWND, UINT m, WPARAM wp, LPARAM, LRESULT* r) {
    if (m != WM_USER) return false;
    handlerThread = GetCurrentThreadId();
    *r = static_cast<LRESULT>(wp * 2);
    return true;
  });
  // Zero means no answer yet, so the handler has to answer with something else: here 21 * 2 = 42.
  std::atomic<LRESULT> answer{0};
  HANDLE thread = StartThread([&] {
    answer = SendMessageA(w, WM_USER, 21, 0);
    return 0u;
  });
  // The main thread handles the message while it looks at its queue.
  ASSERT_TRUE(suite_test::PumpUntil("the sender's answer", [&] { return answer.load() != 0; }, [] {
    MSG msg;
    // A sent message is handled inside PeekMessageA and not returned by it; the dispatch is for
    // whatever else is queued.
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(0);
  }));
  ASSERT_TRUE(suite_test::WaitForHandle("the answered sender to end", thread));
  JoinThread(thread);
  EXPECT_EQ(answer.load(), 42);
  EXPECT_EQ(handlerThread.load(), GetCurrentThreadId());
  Recorder::Get().RemoveHandler(w);
}

TEST_F(Queue, TwoThreadsSendingToEachOtherDoNotDeadlock) {
  HWND mine = Window();
  Drain();
  Event created, go;
  std::atomic<HWND> theirs{nullptr};
  std::atomic<LRESULT> fromThem{0};
  Recorder::Get().SetHandler(mine, [&](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_USER) return false;
    *r = 1;
    return true;
  });
  HANDLE thread = StartThread([&] {
    HWND w = MakeWindow();
    Recorder::Get().SetHandler(w, [&](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
      if (m != WM_USER) return false;
      // Answering needs a message back to the sender, which is itself waiting.
      *r = 10 + SendMessageA(mine, WM_USER, 0, 0);
      return true;
    });
    theirs = w;
    created.Set();
    suite_test::QuitWatchdog watchdog("the main thread's WM_QUIT to the answering thread");
    EXPECT_TRUE(go.Wait()) << "the go signal";
    // Runs alongside the main thread's send, so either thread may have to answer the other while
    // its own send is still waiting.
    fromThem = SendMessageA(mine, WM_USER, 0, 0);
    MSG msg;
    // Stays to answer until the main thread has its answer.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    // The window is destroyed on the thread that made it, as DestroyWindow requires.
    Recorder::Get().RemoveHandler(w);
    DestroyWindow(w);
    return 0u;
  });
  ASSERT_TRUE(created.Wait()) << "the other thread's window";
  go.Set();
  // Bounded by the other thread's watchdog: a send ends when its target
  // thread does.
  const LRESULT answer = SendMessageA(theirs, WM_USER, 0, 0);
  // The main thread's handler answers 1 while its own send waits, and the other thread's handler
  // adds 10 to it.
  EXPECT_EQ(answer, 11);
  // The other thread's own send may still be unanswered here, so the main thread keeps looking at
  // its queue until that answer is out.
  EXPECT_TRUE(suite_test::PumpUntil("the other thread's answer", [&] { return fromThem.load() != 0; }, [] {
    Drain();
    Sleep(0);
  }));
  EXPECT_EQ(fromThem.load(), 1);
  // Sent only after both answers are in: it ends the loop that keeps the other thread answering.
  PostThreadMessageA(GetWindowThreadProcessId(theirs, nullptr), WM_QUIT, 0, 0);
  ASSERT_TRUE(suite_test::WaitForHandle("the other thread to end after WM_QUIT", thread));
  JoinThread(thread);
  Recorder::Get().RemoveHandler(mine);
}

TEST_F(Queue, MsgWaitHandlesSentMessagesWhileItWaits) {
  HWND w = Window();
  Drain();
  Event answered;
  std::atomic<LRESULT> answer{0};
  Recorder::Get().SetHandler(w, [&](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_USER) return false;
    *r = 99;
    return true;
  });
  HANDLE thread = StartThread([&] {
    answer = SendMessageA(w, WM_USER, 0, 0);
    answered.Set();
    return 0u;
  });
  // Sent messages are not in the wake mask: the wait answers them and goes
  // on until the event, which the sender sets after it has its answer.
  const HANDLE handles[] = {answered.get()};
  ASSERT_EQ(MsgWaitForMultipleObjects(1, handles, FALSE, suite_test::kWaitLimitMs, QS_POSTMESSAGE), WAIT_OBJECT_0)
      << "the sender's event after its answer";
  ASSERT_TRUE(suite_test::WaitForHandle("the answered sender to end", thread));
  JoinThread(thread);
  EXPECT_EQ(answer.load(), 99);
  Recorder::Get().RemoveHandler(w);
}

TEST_F(Queue, MsgWaitReportsNewInputAndTimesOutOnTheClock) {
  PfManualClock clock;
  HWND w = Window();
  Drain();
  Event never;
  const HANDLE handles[] = {never.get()};
  EXPECT_EQ(MsgWaitForMultipleObjects(1, handles, FALSE, 0, QS_ALLINPUT), WAIT_TIMEOUT);
  PostMessageA(w, WM_USER, 0, 0);
  // One past the last handle stands for the queue; with a single handle that is WAIT_OBJECT_0 + 1.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, handles, FALSE, 0, QS_POSTMESSAGE), WAIT_OBJECT_0 + 1);
  // Looked at: the message is no longer new.
  MSG msg;
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
  EXPECT_EQ(MsgWaitForMultipleObjects(1, handles, FALSE, 0, QS_POSTMESSAGE), WAIT_TIMEOUT);
  // MWMO_INPUTAVAILABLE counts messages that were already looked at but are still queued, which
  // the plain call above does not.
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, handles, 0, QS_POSTMESSAGE, MWMO_INPUTAVAILABLE), WAIT_OBJECT_0 + 1);
  Drain();
  std::atomic<DWORD> result{0};
  HANDLE thread = StartThread([&] {
    // Nothing sets this event, and nothing is sent to the thread, so only the 500 ms on the manual
    // clock can end the wait.
    Event local;
    const HANDLE h[] = {local.get()};
    result = MsgWaitForMultipleObjects(1, h, FALSE, 500, QS_ALLINPUT);
    return 0u;
  });
  ASSERT_TRUE(suite_test::WaitForPendingWaits(clock, 1, "the thread's MsgWaitForMultipleObjects"));
  clock.Advance(500);
  ASSERT_TRUE(suite_test::WaitForHandle("the thread whose wait timed out to end", thread));
  JoinThread(thread);
  EXPECT_EQ(result.load(), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST_F(Queue, ModalLoopsNestAndEndInnermostFirst) {
  HWND owner = Window();
  HWND outer = Window();
  HWND inner = Window();
  Drain();
  std::vector<std::string> log;
  INT_PTR innerResult = 0;
  Recorder::Get().SetHandler(outer, [&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == WM_USER + 1) {
      log.push_back("outer opens inner, depth " + std::to_string(PfModalLoopDepth()));
      // The outer loop is asked to end before the inner one does.
      PostMessageA(outer, WM_USER + 2, 0, 0);
      PostMessageA(inner, WM_USER + 3, 0, 0);
      // Runs inside a handler that the outer loop dispatched. The inner loop takes messages for
      // every window of the thread, so it also delivers the outer's WM_USER + 2.
      innerResult = PfRunModalLoop(inner, outer, nullptr, nullptr);
      log.push_back("inner returned " + std::to_string(innerResult));
      return true;
    }
    if (m == WM_USER + 2) {
      log.push_back("outer end requested");
      // Only records the result 3 for the outer loop; the inner one goes on and still dispatches
      // WM_USER + 3. The outer loop ends once this handler's caller has control again.
      PfEndModalLoop(outer, 3);
      return true;
    }
    return false;
  });
  Recorder::Get().SetHandler(inner, [&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m != WM_USER + 3) return false;
    // The inner loop was given outer as its owner, which stays disabled while the loop runs and is
    // enabled again afterwards.
    log.push_back("inner ends, outer disabled " + std::to_string(!IsWindowEnabled(outer)));
    PfEndModalLoop(inner, 7);
    return true;
  });
  PostMessageA(outer, WM_USER + 1, 0, 0);
  INT_PTR outerResult;
  {
    suite_test::QuitWatchdog watchdog("the nested modal loops to end");
    outerResult = PfRunModalLoop(outer, owner, nullptr, nullptr);
  }
  EXPECT_EQ(outerResult, 3);
  EXPECT_EQ(innerResult, 7);
  EXPECT_EQ(log, (std::vector<std::string>{"outer opens inner, depth 1", "outer end requested",
                                           "inner ends, outer disabled 1", "inner returned 7"}));
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_TRUE(IsWindowEnabled(outer));
  EXPECT_EQ(PfModalLoopDepth(), 0);
  Recorder::Get().RemoveHandler(outer);
  Recorder::Get().RemoveHandler(inner);
}

TEST_F(Queue, AQuitInsideModalLoopsEndsThemAllAndReachesTheMainLoop) {
  HWND outer = Window();
  HWND inner = Window();
  Drain();
  Recorder::Get().SetHandler(outer, [&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m != WM_USER) return false;
    // Posted before the inner loop starts, so that loop meets the quit first. Neither loop is
    // ended by PfEndModalLoop; the quit has to get through both.
    PostQuitMessage(12);
    PfRunModalLoop(inner, nullptr, nullptr, nullptr);
    return true;
  });
  PostMessageA(outer, WM_USER, 0, 0);
  {
    suite_test::QuitWatchdog watchdog("the quit to end the modal loops");
    PfRunModalLoop(outer, nullptr, nullptr, nullptr);
  }
  MSG msg;
  // Looked for without removing it, so that the GetMessageA below cannot block if the quit was
  // lost.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) << "the quit posted again for the main loop";
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.wParam, 12u);
  Recorder::Get().RemoveHandler(outer);
}

TEST_F(Queue, DestroyingTheWindowEndsItsModalLoop) {
  HWND dialog = Window();
  Drain();
  // No handler is set for the dialog, so the default handling of WM_CLOSE destroys it. The loop
  // ends without a PfEndModalLoop and returns -1.
  PostMessageA(dialog, WM_CLOSE, 0, 0);
  suite_test::QuitWatchdog watchdog("the destroyed window's modal loop to end");
  EXPECT_EQ(PfRunModalLoop(dialog, nullptr, nullptr, nullptr), -1);
  EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(Queue, AThreadsWindowsAndPendingSendsEndWithTheThread) {
  std::atomic<HWND> theirs{nullptr};
  Event created, release;
  HANDLE thread = StartThread([&] {
    theirs = MakeWindow();
    created.Set();
    // Keeps the thread, and with it the window, alive until the main thread has seen the window.
    // It then returns without destroying it.
    EXPECT_TRUE(release.Wait()) << "the release";
    return 0u;
  });
  ASSERT_TRUE(created.Wait()) << "the thread's window";
  EXPECT_TRUE(IsWindow(theirs));
  release.Set();
  ASSERT_TRUE(suite_test::WaitForHandle("the released thread to end", thread));
  JoinThread(thread);
  // The thread's handle is signalled when its function returns; its windows
  // go a moment later, when the thread itself ends.
  EXPECT_TRUE(suite_test::WaitUntil("the ended thread's window to go", [&] { return !IsWindow(theirs); }));
  // A send to a window that is gone returns 0 at once instead of waiting for a thread that no
  // longer answers.
  EXPECT_EQ(SendMessageA(theirs, WM_USER, 0, 0), 0);
}

// The context is the caller's int counter. TRUE tells the loop that the message is dealt with and
// must not be dispatched; FALSE lets it go its normal way.
BOOL CALLBACK SwallowOddModal(MSG* msg, void* context) {
  auto* count = static_cast<int*>(context);
  if (msg->message == WM_USER + 5) {
    ++*count;
    return TRUE;
  }
  return FALSE;
}

TEST_F(Queue, TheModalPreTranslateSeesEachMessageFirst) {
  HWND dialog = Window();
  Drain();
  int swallowed = 0;
  PostMessageA(dialog, WM_USER + 5, 0, 0);
  PostMessageA(dialog, WM_USER + 5, 0, 0);
  PostMessageA(dialog, WM_CLOSE, 0, 0);
  {
    suite_test::QuitWatchdog watchdog("the closed dialog's modal loop to end");
    PfRunModalLoop(dialog, nullptr, &SwallowOddModal, &swallowed);
  }
  EXPECT_EQ(swallowed, 2);
  // Counting them is not enough: the window itself must not have received either one. The WM_CLOSE
  // behind them was let through, or the loop would not have ended.
  EXPECT_TRUE(Recorder::Get().Only({WM_USER + 5}).empty());
}

}  // namespace
