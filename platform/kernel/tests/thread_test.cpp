// Threads: suspended start, resume, exit codes, ExitThread, waiting on a
// thread, and the lifetime of what a thread uses.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "bounded_wait.h"
#include "kernel_test_support.h"

namespace {

// Runs threads through the kernel layer's calls and checks their suspend counts, exit codes and
// end. Where timing matters, a test holds its thread at a known point with CREATE_SUSPENDED or a
// manual-reset event, looks at it, then lets it go. Bodies that capture test locals by reference
// must end before the test returns. The last test gives its thread shared ownership instead,
// because there the creator leaves first.
DWORD WINAPI ReportId(LPVOID parameter) {
  *static_cast<DWORD*>(parameter) = GetCurrentThreadId();
  return 42;
}

TEST(Threads, RunAStartRoutineAndReportItsIdAndExitCode) {
  DWORD seen = 0;
  DWORD reported = 0;
  HANDLE thread = CreateThread(nullptr, 0, ReportId, &seen, 0, &reported);
  ASSERT_NE(thread, nullptr);
  // The bounded wait goes before JoinThread, so a thread that hangs fails here and the join is not
  // reached.
  ASSERT_TRUE(suite_test::WaitForHandle("the start routine's thread to end", thread));
  EXPECT_EQ(JoinThread(thread), 42u);
  EXPECT_EQ(seen, reported);
  EXPECT_NE(reported, 0u);
  EXPECT_NE(reported, GetCurrentThreadId());
  EXPECT_EQ(GetCurrentThreadId(), GetCurrentThreadId());
}

// The suspend count goes 1 at creation, 2 after SuspendThread, 1 after the first ResumeThread and
// 0 after the second, and only then does the body run. Each call returns the count as it was
// before the call, hence 1, 2 and 1.
TEST(Threads, ASuspendedThreadStartsWhenItsSuspendCountReachesZero) {
  std::atomic<bool> ran{false};
  HANDLE thread = PfCreateThread(
      [&] {
        ran = true;
        return 5u;
      },
      CREATE_SUSPENDED, nullptr);
  ASSERT_NE(thread, nullptr);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
  EXPECT_EQ(SuspendThread(thread), 1u);
  EXPECT_EQ(ResumeThread(thread), 2u);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
  EXPECT_FALSE(ran.load());
  EXPECT_EQ(ResumeThread(thread), 1u);
  ASSERT_EQ(WaitForSingleObject(thread, suite_test::kWaitLimitMs), WAIT_OBJECT_0) << "the resumed thread to end";
  EXPECT_TRUE(ran.load());
  EXPECT_EQ(ResumeThread(thread), 0u);
  EXPECT_EQ(JoinThread(thread), 5u);
}

TEST(Threads, ExitCodeIsStillActiveWhileRunning) {
  ScopedHandle started(NewEvent(true, false));
  ScopedHandle release(NewEvent(true, false));
  HANDLE thread = StartThread([&] {
    SetEvent(started.get());
    EXPECT_EQ(WaitForSingleObject(release.get(), suite_test::kWaitLimitMs), WAIT_OBJECT_0) << "the release";
    return 0u;
  });
  // Without this wait the exit code could be read before the body had begun, which the suspended
  // test already covers.
  ASSERT_EQ(WaitForSingleObject(started.get(), suite_test::kWaitLimitMs), WAIT_OBJECT_0) << "the thread's start";
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  SetLastError(0);
  EXPECT_EQ(SuspendThread(thread), static_cast<DWORD>(-1)) << "a running thread";
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  SetEvent(release.get());
  ASSERT_TRUE(suite_test::WaitForHandle("the released thread to end", thread));
  EXPECT_EQ(JoinThread(thread), 0u);
}

TEST(Threads, ExitThreadEndsTheThreadAndUnwindsItsStack) {
  struct Flag {
    std::atomic<bool>* set;
    ~Flag() { *set = true; }
  };
  std::atomic<bool> unwound{false};
  HANDLE thread = StartThread([&]() -> DWORD {
    Flag flag{&unwound};
    // The call sits one frame deeper than flag, so the end of the thread has to unwind through the
    // inner lambda to reach it. The code 17 cannot come from the return below, which gives 0.
    [] { ExitThread(17); }();
    return 0;
  });
  ASSERT_TRUE(suite_test::WaitForHandle("the thread that called ExitThread to end", thread));
  EXPECT_EQ(JoinThread(thread), 17u);
  EXPECT_TRUE(unwound.load());
}

TEST(Threads, SeveralThreadsCanWaitForOneThread) {
  ScopedHandle release(NewEvent(true, false));
  HANDLE worker = StartThread([&] {
    EXPECT_EQ(WaitForSingleObject(release.get(), suite_test::kWaitLimitMs), WAIT_OBJECT_0) << "the release";
    return 9u;
  });
  std::vector<HANDLE> joiners;
  for (int i = 0; i < 3; ++i) {
    joiners.push_back(StartThread([worker] { return WaitForSingleObject(worker, suite_test::kWaitLimitMs); }));
  }
  // A joiner may begin its wait before or after the worker ends; an ended thread stays signalled,
  // so both orders succeed.
  SetEvent(release.get());
  for (HANDLE joiner : joiners) {
    ASSERT_TRUE(suite_test::WaitForHandle("a thread waiting for the worker to end", joiner));
    EXPECT_EQ(JoinThread(joiner), WAIT_OBJECT_0) << "its wait for the worker";
  }
  ASSERT_TRUE(suite_test::WaitForHandle("the worker to end", worker));
  EXPECT_EQ(JoinThread(worker), 9u);
}

TEST(Threads, BadHandlesAndArgumentsFail) {
  ScopedHandle event(NewEvent(false, false));
  DWORD code = 0;
  for (HANDLE bad : {static_cast<HANDLE>(nullptr), event.get()}) {
    SetLastError(0);
    EXPECT_FALSE(GetExitCodeThread(bad, &code));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(ResumeThread(bad), static_cast<DWORD>(-1));
  }
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// The shape of a destructor that asks its thread to stop, waits a bounded
// time, gives up and goes away: the thread must still find what it uses.
TEST(Threads, ACreatorThatGivesUpWaitingCannotFreeWhatTheThreadUses) {
  // Its destructor signals freed, which shows the moment the last shared_ptr lets go.
  struct Shared {
    std::vector<int> data = std::vector<int>(4096, 0);
    HANDLE freed;
    ~Shared() { SetEvent(freed); }
  };
  ScopedHandle release(NewEvent(true, false));
  ScopedHandle freed(NewEvent(true, false));
  ScopedHandle used(NewEvent(true, false));
  std::weak_ptr<Shared> watch;
  std::atomic<bool> gaveUp{false};
  PfManualClock clock;

  std::thread creator([&] {
    auto shared = std::make_shared<Shared>();
    shared->freed = freed.get();
    watch = shared;
    // The body owns a copy of shared, and the two event handles are copied too, so nothing in it
    // refers to the creator's stack.
    HANDLE thread = PfCreateThread(
        [shared, release = release.get(), used = used.get()] {
          // Polled: a timed wait would count among the clock's pending waits.
          if (!suite_test::WaitForHandle("the release", release)) return 1u;
          for (int& value : shared->data) ++value;
          SetEvent(used);
          return 0u;
        },
        0, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, 2000), WAIT_TIMEOUT);
    CloseHandle(thread);
    gaveUp = true;
  });  // the creator's own reference goes with it
  // The clock moves only when told, so the wait must be pending before the 2000 ms are added; a
  // wait begun later would count from the new time and not expire.
  ASSERT_TRUE(suite_test::WaitForPendingWaits(clock, 1, "the creator's wait for its thread"));
  clock.Advance(2000);
  const ::testing::AssertionResult creatorEnded =
      suite_test::WaitUntil("the creator to give up its wait", [&] { return gaveUp.load(); });
  // Destroying a joinable std::thread ends the program, so it is detached before the ASSERT can
  // leave the test.
  if (!creatorEnded) creator.detach();  // it hangs; the failure says where
  ASSERT_TRUE(creatorEnded);
  creator.join();

  // After the join the creator's shared_ptr is gone, leaving the body's copy as the one owner.
  EXPECT_FALSE(watch.expired()) << "freed while the thread still runs";
  SetEvent(release.get());
  EXPECT_TRUE(suite_test::WaitForHandle("the thread's use of the state", used.get()));
  EXPECT_TRUE(suite_test::WaitForHandle("the thread to let go of its state when it ends", freed.get()));
}

}  // namespace
