// The machine's memory: GlobalMemoryStatus, with a source that tests replace.
//
// Physical memory is the total RAM the kernel reports (sysinfo) and the
// memory available to a new allocation without swapping (MemAvailable of
// /proc/meminfo; on a kernel that does not report it, free memory plus
// buffers and page cache). The page file is RAM and swap together; the
// virtual figures are those of the process's address space.
#pragma once

#include <memory>

#include "pf/win_types.h"
#include "pf_kernel_export.h"

struct MEMORYSTATUS {
  DWORD dwLength;      // sizeof(MEMORYSTATUS), set by the call
  DWORD dwMemoryLoad;  // percent of physical memory in use, 0 to 100
  SIZE_T dwTotalPhys;  // bytes
  SIZE_T dwAvailPhys;
  SIZE_T dwTotalPageFile;
  SIZE_T dwAvailPageFile;
  SIZE_T dwTotalVirtual;
  SIZE_T dwAvailVirtual;
};
using LPMEMORYSTATUS = MEMORYSTATUS*;

// Fills `status` (a null pointer is ignored). Never fails: a figure that
// cannot be read is 0.
PF_KERNEL_API void GlobalMemoryStatus(LPMEMORYSTATUS status);

// A memory source for tests: while it exists, GlobalMemoryStatus reports its
// physical figures (the page file then equals physical memory, the virtual
// figures stay real), so that code which sizes its buffers from the memory
// status can be driven into its small-memory paths. Sources nest: the last
// one made is in force, and destroying it puts back the one before (destroy
// them in the reverse order of their making, as scopes do).
class PF_KERNEL_API PfManualMemoryStatus {
 public:
  PfManualMemoryStatus(ULONGLONG totalPhys, ULONGLONG availPhys);
  ~PfManualMemoryStatus();
  PfManualMemoryStatus(const PfManualMemoryStatus&) = delete;
  PfManualMemoryStatus& operator=(const PfManualMemoryStatus&) = delete;

  // Changes the figures reported from now on.
  void Set(ULONGLONG totalPhys, ULONGLONG availPhys);

  struct State;

 private:
  std::shared_ptr<State> state_;
  std::shared_ptr<State> previous_;
};

// The available memory stated by the text of /proc/meminfo, in bytes:
// MemAvailable, or MemFree + Buffers + Cached when MemAvailable is missing;
// 0 when the text states neither.
PF_KERNEL_API ULONGLONG PfMemAvailableFromMeminfo(const char* text);
