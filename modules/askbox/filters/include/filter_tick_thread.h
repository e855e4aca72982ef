// The pacing of a filter run's progress: a thread that waits 500 ms and then
// raises a tick every 200 ms until it is stopped. The run takes the tick
// once per line, so progress goes out at most every 200 ms and not at all in
// the first 500 ms. The thread waits on its stop event (on the layer's
// clock) and is joined when stopped; it shares only an atomic flag with the
// run.
#pragma once

#include <atomic>
#include <memory>

#include "pf/stoppable_thread.h"

class FilterTickThread {
 public:
  static constexpr DWORD kFirstTickMs = 500;
  static constexpr DWORD kTickMs = 200;

  // Starts the thread (a running one is stopped first); false when it
  // cannot be started.
  bool Start();
  // True once when a tick was raised since the last call.
  bool TakeTick() { return m_tick->exchange(false, std::memory_order_acq_rel); }
  // Stops and joins the thread.
  void Stop() { m_thread.Stop(); }
  bool Running() const { return m_thread.Running(); }

 private:
  std::shared_ptr<std::atomic<bool>> m_tick = std::make_shared<std::atomic<bool>>(false);
  PfStoppableThread m_thread;
};
