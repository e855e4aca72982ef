// The worker thread on which an output device finishes a job that takes
// long to close (a SCSI printer job waits for the printer).
//
// The job runs once, on a thread of its own. Its owner waits for it before
// it goes away (Finish); when the job itself destroys the owner (a finished
// callback that deletes its device), Finish runs on the worker and only
// marks the owner gone, so that the job knows not to touch it again.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class CICloseWorker {
 public:
  // What the job and its owner share; the job keeps it alive.
  struct State {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    // Set on the worker when the job has destroyed its owner.
    std::atomic<bool> ownerGone{false};
  };

  CICloseWorker() = default;
  CICloseWorker(const CICloseWorker&) = delete;
  CICloseWorker& operator=(const CICloseWorker&) = delete;
  // Finish() when it was not called.
  ~CICloseWorker();

  // Runs job(state) on a new thread; false when a job already runs or the
  // thread cannot be made. The job must not touch the owner once
  // state.ownerGone is set.
  bool Start(std::function<void(State&)> job);
  // 1 while a started job has not been waited for.
  bool Started() const { return m_thread.joinable(); }
  bool OnWorker() const { return m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id(); }
  // Waits for the job to end, calling `idle` between short waits (the
  // owner's thread keeps its messages flowing, so that a job that needs
  // that thread's windows ends too). On the worker itself: marks the owner
  // gone and lets the thread run to its end alone.
  void Finish(const std::function<void()>& idle);

 private:
  std::shared_ptr<State> m_state;
  std::thread m_thread;
};
