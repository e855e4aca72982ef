// The layer's clock: ticks, wall time, Sleep and timed waits on a manual clock.
#include <gtest/gtest.h>

#include <atomic>
#include <ctime>

#include "bounded_wait.h"
#include "kernel_test_support.h"

namespace {

TEST(Clock, TickCountWrapsAroundAt32Bits) {
  // Starts 0x100 ticks before the 32-bit wrap, so 0xFF more reaches the last value and one more
  // gives 0.
  PfManualClock clock(0xFFFFFF00ull);
  EXPECT_EQ(GetTickCount(), 0xFFFFFF00u);
  clock.Advance(0xFF);
  EXPECT_EQ(GetTickCount(), 0xFFFFFFFFu);
  clock.Advance(1);
  EXPECT_EQ(GetTickCount(), 0u);
  clock.Advance(5);
  EXPECT_EQ(GetTickCount(), 5u);
  // 0x100 ticks up to the wrap plus 5 after it make 0x105, which unsigned subtraction yields
  // although the later reading is smaller.
  EXPECT_EQ(GetTickCount() - 0xFFFFFF00u, 0x105u) << "tick differences survive the wrap";
}

TEST(Clock, ATimedWaitEndsOnlyWhenTheClockReachesItsDeadline) {
  PfManualClock clock;
  ScopedHandle event(NewEvent(false, false));
  std::atomic<DWORD> result{WAIT_FAILED};
  auto wait = [&] {
    return StartThread([&] {
      result = WaitForSingleObject(event.get(), 5000);
      return 0u;
    });
  };

  HANDLE thread = wait();
  // The clock may move only once the wait is pending. A wait begun after the advance would count
  // its 5000 ms from the later time.
  ASSERT_TRUE(suite_test::WaitForPendingWaits(clock, 1, "the thread's timed wait"));
  // One millisecond short of the deadline, the event must still be able to satisfy the wait. A
  // wait that ended early would have stored WAIT_TIMEOUT.
  clock.Advance(4999);
  SetEvent(event.get());
  ASSERT_TRUE(suite_test::WaitForHandle("the thread whose event was set to end", thread));
  JoinThread(thread);
  EXPECT_EQ(result.load(), WAIT_OBJECT_0) << "timed out before its deadline";

  // The first wait took the auto-reset signal, so this one starts with the event clear and can end
  // only through the clock.
  thread = wait();
  ASSERT_TRUE(suite_test::WaitForPendingWaits(clock, 1, "the second thread's timed wait"));
  clock.Advance(4999);
  clock.Advance(1);
  ASSERT_TRUE(suite_test::WaitForHandle("the thread whose wait reached its deadline to end", thread));
  JoinThread(thread);
  EXPECT_EQ(result.load(), WAIT_TIMEOUT);
}

TEST(Clock, ATimedWaitAcrossTheTickWrapEndsAtItsDeadline) {
  // The wait starts 0x10 ticks before the wrap and ends 0x20 later, at 0x100000010. Cut to 32 bits
  // that deadline would be 0x10, which looks long past at the start.
  PfManualClock clock(0xFFFFFFF0ull);
  ScopedHandle event(NewEvent(false, false));
  std::atomic<DWORD> result{WAIT_FAILED};
  HANDLE thread = StartThread([&] {
    result = WaitForSingleObject(event.get(), 0x20);
    return 0u;
  });
  ASSERT_TRUE(suite_test::WaitForPendingWaits(clock, 1, "the thread's timed wait"));
  // Brings the clock to 0x10000000F, past the wrap but one tick short of the deadline.
  clock.Advance(0x1F);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT) << "still waiting after the wrap";
  clock.Advance(1);
  ASSERT_TRUE(suite_test::WaitForHandle("the thread whose wait reached its deadline to end", thread));
  JoinThread(thread);
  EXPECT_EQ(result.load(), WAIT_TIMEOUT);
}

TEST(Clock, SleepEndsWhenTheClockHasMovedOn) {
  PfManualClock clock;
  HANDLE thread = StartThread([] {
    Sleep(1000);
    return 7u;
  });
  // Sleep counts among the clock's pending waits, so the test can tell when the thread is asleep.
  ASSERT_TRUE(suite_test::WaitForPendingWaits(clock, 1, "the thread's Sleep"));
  clock.Advance(999);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
  clock.Advance(1);
  ASSERT_TRUE(suite_test::WaitForHandle("the sleeping thread to end", thread));
  EXPECT_EQ(JoinThread(thread), 7u);
  Sleep(0);  // yields without waiting on the clock
}

TEST(Clock, WaitsStillPendingWhenTheManualClockGoesEndAsTimedOut) {
  // The event and the result are declared outside the inner block because the thread still uses
  // them after the clock is gone.
  ScopedHandle event(NewEvent(false, false));
  std::atomic<DWORD> result{WAIT_FAILED};
  HANDLE thread;
  {
    PfManualClock clock;
    thread = StartThread([&] {
      result = WaitForSingleObject(event.get(), 1000);
      return 0u;
    });
    ASSERT_TRUE(suite_test::WaitForPendingWaits(clock, 1, "the thread's timed wait"));
  }
  ASSERT_TRUE(suite_test::WaitForHandle("the thread whose clock went to end", thread));
  JoinThread(thread);
  EXPECT_EQ(result.load(), WAIT_TIMEOUT);
}

TEST(Clock, WallTimeFollowsTheManualClock) {
  PfManualClock clock;
  // The third field is the day of the week, given as 0 here. The 6 expected below must therefore
  // come from the date itself.
  clock.SetWallTime(SYSTEMTIME{2001, 2, 0, 3, 23, 59, 59, 500});
  SYSTEMTIME utc{};
  GetSystemTime(&utc);
  EXPECT_EQ(utc.wYear, 2001);
  EXPECT_EQ(utc.wMonth, 2);
  EXPECT_EQ(utc.wDay, 3);
  EXPECT_EQ(utc.wDayOfWeek, 6) << "3 February 2001 was a Saturday";
  EXPECT_EQ(utc.wHour, 23);
  EXPECT_EQ(utc.wMilliseconds, 500);

  // 59.500 s plus 600 ms is 60.100 s, which carries through minute and hour into the next day and
  // leaves 100 ms.
  clock.Advance(600);
  GetSystemTime(&utc);
  EXPECT_EQ(utc.wDay, 4);
  EXPECT_EQ(utc.wHour, 0);
  EXPECT_EQ(utc.wMinute, 0);
  EXPECT_EQ(utc.wSecond, 0);
  EXPECT_EQ(utc.wMilliseconds, 100);

  // Local time is the same instant in the process's time zone.
  std::tm tm{};
  std::tm utcTm{};
  // tm counts years from 1900 and months from 0, so this is 4 February 2001, 00:00:00 UTC.
  // Converting it with localtime_r makes the expectation hold in whatever time zone the test runs.
  utcTm.tm_year = 101;
  utcTm.tm_mon = 1;
  utcTm.tm_mday = 4;
  const std::time_t seconds = timegm(&utcTm);
  localtime_r(&seconds, &tm);
  SYSTEMTIME local{};
  GetLocalTime(&local);
  EXPECT_EQ(local.wYear, tm.tm_year + 1900);
  EXPECT_EQ(local.wDay, tm.tm_mday);
  EXPECT_EQ(local.wHour, tm.tm_hour);
  EXPECT_EQ(local.wMilliseconds, 100);
}

TEST(Clock, RealClockGivesTodaysDate) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  EXPECT_GE(now.wYear, 2024);
  EXPECT_GE(now.wMonth, 1);
  EXPECT_LE(now.wMonth, 12);
  // No manual clock exists in this test. A finite time-out must stay below the value that INFINITE
  // maps to, or it would be taken for no deadline.
  EXPECT_LT(PfClockDeadline(10), PF_CLOCK_NO_DEADLINE);
  EXPECT_EQ(PfClockDeadline(INFINITE), PF_CLOCK_NO_DEADLINE);
}

}  // namespace
