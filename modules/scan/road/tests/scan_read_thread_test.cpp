// The read thread's commands: passes while running, the wait after an empty
// pass on the kernel clock, the wait for the window to process a handed-over
// event, and a pause that keeps the window thread answering sent messages.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "bounded_wait.h"
#include "pf/afxwin.h"
#include "road_window_test.h"
#include "pf/clock.h"
#include "pf/ui.h"
#include "scan_events.h"
#include "scan_read_thread.h"

namespace {

// A runner whose passes the test scripts.
class ScriptedRunner : public CScanReadPassRunner {
 public:
  // Called on the read thread, so a test sets it before Resume, while the thread is still parked;
  // changing it during a pass would be a data race.
  std::function<ReadPassResult()> pass = [] { return ReadPassResult::kEnded; };
  // Counted on entry, before the script runs, so a pass that is still blocked is already included.
  std::atomic<int> passes{0};

  ReadPassResult RunReadPass() override {
    ++passes;
    return pass();
  }
};

class ReadThreadTest : public road_test::RoadWindowTest {
 protected:
  // Belongs to the fixture and so outlives the threads that the test bodies create, which call it
  // until they are joined.
  ScriptedRunner runner;
};

TEST_F(ReadThreadTest, StartsPausedAndRunsPassesOnlyAfterResume) {
  CScanReadThread thread(runner);
  EXPECT_EQ(thread.GetCommand(), kReadPause);
  // Pausing a thread that was never resumed succeeds too, and no pass has run by then.
  ASSERT_TRUE(thread.Pause());
  EXPECT_EQ(runner.passes.load(), 0);
  thread.Resume();
  ASSERT_TRUE(suite_test::WaitUntil("the first pass", [&] { return thread.GetPassCount() >= 1; }));
  // A pass that ended the data parks the thread until the next command.
  ASSERT_TRUE(thread.Pause());
  EXPECT_EQ(runner.passes.load(), 1);
  thread.Resume();
  ASSERT_TRUE(suite_test::WaitUntil("the pass after resuming", [&] { return thread.GetPassCount() >= 2; }));
}

TEST_F(ReadThreadTest, EmptyPassWaitsTenMillisecondsOnTheKernelClock) {
  // Created before the thread, so the thread's waits fall on this clock and it is still there when
  // the thread is joined.
  PfManualClock clock;
  runner.pass = [] { return ReadPassResult::kEmpty; };
  CScanReadThread thread(runner);
  thread.Resume();
  // A pending wait, not just a finished pass, shows that the thread has begun to wait; time
  // advanced before that would not count towards the wait.
  ASSERT_TRUE(suite_test::WaitUntil("the wait after the empty pass", [&] { return clock.PendingWaits() >= 1; }));
  EXPECT_EQ(thread.GetPassCount(), 1u);
  // One millisecond short of the full wait must not start a pass; the single millisecond after it
  // does.
  clock.Advance(kEmptyReadPassWaitMs - 1);
  EXPECT_EQ(thread.GetPassCount(), 1u);
  clock.Advance(1);
  ASSERT_TRUE(suite_test::WaitUntil("the second pass", [&] { return thread.GetPassCount() >= 2; }));
  // A command ends the wait at once: the clock is not moved again.
  ASSERT_TRUE(suite_test::WaitUntil("the next wait", [&] { return clock.PendingWaits() >= 1; }));
  EXPECT_TRUE(thread.Pause());
}

TEST_F(ReadThreadTest, ExitEndsTheWaitAfterAnEmptyPassAndJoins) {
  PfManualClock clock;
  runner.pass = [] { return ReadPassResult::kEmpty; };
  // Held by pointer so that the test itself chooses when the destructor runs, here in the middle
  // of the wait.
  auto thread = std::make_unique<CScanReadThread>(runner);
  thread->Resume();
  ASSERT_TRUE(suite_test::WaitUntil("the wait after the empty pass", [&] { return clock.PendingWaits() >= 1; }));
  thread.reset();  // joins without the clock moving
  const int passes = runner.passes.load();
  EXPECT_GE(passes, 1);
}

TEST_F(ReadThreadTest, HandedOverEventWaitsUntilTheWindowProcessedIt) {
  CScanReadThread thread(runner);
  thread.SetWindow(window.m_hWnd);
  // -1 means that PostEventAndWait has not returned yet; it differs from both TRUE (1) and FALSE
  // (0).
  std::atomic<int> handed{-1};
  runner.pass = [&] {
    handed = thread.PostEventAndWait(evLineRead, 1234);
    return ReadPassResult::kEnded;
  };
  thread.Resume();
  MSG msg{};
  ASSERT_TRUE(suite_test::WaitUntil("the line event", [&] { return TakeMessage(kReadThreadEvent, &msg); }));
  EXPECT_EQ(msg.wParam, 1234u);
  EXPECT_EQ(reinterpret_cast<const CXStringEnum*>(msg.lParam), &evLineRead);
  // The message is already out of the queue here, but that alone does not release the thread;
  // EventMessageProcessed does.
  EXPECT_EQ(handed.load(), -1) << "the thread went on before the window processed the event";
  thread.EventMessageProcessed();
  ASSERT_TRUE(suite_test::WaitUntil("the thread to go on", [&] { return handed.load() != -1; }));
  EXPECT_EQ(handed.load(), TRUE);
}

TEST_F(ReadThreadTest, PauseEndsTheWaitForTheWindowAndLeavesTheEventQueued) {
  CScanReadThread thread(runner);
  thread.SetWindow(window.m_hWnd);
  std::atomic<int> handed{-1};
  runner.pass = [&] {
    handed = thread.PostEventAndWait(evLineRead, 7);
    return ReadPassResult::kEnded;
  };
  thread.Resume();
  MSG msg{};
  ASSERT_TRUE(suite_test::WaitUntil("the line event", [&] {
    // PM_NOREMOVE leaves the event in the queue, so the last check can still find it there.
    return ::PeekMessageA(&msg, window.m_hWnd, kReadThreadEvent, kReadThreadEvent, PM_NOREMOVE) != FALSE;
  }));
  // EventMessageProcessed is not called in this test. Pause has to break the handover wait itself,
  // or the window thread and the read thread would wait for each other; the FALSE below tells the
  // pass that the event was not processed.
  ASSERT_TRUE(thread.Pause());
  EXPECT_EQ(handed.load(), FALSE);
  EXPECT_TRUE(TakeMessage(kReadThreadEvent, &msg)) << "the pause took the posted event away";
}

// A window procedure that notes the messages sent to it.
std::atomic<int> g_sentHandled{0};
// Returns 1 for the test's own message, so the sender can tell this answer from the 0 of
// DefWindowProcA.
LRESULT CALLBACK NotingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 50) {
    ++g_sentHandled;
    return 1;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(ReadThreadTest, PauseAnswersSentMessagesAndKeepsPostedNotifications) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = NotingProc;
  windowClass.lpszClassName = "ReadThreadNotingWindow";
  ::RegisterClassA(&windowClass);
  // The window belongs to the thread that creates it, here the test's thread, so a message sent
  // from the read thread is answered only when this thread lets it in.
  const HWND noting = ::CreateWindowExA(0, "ReadThreadNotingWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                        nullptr, nullptr);
  ASSERT_NE(noting, nullptr);
  // The counter is global and would keep its value if the test ran again in the same process.
  g_sentHandled = 0;
  CScanReadThread thread(runner);
  std::atomic<bool> inPass{false};
  std::atomic<LRESULT> answer{0};
  runner.pass = [&] {
    inPass = true;
    // Something on the read thread's side asks the window thread and waits.
    answer = ::SendMessageA(noting, WM_USER + 50, 0, 0);
    return ReadPassResult::kEnded;
  };
  // A scanner notification is waiting in the window's queue.
  ASSERT_TRUE(::PostMessageA(noting, WM_USER + 1, 13, 0));
  thread.Resume();
  ASSERT_TRUE(suite_test::WaitUntil("the pass", [&] { return inPass.load(); }));
  // SendMessageA holds the read thread until this thread answers, while Pause waits for that same
  // pass to finish. Pause must therefore let sent messages through as it waits, or neither side
  // would go on.
  ASSERT_TRUE(thread.Pause());
  EXPECT_EQ(g_sentHandled.load(), 1);
  EXPECT_EQ(answer.load(), 1);
  MSG msg{};
  // Pause may dispatch sent messages but must not take posted ones, so the notification is still
  // queued with its 13.
  ASSERT_TRUE(::PeekMessageA(&msg, noting, WM_USER + 1, WM_USER + 1, PM_REMOVE)) << "the notification was lost";
  EXPECT_EQ(msg.wParam, 13u);
  ::DestroyWindow(noting);
}

TEST_F(ReadThreadTest, ThousandPauseResumeCyclesWhileLinesFlow) {
  CScanReadThread thread(runner);
  thread.SetWindow(window.m_hWnd);
  std::atomic<int> lines{0};
  runner.pass = [&] {
    // Looking for a pending command before each line lets a pause end the pass early instead of
    // after all its lines.
    for (int i = 0; i < kLinesPerReadPass && !thread.IsCommandPending(); ++i) {
      if (i % 10 == 0) thread.PostEventAndWait(evLineRead, static_cast<WPARAM>(i));
      ++lines;
    }
    return ReadPassResult::kLinesRead;
  };
  MSG msg{};
  for (int cycle = 0; cycle < 1000; ++cycle) {
    thread.Resume();
    // One look without waiting: it may find nothing, or an event left over from an earlier cycle,
    // so Pause meets the thread at varying points.
    if (TakeMessage(kReadThreadEvent, &msg)) thread.EventMessageProcessed();
    ASSERT_TRUE(thread.Pause()) << "cycle " << cycle;
  }
  while (TakeMessage(kReadThreadEvent, &msg)) thread.EventMessageProcessed();
  // How many lines get through depends on timing, so the test asks only that some did.
  EXPECT_GT(lines.load(), 0);
}

}  // namespace
