// Shared pieces of the scsilink tests: a fixture that gives every test its
// own shared table, settings folder and simulated bus, and emulated devices
// that answer INQUIRY.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "aspi_binding.h"
#include "attach.h"
#include "diag.h"
#include "pf/aspi_simbus.h"
#include "pf/clock.h"
#include "scsilink.h"
#include "shared_table.h"
#include "whole_file.h"

namespace scsilink::test {

// The longest a test waits for anything, in real time (whatever a manual
// clock does): far beyond what any wait of the tests needs, even on a loaded
// machine under the sanitizers.
inline constexpr std::chrono::seconds kWaitLimit{60};

// Polls `condition` until it holds: true then; false, with a failure naming
// `what`, once the limit has passed.
inline bool WaitUntil(const std::string& what, const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + kWaitLimit;
  for (int polls = 0; !condition(); ++polls) {
    if (std::chrono::steady_clock::now() >= end) {
      ADD_FAILURE() << "gave up after " << kWaitLimit.count() << " s waiting for " << what;
      return false;
    }
    if (polls < 64) std::this_thread::yield();
    else std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return true;
}

// Until at least `count` timed waits are pending on the manual clock.
inline bool WaitForClockWaits(const PfManualClock& clock, std::size_t count, const std::string& what) {
  return WaitUntil(what, [&] { return clock.PendingWaits() >= count; });
}

// The result of a call run on another thread, once it is there. A call that
// has not returned within the limit fails the test, named by `what`, and
// ends the program: the call still runs and its future cannot be let go.
template <class T>
T ResultOf(std::future<T>& result, const std::string& what) {
  if (result.wait_for(kWaitLimit) != std::future_status::ready) {
    ADD_FAILURE() << "gave up after " << kWaitLimit.count() << " s waiting for " << what;
    std::fprintf(stderr, "%s has not returned: ending the test program\n", what.c_str());
    std::fflush(stdout);
    std::fflush(stderr);
    std::abort();
  }
  return result.get();
}

// Waits for the child `pid` to end, at most the limit (then it is killed);
// its exit code, or -1 when it did not exit by itself.
inline int WaitForChild(pid_t pid, const std::string& what) {
  int status = 0;
  const bool ended = WaitUntil(what, [&] { return waitpid(pid, &status, WNOHANG) == pid; });
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

using pf::aspi::Answer;
using pf::aspi::Bus;
using pf::aspi::Command;
using pf::aspi::ScriptedDevice;

// A device that answers the standard INQUIRY from its identification and
// INQUIRY pages from a table.
struct InquiryDevice {
  BYTE type = SCAN_DEVICE_SCANNER;
  std::string vendor = "BRIXAL";
  std::string product = "ScanPro 4000";
  BYTE additionalLength = 31;
  std::map<BYTE, std::vector<BYTE>> pages;

  std::shared_ptr<ScriptedDevice> Make() const {
    auto device = std::make_shared<ScriptedDevice>(type);
    const InquiryDevice self = *this;
    device->SetHandler(0x12, [self](const Command& command) {
      if (command.cdb[1] & 0x01) {
        auto page = self.pages.find(command.cdb[2]);
        if (page == self.pages.end()) return Answer::Sense(0x2400, pf::aspi::kSenseIllegalRequest);
        return Answer::Data(page->second);
      }
      std::vector<BYTE> data(96, 0);
      data[0] = self.type;
      data[4] = self.additionalLength;
      std::string vendor = self.vendor;
      vendor.resize(8, ' ');
      std::string product = self.product;
      product.resize(16, ' ');
      std::copy(vendor.begin(), vendor.end(), data.begin() + 8);
      std::copy(product.begin(), product.end(), data.begin() + 16);
      return Answer::Data(data);
    });
    return device;
  }
};

inline InquiryDevice PrinterSpec() {
  InquiryDevice spec;
  spec.type = SCAN_DEVICE_PRINTER;
  spec.vendor = "XEROX";
  spec.product = "Xpress";
  return spec;
}

inline InquiryDevice ScannerSpec(const std::string& vendor, BYTE additionalLength = 31) {
  InquiryDevice spec;
  spec.vendor = vendor;
  spec.additionalLength = additionalLength;
  return spec;
}

// Every test: its own shared table name, its own settings folder (empty,
// so diagnostics are off), and a fresh simulated bus.
class ScsilinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int serial = 0;
    const std::string suffix = std::to_string(getpid()) + "-" + std::to_string(++serial);
    setenv("PF_SCSILINK_SHM", ("scsilink-test-" + suffix).c_str(), 1);
    const char* tmp = std::getenv("TMP");
    folder_ = std::filesystem::path(tmp ? tmp : "/tmp") / ("scsilink-" + suffix);
    std::filesystem::create_directories(folder_);
    setenv("PF_SCSILINK_DIR", folder_.c_str(), 1);
    ProcessDetach();
    ProcessAttach();
    bus_ = std::make_shared<Bus>();
    pf::aspi::InstallBus(bus_);
  }

  void TearDown() override {
    // Give back every open this process still holds.
    for (int i = 0; i < 1000 && Table() && Get(Table()->openCount) > 0; ++i) scanCloseLib();
    scanCloseLib();
    UnloadAspi();
    ProcessDetach();
    pf::aspi::InstallBus(nullptr);
    unsetenv("PF_SCSILINK_DIR");
    unsetenv("PF_SCSILINK_SHM");
  }

  // Restarts the diagnostics with the settings file written so far.
  void WriteSettings(const std::string& text) {
    std::ofstream(folder_ / "scsilink.INI") << text;
    Diag().Stop();
    ProcessAttach();
  }

  // The log so far (closed first, so that it is complete).
  std::string TakeLog() {
    Diag().Stop();
    return suite_test::ReadWholeFile(folder_ / "scsilink.LOG");
  }

  std::shared_ptr<ScriptedDevice> AddDevice(int adapter, int target, const InquiryDevice& spec = {}) {
    auto device = spec.Make();
    EXPECT_TRUE(bus_->Attach(adapter, target, device));
    return device;
  }

  // One adapter with a scanner at target `target`, opened.
  std::shared_ptr<ScriptedDevice> OpenScanner(int target = 3, const std::string& adapterId = "aha2940") {
    bus_->AddAdapter(adapterId);
    auto device = AddDevice(0, target);
    EXPECT_EQ(SCAN_OK, scanOpenLib());
    EXPECT_EQ(SCAN_OK, scanOpenScanner(target));
    device->ClearLog();
    return device;
  }

  // Runs `body` in a forked child and gives its exit code (-1 for a child
  // that did not exit within the limit).
  template <class Body>
  static int InChild(Body body) {
    const pid_t pid = fork();
    if (pid == 0) {
      alarm(static_cast<unsigned>(kWaitLimit.count()));  // a child stuck in `body` ends anyway
      _exit(body());
    }
    return WaitForChild(pid, "the end of the child process");
  }

  std::filesystem::path folder_;
  std::shared_ptr<Bus> bus_;
};

}  // namespace scsilink::test
