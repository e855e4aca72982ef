// String and version resources of the suite's modules.
//
// The resource scripts of a module (res/*.rc) are compiled at build time into
// the module: its string table is registered under the module's handle while
// it is loaded (pf/module_resources.h), and its version information lies in
// the ELF section ".pf_version" of the module's file, where it is read without
// loading the module.
#pragma once

#include "pf/module.h"
#include "pf/win_types.h"
#include "pf_resources_export.h"

// The fixed part of a module's version information, as VerQueryValueA
// returns it for the query "\\".
struct VS_FIXEDFILEINFO {
  DWORD dwSignature;  // 0xFEEF04BD
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52, "VS_FIXEDFILEINFO is 52 bytes");

// Copies string `id` of the module `instance` (null = the program) into
// `buffer`: at most bufferMax - 1 bytes and a terminating NUL, never a UTF-8
// character in part. Returns the number of bytes copied without the NUL; 0
// when the module has no such string (the buffer then holds an empty text and
// the last error is ERROR_RESOURCE_NAME_NOT_FOUND) or when buffer is null or
// bufferMax is not positive (nothing is written; ERROR_INVALID_PARAMETER).
// A module finds its own strings with LoadStringA(PfThisModule(), ...).
PF_RESOURCES_API int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax);

// The size of the buffer that GetFileVersionInfoA needs for the version
// information of the module file `fileName`; *handle (if given) is set to 0.
// 0 when there is none, with the last error ERROR_FILE_NOT_FOUND (no such
// file), ERROR_BAD_FORMAT (not an ELF64 file, or a damaged one) or
// ERROR_RESOURCE_DATA_NOT_FOUND (a module without version information).
PF_RESOURCES_API DWORD GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle);

// Reads the version information of `fileName` into `data` (`length` bytes,
// normally what GetFileVersionInfoSizeA returned). When `length` is smaller
// the information is cut short, and VerQueryValueA refuses what is missing.
// `handle` is ignored.
PF_RESOURCES_API BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD handle, DWORD length,
                                          LPVOID data);

// Looks up `subBlock` in version information read by GetFileVersionInfoA:
//   "\\"                                    the VS_FIXEDFILEINFO (52 bytes)
//   "\\StringFileInfo\\040904b0\\FileVersion" a text (UTF-8, NUL-terminated);
//                                           *length counts its bytes with the NUL
//   "\\VarFileInfo\\Translation"            WORD pairs (language, code page);
//                                           *length in bytes
// Names are compared without regard to case. *buffer points into `block`.
// Every length in the block is checked against the bytes that were read:
// a missing entry, a truncated or damaged block give FALSE and touch nothing
// outside it.
PF_RESOURCES_API BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length);
