// The state machine's event queue: a ring that grows when it is full.
#include "x_event_queue.h"

#include <cstddef>

#include "pf/debug_output.h"

CXEventQueue::CXEventQueue() : CMutex(FALSE, nullptr), m_entries(kUsualCapacity) {}

void CXEventQueue::Put(const CXStringEnum& event, intptr_t param) {
  CSingleLock lock(this, TRUE);
  // Only a message: the event is still stored, and the ring grows if it has to.
  if (m_count.load() >= kUsualCapacity) OutputDebugStringA("CXEventQueue::Put: Overflow\n");
  // Has to come before the write, since in a full ring the put index stands on the oldest waiting
  // event.
  if (m_count.load() == static_cast<int>(m_entries.size())) Grow();
  Entry& entry = m_entries[static_cast<std::size_t>(m_putIndex)];
  entry.event = event;
  entry.param = param;
  m_putIndex = (m_putIndex + 1) % static_cast<int>(m_entries.size());
  m_count.fetch_add(1);
}

BOOL CXEventQueue::Get(CXStringEnum& event, intptr_t& param) {
  CSingleLock lock(this, TRUE);
  if (m_count.load() == 0) {
    OutputDebugStringA("CXEventQueue::Get: Underflow");
    return FALSE;
  }
  const Entry& entry = m_entries[static_cast<std::size_t>(m_getIndex)];
  event = entry.event;
  param = entry.param;
  m_getIndex = (m_getIndex + 1) % static_cast<int>(m_entries.size());
  m_count.fetch_sub(1);
  return TRUE;
}

// Doubles the ring, laying the waiting events out oldest first from 0.
void CXEventQueue::Grow() {
  // Relies on the lock its caller Put holds. In a full ring of 4 with the get index at 3, entries
  // 3, 0, 1, 2 move to 0 to 3, and the next event goes to 4.
  const int count = m_count.load();
  std::vector<Entry> larger(m_entries.size() * 2);
  for (int i = 0; i < count; ++i) {
    larger[static_cast<std::size_t>(i)] =
        m_entries[static_cast<std::size_t>((m_getIndex + i) % static_cast<int>(m_entries.size()))];
  }
  m_entries.swap(larger);
  m_getIndex = 0;
  m_putIndex = count;
}
