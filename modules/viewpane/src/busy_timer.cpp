/*
 * Joins the old thread before clearing the flag, so a late raise cannot mark the new run busy.
 */
#include "busy_timer.h"

#include "pf/sync.h"

bool BusyTimer::Start() {
  m_thread.Stop();
  m_busy.store(false, std::memory_order_release);
  std::atomic<bool>* busy = &m_busy;
  return m_thread.Start([busy](HANDLE stop) {
    if (::WaitForSingleObject(stop, kDelayMs) == WAIT_TIMEOUT) busy->store(true, std::memory_order_release);
  });
}
