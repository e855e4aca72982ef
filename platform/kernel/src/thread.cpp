// Threads on std::thread. The thread object is shared by the handle table and
// the running thread, so neither a closed handle nor a creator that gave up
// waiting can free what the thread still uses.
#include "pf/thread.h"

#include <pthread.h>

#include <condition_variable>
#include <system_error>
#include <thread>
#include <utility>

#include "kernel_internal.h"
#include "pf/waitable.h"
#include "pf/win_errors.h"

namespace {

// Thrown by ExitThread on a thread of this layer and caught where it started.
// Deliberately not a std::exception.
struct ThreadExit {
  DWORD code;
};

thread_local bool t_layer_thread = false;

class ThreadObject final : public PfWaitable {
 public:
  ThreadObject(DWORD id, DWORD suspendCount, std::function<DWORD()> body)
      : id_(id), suspendCount_(suspendCount), body_(std::move(body)) {}

  ~ThreadObject() override {
    // The thread has signalled its end by now (it holds a reference until
    // then): it only returns from its start routine, so it is let go rather
    // than joined, which could wait on whatever its thread-exit handlers need.
    if (thread_.joinable()) thread_.detach();
  }

  bool IsSignalledFor(DWORD) const override { return ended_; }
  bool Acquire(DWORD) override { return false; }

  bool Start(std::shared_ptr<ThreadObject> self) {
    try {
      thread_ = std::thread([self = std::move(self)]() mutable { Run(std::move(self)); });
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }

  // Kernel lock held for the rest.
  DWORD Resume() {
    const DWORD previous = suspendCount_;
    if (previous > 0 && --suspendCount_ == 0) gate_.notify_all();
    return previous;
  }

  DWORD Suspend() {
    if (started_) {
      SetLastError(ERROR_NOT_SUPPORTED);
      return static_cast<DWORD>(-1);
    }
    return suspendCount_++;
  }

  DWORD ExitCode() const { return ended_ ? exitCode_ : STILL_ACTIVE; }

 private:
  static void Run(std::shared_ptr<ThreadObject> self) {
    pf_kernel::AdoptThreadId(self->id_);
    t_layer_thread = true;
    std::function<DWORD()> body;
    {
      std::unique_lock<std::mutex> lock(PfKernelLock());
      self->gate_.wait(lock, [&] { return self->suspendCount_ == 0; });
      self->started_ = true;
      body = std::move(self->body_);
    }
    DWORD code = 0;
    try {
      code = body();
    } catch (const ThreadExit& exit) {
      code = exit.code;
    }
    // What the thread was given dies on the thread, before its end is seen.
    body = nullptr;
    pf_kernel::AbandonMutexesOf(self->id_);
    {
      std::lock_guard<std::mutex> guard(PfKernelLock());
      self->exitCode_ = code;
      self->ended_ = true;
      self->SignalWaiters();
    }
    self.reset();
  }

  const DWORD id_;
  std::thread thread_;
  // Guarded by the kernel lock.
  DWORD suspendCount_;
  bool started_ = false;
  bool ended_ = false;
  DWORD exitCode_ = STILL_ACTIVE;
  std::condition_variable gate_;
  std::function<DWORD()> body_;
};

std::shared_ptr<ThreadObject> LookupThread(HANDLE handle) {
  auto thread = PfLookupHandleAs<ThreadObject>(handle);
  if (!thread) SetLastError(ERROR_INVALID_HANDLE);
  return thread;
}

}  // namespace

HANDLE PfCreateThread(std::function<DWORD()> body, DWORD creationFlags, LPDWORD threadId) {
  if (!body) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const DWORD id = pf_kernel::NewThreadId();
  const DWORD suspendCount = (creationFlags & CREATE_SUSPENDED) ? 1 : 0;
  auto thread = std::make_shared<ThreadObject>(id, suspendCount, std::move(body));
  if (!thread->Start(thread)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (threadId) *threadId = id;
  return PfInsertHandle(std::move(thread));
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return PfCreateThread([start, parameter] { return start(parameter); }, creationFlags, threadId);
}

DWORD ResumeThread(HANDLE handle) {
  auto thread = LookupThread(handle);
  if (!thread) return static_cast<DWORD>(-1);
  std::lock_guard<std::mutex> guard(PfKernelLock());
  return thread->Resume();
}

DWORD SuspendThread(HANDLE handle) {
  auto thread = LookupThread(handle);
  if (!thread) return static_cast<DWORD>(-1);
  std::lock_guard<std::mutex> guard(PfKernelLock());
  return thread->Suspend();
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode) {
  auto thread = LookupThread(handle);
  if (!thread) return FALSE;
  if (!exitCode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(PfKernelLock());
  *exitCode = thread->ExitCode();
  return TRUE;
}

void ExitThread(DWORD exitCode) {
  if (t_layer_thread) throw ThreadExit{exitCode};
  // A thread the layer did not start: its mutexes are abandoned by the
  // thread-exit watch as it ends.
  pthread_exit(nullptr);
}
