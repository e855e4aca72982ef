// Synchronisation objects and waits: events, semaphores, mutexes, critical
// sections, WaitForSingleObject and WaitForMultipleObjects.
//
// Everything is built on std::mutex and std::condition_variable (see
// pf/waitable.h), and every timed wait runs on the layer's clock (pf/clock.h),
// so a test that installs a PfManualClock drives time-outs without sleeping.
// Only unnamed objects exist: a name is refused with ERROR_NOT_SUPPORTED.
#pragma once

#include <mutex>

#include "pf/handle.h"
#include "pf/win_types.h"
#include "pf_kernel_export.h"

constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
constexpr DWORD WAIT_OBJECT_0 = 0x00000000u;
constexpr DWORD WAIT_ABANDONED = 0x00000080u;
constexpr DWORD WAIT_ABANDONED_0 = 0x00000080u;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

// Events. An auto-reset event is taken by exactly one waiter per SetEvent;
// a manual-reset event stays signalled until ResetEvent.
PF_KERNEL_API HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset,
                                  BOOL initialState, LPCSTR name);
PF_KERNEL_API BOOL SetEvent(HANDLE event);
PF_KERNEL_API BOOL ResetEvent(HANDLE event);
// Releases the threads that wait at this moment and leaves the event clear:
// one of them for an auto-reset event, all of them for a manual-reset event.
// With no thread waiting it only clears the event.
PF_KERNEL_API BOOL PulseEvent(HANDLE event);

// Counting semaphores. A release that would pass the maximum is refused
// (FALSE, ERROR_TOO_MANY_POSTS) and leaves the count as it was.
PF_KERNEL_API HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES attributes, LONG initialCount,
                                      LONG maximumCount, LPCSTR name);
PF_KERNEL_API BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount);

// Recursive mutexes with an owner thread. A mutex whose owner ends without
// releasing it is abandoned: the next waiter gets WAIT_ABANDONED(_0 + i) and
// owns it.
PF_KERNEL_API HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
PF_KERNEL_API BOOL ReleaseMutex(HANDLE mutex);

// Waits. Results: WAIT_OBJECT_0 + i (for wait-any the lowest index that was
// signalled; only that object is taken), WAIT_ABANDONED_0 + i, WAIT_TIMEOUT,
// or WAIT_FAILED with the last error (ERROR_INVALID_HANDLE for a bad handle,
// ERROR_INVALID_PARAMETER for a bad count or, with waitAll, a handle given
// twice). Wait-all takes every object at once and only when all are
// signalled.
PF_KERNEL_API DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
PF_KERNEL_API DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                           DWORD milliseconds);

// Critical sections: recursive locks within the process, kept in the caller's
// storage between InitializeCriticalSection and DeleteCriticalSection.
struct CRITICAL_SECTION {
  alignas(std::recursive_mutex) unsigned char Storage[sizeof(std::recursive_mutex)];
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;
using PCRITICAL_SECTION = CRITICAL_SECTION*;

PF_KERNEL_API void InitializeCriticalSection(LPCRITICAL_SECTION section);
PF_KERNEL_API void DeleteCriticalSection(LPCRITICAL_SECTION section);
PF_KERNEL_API void EnterCriticalSection(LPCRITICAL_SECTION section);
PF_KERNEL_API BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
PF_KERNEL_API void LeaveCriticalSection(LPCRITICAL_SECTION section);
