#include "filter_tick_thread.h"

#include "pf/sync.h"

bool FilterTickThread::Start() {
  m_thread.Stop();
  m_tick->store(false, std::memory_order_release);
  // The flag is shared, so a thread that outlives a bounded join still
  // writes to live memory.
  return m_thread.Start([tick = m_tick](HANDLE stop) {
    DWORD wait = kFirstTickMs;
    while (::WaitForSingleObject(stop, wait) == WAIT_TIMEOUT) {
      tick->store(true, std::memory_order_release);
      wait = kTickMs;
    }
  });
}
