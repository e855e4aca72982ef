// The debug log over the platform's file calls.
#include "log/debug_log.h"

#include <cstring>

#include "pf/file_io.h"
#include "pf/win_errors.h"

int DebugLog::Write(const char* text, const char* path) {
  if (!text) return 0;
  std::lock_guard<std::mutex> guard(mutex_);
  const HANDLE file = CreateFileA(path ? path : kDebugLogFileName, GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  started_ ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  const auto length = static_cast<DWORD>(std::strlen(text));
  DWORD written = 0;
  LONG high = 0;
  // WriteFile hands the bytes to the system at once: nothing is left to flush
  // before the close.
  const bool atEnd = SetFilePointer(file, 0, &high, FILE_END) != INVALID_SET_FILE_POINTER ||
                     GetLastError() == ERROR_SUCCESS;
  const bool wrote = atEnd && WriteFile(file, text, length, &written, nullptr) && written == length;
  CloseHandle(file);
  if (!wrote) return 0;
  started_ = true;
  return 1;
}

DebugLog& PixtoolDebugLog() {
  static DebugLog* log = new DebugLog;  // used until the process ends
  return *log;
}

int DebugLogWrite(const char* text, const char* path) { return PixtoolDebugLog().Write(text, path); }
