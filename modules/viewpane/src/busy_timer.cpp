#include "busy_timer.h"

#include "pf/clock.h"
#include "pf/sync.h"
#include "pf/thread.h"

bool BusyTimer::Start() {
  Stop();
  m_busy.store(false, std::memory_order_release);
  m_stop = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!m_stop) return false;
  HANDLE stop = m_stop;
  std::atomic<bool>* busy = &m_busy;
  m_thread = ::PfCreateThread(
      [stop, busy]() -> DWORD {
        if (::WaitForSingleObject(stop, kDelayMs) == WAIT_TIMEOUT) busy->store(true, std::memory_order_release);
        return 0;
      },
      0, nullptr);
  if (!m_thread) {
    ::CloseHandle(m_stop);
    m_stop = nullptr;
    return false;
  }
  return true;
}

void BusyTimer::Stop() {
  if (m_thread) {
    ::SetEvent(m_stop);
    ::WaitForSingleObject(m_thread, PF_WAIT_LIMIT_MS);
    ::CloseHandle(m_thread);
    m_thread = nullptr;
  }
  if (m_stop) {
    ::CloseHandle(m_stop);
    m_stop = nullptr;
  }
}
