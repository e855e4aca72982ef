// Shared pieces of the Xpress printer tests (the core's tests and the
// separate abort test program): a simulated SCSI bus with the emulated
// XEROX printer, a manual clock for the printer waits, and a thread that
// lets the writer's one-second sleeps pass. Public headers only.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bounded_wait.h"
#include "pf/aspi_simbus.h"
#include "pf/clock.h"
#include "rastra_ci.h"
#include "scsilink.h"

namespace xpress_test {

using Bytes = std::vector<uint8_t>;

// Where the printer stands on the simulated bus (a scanner beside it opens
// the transport's library).
inline constexpr int kPrinterTarget = 5;
inline constexpr int kScannerTarget = 2;
// The manual clock starts well away from 0.
inline constexpr ULONGLONG kClockStart = 5000000;

// A bus with a scanner and an "Xpress" printer, installed for the ASPI
// calls, and the transport's library open on a device table of this process.
class PrinterBus {
 public:
  explicit PrinterBus(const std::string& folder) {
    setenv("PF_SCSILINK_SHM", ("rastra-xpress-" + std::to_string(getpid())).c_str(), 1);
    setenv("PF_SCSILINK_DIR", folder.c_str(), 1);
    bus_ = std::make_shared<pf::aspi::Bus>();
    bus_->AddAdapter("sparrow");
    bus_->Attach(0, kScannerTarget, std::make_shared<pf::aspi::EmulatedScanner>(pf::aspi::ScannerPreset::Gen4Bw));
    printer_ = std::make_shared<pf::aspi::EmulatedPrinter>("Xpress");
    bus_->Attach(0, kPrinterTarget, printer_);
    pf::aspi::InstallBus(bus_);
    opened_ = scanOpenLib() == SCAN_OK;
  }
  ~PrinterBus() {
    for (int i = 0; i < 100 && scanCloseLib() == SCAN_OK; ++i) {
    }
    pf::aspi::InstallBus(nullptr);
  }
  PrinterBus(const PrinterBus&) = delete;
  PrinterBus& operator=(const PrinterBus&) = delete;

  bool Opened() const { return opened_; }
  pf::aspi::EmulatedPrinter& Printer() { return *printer_; }

  // The plane data the printer received (every PRINT with data), in order.
  std::vector<Bytes> Printed() const {
    std::vector<Bytes> lines;
    for (const auto& data : printer_->Printed()) lines.emplace_back(data.begin(), data.end());
    return lines;
  }

 private:
  std::shared_ptr<pf::aspi::Bus> bus_;
  std::shared_ptr<pf::aspi::EmulatedPrinter> printer_;
  bool opened_ = false;
};

// Lets the sleeps of the code under test pass: whenever a wait is pending
// on the manual clock it moves the clock on by a second. The writer's
// sleeps are its only waits on the clock (the emulated devices answer at
// once), so it never waits in real time; how far the clock has gone when a
// sleep ends is not fixed (a second or two), which these tests do not
// assert.
class SleepDriver {
 public:
  explicit SleepDriver(PfManualClock& clock) : clock_(clock), thread_([this] { Run(); }) {}
  ~SleepDriver() {
    stop_.store(true);
    thread_.join();
  }
  SleepDriver(const SleepDriver&) = delete;
  SleepDriver& operator=(const SleepDriver&) = delete;

  // Seconds moved on so far.
  int Seconds() const { return seconds_.load(); }

 private:
  void Run() {
    while (!stop_.load()) {
      if (clock_.PendingWaits() == 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        continue;
      }
      clock_.Advance(1000);
      seconds_.fetch_add(1);
      // Give the sleeper the moment to leave its wait.
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  }

  PfManualClock& clock_;
  std::atomic<bool> stop_{false};
  std::atomic<int> seconds_{0};
  std::thread thread_;  // last: starts when the rest is ready
};

// Bounds a test whose writer might wait on the manual clock where the test
// lets no time pass: after the limit it fails naming `what`, sets the abort
// flag (which ends each wait of the writer when it wakes) and moves the clock
// on, a second at a time, for a while.
inline std::unique_ptr<suite_test::Watchdog> ClockWatchdog(PfManualClock& clock, std::string what) {
  return std::make_unique<suite_test::Watchdog>(std::move(what), [&clock] {
    ci_abort();
    for (int i = 0; i < 10000; ++i) {
      clock.Advance(1000);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
}

// Opens the writing channel of the Xpress writer on the SCSI printer (or on
// another sink and path), expecting `lines` lines (0: not known).
inline bool OpenXpress(int lines, const std::string& path = "Xpress", int sink = CI_SINK_SCSI) {
  o_i req{};
  req.path = path.c_str();
  req.type = CI_TYPE_XEROX_XPRESS;
  req.mode = CI_MODE_WRITE;
  req.sink = sink;
  req.height = lines;
  return ci_open(&req) == 1;
}

// Sets the four option words of the writer: resolution, roll, position,
// print mode.
inline void SetXpressWords(int resolution, int roll, int position, int mode) {
  ci_ioctl_cmd block{};
  block.type = CI_TYPE_XEROX_XPRESS;
  block.words[0] = resolution;
  block.words[1] = roll;
  block.words[2] = position;
  block.words[3] = mode;
  ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_SET, &block);
}

// A colour line of `width` pixels (red, green, blue), a pattern that
// changes with `seed`.
inline Bytes ColourLine(int width, int seed) {
  Bytes line(static_cast<size_t>(width) * 3);
  for (size_t i = 0; i < line.size(); ++i)
    line[i] = static_cast<uint8_t>((i * 37 + static_cast<size_t>(seed) * 91) & 0xFF);
  return line;
}

// Writes one line through the channel; ci_write's result, and the line's
// error in `error`.
inline int WriteXpressLine(Bytes& bytes, int kind, int form, int resolution = 300, int* error = nullptr) {
  ci_line line{};
  line.handle = CI_HANDLE_WRITE;
  line.resolution = resolution;
  line.pixdesc.kind = kind;
  line.pixdesc.form = form;
  line.length = static_cast<int32_t>(bytes.size());
  line.buffer = bytes.data();
  const int result = ci_write(&line);
  if (error) *error = line.error;
  return result;
}

inline uint32_t Be32At(const Bytes& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}
inline uint32_t Be16At(const Bytes& b, size_t at) { return (uint32_t{b[at]} << 8) | b[at + 1]; }

}  // namespace xpress_test
