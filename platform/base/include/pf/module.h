// Module handles. An HMODULE (= HINSTANCE) is the load address of a module:
// the main program or a shared library. Every layer that takes a module
// handle (string and version resources, module file names, LoadLibraryA)
// uses this one representation.
#pragma once

#include "pf/win_types.h"
#include "pf_base_export.h"

// The module that contains the given code or data address; null when the
// address lies in no loaded module.
PF_BASE_API HMODULE PfModuleFromAddress(const void* address);

// The module of the program itself.
PF_BASE_API HMODULE PfProgramModule();

// The module whose code calls this: each module compiles its own copy of this
// internal function, so its address lies inside that module.
static inline HMODULE PfThisModule() {
  return PfModuleFromAddress(reinterpret_cast<const void*>(&PfThisModule));
}
