// Kernel objects behind HANDLE values.
//
// Every kernel object of the layer (events, semaphores, mutexes, threads, and
// the waitable kinds that later layers add) derives from PfKernelObject and is
// reached through a process-wide table of handles. The table holds one
// reference per handle; a wait or a running thread holds its own, so closing a
// handle never frees an object that a thread is still using. Handle values are
// small multiples of 4 that fit in 32 bits, and are never reused within a
// process, so a stale handle fails with ERROR_INVALID_HANDLE instead of
// reaching another object.
#pragma once

#include <memory>

#include "pf/win_types.h"
#include "pf_kernel_export.h"

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
using PSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

class PF_KERNEL_API PfKernelObject {
 public:
  PfKernelObject() = default;
  PfKernelObject(const PfKernelObject&) = delete;
  PfKernelObject& operator=(const PfKernelObject&) = delete;
  virtual ~PfKernelObject();
};

// Enters an object in the handle table and returns its new handle (never null
// and never INVALID_HANDLE_VALUE); null for a null object.
PF_KERNEL_API HANDLE PfInsertHandle(std::shared_ptr<PfKernelObject> object);

// The object behind a handle, or null (last error ERROR_INVALID_HANDLE).
PF_KERNEL_API std::shared_ptr<PfKernelObject> PfLookupHandle(HANDLE handle);

template <class T>
std::shared_ptr<T> PfLookupHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(PfLookupHandle(handle));
}

// Removes the handle from the table. The object goes when its last reference
// goes: at once, or when the last wait on it or its thread has ended.
PF_KERNEL_API BOOL CloseHandle(HANDLE handle);
