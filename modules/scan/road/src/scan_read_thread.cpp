/*
 * Runs read passes on a worker thread under the commands run, pause and exit, and posts its events
 * to the window. The mutex guards the command, the window and the counters, and is released during
 * a pass and while posting. One condition variable wakes the thread for new commands and for
 * handled events. The idle event tells Pause that no pass is running.
 */
#include "scan_read_thread.h"

#include "pf/clock.h"
#include "pf/handle.h"
#include "pf/sync.h"
#include "pf/ui.h"

// A manual-reset event, so it stays signalled until Resume resets it. It is created before the
// thread starts, because Run signals it.
CScanReadThread::CScanReadThread(CScanReadPassRunner& runner)
    : m_runner(runner), m_idle(::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
  m_thread = std::thread([this] { Run(); });
}

CScanReadThread::~CScanReadThread() {
  // The thread signals the idle event on its way out, so it must be joined before the handle is
  // closed.
  Stop();
  if (m_idle) ::CloseHandle(m_idle);
}

void CScanReadThread::SetWindow(HWND window) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_window = window;
}

void CScanReadThread::Resume() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Exit is final: neither Resume nor Pause can replace it.
  if (m_command == kReadExit) return;
  m_command = kReadRun;
  m_waitingForCommand = false;
  ::ResetEvent(m_idle);
  m_wake.notify_all();
}

// Returns TRUE once the thread is idle, and FALSE after an exit command or at the time limit. The
// pause command stays set even when the wait runs out.
BOOL CScanReadThread::Pause() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_command == kReadExit) return FALSE;
    m_command = kReadPause;
    // Also ends a PostEventAndWait in progress, which could otherwise wait for a window thread
    // that is itself waiting here.
    m_wake.notify_all();
  }
  const ULONGLONG deadline = PfClockDeadline(PF_WAIT_LIMIT_MS);
  for (;;) {
    const ULONGLONG now = PfClockNow();
    // Compared before subtracting, because the unsigned difference would wrap to a huge wait once
    // the deadline has passed.
    const DWORD left = now < deadline ? static_cast<DWORD>(deadline - now) : 0;
    const DWORD result = ::MsgWaitForMultipleObjects(1, &m_idle, FALSE, left, QS_SENDMESSAGE);
    if (result == WAIT_OBJECT_0) return TRUE;
    // Messages sent from other threads were handled inside the wait; posted
    // ones stay queued for the window's own loop.
    if (result == WAIT_OBJECT_0 + 1 && PfClockNow() < deadline) continue;
    return FALSE;
  }
}

void CScanReadThread::Stop() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_command = kReadExit;
    m_wake.notify_all();
  }
  // Must run on another thread than the reader, which cannot join itself. A second call finds
  // nothing to join.
  if (m_thread.joinable()) m_thread.join();
}

ReadThreadCommand CScanReadThread::GetCommand() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_command;
}

std::uint64_t CScanReadThread::GetPassCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_passes;
}

bool CScanReadThread::IsCommandPending() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_command != kReadRun;
}

void CScanReadThread::Run() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    if (m_command == kReadExit) break;
    if (m_command != kReadRun || m_waitingForCommand) {
      ::SetEvent(m_idle);
      // The loop checks the command again after every wake-up, so a spurious one or a handled
      // event does no harm.
      m_wake.wait(lock);
      continue;
    }
    lock.unlock();
    const ReadPassResult result = m_runner.RunReadPass();
    lock.lock();
    ++m_passes;
    if (result == ReadPassResult::kEnded) {
      // Keeps the thread idle although the command is still run, until Resume clears the flag.
      m_waitingForCommand = true;
    } else if (result == ReadPassResult::kEmpty) {
      // Nothing came: wait a little on the kernel clock before the next
      // pass, unless a command arrives first.
      const ULONGLONG deadline = PfClockDeadline(kEmptyReadPassWaitMs);
      while (m_command == kReadRun && PfClockWaitUntil(m_wake, lock, deadline)) {
      }
    }
  }
  ::SetEvent(m_idle);
}

BOOL CScanReadThread::PostEventLocked(std::unique_lock<std::mutex>& lock, const CXStringEnum& event, WPARAM param,
                                      std::uint64_t* ticket) {
  const HWND window = m_window;
  if (!window) return FALSE;
  // Only this thread posts, so the count can be taken back when the post fails.
  *ticket = ++m_posted;
  lock.unlock();
  // The message carries the event's address, so the event object must live until the window has
  // handled it.
  const BOOL posted = ::PostMessageA(window, kReadThreadEvent, param, reinterpret_cast<LPARAM>(&event));
  lock.lock();
  if (!posted) --m_posted;
  return posted;
}

BOOL CScanReadThread::PostEventAndWait(const CXStringEnum& event, WPARAM param) {
  std::unique_lock<std::mutex> lock(m_mutex);
  if (m_command != kReadRun) return FALSE;
  std::uint64_t ticket = 0;
  if (!PostEventLocked(lock, event, param, &ticket)) return FALSE;
  const ULONGLONG deadline = PfClockDeadline(PF_WAIT_LIMIT_MS);
  // With ticket 3 and two events processed, this waits for the third; a new command or the
  // deadline ends it sooner.
  while (m_processed < ticket && m_command == kReadRun) {
    if (!PfClockWaitUntil(m_wake, lock, deadline)) break;
  }
  return m_processed >= ticket;
}

BOOL CScanReadThread::PostEvent(const CXStringEnum& event, WPARAM param) {
  std::unique_lock<std::mutex> lock(m_mutex);
  std::uint64_t ticket = 0;
  return PostEventLocked(lock, event, param, &ticket);
}

BOOL CScanReadThread::PostWriteFailed() {
  std::unique_lock<std::mutex> lock(m_mutex);
  // Sent without raising m_posted, so its handler must not call EventMessageProcessed, or a later
  // wait would end one event early.
  const HWND window = m_window;
  lock.unlock();
  return window ? ::PostMessageA(window, kReadThreadWriteFailed, 0, 0) : FALSE;
}

// The window has to call this once for each event message, including those from PostEvent, because
// tickets count both kinds.
void CScanReadThread::EventMessageProcessed() {
  std::lock_guard<std::mutex> lock(m_mutex);
  ++m_processed;
  m_wake.notify_all();
}
