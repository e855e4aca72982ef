// Loading libraries at run time over dlopen.
//
// "X.dll" (the extension in any case) is looked up as "libX.so"; a name
// without an extension gets the same treatment, any other name is used as
// given. A name without a folder is searched in the program's folder, then in
// the folders of the libraries already loaded (the suite's own), then on the
// system's default path; a name with a folder ('/' or '\') is used as given.
// The result is the library's load address (pf/module.h); every LoadLibraryA
// is matched by one FreeLibrary.
#pragma once

#include "pf/module.h"
#include "pf/win_types.h"
#include "pf_kernel_export.h"

using FARPROC = INT_PTR (*)();

// Null with ERROR_MOD_NOT_FOUND when no such library can be loaded.
PF_KERNEL_API HMODULE LoadLibraryA(LPCSTR fileName);

// FALSE with ERROR_INVALID_HANDLE for a module this layer did not load.
PF_KERNEL_API BOOL FreeLibrary(HMODULE module);

// An exported function or variable of that module (null: the program). A
// decorated name "_name@N" falls back to "name". Null with
// ERROR_PROC_NOT_FOUND when the module exports no such name itself.
PF_KERNEL_API FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
