// The base of every object a thread can wait on.
//
// All waitable state of the layer is guarded by one lock, PfKernelLock(), so a
// wait on several objects (wait-all in particular) sees and takes them
// atomically. A thread that waits registers with each object; whoever makes an
// object signalled calls SignalWaiters(), which hands the object directly to
// the waiting threads that can take it, in the order they began to wait, and
// wakes them. Handing over directly (rather than letting the woken threads race
// for the object) is what gives PulseEvent and auto-reset events their exact
// semantics: a waiter that was woken has already been given its object.
//
// A later layer adds a waitable kind by deriving from PfWaitable: it changes its
// state only while holding PfKernelLock() and calls SignalWaiters() whenever
// the state may have become signalled. The object then takes part in
// WaitForMultipleObjects through its handle (PfInsertHandle) or directly
// through PfWaitForObjects.
#pragma once

#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "pf/handle.h"
#include "pf/win_types.h"
#include "pf_kernel_export.h"

struct PfWaitBlock;

class PF_KERNEL_API PfWaitable : public PfKernelObject {
 public:
  ~PfWaitable() override;

  // Both are called with PfKernelLock() held.
  // True when a wait by the thread `threadId` would be satisfied now.
  virtual bool IsSignalledFor(DWORD threadId) const = 0;
  // Takes the object for that thread after IsSignalledFor said yes: an
  // auto-reset event clears, a semaphore counts down, a mutex gets its owner.
  // Returns true when the object was abandoned (a mutex whose owner ended).
  virtual bool Acquire(DWORD threadId) = 0;

 protected:
  // Call with PfKernelLock() held whenever the object may have become
  // signalled.
  void SignalWaiters();

 private:
  friend struct PfWaitEngine;
  std::vector<PfWaitBlock*> waiters_;
};

// The lock that guards the state of every waitable object.
PF_KERNEL_API std::mutex& PfKernelLock();

// WaitForMultipleObjects on objects instead of handles (1 to
// MAXIMUM_WAIT_OBJECTS of them), for layers that add their own waitable kinds.
// Must not be called with PfKernelLock() held.
PF_KERNEL_API DWORD PfWaitForObjects(std::span<const std::shared_ptr<PfWaitable>> objects,
                                     BOOL waitAll, DWORD milliseconds);
