// The layer's one clock: every timed wait, Sleep, GetTickCount and timer of
// the platform layer reads it, so a test that installs a PfManualClock moves
// all of them by hand.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>

#include "pf/win_types.h"
#include "pf_kernel_export.h"

// The longest wait the suite allows for a device or a thread where the
// original design waits without limit (a device that never completes a
// command, a thread that never ends). Callers that would wait INFINITE on
// such a thing wait this long and treat the end as a time-out, so a device or
// thread that never answers cannot hang the program.
constexpr DWORD PF_WAIT_LIMIT_MS = 120000;

// Milliseconds of the layer's monotonic clock (the real one counts from an
// arbitrary start; a manual clock from the value it was given).
PF_KERNEL_API ULONGLONG PfClockNow();

// A deadline on that clock `milliseconds` from now; INFINITE gives
// PF_CLOCK_NO_DEADLINE.
constexpr ULONGLONG PF_CLOCK_NO_DEADLINE = ~0ull;
PF_KERNEL_API ULONGLONG PfClockDeadline(DWORD milliseconds);

// Blocks on `cv` (with `lock` held on entry and on return, released while
// blocked) until notified or until the clock reaches `deadline`. Returns false
// when the deadline has passed, true otherwise (notified or woken spuriously:
// the caller checks its condition and calls again). The lock may be released
// and taken again before returning even under a manual clock.
PF_KERNEL_API bool PfClockWaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                                    ULONGLONG deadline);

// Suspends the calling thread for the given time on the layer's clock;
// Sleep(0) gives up the rest of the time slice.
PF_KERNEL_API void Sleep(DWORD milliseconds);

// Milliseconds of the clock in 32 bits: wraps to 0 after 49.7 days.
PF_KERNEL_API DWORD GetTickCount();

// The wall-clock date and time: local time (TZ) and UTC.
PF_KERNEL_API void GetLocalTime(LPSYSTEMTIME time);
PF_KERNEL_API void GetSystemTime(LPSYSTEMTIME time);

// A clock for tests: while it exists, every wait, Sleep and tick of the layer
// runs on it. It stands still until Advance() moves it; Advance wakes every
// timed wait whose deadline has passed. The wall clock (GetLocalTime) starts at
// the real time of construction, or SetWallTime, and moves with Advance.
//
// Install it before the threads that wait on it start; when it goes, waits
// still pending on it end as timed out. Advance must not be called while
// holding a lock that a waiting thread uses.
class PF_KERNEL_API PfManualClock {
 public:
  explicit PfManualClock(ULONGLONG startMilliseconds = 0);
  ~PfManualClock();
  PfManualClock(const PfManualClock&) = delete;
  PfManualClock& operator=(const PfManualClock&) = delete;

  void Advance(ULONGLONG milliseconds);
  ULONGLONG Now() const;
  // Fixes the wall clock to a UTC date and time.
  void SetWallTime(const SYSTEMTIME& utc);
  // Timed waits (and Sleeps) that are pending on this clock now (a test
  // polls it to know its thread has begun to wait before it advances the
  // clock).
  std::size_t PendingWaits() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
  std::shared_ptr<State> previous_;
};
