// Module handles as load addresses, found with dladdr.
#include "pf/module.h"

#include <dlfcn.h>
#include <link.h>

HMODULE PfModuleFromAddress(const void* address) {
  Dl_info info{};
  if (!address || dladdr(address, &info) == 0 || !info.dli_fbase) return nullptr;
  return reinterpret_cast<HMODULE>(info.dli_fbase);
}

namespace {
int FindProgramBase(dl_phdr_info* info, size_t, void* out) {
  // The first object dl_iterate_phdr reports is the program itself.
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    if (info->dlpi_phdr[i].p_type == PT_LOAD) {
      *static_cast<const void**>(out) =
          reinterpret_cast<const void*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
      return 1;
    }
  }
  return 1;
}
}  // namespace

HMODULE PfProgramModule() {
  const void* firstSegment = nullptr;
  dl_iterate_phdr(FindProgramBase, &firstSegment);
  return PfModuleFromAddress(firstSegment);
}
