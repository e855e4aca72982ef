// The layer's clock: the real steady and wall clocks, or a manual clock that
// tests move by hand.
#include "pf/clock.h"

#include <chrono>
#include <ctime>
#include <list>
#include <thread>
#include <utility>
#include <vector>

// A timed wait that is pending on a manual clock. Advance notifies its
// condition variable under its mutex; `busy` counts the Advance calls that are
// about to do so, and the waiter does not leave (taking its condition variable
// and mutex with it) while that count is above 0.
namespace {
struct TimedWait {
  std::condition_variable* cv;
  std::mutex* mutex;
  ULONGLONG deadline;
  int busy = 0;
};
}  // namespace

struct PfManualClock::State {
  mutable std::mutex mutex;
  mutable std::condition_variable changed;  // a busy count went down
  ULONGLONG now = 0;
  ULONGLONG wallStart = 0;  // UTC milliseconds since 1970 at `nowStart`
  ULONGLONG nowStart = 0;
  bool released = false;  // the clock went: every wait on it is over
  std::list<TimedWait> waits;

  // Wakes the waits whose deadline has passed (all of them once released).
  void WakeDue(std::unique_lock<std::mutex>& lock) {
    std::vector<TimedWait*> due;
    for (TimedWait& wait : waits) {
      if (released || wait.deadline <= now) {
        ++wait.busy;
        due.push_back(&wait);
      }
    }
    lock.unlock();
    for (TimedWait* wait : due) {
      std::lock_guard<std::mutex> guard(*wait->mutex);
      wait->cv->notify_all();
    }
    lock.lock();
    for (TimedWait* wait : due) --wait->busy;
    changed.notify_all();
  }
};

namespace {

using State = PfManualClock::State;

std::mutex& ClockMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

// The installed manual clock, or null for the real clocks.
std::shared_ptr<State>& InstalledSlot() {
  static auto* slot = new std::shared_ptr<State>;
  return *slot;
}

std::shared_ptr<State> Installed() {
  std::lock_guard<std::mutex> guard(ClockMutex());
  return InstalledSlot();
}

ULONGLONG SteadyNow() {
  using namespace std::chrono;
  return static_cast<ULONGLONG>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

ULONGLONG RealWallNow() {
  using namespace std::chrono;
  return static_cast<ULONGLONG>(
      duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

ULONGLONG WallNow() {
  std::shared_ptr<State> manual = Installed();
  if (!manual) return RealWallNow();
  std::lock_guard<std::mutex> guard(manual->mutex);
  return manual->wallStart + (manual->now - manual->nowStart);
}

void FillSystemTime(const std::tm& tm, ULONGLONG wallMs, LPSYSTEMTIME time) {
  time->wYear = static_cast<WORD>(tm.tm_year + 1900);
  time->wMonth = static_cast<WORD>(tm.tm_mon + 1);
  time->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  time->wDay = static_cast<WORD>(tm.tm_mday);
  time->wHour = static_cast<WORD>(tm.tm_hour);
  time->wMinute = static_cast<WORD>(tm.tm_min);
  time->wSecond = static_cast<WORD>(tm.tm_sec);
  time->wMilliseconds = static_cast<WORD>(wallMs % 1000);
}

}  // namespace

ULONGLONG PfClockNow() {
  std::shared_ptr<State> manual = Installed();
  if (!manual) return SteadyNow();
  std::lock_guard<std::mutex> guard(manual->mutex);
  return manual->now;
}

ULONGLONG PfClockDeadline(DWORD milliseconds) {
  if (milliseconds == INFINITE) return PF_CLOCK_NO_DEADLINE;
  return PfClockNow() + milliseconds;
}

bool PfClockWaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                      ULONGLONG deadline) {
  if (deadline == PF_CLOCK_NO_DEADLINE) {
    cv.wait(lock);
    return true;
  }
  std::shared_ptr<State> manual = Installed();
  if (!manual) {
    using namespace std::chrono;
    cv.wait_until(lock, steady_clock::time_point(milliseconds(deadline)));
    return SteadyNow() < deadline;
  }

  std::list<TimedWait>::iterator entry;
  {
    // The deadline is checked and the wait entered in one step, so an Advance
    // either comes before the check or finds the entry.
    std::lock_guard<std::mutex> guard(manual->mutex);
    if (manual->released || manual->now >= deadline) return false;
    entry = manual->waits.insert(manual->waits.end(), TimedWait{&cv, lock.mutex(), deadline});
  }
  cv.wait(lock);
  // Leaving needs the clock's lock, which Advance holds while it waits for
  // ours: let ours go first.
  lock.unlock();
  bool beforeDeadline;
  {
    std::unique_lock<std::mutex> guard(manual->mutex);
    manual->changed.wait(guard, [&] { return entry->busy == 0; });
    manual->waits.erase(entry);
    beforeDeadline = !manual->released && manual->now < deadline;
  }
  lock.lock();
  return beforeDeadline;
}

void Sleep(DWORD milliseconds) {
  if (milliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  const ULONGLONG deadline = PfClockDeadline(milliseconds);
  std::mutex mutex;
  std::condition_variable cv;  // never notified: only the clock ends the sleep
  std::unique_lock<std::mutex> lock(mutex);
  while (PfClockWaitUntil(cv, lock, deadline)) {
  }
}

DWORD GetTickCount() { return static_cast<DWORD>(PfClockNow()); }

namespace {
// The wall clock's date and time, broken down by localtime_r or gmtime_r.
void WallTime(std::tm* (*breakDown)(const std::time_t*, std::tm*), LPSYSTEMTIME time) {
  if (!time) return;
  const ULONGLONG wall = WallNow();
  const std::time_t seconds = static_cast<std::time_t>(wall / 1000);
  std::tm tm{};
  breakDown(&seconds, &tm);
  FillSystemTime(tm, wall, time);
}
}  // namespace

void GetLocalTime(LPSYSTEMTIME time) { WallTime(localtime_r, time); }

void GetSystemTime(LPSYSTEMTIME time) { WallTime(gmtime_r, time); }

PfManualClock::PfManualClock(ULONGLONG startMilliseconds) : state_(std::make_shared<State>()) {
  state_->now = startMilliseconds;
  state_->nowStart = startMilliseconds;
  state_->wallStart = RealWallNow();
  std::lock_guard<std::mutex> guard(ClockMutex());
  previous_ = std::exchange(InstalledSlot(), state_);
}

PfManualClock::~PfManualClock() {
  {
    std::lock_guard<std::mutex> guard(ClockMutex());
    InstalledSlot() = previous_;
  }
  std::unique_lock<std::mutex> lock(state_->mutex);
  state_->released = true;
  state_->WakeDue(lock);
}

void PfManualClock::Advance(ULONGLONG milliseconds) {
  std::unique_lock<std::mutex> lock(state_->mutex);
  state_->now += milliseconds;
  state_->WakeDue(lock);
}

ULONGLONG PfManualClock::Now() const {
  std::lock_guard<std::mutex> guard(state_->mutex);
  return state_->now;
}

void PfManualClock::SetWallTime(const SYSTEMTIME& utc) {
  std::tm tm{};
  tm.tm_year = utc.wYear - 1900;
  tm.tm_mon = utc.wMonth - 1;
  tm.tm_mday = utc.wDay;
  tm.tm_hour = utc.wHour;
  tm.tm_min = utc.wMinute;
  tm.tm_sec = utc.wSecond;
  const std::time_t seconds = timegm(&tm);
  std::lock_guard<std::mutex> guard(state_->mutex);
  state_->wallStart = static_cast<ULONGLONG>(seconds) * 1000 + utc.wMilliseconds;
  state_->nowStart = state_->now;
}

std::size_t PfManualClock::PendingWaits() const {
  std::lock_guard<std::mutex> guard(state_->mutex);
  return state_->waits.size();
}
