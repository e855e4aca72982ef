// Client sinks for tests: they record what the library hands them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "plexor_basicscanner.h"
#include "plexor_interface.h"

namespace plexor_test {

// Both recorders append to a list under a mutex and hand out copies of it, so a test can read
// while another thread is still reporting. RecordingInputDevice turns each call into one line of
// text, such as "width 640", and RecordingCallback keeps the notification numbers.
// ExpectUnusableDataFailure finds calls by how their line begins, so changing that wording would
// break its check without a compile error.
class RecordingInputDevice : public CSIScanInputDevice {
 public:
  void OnOptionSetApplied(int width, int length, eDataType type) override {
    Add("applied " + std::to_string(width) + "x" + std::to_string(length) + " " + std::to_string(type));
  }
  void OnModeChanged(int width, int height, eDataType type) override {
    Add("mode " + std::to_string(width) + "x" + std::to_string(height) + " " + std::to_string(type));
  }
  void SetActualLineWidth(int pixels) override { Add("width " + std::to_string(pixels)); }
  void SetScanDataBuffer(CSScanDataBuffer* buffer, int blockSize) override {
    // Records whether a buffer was given, not its address, so the text stays the same from run to
    // run.
    Add(std::string("ring ") + (buffer ? "set " : "none ") + std::to_string(blockSize));
  }
  void SetReadPipeState(eReadPipeState state) override { Add("pipe " + std::to_string(state)); }

  // Returns a copy because a reference would be read after the guard has let go of the mutex.
  std::vector<std::string> Calls() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return calls_;
  }
  void Clear() {
    std::lock_guard<std::mutex> guard(mutex_);
    calls_.clear();
  }

 private:
  void Add(std::string call) {
    std::lock_guard<std::mutex> guard(mutex_);
    calls_.push_back(std::move(call));
  }
  // Mutable so that the const reader can lock it.
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
};

class RecordingCallback final : public CSCallback {
 public:
  void Notify(CXStringEnum notification) override {
    std::lock_guard<std::mutex> guard(mutex_);
    ids_.push_back(notification.Id());
  }
  std::vector<int> Ids() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return ids_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<int> ids_;
};

// A scan whose first block did not fit its window ended as a failed read:
// the unrecovered read error is the scanner's last, and `input` was told no
// line width.
inline void ExpectUnusableDataFailure(const CSBasicScanner& scanner, const RecordingInputDevice& input) {
  int code = 0, errorClass = 0;
  scanner.GetScsiError(&code, &errorClass, nullptr);
  EXPECT_EQ(code, CSBasicScanner::kSenseUnrecoveredReadError);
  EXPECT_EQ(errorClass, CSBasicScanner::kErrorClassSense);
  const std::vector<std::string> calls = input.Calls();
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  const auto width = [](const std::string& call) { return call.rfind("width", 0) == 0; };
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), width), 0) << "the device is told no width";
}

}  // namespace plexor_test
