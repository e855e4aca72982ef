// Debugger output and the system beep, for a machine without a debugger or a
// sound device.
//
// OutputDebugStringA sends its text to every PfDebugOutputCapture alive at the
// time, and to stderr when the environment variable PF_KERNEL_DEBUG_STDERR is
// set to anything but "" or "0". Beep sounds nothing: it records the request,
// which PfTakeBeeps hands to tests.
#pragma once

#include <string>
#include <vector>

#include "pf/win_types.h"
#include "pf_kernel_export.h"

PF_KERNEL_API void OutputDebugStringA(LPCSTR text);

PF_KERNEL_API BOOL Beep(DWORD frequency, DWORD duration);

struct PfBeepRecord {
  DWORD frequency;
  DWORD duration;
};
// The beeps requested since the last call (at most the latest 256), oldest
// first.
PF_KERNEL_API std::vector<PfBeepRecord> PfTakeBeeps();

// Collects the debugger output of the whole process from its construction to
// its destruction.
class PF_KERNEL_API PfDebugOutputCapture {
 public:
  PfDebugOutputCapture();
  ~PfDebugOutputCapture();
  PfDebugOutputCapture(const PfDebugOutputCapture&) = delete;
  PfDebugOutputCapture& operator=(const PfDebugOutputCapture&) = delete;

  // Everything written so far, as one text.
  std::string Text() const;
  void Clear();

 private:
  std::string text_;
  friend void OutputDebugStringA(LPCSTR text);
};
