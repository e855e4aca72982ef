// The synchronisation objects of the kernel. Their state is guarded by
// PfKernelLock().
#pragma once

#include <memory>

#include "pf/waitable.h"

namespace pf_kernel {

class EventObject final : public PfWaitable {
 public:
  EventObject(bool manualReset, bool signalled) : manualReset_(manualReset), signalled_(signalled) {}
  bool IsSignalledFor(DWORD) const override { return signalled_; }
  bool Acquire(DWORD) override;
  void Set();
  void Reset() { signalled_ = false; }
  void Pulse();

 private:
  const bool manualReset_;
  bool signalled_;
};

class SemaphoreObject final : public PfWaitable {
 public:
  SemaphoreObject(LONG count, LONG maximum) : count_(count), maximum_(maximum) {}
  bool IsSignalledFor(DWORD) const override { return count_ > 0; }
  bool Acquire(DWORD) override;
  // False when the release would pass the maximum.
  bool Release(LONG count, LONG* previous);

 private:
  LONG count_;
  const LONG maximum_;
};

class MutexObject final : public PfWaitable, public std::enable_shared_from_this<MutexObject> {
 public:
  bool IsSignalledFor(DWORD threadId) const override { return owner_ == 0 || owner_ == threadId; }
  bool Acquire(DWORD threadId) override;
  // False when the thread does not own the mutex. The reference that the
  // owner's list held is handed out, so the caller drops it after the lock.
  bool Release(DWORD threadId, std::shared_ptr<MutexObject>* dropped);
  // The owner ended without releasing it.
  void Abandon();

 private:
  DWORD owner_ = 0;
  DWORD recursion_ = 0;
  bool abandoned_ = false;
};

}  // namespace pf_kernel
