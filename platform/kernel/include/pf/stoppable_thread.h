// A worker thread that runs until its owner stops it: the body gets a
// manual-reset stop event to wait on (its timed waits run on the layer's
// clock); Stop sets the event and joins the thread, bounded by
// PF_WAIT_LIMIT_MS, so the thread is never ended from outside. Used by
// one owner thread at a time.
#pragma once

#include <functional>

#include "pf/win_types.h"
#include "pf_kernel_export.h"

class PF_KERNEL_API PfStoppableThread {
 public:
  PfStoppableThread() = default;
  ~PfStoppableThread() { Stop(); }
  PfStoppableThread(const PfStoppableThread&) = delete;
  PfStoppableThread& operator=(const PfStoppableThread&) = delete;

  // Starts `body(stop)` on a new thread (a running one is stopped first);
  // false, with nothing running, when the event or the thread cannot be
  // made. The body and what it captured belong to the thread.
  bool Start(std::function<void(HANDLE stop)> body);
  // Sets the stop event and joins the thread; nothing when none runs.
  void Stop();
  bool Running() const { return m_thread != nullptr; }

 private:
  HANDLE m_stop = nullptr;
  HANDLE m_thread = nullptr;
};
