// A fixture for the generation-3 tests: a generation-3 scanner on an
// emulated scanner of the simulated bus, its state machine driven on the
// test's thread (the scanner thread starts only with the first command of
// the interface) on the manual clock, with the short form of what the
// scanner received.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pf/clock.h"
#include "plexor_bus_fixture.h"
#include "plexor_scanner3g.h"
#include "plexor_sinks.h"
#include "plexor_test_support.h"

namespace scanner3g_support {

using pf::aspi::Command;

// A notification sink a test can wait on and clear.
class WaitingCallback : public CSCallback {
 public:
  void Notify(CXStringEnum notification) override {
    std::lock_guard<std::mutex> guard(mutex_);
    ids_.push_back(notification.Id());
    changed_.notify_all();
  }
  std::vector<int> Ids() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return ids_;
  }
  void Clear() {
    std::lock_guard<std::mutex> guard(mutex_);
    ids_.clear();
  }
  // Until `notification` has come `count` times; false, with a failure
  // naming it, when it has not within the limit.
  bool WaitFor(const CXStringEnum& notification, int count = 1) const {
    std::unique_lock<std::mutex> lock(mutex_);
    const bool heard = changed_.wait_for(lock, plexor_test::kWaitLimit, [&] {
      int seen = 0;
      for (int id : ids_) seen += id == notification.Id();
      return seen >= count;
    });
    if (!heard)
      ADD_FAILURE() << "gave up waiting for " << static_cast<const char*>(notification) << " (" << count
                    << " time(s))";
    return heard;
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<int> ids_;
};

// The step of the clock pump in the generation-3 tests: one timer period.
constexpr DWORD kPeriodStep = 100;

inline std::vector<int> Ids(std::initializer_list<CXStringEnum> list) {
  std::vector<int> out;
  for (const CXStringEnum& e : list) out.push_back(e.Id());
  return out;
}

// `head`, then `unit` `times` over, then `tail`.
inline std::vector<std::string> Repeat(std::vector<std::string> head, const std::vector<std::string>& unit, int times,
                                       const std::vector<std::string>& tail) {
  for (int i = 0; i < times; ++i) head.insert(head.end(), unit.begin(), unit.end());
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// A generation-3 scanner without a model: grey data, one inch wide at
// 100 dpi, blocks counted as they pass PreprocessScanData.
class TestScanner3G : public CS3GScanner {
 public:
  explicit TestScanner3G(int device) {
    BuildStateMachine(device);
    SetPlexorDataType(dtGray);
  }
  ~TestScanner3G() override { StopScannerThread(); }

  void SetCurrentScanMode(eScanMode) override {}
  void ApplyScanModeWindow(int, int) override {
    SetWindowParm(wpXResolution, 100);
    SetWindowParm(wpYResolution, 100);
    SetWindowParm(wpWidth, kWindowUnitsPerInch);
    SetWindowParm(wpLength, kWindowUnitsPerInch);
  }
  int ApplyScanModeAdjustments(int) override { return 0; }
  int PreprocessScanData(unsigned char*, int count, int direction) override {
    preprocessed.push_back(direction ? -count : count);
    return 0;
  }

  std::vector<int> preprocessed;  // bytes of each block; negative backward
};

class Scanner3GBusTest : public plexor_test::BusTest {
 protected:
  // The machine the helpers drive; the test's fixture sets it.
  CS3GScanner* machine_ = nullptr;

  // Runs the queued events, then every wait the machine asks for (a read in
  // flight, room in the ring), as the scanner thread would, until it waits
  // for nothing.
  void Run() {
    for (int step = 0; step < plexor_test::kMachineSteps; ++step) {
      machine_->ProcessPendingEvents();
      const HANDLE handle = machine_->GetScannerThreadSemaphore();
      if (handle == INVALID_HANDLE_VALUE) return;
      if (!WaitFor(handle)) return;
      machine_->SendEvent(machine_->GetEventAfterSignaled(), 0);
    }
    FAIL() << "the machine did not come to rest";
  }
  // One step: the wait handle's event, then the queued events.
  void Step() {
    const HANDLE handle = machine_->GetScannerThreadSemaphore();
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(WaitFor(handle));
    machine_->SendEvent(machine_->GetEventAfterSignaled(), 0);
    machine_->ProcessPendingEvents();
  }
  // Takes the handle the machine waits on, pacing the clock meanwhile: a
  // read that found nothing pauses on the clock before it is done.
  bool WaitFor(HANDLE handle) {
    return plexor_test::PumpClockUntil(
        clock_,
        std::string("the machine's wait for ") + static_cast<const char*>(machine_->GetEventAfterSignaled()) +
            " in " + static_cast<const char*>(machine_->GetState()),
        [handle] { return WaitForSingleObject(handle, 0) == WAIT_OBJECT_0; }, kPeriodStep);
  }
  // One period of the timers.
  void Tick(DWORD milliseconds) {
    clock_.Advance(milliseconds);
    machine_->EventTimerTick();
    Run();
  }
  // Initialised and ready, with nothing heard or sent yet.
  void Ready() {
    machine_->CmdInitialize();
    Run();
    ASSERT_EQ(machine_->GetState(), S_READY);
    Clear();
  }
  void Clear() {
    callback_.Clear();
    device_->ClearLog();
  }
  std::vector<int> Notes() const { return callback_.Ids(); }
  // What the scanner received: opcodes in hex, with the function of an
  // OBJECT POSITION, the data type of a READ and the direction of a SET
  // WINDOW after a slash.
  std::vector<std::string> Sent() const {
    constexpr std::size_t kDirectionByte = CSWindowParameters::BlockField(wpScanDirection).offset;
    std::vector<std::string> out;
    for (const Command& c : device_->Log()) {
      char text[16];
      const BYTE op = c.Opcode();
      if (op == pf::aspi::kOpObjectPosition)
        std::snprintf(text, sizeof text, "31/%d", c.cdb.size() > 1 ? c.cdb[1] : -1);
      else if (op == pf::aspi::kOpRead)
        std::snprintf(text, sizeof text, "28/%d", c.cdb.size() > 2 ? c.cdb[2] : -1);
      else if (op == pf::aspi::kOpSetWindow)
        std::snprintf(text, sizeof text, "24/%d", c.data.size() > kDirectionByte ? c.data[kDirectionByte] : -1);
      else
        std::snprintf(text, sizeof text, "%02X", op);
      out.push_back(text);
    }
    return out;
  }

  PfManualClock clock_{1000};
  std::shared_ptr<pf::aspi::EmulatedScanner> device_;
  WaitingCallback callback_;
  plexor_test::RecordingInputDevice input_;
};

}  // namespace scanner3g_support
