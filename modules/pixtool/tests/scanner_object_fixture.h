// A calibration object made with its class's "mCreate" over the emulated
// multi-camera scanner of the simulated bus (bound to the scanner library's
// handle 0), on a manual clock that a pump thread moves on whenever the
// object sleeps; the texts and monitor codes it sends are kept, its record
// files lie in a temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bounded_wait.h"
#include "chart_sheet_generator.h"
#include "oc_scanner_system.h"
#include "pf/aspi_multicam.h"
#include "pf/clock.h"
#include "pf/optix.h"
#include "temp_folder.h"

namespace scanner_object_test {

// Where the emulated scanner sits on the bus: adapter 0, target 4.
constexpr std::int32_t kScannerDevice = 4;

// Moves the manual clock on by `step` whenever a wait or sleep is pending
// on it, so that the object's bounded waits run out without real waiting.
class ClockPump {
 public:
  explicit ClockPump(PfManualClock& clock, ULONGLONG step = 5000)
      : thread_([this, &clock, step] {
          while (!stop_) {
            if (clock.PendingWaits() > 0) {
              clock.Advance(step);
              // Time for the sleeper to wake, so that one sleep does not
              // take many steps.
              std::this_thread::sleep_for(std::chrono::microseconds(100));
            } else {
              std::this_thread::yield();
            }
          }
        }) {}
  ~ClockPump() {
    stop_ = true;
    thread_.join();
  }
  ClockPump(const ClockPump&) = delete;
  ClockPump& operator=(const ClockPump&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A monitor call as the object made it.
struct MonitorCall {
  std::int32_t code;
  PxParam parameter;
};

inline pf::aspi::MulticamSettings Scanner(int generation, int cameras, std::string level = "400", int capability = 0) {
  pf::aspi::MulticamSettings settings;
  settings.generation = generation;
  settings.cameras = cameras;
  settings.level = std::move(level);
  settings.capability = capability;
  return settings;
}

class ScannerObjectTest : public ::testing::Test {
 protected:
  explicit ScannerObjectTest(pf::aspi::MulticamSettings settings = {}) {
    bus_->AddAdapter("sim");
    scanner = std::make_shared<pf::aspi::EmulatedMulticamScanner>(settings);
    bus_->Attach(0, kScannerDevice, scanner);
    pf::aspi::InstallBus(bus_);
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) != nullptr) previousFolder_ = cwd;
    EXPECT_EQ(chdir(folder.path().c_str()), 0);
  }
  ~ScannerObjectTest() override {
    if (object != nullptr) ocDestroy(object);
    oxScan_Close(0);
    pf::aspi::InstallBus(nullptr);
    if (!previousFolder_.empty()) {
      EXPECT_EQ(chdir(previousFolder_.c_str()), 0);
    }
  }

  void SetUp() override {
    ASSERT_EQ(oxQ7TestInit(0, kScannerDevice), 1);
    PXHANDLE cls = InitializeScannerSystem();
    ASSERT_NE(cls, nullptr);
    object = ocMethodAs<PxScannerCreateFn>(cls, "mCreate")(cls, 0, &Monitor, reinterpret_cast<PxParam>(this));
    ASSERT_NE(object, nullptr);
    ocMethodAs<PxScannerSetDebugFn>(object, "SetDebug")(object, &KeepText, reinterpret_cast<PxParam>(&texts));
    scanner->ClearLog();
  }

  PxScannerSystemData& Data() { return *pxScannerDataOf(object); }
  std::int32_t Call(const char* method) { return ocMethodAs<PxScannerCallFn>(object, method)(object); }
  std::int32_t StartCalibration(const std::string& chart) {
    return ocMethodAs<PxScannerFileFn>(object, "StartCalibration")(object, chart.c_str());
  }
  // A chart reference file in the test's folder.
  std::string ChartFile() {
    const std::string path = folder.path() + "/chart.it8";
    EXPECT_TRUE(chart_sheet::WriteSyntheticChartFile(path));
    return path;
  }
  bool Said(const std::string& text) const {
    for (const std::string& t : texts)
      if (t == text) return true;
    return false;
  }
  std::vector<std::int32_t> MonitorCodes() const {
    std::vector<std::int32_t> codes;
    for (const MonitorCall& call : monitored) codes.push_back(call.code);
    return codes;
  }

  static std::int32_t Monitor(PXHANDLE, std::int32_t code, PxParam parameter, PxParam user) {
    reinterpret_cast<ScannerObjectTest*>(user)->monitored.push_back({code, parameter});
    return 7;
  }
  static std::int32_t KeepText(PxParam user, const char* text) {
    reinterpret_cast<std::vector<std::string>*>(user)->push_back(text);
    return 1;
  }

  suite_test::TempFolder folder{"pxtobject"};
  PfManualClock clock;
  ClockPump pump{clock};
  std::shared_ptr<pf::aspi::Bus> bus_ = std::make_shared<pf::aspi::Bus>();
  std::shared_ptr<pf::aspi::EmulatedMulticamScanner> scanner;
  PXHANDLE object = nullptr;
  std::vector<std::string> texts;
  std::vector<MonitorCall> monitored;

 private:
  std::string previousFolder_;
};

}  // namespace scanner_object_test
