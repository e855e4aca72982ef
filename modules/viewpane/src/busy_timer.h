// The delayed wait cursor's timer: a thread that waits 500 ms on a stop
// event and then raises the busy flag, so that long work shows the wait
// cursor only when it lasts longer than half a second. Starting again ends a
// running timer first; stopping signals the thread and joins it. The flag is
// read by the window thread between steps of its work.
#pragma once

#include <atomic>

#include "pf/kernel.h"
#include "pf/stoppable_thread.h"

class BusyTimer {
 public:
  static constexpr DWORD kDelayMs = 500;

  // Clears the flag and starts a new timer (a running one is stopped first).
  // False when no thread could be started: the flag then stays clear.
  bool Start();
  // Ends the timer, if any, and waits for its thread. The flag keeps its
  // value until the next start.
  void Stop() { m_thread.Stop(); }
  bool IsBusy() const { return m_busy.load(std::memory_order_acquire); }
  bool IsRunning() const { return m_thread.Running(); }

 private:
  std::atomic<bool> m_busy{false};
  PfStoppableThread m_thread;
};
