// Events: auto-reset and manual-reset, SetEvent, ResetEvent and PulseEvent.
// Threads wait with a long time-out on a manual clock, so the test knows when
// they are waiting (PendingWaits) and ends the waits it did not satisfy by
// advancing the clock: nothing here depends on real time.
#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <vector>

#include "bounded_wait.h"
#include "kernel_test_support.h"

namespace {

// Milliseconds on the manual clock, so the length costs no real time.
constexpr DWORD kLongWait = 60000;

// Starts `count` threads that wait on `handle` and report their results.
struct Waiters {
  // Returns once all the waits are pending, so a signal sent afterwards finds every thread queued.
  // The results are sized before the threads start, which lets each write its own element without
  // the vector moving. The threads keep a pointer to this object, so it must outlive them.
  Waiters(PfManualClock& clock, HANDLE handle, int count) : results(count) {
    for (int i = 0; i < count; ++i) {
      threads.push_back(StartThread([this, handle, i] {
        results[i] = WaitForSingleObject(handle, kLongWait);
        return 0u;
      }));
    }
    EXPECT_TRUE(suite_test::WaitForPendingWaits(clock, static_cast<std::size_t>(count), "every waiter's wait"));
  }
  // Ends the waits still pending and counts the outcomes (-1 when a waiter
  // does not end).
  int Finish(PfManualClock& clock, DWORD result) {
    // Reaches the deadline of every wait begun at the current time. Waiters already satisfied keep
    // their result, and the rest end with WAIT_TIMEOUT.
    clock.Advance(kLongWait);
    for (HANDLE thread : threads) {
      const ::testing::AssertionResult ended = suite_test::WaitForHandle("a waiter to end", thread);
      EXPECT_TRUE(ended);
      // Joining a thread that has not ended could block the test, so it gives up with a count that
      // no expectation matches.
      if (!ended) return -1;
      JoinThread(thread);
    }
    int n = 0;
    // Each match adds 1. The threads have been joined by now, so their results can be read without
    // a lock.
    for (DWORD r : results) n += r == result;
    return n;
  }
  std::vector<DWORD> results;
  std::vector<HANDLE> threads;
};

TEST(Events, AutoResetEventReleasesExactlyOneOfSeveralWaiters) {
  PfManualClock clock;
  ScopedHandle event(NewEvent(false, false));
  Waiters waiters(clock, event.get(), 3);
  ASSERT_TRUE(SetEvent(event.get()));
  // The first waiter's acquire clears the event, so the other two stay queued until Finish moves
  // the clock and they time out.
  EXPECT_EQ(waiters.Finish(clock, WAIT_OBJECT_0), 1);
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT) << "the waiter took the signal";
}

TEST(Events, ManualResetEventReleasesEveryWaiterAndStaysSignalled) {
  PfManualClock clock;
  ScopedHandle event(NewEvent(true, false));
  Waiters waiters(clock, event.get(), 3);
  ASSERT_TRUE(SetEvent(event.get()));
  EXPECT_EQ(waiters.Finish(clock, WAIT_OBJECT_0), 3);
  // A wait does not clear a manual-reset event. Only ResetEvent makes the next poll time out.
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_OBJECT_0);
  ASSERT_TRUE(ResetEvent(event.get()));
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT);
}

TEST(Events, AutoResetEventWithoutWaiterStaysSignalledUntilOneWaitTakesIt) {
  ScopedHandle event(NewEvent(false, true));
  // The first poll consumes the initial signal, so the second finds the event clear.
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT);
}

// The released field is how many of the waiters one PulseEvent must satisfy.
struct PulseCase {
  bool manualReset;
  int waiters;
  int released;
};

// GoogleTest finds this overload by its name and uses it to describe the parameter in test output.
void PrintTo(const PulseCase& c, std::ostream* os) {
  *os << (c.manualReset ? "manual-reset" : "auto-reset") << " event, " << c.waiters << " waiting";
}

class PulseEventTest : public ::testing::TestWithParam<PulseCase> {};

TEST_P(PulseEventTest, ReleasesCurrentWaitersAndLeavesTheEventClear) {
  const PulseCase c = GetParam();
  PfManualClock clock;
  ScopedHandle event(NewEvent(c.manualReset, false));
  Waiters waiters(clock, event.get(), c.waiters);
  ASSERT_TRUE(PulseEvent(event.get()));
  // Polled before Finish moves the clock, so waiters the pulse did not release may still be
  // queued.
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT) << "left signalled";
  EXPECT_EQ(waiters.Finish(clock, WAIT_OBJECT_0), c.released);
}

// An auto-reset pulse releases one thread whether 1 or 3 wait, while a manual-reset pulse releases
// all of them.
INSTANTIATE_TEST_SUITE_P(Events, PulseEventTest,
                         ::testing::Values(PulseCase{false, 1, 1}, PulseCase{false, 3, 1},
                                           PulseCase{true, 1, 1}, PulseCase{true, 3, 3}));

TEST(Events, PulseWithoutWaiterOnlyClears) {
  for (bool manualReset : {false, true}) {
    ScopedHandle set(NewEvent(manualReset, true));
    ASSERT_TRUE(PulseEvent(set.get()));
    EXPECT_EQ(WaitForSingleObject(set.get(), 0), WAIT_TIMEOUT) << manualReset;

    // A pulse is not stored: with nobody waiting, an event that was clear stays clear for later
    // waits.
    ScopedHandle clear(NewEvent(manualReset, false));
    ASSERT_TRUE(PulseEvent(clear.get()));
    EXPECT_EQ(WaitForSingleObject(clear.get(), 0), WAIT_TIMEOUT) << "a later wait saw the pulse";
  }
}

TEST(Events, OperationsOnOtherHandlesFail) {
  ScopedHandle semaphore(CreateSemaphoreA(nullptr, 0, 1, nullptr));
  // The semaphore is a valid handle of the wrong kind, so a check that the handle merely exists
  // would not be enough.
  for (HANDLE bad : {static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE, semaphore.get()}) {
    SetLastError(0);
    EXPECT_FALSE(SetEvent(bad));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(PulseEvent(bad));
    EXPECT_FALSE(ResetEvent(bad));
  }
}

TEST(Events, NamedObjectsAreRefused) {
  SetLastError(0);
  EXPECT_EQ(CreateEventA(nullptr, FALSE, FALSE, "Global\\Name"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  ScopedHandle unnamed(CreateEventA(nullptr, FALSE, FALSE, ""));
  EXPECT_NE(unnamed.get(), nullptr);
}

}  // namespace
