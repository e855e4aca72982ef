// A stoppable thread: its body waits on the stop event on the layer's
// clock; Stop ends the wait and joins, so what the body does after its wait
// is done when Stop returns; a second Start stops the first thread.
#include "pf/stoppable_thread.h"

#include <gtest/gtest.h>

#include <atomic>

#include "bounded_wait.h"
#include "pf/clock.h"
#include "pf/sync.h"

namespace {

TEST(StoppableThread, StopEndsTheBodysWaitAndJoinsIt) {
  PfManualClock clock;
  std::atomic<int> timeouts{0};
  std::atomic<bool> finished{false};
  PfStoppableThread thread;
  ASSERT_TRUE(thread.Start([&](HANDLE stop) {
    while (WaitForSingleObject(stop, 100) == WAIT_TIMEOUT) ++timeouts;
    finished = true;
  }));
  EXPECT_TRUE(thread.Running());
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(suite_test::WaitUntil("the body to wait", [&] { return clock.PendingWaits() == 1; }));
    clock.Advance(100);
    ASSERT_TRUE(suite_test::WaitUntil("the timed-out wait", [&] { return timeouts == i; }));
  }
  thread.Stop();
  EXPECT_TRUE(finished) << "Stop returns after the body";
  EXPECT_FALSE(thread.Running());
  thread.Stop();  // a second stop does nothing
}

TEST(StoppableThread, ASecondStartStopsTheFirstThread) {
  std::atomic<int> ended{0};
  PfStoppableThread thread;
  auto body = [&](HANDLE stop) {
    WaitForSingleObject(stop, PF_WAIT_LIMIT_MS);
    ++ended;
  };
  ASSERT_TRUE(thread.Start(body));
  ASSERT_TRUE(thread.Start(body));
  EXPECT_EQ(ended, 1);
  thread.Stop();
  EXPECT_EQ(ended, 2);
}

}  // namespace
