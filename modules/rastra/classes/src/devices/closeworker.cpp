// The close worker's thread: started once, waited for by its owner.
#include "devices/closeworker.h"

#include <chrono>
#include <system_error>
#include <utility>

CICloseWorker::~CICloseWorker() { Finish({}); }

bool CICloseWorker::Start(std::function<void(State&)> job) {
  if (m_thread.joinable()) return false;
  auto state = std::make_shared<State>();
  // The job starts once this object holds its thread and state: the job may
  // end in Finish on its own thread (its callback deletes the owner), which
  // reads both.
  std::unique_lock<std::mutex> starting(state->mutex);
  try {
    m_thread = std::thread([state, job = std::move(job)] {
      { std::lock_guard<std::mutex> started(state->mutex); }
      job(*state);
      {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->finished = true;
      }
      state->done.notify_all();
    });
  } catch (const std::system_error&) {
    return false;
  }
  m_state = state;
  return true;
}

void CICloseWorker::Finish(const std::function<void()>& idle) {
  if (!m_thread.joinable()) return;
  if (m_thread.get_id() == std::this_thread::get_id()) {
    // The job is deleting its owner: nothing may wait for the job here.
    m_state->ownerGone.store(true, std::memory_order_release);
    m_thread.detach();
    m_state.reset();
    return;
  }
  {
    std::unique_lock<std::mutex> lock(m_state->mutex);
    while (!m_state->finished) {
      // A short real-time slice: the wait is for the thread, not for the
      // platform layer's clock (which a caller may hold still).
      m_state->done.wait_for(lock, std::chrono::milliseconds(10));
      if (m_state->finished || !idle) continue;
      lock.unlock();
      idle();
      lock.lock();
    }
  }
  m_thread.join();
  m_state.reset();
}
