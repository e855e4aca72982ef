// Helpers shared by plexor's tests.
//
// Every wait of a test is bounded in real time (kWaitLimit, whatever the
// manual clock does) and names what it waits for: a wait that runs out
// fails the test with that name instead of hanging it.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "pf/clock.h"
#include "pf/kernel.h"
#include "plexor.h"
#include "plexor_genericscanner.h"
#include "plexor_window.h"

namespace plexor_test {

// The longest a test waits for anything, in real time: far beyond what any
// wait of the tests needs, even on a loaded machine under the sanitizers.
inline constexpr std::chrono::seconds kWaitLimit{60};

// A real-time limit for one wait; Expired() records the failure, naming
// what was waited for, the first time it finds the limit passed.
class WaitLimit {
 public:
  explicit WaitLimit(std::string what, std::chrono::milliseconds limit = kWaitLimit)
      : what_(std::move(what)), limit_(limit), end_(std::chrono::steady_clock::now() + limit) {}
  bool Expired() {
    if (std::chrono::steady_clock::now() < end_) return false;
    if (!reported_) {
      reported_ = true;
      ADD_FAILURE() << "gave up after " << std::chrono::duration_cast<std::chrono::seconds>(limit_).count()
                    << " s waiting for " << what_;
    }
    return true;
  }
  const std::string& What() const { return what_; }

 private:
  std::string what_;
  std::chrono::milliseconds limit_;
  std::chrono::steady_clock::time_point end_;
  bool reported_ = false;
};

// Gives the other threads the processor between two polls: a few yields,
// then short sleeps, so that a long wait does not take a core from them.
class PollPause {
 public:
  void operator()() {
    if (++polls_ < 64) std::this_thread::yield();
    else std::this_thread::sleep_for(std::chrono::microseconds(100));
  }

 private:
  int polls_ = 0;
};

// Polls `condition` until it holds: true then; false, with a failure naming
// `what`, once the limit has passed. A handshake with another thread, not a
// timing assumption.
inline bool WaitUntil(const std::string& what, const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = kWaitLimit) {
  WaitLimit deadline(what, limit);
  PollPause pause;
  while (!condition()) {
    if (deadline.Expired()) return false;
    pause();
  }
  return true;
}

// Takes a signalled kernel handle as a wait on it would (an auto-reset event
// or a semaphore is consumed); false, with a failure naming `what`, when it
// is not signalled within the limit or the wait fails. The handle is polled,
// so the wait stays bounded in real time while the manual clock stands.
inline bool WaitForHandle(HANDLE handle, const std::string& what) {
  DWORD result = WAIT_TIMEOUT;
  WaitUntil(what, [&] {
    result = WaitForSingleObject(handle, 0);
    return result != WAIT_TIMEOUT;
  });
  if (result == WAIT_FAILED) ADD_FAILURE() << "the wait for " << what << " failed";
  return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

// Until at least `count` timed waits are pending on the manual clock, so that
// a test knows a thread has begun to wait before it moves the clock.
inline bool WaitForClockWaits(const PfManualClock& clock, std::size_t count, const std::string& what) {
  return WaitUntil(what + " (" + std::to_string(count) + " wait(s) on the clock)",
                   [&] { return clock.PendingWaits() >= count; });
}

// Ends the test program: a thread that outlives its wait still uses what the
// test is about to destroy, so the test cannot go on.
[[noreturn]] inline void AbandonTest(const std::string& message) {
  ADD_FAILURE() << message;
  std::fprintf(stderr, "%s: ending the test program\n", message.c_str());
  std::fflush(stdout);
  std::fflush(stderr);
  std::abort();
}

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

// Runs `body` on a thread of the layer. Join waits for it at most the limit;
// a thread that has not ended by then fails the test, named by `what`, and
// ends the program (the thread still uses the test's objects).
class TestThread {
 public:
  TestThread(std::string what, std::function<void()> body)
      : what_(std::move(what)),
        handle_(PfCreateThread(
            [body = std::move(body)]() -> DWORD {
              body();
              return 0;
            },
            0, nullptr)) {
    EXPECT_NE(handle_, nullptr) << "no thread for " << what_;
  }
  ~TestThread() { Join(); }
  TestThread(const TestThread&) = delete;
  TestThread& operator=(const TestThread&) = delete;

  void Join() {
    if (!handle_) return;
    if (!WaitUntil("the end of the thread of " + what_, [this] { return Ended(); }))
      AbandonTest("the thread of " + what_ + " did not end");
    CloseHandle(handle_);
    handle_ = nullptr;
  }
  bool Ended() const { return !handle_ || WaitForSingleObject(handle_, 0) == WAIT_OBJECT_0; }

 private:
  std::string what_;
  HANDLE handle_;
};

// ---------------------------------------------------------------------------
// The paced clock pump: the one way the tests let the manual clock run while
// other threads wait on it (a test that steps the clock by hand, a tick at a
// time, calls Advance itself).
//
// One turn: when a thread waits on the clock, the clock moves `step` on and a
// millisecond of real time passes before the next turn; otherwise the turn
// only yields. So the scanner's short settling pauses and the client's read
// waits pass without real time going by, while a device command in flight
// (scsilink waits for its completion on the same clock, with a long
// time-out) is answered long before that time-out, even on a loaded machine.

inline constexpr DWORD kClockStep = 50;

inline void PaceClock(PfManualClock& clock, DWORD step) {
  if (clock.PendingWaits() > 0) {
    clock.Advance(step);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  } else {
    std::this_thread::yield();
  }
}

// Paces the clock on the calling thread until `done` holds; false, with a
// failure naming `what`, once the limit has passed.
inline bool PumpClockUntil(PfManualClock& clock, const std::string& what, const std::function<bool()>& done,
                           DWORD step = kClockStep) {
  WaitLimit deadline(what);
  while (!done()) {
    if (deadline.Expired()) return false;
    PaceClock(clock, step);
  }
  return true;
}

// Runs `body` on a thread of its own and paces the clock until it has ended.
inline void RunWithClock(PfManualClock& clock, const std::string& what, std::function<void()> body,
                         DWORD step = kClockStep) {
  TestThread thread(what, std::move(body));
  if (!PumpClockUntil(clock, "the end of " + what, [&] { return thread.Ended(); }, step))
    AbandonTest("the thread of " + what + " did not end");
}

// The pump on a thread of its own for the life of the object, while the test
// waits for what the clock brings (`what` names it). While `stand` gives true
// the clock stands still (a command held back by the test must not see its
// wait run out). A pump still running after the limit fails the test and
// stands still from then on, so the test's own waits end it.
class ClockPump {
 public:
  ClockPump(PfManualClock& clock, std::string what, DWORD step = kClockStep, std::function<bool()> stand = {})
      : clock_(clock),
        step_(step),
        stand_(std::move(stand)),
        thread_("the clock pump for " + what, [this, what] {
          WaitLimit deadline("the end of the clock pump for " + what);
          while (!stop_) {
            if (deadline.Expired()) return;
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

 private:
  PfManualClock& clock_;
  const DWORD step_;
  const std::function<bool()> stand_;
  std::atomic<bool> stop_{false};
  TestThread thread_;
};

// ---------------------------------------------------------------------------
// A state machine driven by the test.

// The scanner thread's part, for a scanner whose state machine a test drives
// on its own thread (no scanner thread runs): waits for the handle the
// machine waits on (a read, the read thread's window, room in the ring);
// false when there is none or it is not signalled within the limit.
inline bool WaitForMachineHandle(const CSGenericScanner& scanner) {
  HANDLE handle = scanner.GetScannerThreadSemaphore();
  if (handle == INVALID_HANDLE_VALUE) {
    ADD_FAILURE() << "the machine waits for nothing";
    return false;
  }
  return WaitForHandle(handle, std::string("the machine's wait for ") +
                                   static_cast<const char*>(scanner.GetEventAfterSignaled()) + " in " +
                                   static_cast<const char*>(scanner.GetState()));
}
// ... then hands the machine the event of that handle and runs it.
inline bool FinishMachineWait(CSGenericScanner& scanner) {
  if (!WaitForMachineHandle(scanner)) return false;
  scanner.SendEvent(scanner.GetEventAfterSignaled(), 0);
  scanner.ProcessPendingEvents();
  return true;
}
// Finishes the machine's waits one after the other while `more` holds; false,
// with a failure naming `what`, when a wait fails or the machine takes more
// than kMachineSteps steps.
inline constexpr int kMachineSteps = 10000;
inline bool FinishMachineWaitsWhile(CSGenericScanner& scanner, const std::string& what,
                                    const std::function<bool()>& more) {
  for (int step = 0; more(); ++step) {
    if (step == kMachineSteps) {
      ADD_FAILURE() << "the machine took more than " << kMachineSteps << " steps toward " << what;
      return false;
    }
    if (!FinishMachineWait(scanner)) {
      ADD_FAILURE() << "while the machine went toward " << what;
      return false;
    }
  }
  return true;
}

// The client's commands as plain functions, for tables of cases; a scan from
// a line asks for a prescan from `kRequestedLine`.
using ClientCommand = int (*)(CSGenericScanner&);
inline constexpr std::uint32_t kRequestedLine = 10;
inline int LoadCommand(CSGenericScanner& scanner) { return scanner.CmdLoad(); }
inline int UnloadCommand(CSGenericScanner& scanner) { return scanner.CmdUnload(); }
inline int ForwardCommand(CSGenericScanner& scanner) { return scanner.CmdForward(); }
inline int BackwardCommand(CSGenericScanner& scanner) { return scanner.CmdBackward(); }
inline int ScanFromLineCommand(CSGenericScanner& scanner) {
  return scanner.CmdScanFromLine(new CSScanFromLineRecord{kRequestedLine, 0, 0});
}

// ---------------------------------------------------------------------------
// Records and blocks.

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
  // Until the log holds `size` entries; false, with a failure, after the limit.
  bool WaitForSize(std::size_t size) const {
    std::unique_lock<std::mutex> lock(mutex_);
    if (changed_.wait_for(lock, kWaitLimit, [&] { return entries_.size() >= size; })) return true;
    ADD_FAILURE() << "gave up waiting for " << size << " log entries; the log has " << entries_.size();
    return false;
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

// Applies a new option set of type Set whose window lies at the top left,
// `width` x `length` pixels at `dpi` across and down.
template <class Set>
void ApplyPixelWindow(CSScannerInterface& scanner, int dpi, int width, int length) {
  Set* set = nullptr;
  ASSERT_EQ(scanner.CreateOptionSet(&set), 1);
  std::unique_ptr<Set> owned(set);
  const LONG unitsPerPixel = kWindowUnitsPerInch / dpi;
  set->GetXResolution().m_Value = dpi;
  set->GetYResolution().m_Value = dpi;
  set->GetX().m_Value = CXValue::From1200(0);
  set->GetY().m_Value = CXValue::From1200(0);
  set->GetWidth().m_Value = CXValue::From1200(width * unitsPerPixel);
  set->GetLength().m_Value = CXValue::From1200(length * unitsPerPixel);
  ASSERT_EQ(scanner.ApplyOptionSet(set), 1);
}

// A field of a SET WINDOW block as the scanner reads it (big-endian, the
// width of the parameter's place); 0, with a failure, when the block is too
// short to hold it.
inline DWORD WindowField(const std::vector<BYTE>& block, int parameter) {
  const CSWindowParameters::Field field = CSWindowParameters::BlockField(parameter);
  if (field.width == 0 || block.size() < static_cast<std::size_t>(field.offset + field.width)) {
    ADD_FAILURE() << "a window block of " << block.size() << " bytes holds no parameter " << parameter;
    return 0;
  }
  DWORD value = 0;
  for (int i = 0; i < field.width; ++i) value = (value << 8) | block[static_cast<std::size_t>(field.offset + i)];
  return value;
}

}  // namespace plexor_test
