// Helpers shared by the library's own sources.
#pragma once

#include "pf/win_types.h"

// The number of blocks of a scanner's ring: the decimal value of the
// environment variable NUM_PLEXOR_BUFFERS (optional sign, leading digits),
// or 20 when it is not set or below 1. The initialise action of every
// scanner generation takes its ring size from here.
int GetPlexorBufferCount();

class CSActionInfo;
class CSScannerInterface;

// The initialise step every generation shares: makes the scanner's ring
// (GetPlexorBufferCount blocks of naBufferSize bytes) and the read thread's
// buffer when the action info has no ring yet, and hands the ring to the
// scanner.
void PlexorAttachScanDataBuffer(CSScannerInterface& scanner, CSActionInfo& info);

// Holds a kernel mutex for one scope.
class PlexorLock {
 public:
  explicit PlexorLock(HANDLE mutex);
  ~PlexorLock();
  PlexorLock(const PlexorLock&) = delete;
  PlexorLock& operator=(const PlexorLock&) = delete;
  // False when the wait for the mutex failed (the lock is then not held).
  bool Held() const { return m_held; }

 private:
  HANDLE m_mutex;
  bool m_held;
};
