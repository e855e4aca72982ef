// The events waiting for a state machine, oldest first, each with its
// parameter. Put and Get may run on different threads. The queue starts
// with room for five events and grows when more arrive, so that no event is
// lost while an action keeps the machine busy (a modal dialog pumping
// notifications); going past five still leaves a note in the debugger output.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "basekit_objects.h"
#include "pf/afxmt.h"

class CXEventQueue : public CMutex {
 public:
  static constexpr int kUsualCapacity = 5;

  CXEventQueue();

  void Put(const CXStringEnum& event, intptr_t param);
  // Takes the oldest event; on an empty queue notes the underflow in the
  // debugger output, leaves the outputs as they were and returns FALSE.
  BOOL Get(CXStringEnum& event, intptr_t& param);
  // Read without the lock.
  int GetCount() const { return m_count.load(); }

 private:
  struct Entry {
    CXStringEnum event;  // "[Nil]", -1 while unused
    intptr_t param = 0;
  };

  void Grow();

  std::vector<Entry> m_entries;
  int m_putIndex = 0;
  int m_getIndex = 0;
  std::atomic<int> m_count{0};
};
