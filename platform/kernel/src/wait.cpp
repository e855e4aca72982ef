// The wait engine: one lock for all waitable state, wait blocks handed their
// objects directly by whoever signals them, and the thread ids and thread-end
// handling that mutex ownership needs.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <unordered_map>
#include <vector>

#include "kernel_internal.h"
#include "pf/clock.h"
#include "pf/sync.h"
#include "pf/thread.h"
#include "pf/waitable.h"
#include "pf/win_errors.h"
#include "sync_objects.h"

// One thread's wait on one or more objects.
struct PfWaitBlock {
  DWORD threadId = 0;
  bool waitAll = false;
  std::vector<PfWaitable*> objects;
  std::condition_variable cv;
  bool satisfied = false;  // the objects were taken for this thread
  DWORD result = WAIT_FAILED;
};

// These functions touch the waiters_ lists and the blocks without locking for themselves, so they
// depend on the caller holding PfKernelLock.
struct PfWaitEngine {
  // Takes what the wait asks for if it can have it now. Kernel lock held.
  static bool TrySatisfy(PfWaitBlock& block) {
    const DWORD thread = block.threadId;
    const std::size_t count = block.objects.size();
    if (!block.waitAll) {
      // The lowest signalled index wins and only that object is acquired. With objects 1 and 2
      // signalled the result is WAIT_OBJECT_0 + 1, and object 2 keeps its signal.
      for (std::size_t i = 0; i < count; ++i) {
        if (block.objects[i]->IsSignalledFor(thread)) {
          const bool abandoned = block.objects[i]->Acquire(thread);
          block.result = (abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + static_cast<DWORD>(i);
          return true;
        }
      }
      return false;
    }
    // All objects are checked before the first is acquired, so a wait that cannot have everything
    // leaves nothing half taken.
    for (PfWaitable* object : block.objects) {
      if (!object->IsSignalledFor(thread)) return false;
    }
    // WAIT_FAILED stands for "none yet", as it cannot be an index below MAXIMUM_WAIT_OBJECTS. If
    // objects 1 and 3 were abandoned, the result is WAIT_ABANDONED_0 + 1.
    DWORD firstAbandoned = WAIT_FAILED;
    for (std::size_t i = 0; i < count; ++i) {
      if (block.objects[i]->Acquire(thread) && firstAbandoned == WAIT_FAILED) {
        firstAbandoned = static_cast<DWORD>(i);
      }
    }
    block.result = firstAbandoned == WAIT_FAILED ? WAIT_OBJECT_0 : WAIT_ABANDONED_0 + firstAbandoned;
    return true;
  }

  static void Enter(PfWaitBlock& block) {
    for (PfWaitable* object : block.objects) object->waiters_.push_back(&block);
  }

  static void Leave(PfWaitBlock& block) {
    for (PfWaitable* object : block.objects) {
      auto& waiters = object->waiters_;
      waiters.erase(std::remove(waiters.begin(), waiters.end(), &block), waiters.end());
    }
  }

  // Serves waiters in the order they queued. The signal is tested again for each one, because an
  // earlier waiter's Acquire may have used it up. A satisfied block stays listed until its thread
  // wakes and leaves, so it is skipped here or it would acquire twice.
  static void Signal(PfWaitable& object) {
    for (PfWaitBlock* block : object.waiters_) {
      if (block->satisfied || !object.IsSignalledFor(block->threadId)) continue;
      if (TrySatisfy(*block)) {
        block->satisfied = true;
        block->cv.notify_one();
      }
    }
  }
};

PfWaitable::~PfWaitable() = default;

void PfWaitable::SignalWaiters() { PfWaitEngine::Signal(*this); }

std::mutex& PfKernelLock() {
  // Never destroyed: threads may still wait while the process ends.
  static std::mutex* lock = new std::mutex;
  return *lock;
}

DWORD PfWaitForObjects(std::span<const std::shared_ptr<PfWaitable>> objects, BOOL waitAll,
                       DWORD milliseconds) {
  if (objects.empty() || objects.size() > MAXIMUM_WAIT_OBJECTS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  PfWaitBlock block;
  block.threadId = GetCurrentThreadId();
  block.waitAll = waitAll != FALSE;
  for (const auto& object : objects) {
    if (!object) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    // With one auto-reset signal, both entries of a repeated object would pass the check in
    // TrySatisfy before either was acquired. A wait for any object may repeat one.
    if (block.waitAll &&
        std::find(block.objects.begin(), block.objects.end(), object.get()) != block.objects.end()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return WAIT_FAILED;
    }
    block.objects.push_back(object.get());
  }
  // Set up before anything can be acquired, so a mutex taken by this wait is covered when the
  // thread ends.
  pf_kernel::WatchThreadExit();

  std::unique_lock<std::mutex> lock(PfKernelLock());
  // This attempt and Enter happen under one hold of the lock, so no signal can slip in between
  // them unseen.
  if (PfWaitEngine::TrySatisfy(block)) return block.result;
  if (milliseconds == 0) return WAIT_TIMEOUT;
  // Fixed once, so early wake-ups do not lengthen the wait.
  const ULONGLONG deadline = PfClockDeadline(milliseconds);
  PfWaitEngine::Enter(block);
  while (!block.satisfied && PfClockWaitUntil(block.cv, lock, deadline)) {
  }
  // The lists hold pointers to this stack block, so it must be out of them before the function
  // returns.
  PfWaitEngine::Leave(block);
  // The flag decides, not the clock: objects acquired just as the deadline passed already belong
  // to this thread and must be reported.
  return block.satisfied ? block.result : WAIT_TIMEOUT;
}

namespace {

DWORD WaitForHandles(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  // These references keep the objects alive during the wait, since the wait block holds only raw
  // pointers.
  std::vector<std::shared_ptr<PfWaitable>> objects;
  objects.reserve(count);
  for (DWORD i = 0; i < count; ++i) {
    auto object = PfLookupHandleAs<PfWaitable>(handles[i]);
    if (!object) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    objects.push_back(std::move(object));
  }
  return PfWaitForObjects(objects, waitAll, milliseconds);
}

}  // namespace

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  return WaitForHandles(1, &handle, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  return WaitForHandles(count, handles, waitAll, milliseconds);
}

// Thread ids and the end of threads.

namespace {

// Zero means that the thread has no id yet.
thread_local DWORD t_thread_id = 0;

std::atomic<DWORD>& NextThreadId() {
  static std::atomic<DWORD> next{1};
  return next;
}

// Runs when a thread ends, however it was started (the main thread's at exit).
struct ThreadExitWatch {
  ~ThreadExitWatch() {
    if (t_thread_id != 0) pf_kernel::AbandonMutexesOf(t_thread_id);
  }
};

}  // namespace

DWORD pf_kernel::NewThreadId() {
  DWORD id;
  do {
    // After 0xFFFFFFFF the counter wraps to 0, which is skipped because it marks a missing id.
    id = NextThreadId().fetch_add(1, std::memory_order_relaxed);
  } while (id == 0);
  return id;
}

void pf_kernel::AdoptThreadId(DWORD id) { t_thread_id = id; }

void pf_kernel::WatchThreadExit() {
  // Constructed on the thread's first call, which registers the destructor to run at thread end.
  // Later calls change nothing.
  static thread_local ThreadExitWatch watch;
  (void)watch;
}

DWORD GetCurrentThreadId() {
  if (t_thread_id == 0) t_thread_id = pf_kernel::NewThreadId();
  return t_thread_id;
}
