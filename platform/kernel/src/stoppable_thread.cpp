/*
 * Runs a body on its own thread and hands it a manual-reset stop event. Stop sets that event,
 * waits up to PF_WAIT_LIMIT_MS and closes both handles; Start calls Stop first, so a restart ends
 * the earlier run.
 */
#include "pf/stoppable_thread.h"

#include "pf/clock.h"
#include "pf/sync.h"
#include "pf/thread.h"

bool PfStoppableThread::Start(std::function<void(HANDLE stop)> body) {
  Stop();
  m_stop = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!m_stop) return false;
  HANDLE stop = m_stop;
  m_thread = ::PfCreateThread(
      [stop, body = std::move(body)]() -> DWORD {
        body(stop);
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

void PfStoppableThread::Stop() {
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
