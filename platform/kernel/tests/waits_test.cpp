// WaitForSingleObject and WaitForMultipleObjects, semaphores, mutexes and
// critical sections.
#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <thread>
#include <vector>

#include "bounded_wait.h"
#include "kernel_test_support.h"

namespace {

// Checks which object a wait takes, what index or error it reports, and how counted and owned
// objects change with it. Waits with a time-out of 0 double as probes: they show whether an
// earlier wait used up an auto-reset event or a semaphore count. Tests that need a blocked thread
// start it under a manual clock, let the clock report one pending wait, and only then signal or
// advance. The mutex and critical section tests use a second thread, since ownership goes by
// thread.
TEST(WaitAny, ReportsTheLowestSignalledIndexAndTakesOnlyThatObject) {
  ScopedHandle e0(NewEvent(false, false)), e1(NewEvent(false, true)), e2(NewEvent(false, false)),
      e3(NewEvent(false, true));
  const HANDLE handles[] = {e0.get(), e1.get(), e2.get(), e3.get()};
  EXPECT_EQ(WaitForMultipleObjects(4, handles, FALSE, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForSingleObject(e3.get(), 0), WAIT_OBJECT_0) << "index 3 was taken too";
  EXPECT_EQ(WaitForMultipleObjects(4, handles, FALSE, 0), WAIT_TIMEOUT);
}

TEST(WaitAny, AWaitingThreadGetsTheObjectThatWasSignalled) {
  ScopedHandle e0(NewEvent(false, false)), e1(NewEvent(false, false)), e2(NewEvent(false, false));
  PfManualClock clock;
  std::atomic<DWORD> result{0};
  HANDLE thread = StartThread([&] {
    const HANDLE handles[] = {e0.get(), e1.get(), e2.get()};
    result = WaitForMultipleObjects(3, handles, FALSE, 60000);
    return 0u;
  });
  // The signal has to find the thread already blocked; set earlier, the event would be taken at
  // once and no wake-up tested.
  ASSERT_TRUE(suite_test::WaitForPendingWaits(clock, 1, "the thread's wait on three events"));
  SetEvent(e2.get());
  ASSERT_TRUE(suite_test::WaitForHandle("the thread released by the third event to end", thread));
  JoinThread(thread);
  EXPECT_EQ(result.load(), WAIT_OBJECT_0 + 2);
}

// The scanner thread's mailbox: a command semaphore and an optional extra
// handle, waited on together with a time-out.
TEST(WaitAny, MailboxResultsAreCommandExtraHandleAndTimeout) {
  PfManualClock clock;
  ScopedHandle command(CreateSemaphoreA(nullptr, 0, 1, nullptr));
  ScopedHandle extra(NewEvent(false, false));
  const HANDLE handles[] = {command.get(), extra.get()};

  ReleaseSemaphore(command.get(), 1, nullptr);
  EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, 100), 0u);
  SetEvent(extra.get());
  EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, 100), 1u);
  // Both are ready now: the first wait takes the semaphore count and leaves the event set, so the
  // second returns index 1.
  ReleaseSemaphore(command.get(), 1, nullptr);
  SetEvent(extra.get());
  EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, 100), 0u) << "the command comes first";
  EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, 100), 1u);

  std::atomic<DWORD> result{0};
  // Both objects are used up by now, so only the clock can end this wait.
  HANDLE thread = StartThread([&] {
    result = WaitForMultipleObjects(2, handles, FALSE, 100);
    return 0u;
  });
  ASSERT_TRUE(suite_test::WaitForPendingWaits(clock, 1, "the thread's wait on the mailbox"));
  clock.Advance(100);
  ASSERT_TRUE(suite_test::WaitForHandle("the thread whose mailbox wait timed out to end", thread));
  JoinThread(thread);
  EXPECT_EQ(result.load(), 258u);
}

// The first wait-all fails with the event signalled and the semaphore at 0, and the event must
// still be there for the next poll. That poll takes it, which is why it is set again before the
// second wait-all.
TEST(WaitAll, TakesNothingUntilEveryObjectIsSignalled) {
  ScopedHandle event(NewEvent(false, true));
  ScopedHandle semaphore(CreateSemaphoreA(nullptr, 0, 2, nullptr));
  const HANDLE handles[] = {event.get(), semaphore.get()};
  EXPECT_EQ(WaitForMultipleObjects(2, handles, TRUE, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_OBJECT_0) << "the event was taken alone";

  SetEvent(event.get());
  ReleaseSemaphore(semaphore.get(), 2, nullptr);
  EXPECT_EQ(WaitForMultipleObjects(2, handles, TRUE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(semaphore.get(), 0), WAIT_OBJECT_0) << "one count left";
}

TEST(WaitAll, AWaitingThreadIsReleasedWhenTheLastObjectIsSignalled) {
  ScopedHandle event(NewEvent(false, false));
  ScopedHandle semaphore(CreateSemaphoreA(nullptr, 0, 1, nullptr));
  PfManualClock clock;
  std::atomic<DWORD> result{WAIT_FAILED};
  HANDLE thread = StartThread([&] {
    const HANDLE handles[] = {event.get(), semaphore.get()};
    result = WaitForMultipleObjects(2, handles, TRUE, 60000);
    return 0u;
  });
  ASSERT_TRUE(suite_test::WaitForPendingWaits(clock, 1, "the thread's wait for all"));
  SetEvent(event.get());
  // The main thread takes the event from under the waiting thread, so it must be signalled a
  // second time before the semaphore can complete the wait.
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_OBJECT_0) << "not held back for the wait-all";
  SetEvent(event.get());
  ReleaseSemaphore(semaphore.get(), 1, nullptr);
  ASSERT_TRUE(suite_test::WaitForHandle("the thread released by the last object to end", thread));
  JoinThread(thread);
  // A completed wait-all reports WAIT_OBJECT_0 whichever object came last; the index 1 of the
  // semaphore does not show.
  EXPECT_EQ(result.load(), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(semaphore.get(), 0), WAIT_TIMEOUT);
}

TEST(Waits, FailuresReportWaitFailedWithTheReason) {
  ScopedHandle event(NewEvent(true, true));
  HANDLE closed = NewEvent(true, true);
  CloseHandle(closed);
  struct Case {
    std::vector<HANDLE> handles;
    BOOL waitAll;
    DWORD error;
  };
  // The event stays signalled, so a row that holds it does not fail for lack of something to take.
  // In the fourth row it stands at index 0 and the wait still fails, so a bad handle later in the
  // list is not passed over. A repeated handle is refused in the wait-all row, and the last row is
  // one handle past the limit.
  const Case cases[] = {
      {{nullptr}, FALSE, ERROR_INVALID_HANDLE},
      {{INVALID_HANDLE_VALUE}, FALSE, ERROR_INVALID_HANDLE},
      {{closed}, FALSE, ERROR_INVALID_HANDLE},
      {{event.get(), closed}, FALSE, ERROR_INVALID_HANDLE},
      {{event.get(), event.get()}, TRUE, ERROR_INVALID_PARAMETER},
      {std::vector<HANDLE>(MAXIMUM_WAIT_OBJECTS + 1, event.get()), FALSE, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(WaitForMultipleObjects(static_cast<DWORD>(c.handles.size()), c.handles.data(),
                                     c.waitAll, 0),
              WAIT_FAILED);
    EXPECT_EQ(GetLastError(), c.error);
  }
  SetLastError(0);
  EXPECT_EQ(WaitForMultipleObjects(0, nullptr, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(WaitForSingleObject(closed, 0), WAIT_FAILED);
  EXPECT_FALSE(CloseHandle(closed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

  // The limit itself is accepted, as is a repeated handle when any one object will do.
  const std::vector<HANDLE> full(MAXIMUM_WAIT_OBJECTS, event.get());
  EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, full.data(), FALSE, 0), WAIT_OBJECT_0);
}

TEST(Waits, ClosingAHandleWhileAThreadWaitsOnItKeepsTheObject) {
  HANDLE closedWhileWaiting = NewEvent(false, false);
  ScopedHandle other(NewEvent(false, false));
  PfManualClock clock;
  std::atomic<DWORD> result{WAIT_FAILED};
  HANDLE thread = StartThread([&, first = closedWhileWaiting] {
    const HANDLE handles[] = {first, other.get()};
    result = WaitForMultipleObjects(2, handles, FALSE, 60000);
    return 0u;
  });
  ASSERT_TRUE(suite_test::WaitForPendingWaits(clock, 1, "the thread's wait on both events"));
  // The thread is already waiting, so closing removes the handle while the wait goes on with both
  // objects; the other event keeps index 1.
  ASSERT_TRUE(CloseHandle(closedWhileWaiting));
  SetEvent(other.get());
  ASSERT_TRUE(suite_test::WaitForHandle("the thread released by the other event to end", thread));
  JoinThread(thread);
  EXPECT_EQ(result.load(), WAIT_OBJECT_0 + 1);
}

struct SemaphoreReleaseCase {
  LONG initial;
  LONG maximum;
  LONG release;
  bool accepted;
  LONG countAfter;
};

// GoogleTest finds this by the argument's type and uses it to print the case in messages, so it
// must stay in the struct's namespace.
void PrintTo(const SemaphoreReleaseCase& c, std::ostream* os) {
  *os << "count " << c.initial << " of " << c.maximum << ", release " << c.release;
}

class SemaphoreRelease : public ::testing::TestWithParam<SemaphoreReleaseCase> {};

TEST_P(SemaphoreRelease, AReleasePastTheMaximumIsRefusedAndChangesNothing) {
  const auto c = GetParam();
  ScopedHandle semaphore(CreateSemaphoreA(nullptr, c.initial, c.maximum, nullptr));
  ASSERT_NE(semaphore.get(), nullptr);
  LONG previous = -1;
  SetLastError(0);
  EXPECT_EQ(ReleaseSemaphore(semaphore.get(), c.release, &previous), c.accepted ? TRUE : FALSE);
  if (c.accepted) {
    EXPECT_EQ(previous, c.initial);
  } else {
    EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
  }
  // The bound lets the loop take one more than the maximum, so a count that is too high still
  // shows as maximum + 1 and the loop ends.
  LONG taken = 0;
  while (taken <= c.maximum && WaitForSingleObject(semaphore.get(), 0) == WAIT_OBJECT_0) ++taken;
  EXPECT_EQ(taken, c.countAfter);
}

// With a count of 1 and a maximum of 3, releasing 2 gives 3 and is accepted, while releasing 3
// would give 4, so it is refused and the count stays 1.
INSTANTIATE_TEST_SUITE_P(Semaphores, SemaphoreRelease,
                         ::testing::Values(SemaphoreReleaseCase{0, 1, 1, true, 1},
                                           SemaphoreReleaseCase{1, 1, 1, false, 1},
                                           SemaphoreReleaseCase{1, 3, 2, true, 3},
                                           SemaphoreReleaseCase{1, 3, 3, false, 1},
                                           SemaphoreReleaseCase{0, 20, 20, true, 20}));

TEST(Semaphores, BadCountsAreRefused) {
  for (auto [initial, maximum] : {std::pair<LONG, LONG>{0, 0}, {-1, 1}, {2, 1}}) {
    SetLastError(0);
    EXPECT_EQ(CreateSemaphoreA(nullptr, initial, maximum, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  ScopedHandle semaphore(CreateSemaphoreA(nullptr, 0, 1, nullptr));
  EXPECT_FALSE(ReleaseSemaphore(semaphore.get(), 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// Runs `body` on another thread and waits for it; WAIT_FAILED (and a
// failure) when the thread does not end.
DWORD OnOtherThread(std::function<DWORD()> body) {
  HANDLE thread = StartThread(std::move(body));
  const ::testing::AssertionResult ended = suite_test::WaitForHandle("the other thread to end", thread);
  // ASSERT_TRUE cannot be used in a function that returns a value, so the failure is recorded and
  // the result chosen below.
  EXPECT_TRUE(ended);
  return ended ? JoinThread(thread) : WAIT_FAILED;
}

// Two waits raise the ownership count to 2, so one release still leaves the other thread locked
// out, and a third release fails because nobody owns the mutex.
TEST(Mutexes, AreRecursiveAndOwnedByOneThread) {
  ScopedHandle mutex(CreateMutexA(nullptr, FALSE, nullptr));
  ASSERT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_OBJECT_0);
  ASSERT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_OBJECT_0);
  EXPECT_EQ(OnOtherThread([&] { return WaitForSingleObject(mutex.get(), 0); }), WAIT_TIMEOUT);
  EXPECT_EQ(OnOtherThread([&] {
              // The last error belongs to the thread, so it is read on the thread whose release
              // failed and carried out as its exit code.
              return ReleaseMutex(mutex.get()) ? ERROR_SUCCESS : GetLastError();
            }),
            ERROR_NOT_OWNER);
  EXPECT_TRUE(ReleaseMutex(mutex.get()));
  EXPECT_EQ(OnOtherThread([&] { return WaitForSingleObject(mutex.get(), 0); }), WAIT_TIMEOUT)
      << "still held once";
  EXPECT_TRUE(ReleaseMutex(mutex.get()));
  SetLastError(0);
  EXPECT_FALSE(ReleaseMutex(mutex.get()));
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
}

TEST(Mutexes, InitialOwnerIsTheCreator) {
  ScopedHandle mutex(CreateMutexA(nullptr, TRUE, nullptr));
  EXPECT_EQ(OnOtherThread([&] { return WaitForSingleObject(mutex.get(), 0); }), WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(mutex.get()));
  EXPECT_EQ(OnOtherThread([&] {
              const DWORD r = WaitForSingleObject(mutex.get(), 0);
              // Released before the thread ends, since ending as owner would abandon the mutex.
              ReleaseMutex(mutex.get());
              return r;
            }),
            WAIT_OBJECT_0);
}

TEST(Mutexes, AMutexWhoseOwnerEndedIsAbandonedToTheNextWaiter) {
  ScopedHandle mutex(CreateMutexA(nullptr, FALSE, nullptr));
  ScopedHandle event(NewEvent(false, false));
  // Owners that return, leave through ExitThread, or were not started by the
  // layer at all.
  const std::function<void()> owners[] = {
      [&] { OnOtherThread([&] { return WaitForSingleObject(mutex.get(), 0); }); },
      [&] {
        OnOtherThread([&]() -> DWORD {
          WaitForSingleObject(mutex.get(), 0);
          ExitThread(3);
        });
      },
      [&] { std::thread([&] { WaitForSingleObject(mutex.get(), 0); }).join(); },
  };
  // Each owner ends holding the mutex. The releases at the end of a pass leave it free, or the
  // next owner's zero wait would time out and nothing would be abandoned.
  for (const auto& own : owners) {
    own();
    const HANDLE handles[] = {event.get(), mutex.get()};
    EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, 0), WAIT_ABANDONED_0 + 1);
    EXPECT_TRUE(ReleaseMutex(mutex.get())) << "the waiter owns it";
    EXPECT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_OBJECT_0) << "abandoned only once";
    EXPECT_TRUE(ReleaseMutex(mutex.get()));
  }
}

TEST(Mutexes, WaitAllWithAnAbandonedMutexTakesEverything) {
  ScopedHandle mutex(CreateMutexA(nullptr, FALSE, nullptr));
  ScopedHandle event(NewEvent(false, true));
  OnOtherThread([&] { return WaitForSingleObject(mutex.get(), 0); });
  const HANDLE handles[] = {event.get(), mutex.get()};
  // Here the index matters even for a wait-all: 1 points to the abandoned mutex, where an ordinary
  // success would report WAIT_OBJECT_0.
  EXPECT_EQ(WaitForMultipleObjects(2, handles, TRUE, 0), WAIT_ABANDONED_0 + 1);
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(mutex.get()));
}

TEST(CriticalSections, AreRecursiveAndExcludeOtherThreads) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  EnterCriticalSection(&section);
  EXPECT_TRUE(TryEnterCriticalSection(&section));
  // Returns 1 when another thread could enter. It leaves again on that same thread, so a success
  // does not change the section for later calls.
  auto otherEnters = [&] {
    return OnOtherThread([&]() -> DWORD {
      if (!TryEnterCriticalSection(&section)) return 0;
      LeaveCriticalSection(&section);
      return 1;
    });
  };
  EXPECT_EQ(otherEnters(), 0u);
  LeaveCriticalSection(&section);
  EXPECT_EQ(otherEnters(), 0u) << "still entered once";
  LeaveCriticalSection(&section);
  EXPECT_EQ(otherEnters(), 1u);
  DeleteCriticalSection(&section);
}

}  // namespace
