// Debugger output into captures (and stderr on request), and recorded beeps.
#include "pf/debug_output.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

namespace {

// Collects debug text and beep requests in one process-wide `DebugSinks`, whose mutex guards the
// capture list, the beeps and the text inside each capture. OutputDebugStringA appends its text to
// the captures registered at that moment, while Beep only records its arguments and PfTakeBeeps
// hands the records over. A capture is registered by address from constructor to destructor, so it
// has to stay in place for that long.
constexpr std::size_t kKeptBeeps = 256;

struct DebugSinks {
  std::mutex mutex;
  std::vector<PfDebugOutputCapture*> captures;
  std::vector<PfBeepRecord> beeps;
};

DebugSinks& Sinks() {
  // Never destroyed, so output and captures still work while statics are torn down at exit.
  static auto* sinks = new DebugSinks;
  return *sinks;
}

bool ToStderr() {
  // The environment is read once, on the first call; later changes to the variable have no effect.
  static const bool enabled = [] {
    const char* value = std::getenv("PF_KERNEL_DEBUG_STDERR");
    return value && *value && std::strcmp(value, "0") != 0;
  }();
  return enabled;
}

}  // namespace

void OutputDebugStringA(LPCSTR text) {
  if (!text) return;
  DebugSinks& sinks = Sinks();
  std::lock_guard<std::mutex> guard(sinks.mutex);
  for (PfDebugOutputCapture* capture : sinks.captures) capture->text_ += text;
  if (ToStderr()) {
    std::fputs(text, stderr);
    std::fflush(stderr);
  }
}

BOOL Beep(DWORD frequency, DWORD duration) {
  DebugSinks& sinks = Sinks();
  std::lock_guard<std::mutex> guard(sinks.mutex);
  // Only the latest requests are kept, so a long run does not grow without end.
  if (sinks.beeps.size() >= kKeptBeeps) sinks.beeps.erase(sinks.beeps.begin());
  sinks.beeps.push_back({frequency, duration});
  return TRUE;
}

std::vector<PfBeepRecord> PfTakeBeeps() {
  DebugSinks& sinks = Sinks();
  std::lock_guard<std::mutex> guard(sinks.mutex);
  // Taking and emptying under one lock means no beep is lost or returned twice.
  return std::exchange(sinks.beeps, {});
}

PfDebugOutputCapture::PfDebugOutputCapture() {
  DebugSinks& sinks = Sinks();
  std::lock_guard<std::mutex> guard(sinks.mutex);
  sinks.captures.push_back(this);
}

PfDebugOutputCapture::~PfDebugOutputCapture() {
  DebugSinks& sinks = Sinks();
  std::lock_guard<std::mutex> guard(sinks.mutex);
  auto& captures = sinks.captures;
  captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

std::string PfDebugOutputCapture::Text() const {
  std::lock_guard<std::mutex> guard(Sinks().mutex);
  return text_;
}

void PfDebugOutputCapture::Clear() {
  std::lock_guard<std::mutex> guard(Sinks().mutex);
  text_.clear();
}
