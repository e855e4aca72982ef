// System information: module file names, the temp folder, the system version
// and the locale's measurement system.
#pragma once

#include "pf/module.h"
#include "pf/win_types.h"
#include "pf_kernel_export.h"

// The full path of a module: the program for a null handle, otherwise the
// shared library loaded at that address (pf/module.h). With a buffer too small
// the path is cut to size - 1 characters and a NUL, the result is `size` and
// the last error ERROR_INSUFFICIENT_BUFFER. 0 with ERROR_MOD_NOT_FOUND for an
// address where no module is loaded.
PF_KERNEL_API DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);

// The handle of a loaded module: the program for a null name; otherwise a
// library named like "X.dll" (found as libX.so) or by its own file name, or by
// its full path when the name has a folder. Null with ERROR_MOD_NOT_FOUND.
PF_KERNEL_API HMODULE GetModuleHandleA(LPCSTR moduleName);

// The folder for temporary files: $TMP, else $TEMP, else $TMPDIR, else
// "/tmp", always ending in "/". Returns the length without the NUL; when the
// buffer is too small, the size it needs including the NUL (buffer untouched).
// Temporary files are made there with mkstemp.
PF_KERNEL_API DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer);

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
};
using POSVERSIONINFOA = OSVERSIONINFOA*;
using LPOSVERSIONINFOA = OSVERSIONINFOA*;

constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

// Reports an NT system (VER_PLATFORM_WIN32_NT, 5.1), or the Windows 95/98
// family (VER_PLATFORM_WIN32_WINDOWS, 4.10) while PfReportWindows9x(TRUE) is in
// force. dwOSVersionInfoSize must be sizeof(OSVERSIONINFOA), else FALSE with
// ERROR_INSUFFICIENT_BUFFER.
PF_KERNEL_API BOOL GetVersionExA(LPOSVERSIONINFOA info);
// Test hook: makes GetVersionExA report the Windows 95/98 family.
PF_KERNEL_API void PfReportWindows9x(BOOL report);

using LCID = DWORD;
using LCTYPE = DWORD;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCTYPE LOCALE_NOUSEROVERRIDE = 0x80000000u;
constexpr LCTYPE LOCALE_IMEASURE = 0x0000000Du;

// Locale information. Only LOCALE_IMEASURE is known: "0" for the metric
// system, "1" for U.S. units, from the measurement system of the locale that
// the environment names (LC_ALL, LC_MEASUREMENT, LANG). Returns the characters
// written including the NUL; with `size` 0 the size needed. Unknown
// information types fail with ERROR_INVALID_FLAGS (1004).
PF_KERNEL_API int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size);
// Test hook: -1 takes the measurement system from the locale again; 0 makes
// LOCALE_IMEASURE report metric, 1 U.S. units.
PF_KERNEL_API void PfSetMeasurementSystemForTesting(int system);
