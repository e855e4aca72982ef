// A calibration engine for the driver's and the wizard's tests: a small
// step machine over a scanner of a given generation and camera count, with
// every call recorded and failures on request. Its record outlives the
// engine, which the driver owns.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calib_engine.h"

struct FakeEngineRecord {
  // The scanner: what the search finds, and what the object reports.
  std::vector<std::int32_t> scanners = {1};
  std::vector<std::int32_t> present = {1};
  std::int32_t generation = 4;
  std::int32_t cameras = 2;
  std::int32_t bufferSize = 4096;
  // State after the first step of a calibration: 10, or 5 (platen).
  std::int32_t startState = 10;
  bool startFails = false;
  // Answers 0 to RunCalibration while it returns true (state, camera).
  std::function<bool(std::int32_t state, std::int32_t camera)> failRun;
  // The next this many colour steps that measure the last camera fail
  // after it, the camera's flag set, sending `finishFailure` first (the
  // fit, the matrix or the flash write of the engine failing).
  int finishFailures = 0;
  std::string finishFailure;
  std::uint32_t errorWord = 0x80000004u;

  // What happened.
  std::vector<std::string> calls;
  std::int32_t state = 0;
  std::int32_t flags = 0;
  std::int32_t camera = 0;
  std::int32_t bufferSet = 0;
  std::string chart;
  int created = 0;
  int destroyed = 0;
  int live = 0;
  int maxLive = 0;
  PxMonitorProc monitor = nullptr;
  PxParam monitorUser = 0;

  int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

class FakeEngine : public CalibEngine {
 public:
  explicit FakeEngine(std::shared_ptr<FakeEngineRecord> record) : r_(std::move(record)) {}
  ~FakeEngine() override { Destroy(); }

  std::int32_t IterateScanners(std::int32_t flag) override {
    if (flag == 1) next_ = 0;
    return next_ < r_->scanners.size() ? r_->scanners[next_++] : -1;
  }
  std::int32_t ScannerAttribute(std::int32_t scanner, std::int32_t) override {
    return std::count(r_->present.begin(), r_->present.end(), scanner) ? 1 : 0;
  }
  bool Create(std::int32_t, PxMonitorProc monitor, PxParam user) override {
    Destroy();
    Note("mCreate");
    ++r_->created;
    r_->maxLive = std::max(r_->maxLive, ++r_->live);
    r_->monitor = monitor;
    r_->monitorUser = user;
    r_->state = 0;
    r_->flags = 0;
    open_ = true;
    return true;
  }
  void Destroy() override {
    if (!open_) return;
    open_ = false;
    ++r_->destroyed;
    --r_->live;
    // The destruction ends the calibration, which reports as the scanner does.
    const std::int32_t event[4] = {5, 0, 0, 0};
    if (r_->monitor) r_->monitor(nullptr, 1, reinterpret_cast<PxParam>(event), r_->monitorUser);
  }
  std::int32_t SetDebug(PxMessageProc printer, PxParam user) override {
    printer_ = printer;
    printerUser_ = user;
    return Note("SetDebug");
  }
  std::int32_t StartCalibration(const char* chart) override {
    Note("StartCalibration");
    r_->chart = chart ? chart : "";
    return r_->startFails ? 0 : 1;
  }
  std::int32_t RunCalibration() override {
    Note("RunCalibration");
    if (r_->failRun && r_->failRun(r_->state, r_->camera)) return 0;
    return Step() ? 1 : 0;
  }
  std::int32_t GetCalibrationState() override { return r_->state; }
  std::int32_t SetCalibrationState(std::int32_t state) override {
    Note("SetCalibrationState");
    return r_->state = state;
  }
  std::int32_t GetCalibrationFlags() override { return r_->flags; }
  std::int32_t Information(std::int32_t code) override {
    switch (code) {
      case 101: return r_->cameras;
      case 103: return r_->bufferSize;
      case 104: return r_->generation;
      default: return 0;
    }
  }
  std::int32_t ClearLog() override { return Note("ClearLog"); }
  std::int32_t CreateLogFile(const char*) override { return Note("CreateLogFile"); }
  std::int32_t CancelCalibration() override {
    Note("CancelCalibration");
    r_->state = 0;
    return 1;
  }
  std::int32_t SkipBasic() override { return Note("SkipBasic"); }
  std::int32_t SkipGraytone() override { return Note("SkipGraytone"); }
  std::int32_t SkipColor() override { return Note("SkipColor"); }
  std::int32_t GetScannerHandle(std::int32_t* handle) override {
    *handle = open_ ? 7 : 0;
    return open_ ? 1 : 0;
  }
  std::int32_t SetScannerBufferSize(std::int32_t size) override {
    r_->bufferSet = size;
    return 0;
  }
  std::int32_t SetCurrentCamera(std::int32_t camera) override {
    Note("SetCamCurr");
    r_->camera = camera;
    return 1;
  }
  std::uint32_t ErrorWord() override { return r_->errorWord; }

 private:
  std::int32_t Note(const char* call) {
    r_->calls.push_back(call);
    return 1;
  }
  bool AllMeasured() const { return r_->flags == (1 << r_->cameras) - 1; }
  // The step machine: start, basic calibration, light profile, one camera
  // a step for grey tone and colour, then verification. False for a failed
  // step.
  bool Step() {
    switch (r_->state) {
      case 0: r_->state = r_->startState; break;
      case 5: r_->state = 15; break;
      case 10:
      case 15: r_->state = 20; break;
      case 20:
      case 30:
        r_->flags |= 1 << (r_->camera - 1);
        if (r_->state == 30 && AllMeasured() && r_->finishFailures > 0) {
          --r_->finishFailures;
          if (printer_) printer_(printerUser_, r_->finishFailure.c_str());
          return false;
        }
        if (AllMeasured()) {
          r_->state = r_->state == 20 ? 30 : 100;
          r_->flags = 0;
        }
        break;
      case 100: r_->state = 0; break;
      default: break;
    }
    return true;
  }

  std::shared_ptr<FakeEngineRecord> r_;
  size_t next_ = 0;
  bool open_ = false;
  PxMessageProc printer_ = nullptr;
  PxParam printerUser_ = 0;
};

// A wizard's lines and buttons as the driver sets them.
struct RecordingView : CalibWizardView {
  std::vector<std::pair<CalibLine, int>> codes;
  std::vector<std::pair<CalibLine, std::string>> texts;
  bool retry = false, next = false, cancel = false;

  void SetLineMsg(CalibLine line, int code) override { codes.emplace_back(line, code); }
  void SetLineText(CalibLine line, const char* text) override { texts.emplace_back(line, text); }
  void EnableButtons(bool r, bool n, bool c) override {
    retry = r;
    next = n;
    cancel = c;
  }
  HWND OwnerWindow() override { return nullptr; }
  bool HasCode(CalibLine line, int code) const {
    return std::find(codes.begin(), codes.end(), std::make_pair(line, code)) != codes.end();
  }
};
