// The engine's debug log: texts appended to "PIXTOOL.LOG" in the working
// directory, or to a file the caller names. The first write of a log empties
// the file, later writes append to it.
#pragma once

#include <mutex>

// The default log file, relative to the working directory.
inline constexpr const char* kDebugLogFileName = "PIXTOOL.LOG";

class DebugLog {
 public:
  // Writes `text` as it is (no line end is added) at the end of `path`
  // (null: kDebugLogFileName), flushed and closed again. The first write
  // that reaches a file empties it first, whichever path it names; a write
  // that fails leaves the log still to be started. 1 when the whole text was
  // written; 0 for a null text, a file that cannot be opened or a failed write.
  int Write(const char* text, const char* path = nullptr);

 private:
  std::mutex mutex_;
  bool started_ = false;
};

// The library's one log.
DebugLog& PixtoolDebugLog();

// PixtoolDebugLog().Write(text, path).
int DebugLogWrite(const char* text, const char* path = nullptr);
