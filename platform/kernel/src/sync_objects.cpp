// Events, semaphores, mutexes and critical sections.
#include "sync_objects.h"

#include <algorithm>
#include <new>
#include <unordered_map>
#include <vector>

#include "kernel_internal.h"
#include "pf/sync.h"
#include "pf/thread.h"
#include "pf/win_errors.h"

using pf_kernel::EventObject;
using pf_kernel::MutexObject;
using pf_kernel::SemaphoreObject;

namespace {

// The mutexes each thread owns, so they can be abandoned when it ends.
// Guarded by the kernel lock.
std::unordered_map<DWORD, std::vector<std::shared_ptr<MutexObject>>>& OwnedMutexes() {
  static auto* owned = new std::unordered_map<DWORD, std::vector<std::shared_ptr<MutexObject>>>;
  return *owned;
}

// Only unnamed objects are supported. A null or empty name passes; otherwise the error is set here
// and the caller just returns null.
bool NameRefused(LPCSTR name) {
  if (name && *name) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return true;
  }
  return false;
}

}  // namespace

// An auto-reset event is used up by the wait it satisfies, while a manual-reset one stays
// signalled until it is reset. The result tells whether the object had been abandoned, which only
// a mutex can be.
bool EventObject::Acquire(DWORD) {
  if (!manualReset_) signalled_ = false;
  return false;
}

void EventObject::Set() {
  signalled_ = true;
  SignalWaiters();
}

// The event is signalled only while SignalWaiters runs, all under the caller's kernel lock. A
// thread that checks the event later finds it unsignalled, even if it is manual-reset.
void EventObject::Pulse() {
  signalled_ = true;
  SignalWaiters();
  signalled_ = false;
}

// Does not check the count itself: the caller must have seen IsSignalledFor return true under the
// same hold of the kernel lock, or the count would drop below zero.
bool SemaphoreObject::Acquire(DWORD) {
  --count_;
  return false;
}

bool SemaphoreObject::Release(LONG count, LONG* previous) {
  // Compares with the room left, because count_ + count could overflow. With count_ 3 and maximum_
  // 5, a release of 3 is refused and changes nothing; a release of 2 stores 3 in *previous and
  // leaves 5.
  if (count > maximum_ - count_) return false;
  if (previous) *previous = count_;
  count_ += count;
  SignalWaiters();
  return true;
}

// Valid only after IsSignalledFor(threadId) returned true: an owner other than 0 is then this same
// thread, so it is enough to count the recursion.
bool MutexObject::Acquire(DWORD threadId) {
  if (owner_ == 0) {
    owner_ = threadId;
    recursion_ = 1;
    // This reference keeps an owned mutex alive after its last handle is closed, until it is
    // released or its thread ends.
    OwnedMutexes()[threadId].push_back(shared_from_this());
  } else {
    ++recursion_;
  }
  // Abandonment is reported once, to the first thread that acquires the mutex afterwards.
  const bool abandoned = abandoned_;
  abandoned_ = false;
  return abandoned;
}

bool MutexObject::Release(DWORD threadId, std::shared_ptr<MutexObject>* dropped) {
  if (owner_ == 0 || owner_ != threadId) return false;
  // Each Acquire needs its own Release. After two acquires, the first release leaves recursion_ at
  // 1 and the mutex still owned.
  if (--recursion_ > 0) return true;
  owner_ = 0;
  auto& owned = OwnedMutexes();
  auto list = owned.find(threadId);
  if (list != owned.end()) {
    auto& mutexes = list->second;
    auto it = std::find_if(mutexes.begin(), mutexes.end(),
                           [this](const std::shared_ptr<MutexObject>& m) { return m.get() == this; });
    if (it != mutexes.end()) {
      *dropped = std::move(*it);
      mutexes.erase(it);
    }
    if (mutexes.empty()) owned.erase(list);
  }
  SignalWaiters();
  return true;
}

// Leaves the owner's list alone, since AbandonMutexesOf has already taken that list out of the
// table.
void MutexObject::Abandon() {
  owner_ = 0;
  recursion_ = 0;
  abandoned_ = true;
  SignalWaiters();
}

void pf_kernel::AbandonMutexesOf(DWORD threadId) {
  std::vector<std::shared_ptr<MutexObject>> mutexes;  // dropped after the lock
  // Locals are destroyed in reverse order, so the guard declared second lets go of the lock before
  // the references are dropped.
  std::lock_guard<std::mutex> guard(PfKernelLock());
  auto& owned = OwnedMutexes();
  auto list = owned.find(threadId);
  if (list == owned.end()) return;
  mutexes = std::move(list->second);
  owned.erase(list);
  for (auto& mutex : mutexes) mutex->Abandon();
}

// Events.

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name) {
  if (NameRefused(name)) return nullptr;
  return PfInsertHandle(std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE));
}

namespace {
// The lookup comes before the lock, and the reference it returns keeps the event alive if another
// thread closes the handle meanwhile.
template <class Operation>
BOOL OnEvent(HANDLE handle, Operation operation) {
  auto event = PfLookupHandleAs<EventObject>(handle);
  if (!event) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(PfKernelLock());
  operation(*event);
  return TRUE;
}
}  // namespace

BOOL SetEvent(HANDLE event) {
  return OnEvent(event, [](EventObject& e) { e.Set(); });
}

BOOL ResetEvent(HANDLE event) {
  return OnEvent(event, [](EventObject& e) { e.Reset(); });
}

BOOL PulseEvent(HANDLE event) {
  return OnEvent(event, [](EventObject& e) { e.Pulse(); });
}

// Semaphores.

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCSTR name) {
  if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (NameRefused(name)) return nullptr;
  return PfInsertHandle(std::make_shared<SemaphoreObject>(initialCount, maximumCount));
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount) {
  auto object = PfLookupHandleAs<SemaphoreObject>(semaphore);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (releaseCount <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(PfKernelLock());
  if (!object->Release(releaseCount, previousCount)) {
    SetLastError(ERROR_TOO_MANY_POSTS);
    return FALSE;
  }
  return TRUE;
}

// Mutexes.

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name) {
  if (NameRefused(name)) return nullptr;
  auto mutex = std::make_shared<MutexObject>();
  if (initialOwner) {
    // Comes before the thread owns the mutex, so that the thread-exit watch is in place to abandon
    // it.
    pf_kernel::WatchThreadExit();
    const DWORD self = GetCurrentThreadId();
    std::lock_guard<std::mutex> guard(PfKernelLock());
    // The mutex is new and not yet in the handle table, so no other thread can hold it and this
    // succeeds at once.
    mutex->Acquire(self);
  }
  return PfInsertHandle(std::move(mutex));
}

BOOL ReleaseMutex(HANDLE handle) {
  auto mutex = PfLookupHandleAs<MutexObject>(handle);
  if (!mutex) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::shared_ptr<MutexObject> dropped;  // released after the lock
  const DWORD self = GetCurrentThreadId();
  std::lock_guard<std::mutex> guard(PfKernelLock());
  if (!mutex->Release(self, &dropped)) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  return TRUE;
}

// Critical sections.

namespace {
// The section's Storage holds a std::recursive_mutex built in place, so InitializeCriticalSection
// must run before any other call on the section.
std::recursive_mutex& SectionMutex(LPCRITICAL_SECTION section) {
  return *std::launder(reinterpret_cast<std::recursive_mutex*>(section->Storage));
}
}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
  new (section->Storage) std::recursive_mutex();
}

// No thread may hold or be entering the section here: destroying a mutex in use is undefined
// behaviour.
void DeleteCriticalSection(LPCRITICAL_SECTION section) {
  SectionMutex(section).~recursive_mutex();
}

void EnterCriticalSection(LPCRITICAL_SECTION section) { SectionMutex(section).lock(); }

// Also succeeds when the calling thread already holds the section; each success needs its own
// LeaveCriticalSection.
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
  return SectionMutex(section).try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) { SectionMutex(section).unlock(); }
