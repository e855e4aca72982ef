// Threads.
//
// A thread runs on a std::thread of its own. Its handle is signalled when it
// has ended (waiting on it is a join) and GetExitCodeThread reports
// STILL_ACTIVE until then. The thread object keeps whatever the thread runs
// alive until the thread has ended: a creator may wait a bounded time, give
// up, close the handle and go away while the thread still runs. A creator that
// shares state with its thread hands it over with PfCreateThread, capturing
// shared_ptrs in the function, so the state lives as long as either side
// needs it.
#pragma once

#include <functional>

#include "pf/handle.h"
#include "pf/win_types.h"
#include "pf_kernel_export.h"

constexpr DWORD STILL_ACTIVE = 259;
constexpr DWORD CREATE_SUSPENDED = 0x00000004u;

using THREAD_START_ROUTINE = DWORD(WINAPI*)(LPVOID parameter);
using LPTHREAD_START_ROUTINE = THREAD_START_ROUTINE;

// Starts `start(parameter)` on a new thread; with CREATE_SUSPENDED it begins
// only when ResumeThread brings its suspend count to 0. The stack size is left
// to the system. Returns null (ERROR_NOT_ENOUGH_MEMORY) when no thread can be
// started.
PF_KERNEL_API HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize,
                                  LPTHREAD_START_ROUTINE start, LPVOID parameter,
                                  DWORD creationFlags, LPDWORD threadId);

// The same with a function object. The function, and everything it captured,
// belongs to the thread and is destroyed on that thread when it ends.
PF_KERNEL_API HANDLE PfCreateThread(std::function<DWORD()> body, DWORD creationFlags,
                                    LPDWORD threadId);

// Suspend counts of a thread that has not started yet: ResumeThread lowers the
// count (and starts the thread at 0), SuspendThread raises it; both return the
// previous count. A running thread cannot be suspended from outside:
// SuspendThread then fails with (DWORD)-1 and ERROR_NOT_SUPPORTED.
PF_KERNEL_API DWORD ResumeThread(HANDLE thread);
PF_KERNEL_API DWORD SuspendThread(HANDLE thread);

PF_KERNEL_API BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);

// Ends the calling thread with the exit code. On a thread of this layer the
// thread's stack is unwound (destructors run) up to its start; a catch (...)
// on the way that does not rethrow would swallow the exit.
[[noreturn]] PF_KERNEL_API void ExitThread(DWORD exitCode);

// A nonzero id of the calling thread, unique within the process (ids are not
// reused).
PF_KERNEL_API DWORD GetCurrentThreadId();
