// Bounded waits for tests.
//
// A test that waits for another thread, for the event loop or for a process
// polls for what it waits for against real time (std::chrono::steady_clock,
// never the platform layer's clock, which a test may hold still with a manual
// clock) and fails, naming what it waited for, when the limit has passed. The
// limit is generous for a loaded two-core machine under a sanitizer; reaching
// it means that the awaited thing never happens, not that the machine was
// slow.
//
//   ASSERT_TRUE(suite_test::WaitUntil("the reader's first block", [&] { return blocks > 0; }));
//   ASSERT_TRUE(suite_test::PumpUntil("the answer", [&] { return answered; }, [] { Pump(); }));
//   ASSERT_TRUE(suite_test::WaitForHandle("the worker thread to end", thread));
//   ASSERT_TRUE(suite_test::WaitForChild(pid, &status, "the writing process"));
//
// A wait that no poll can express (a modal loop, a blocking call of the code
// under test) is bounded by a Watchdog that rescues the waiting thread.
//
// The parts for the platform layer's objects are there when the test program
// can include the layer's headers.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace suite_test {

// How long a test waits for something it expects to happen.
inline constexpr std::chrono::milliseconds kWaitLimit{60000};
// The same limit for a timed wait of the platform layer (milliseconds); it
// bounds the wait in real time only while no manual clock is installed.
inline constexpr std::uint32_t kWaitLimitMs = 60000;

// Calls `step` between tests of `done` until `done` returns true or `limit`
// has passed; fails with "... waiting for <what>" then. `done` is tested once
// more at the limit, so a condition met in the last step still counts.
template <typename Done, typename Step>
::testing::AssertionResult PumpUntil(std::string_view what, Done&& done, Step&& step,
                                     std::chrono::milliseconds limit = kWaitLimit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      if (done()) break;
      return ::testing::AssertionFailure() << "gave up after " << limit.count() << " ms waiting for " << what;
    }
    step();
  }
  return ::testing::AssertionSuccess();
}

// PumpUntil that sleeps a millisecond between tests.
template <typename Done>
::testing::AssertionResult WaitUntil(std::string_view what, Done&& done,
                                     std::chrono::milliseconds limit = kWaitLimit) {
  return PumpUntil(what, done, [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }, limit);
}

// Waits for a child process to end and stores its wait status; after the
// limit it kills the child (SIGKILL), reaps it and fails naming `what`.
inline ::testing::AssertionResult WaitForChild(pid_t pid, int* status, std::string_view what,
                                               std::chrono::milliseconds limit = kWaitLimit) {
  pid_t got = 0;
  const ::testing::AssertionResult ended = WaitUntil(
      what,
      [&] {
        got = waitpid(pid, status, WNOHANG);
        return got != 0 && !(got < 0 && errno == EINTR);
      },
      limit);
  if (!ended) {
    kill(pid, SIGKILL);
    while (waitpid(pid, status, 0) < 0 && errno == EINTR) {
    }
    return ended;
  }
  if (got != pid) return ::testing::AssertionFailure() << "waitpid failed (errno " << errno << ") for " << what;
  return ::testing::AssertionSuccess();
}

// Bounds a wait of the thread that made it: unless it is destroyed within
// `limit`, it records a failure naming `what` and runs `rescue` on a thread
// of its own (which must end the wait, e.g. by posting WM_QUIT to the waiting
// thread). The destructor waits for a rescue under way.
class Watchdog {
 public:
  Watchdog(std::string what, std::function<void()> rescue, std::chrono::milliseconds limit = kWaitLimit)
      : thread_([this, what = std::move(what), rescue = std::move(rescue), limit] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (cv_.wait_for(lock, limit, [this] { return dismissed_; })) return;
          lock.unlock();
          ADD_FAILURE() << "gave up after " << limit.count() << " ms waiting for " << what;
          rescue();
        }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      dismissed_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool dismissed_ = false;
  std::thread thread_;  // last: starts when the rest is ready
};

}  // namespace suite_test

#if __has_include("pf/kernel.h")
#include <cstddef>

#include "pf/kernel.h"

namespace suite_test {

// Tests with a zero-time wait whether a handle of the platform layer (a
// thread, an event, a semaphore) is signalled: no manual clock holds such a
// wait, and one that succeeds takes an auto-reset event's or a semaphore's
// signal as any wait does.
inline auto Signalled(HANDLE handle) {
  return [handle] { return WaitForSingleObject(handle, 0) == WAIT_OBJECT_0; };
}

// Waits for the handle to be signalled (a thread to end, an event to be set).
inline ::testing::AssertionResult WaitForHandle(std::string_view what, HANDLE handle,
                                                std::chrono::milliseconds limit = kWaitLimit) {
  return WaitUntil(what, Signalled(handle), limit);
}

// Waits until at least `count` timed waits (or Sleeps) are pending on the
// manual clock, so that the test knows its threads have begun to wait before
// it moves the clock.
inline ::testing::AssertionResult WaitForPendingWaits(const PfManualClock& clock, std::size_t count,
                                                      std::string_view what) {
  return WaitUntil(what, [&clock, count] { return clock.PendingWaits() >= count; });
}

}  // namespace suite_test
#endif

#if __has_include("pf/ui.h")
#include "pf/ui.h"

namespace suite_test {

// Bounds the message loops the calling thread runs while it lives (modal
// loops, dialog boxes, an application's Run, a thread's GetMessage loop):
// after the limit it fails naming `what` and posts WM_QUIT to the thread,
// which ends them all.
class QuitWatchdog : public Watchdog {
 public:
  explicit QuitWatchdog(std::string what, std::chrono::milliseconds limit = kWaitLimit)
      : Watchdog(std::move(what), [thread = GetCurrentThreadId()] { PostThreadMessageA(thread, WM_QUIT, 0, 0); },
                 limit) {}
};

}  // namespace suite_test
#endif
