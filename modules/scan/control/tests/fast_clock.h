// The layer's clock run twenty times as fast as real time while a wait on
// it is pending, for the tests that print on the SCSI Xpress: the Xpress
// writer's one-second polls pass in 50 ms, while a bounded wait of another
// thread on one that is busy in real time (a device's two minutes, a ring's
// ten seconds) still lasts seconds. Made before the threads that wait on the
// clock start, and gone after they have ended.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

#include "pf/clock.h"

namespace scan_test {

class FastClock {
 public:
  FastClock() : m_thread([this] { Run(); }) {}
  ~FastClock() {
    m_stop.store(true);
    m_thread.join();
  }
  FastClock(const FastClock&) = delete;
  FastClock& operator=(const FastClock&) = delete;

 private:
  void Run() {
    while (!m_stop.load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (m_clock.PendingWaits() != 0) m_clock.Advance(100);
    }
  }

  PfManualClock m_clock{5000000};
  std::atomic<bool> m_stop{false};
  std::thread m_thread;  // last: starts when the rest is ready
};

}  // namespace scan_test
