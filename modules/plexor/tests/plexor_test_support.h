// Helpers shared by plexor's tests.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pf/clock.h"
#include "pf/kernel.h"
#include "plexor.h"
#include "plexor_genericscanner.h"

namespace plexor_test {

// A kernel handle closed when the test leaves its scope.
class ScopedHandle {
 public:
  explicit ScopedHandle(HANDLE handle = nullptr) : handle_(handle) {}
  ~ScopedHandle() {
    if (handle_) CloseHandle(handle_);
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

inline HANDLE NewEvent(bool manualReset = false) {
  return CreateEventA(nullptr, manualReset ? TRUE : FALSE, FALSE, nullptr);
}

inline bool IsSignalled(HANDLE handle) { return WaitForSingleObject(handle, 0) == WAIT_OBJECT_0; }

// Runs `body` on a thread of the layer; Join waits for it without limit.
class TestThread {
 public:
  explicit TestThread(std::function<void()> body)
      : handle_(PfCreateThread(
            [body = std::move(body)]() -> DWORD {
              body();
              return 0;
            },
            0, nullptr)) {
    EXPECT_NE(handle_, nullptr);
  }
  ~TestThread() { Join(); }
  TestThread(const TestThread&) = delete;
  TestThread& operator=(const TestThread&) = delete;

  void Join() {
    if (!handle_) return;
    EXPECT_EQ(WaitForSingleObject(handle_, INFINITE), WAIT_OBJECT_0);
    CloseHandle(handle_);
    handle_ = nullptr;
  }
  bool Ended() const { return !handle_ || WaitForSingleObject(handle_, 0) == WAIT_OBJECT_0; }

 private:
  HANDLE handle_;
};

// Moves the manual clock on in small steps whenever a thread waits on it, so
// the scanner's short settling pauses and the client's read waits pass
// without real time going by. A step at most every millisecond: a device
// command in flight also waits on the clock (for its long time-out), and a
// slow machine must not see that run out while the command is being
// answered. While `stand` gives true the clock stands still (a command held
// back by the test must not see its wait run out).
// One turn of a loop that moves the manual clock while threads wait on it:
// `step` on when a thread waits, then a millisecond of real time, so a device
// command in flight (scsilink waits for it on the same clock) completes long
// before its time-out even on a loaded machine; otherwise just yields.
inline void PaceClock(PfManualClock& clock, DWORD step) {
  if (clock.PendingWaits() > 0) {
    clock.Advance(step);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  } else {
    std::this_thread::yield();
  }
}

class ClockPump {
 public:
  explicit ClockPump(PfManualClock& clock, DWORD step = kStep, std::function<bool()> stand = {})
      : clock_(clock), step_(step), stand_(std::move(stand)), thread_([this] {
          while (!stop_) {
            if (stand_ && stand_()) std::this_thread::yield();
            else PaceClock(clock_, step_);
          }
        }) {}
  ~ClockPump() {
    stop_ = true;
    thread_.Join();
  }
  ClockPump(const ClockPump&) = delete;
  ClockPump& operator=(const ClockPump&) = delete;
  static constexpr DWORD kStep = 50;

 private:
  PfManualClock& clock_;
  const DWORD step_;
  const std::function<bool()> stand_;
  std::atomic<bool> stop_{false};
  TestThread thread_;
};

// Spins (yielding) until `condition` holds: a handshake with another thread,
// not a timing assumption.
inline void WaitUntil(const std::function<bool()>& condition) {
  while (!condition()) std::this_thread::yield();
}

// The scanner thread's part, for a scanner whose state machine a test drives
// on its own thread (no scanner thread runs): waits for the handle the
// machine waits on (a read, the read thread's window, room in the ring);
// false when there is none or the wait failed.
inline bool WaitForMachineHandle(const CSGenericScanner& scanner) {
  HANDLE handle = scanner.GetScannerThreadSemaphore();
  return handle != INVALID_HANDLE_VALUE && WaitForSingleObject(handle, INFINITE) == WAIT_OBJECT_0;
}
// ... then hands the machine the event of that handle and runs it.
inline bool FinishMachineWait(CSGenericScanner& scanner) {
  if (!WaitForMachineHandle(scanner)) return false;
  scanner.SendEvent(scanner.GetEventAfterSignaled(), 0);
  scanner.ProcessPendingEvents();
  return true;
}

// An ordered record of what the actions did, safe across threads.
class Log {
 public:
  void Add(std::string entry) {
    std::lock_guard<std::mutex> guard(mutex_);
    entries_.push_back(std::move(entry));
    changed_.notify_all();
  }
  std::vector<std::string> Entries() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return entries_;
  }
  void Clear() {
    std::lock_guard<std::mutex> guard(mutex_);
    entries_.clear();
  }
  std::size_t Size() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return entries_.size();
  }
  void WaitForSize(std::size_t size) const {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return entries_.size() >= size; });
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<std::string> entries_;
};

// An action that records its name and parameter, then runs an optional step.
class RecordAction : public CSAction {
 public:
  RecordAction(Log* log, const char* name, std::function<void(std::intptr_t)> then = {})
      : CSAction(nullptr, name), log_(log), then_(std::move(then)) {}
  void Execute(std::intptr_t parameter) override {
    log_->Add(std::string(GetName()) + ":" + std::to_string(parameter));
    if (then_) then_(parameter);
  }

 private:
  Log* log_;
  std::function<void(std::intptr_t)> then_;
};

}  // namespace plexor_test
