// The error status that every device, pipe, filter, detector, selector and
// printer of the image library carries: the last error and a list of
// warnings. Operations return nonzero for success and 0 for failure; the
// reason stays in the object until the next failure replaces it.
#pragma once

#include <vector>

#include "rastra_export.h"

// Error codes of the class layer. Their texts lie in the library's string
// table (GetErrorDescription).
enum CIErrorCode : int {
  CI_ERR_NONE = 0,              // no error
  CI_ERR_ABORTED = 1,           // the operation was cancelled
  CI_ERR_WINAPI = 2,            // a system call failed
  CI_ERR_LIBC = 3,              // a runtime library call failed
  CI_ERR_OPEN_READ = 4,         // cannot open for reading
  CI_ERR_OPEN_WRITE = 5,        // cannot open for writing
  CI_ERR_READ = 6,              // reading failed
  CI_ERR_WRITE = 7,             // writing failed
  CI_ERR_END_OF_DATA = 8,       // no more lines
  CI_ERR_READ_TIMEOUT = 9,      // no data came in time
  CI_ERR_PIPE = 10,             // illegal pipe operation
  CI_ERR_SEEK = 11,             // seeking failed
  CI_ERR_DATA_TYPE = 12,        // wrong data type
  CI_ERR_DEST_EXISTS = 13,      // the destination exists already
  CI_ERR_SAME_SOURCE_DEST = 14, // source and destination are the same
};

class RASTRA_API CIErrorStatus {
 public:
  CIErrorStatus() = default;
  CIErrorStatus(const CIErrorStatus&) = default;
  CIErrorStatus& operator=(const CIErrorStatus&) = default;
  ~CIErrorStatus() = default;

  CIErrorCode GetLastError() const { return m_lastError; }

  // restart nonzero: begins again at the first warning. Returns the next
  // warning and moves on; 0 when none is left.
  CIErrorCode GetWarning(int restart);
  // 1 when `code` is among the warnings, else 0.
  int CheckForWarning(CIErrorCode code) const;

  // Copies the text of `code` into `buffer` when it is not empty and fits
  // with its terminating zero into `size` bytes; returns its length in bytes.
  // Otherwise 0, and the buffer is left alone. The texts come from the
  // library's own string table, whichever module calls.
  static int GetErrorDescription(char* buffer, unsigned size, int code);
  // Shows the text of `code` (a negative code: the last error, and nothing
  // when that is 0) in the user interface's error message box (see
  // rastra_deviceui.h); nothing when the code has no text.
  void InvokeErrorMessage(int code) const;

  // The setters are public: the objects that carry a status as a member
  // set it, and so do the devices derived outside the library (the scan
  // input device sets its codes on its own status).
  void SetLastError(CIErrorCode code) { m_lastError = code; }
  // Appends `code` unless it is 0 or already a warning.
  void SetWarning(CIErrorCode code);
  // Empties the list and ends an iteration; the last error stays.
  void ClearWarnings();
  // Appends, in the other's order, each of its warnings not yet here.
  void InheritWarnings(const CIErrorStatus* other);

 private:
  CIErrorCode m_lastError = CI_ERR_NONE;
  std::vector<CIErrorCode> m_warnings;
  std::size_t m_next = 0;  // the warning GetWarning(0) returns next
};
