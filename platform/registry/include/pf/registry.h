// The registry: HKEY_CURRENT_USER and HKEY_CLASSES_ROOT as trees of keys with
// typed values, kept in one readable text file per hive under
// $XDG_CONFIG_HOME/scanner-suite/registry/ ($HOME/.config when XDG_CONFIG_HOME
// is not set). Every change is made under a file lock and written by atomic
// replace; every call sees what other processes wrote before it.
//
// Key and value names are compared without regard to ASCII case and keep the
// spelling they were first written with. The functions return Win32 error
// codes and, as on Windows, leave the thread's last error alone.
#pragma once

#include "pf/win_errors.h"
#include "pf/win_types.h"
#include "pf_registry_export.h"

using REGSAM = DWORD;
using LSTATUS = LONG;

// The predefined keys (the sign-extended values they have on 64-bit Windows).
inline HKEY const HKEY_CLASSES_ROOT =
    reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000000u))));
inline HKEY const HKEY_CURRENT_USER =
    reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000001u))));

// Value types. REG_SZ, REG_DWORD and REG_BINARY are what the suite stores;
// any other type is kept as its raw bytes.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_LITTLE_ENDIAN = 4;
constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
constexpr DWORD REG_LINK = 6;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_RESOURCE_LIST = 8;
constexpr DWORD REG_FULL_RESOURCE_DESCRIPTOR = 9;
constexpr DWORD REG_RESOURCE_REQUIREMENTS_LIST = 10;
constexpr DWORD REG_QWORD = 11;

// Access rights. They are accepted and not enforced: the files have one owner.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_EXECUTE = KEY_READ;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// RegCreateKeyExA options and dispositions. Every key is kept in the file.
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_OPTION_VOLATILE = 1;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Opens a key below hKey; a null or empty subkey opens a new handle to hKey
// itself. One leading backslash of the subkey path is ignored. A missing key
// gives ERROR_FILE_NOT_FOUND.
PF_REGISTRY_API LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                                      PHKEY phkResult);

// Opens the key, creating it and any missing key above it. *lpdwDisposition
// (when given) tells REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY. A subkey
// path with a leading backslash is refused with ERROR_BAD_PATHNAME, as on NT.
// The class, options, access and security attributes (any pointer, normally
// null) are accepted and not kept.
PF_REGISTRY_API LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPCSTR lpClass,
                                        DWORD dwOptions, REGSAM samDesired, const void* lpSecurityAttributes,
                                        PHKEY phkResult, LPDWORD lpdwDisposition);

// RegCreateKeyExA with full access; a null or empty subkey gives back hKey
// itself.
PF_REGISTRY_API LSTATUS RegCreateKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult);

// Reads a value (a null or empty name is the key's default value). With a
// null lpData only the type and size are returned. A buffer smaller than the
// value gives ERROR_MORE_DATA with the size needed in *lpcbData. A REG_SZ or
// REG_EXPAND_SZ stored without a terminating zero gets one in the buffer when
// there is room for it (not counted in *lpcbData).
PF_REGISTRY_API LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                                         LPBYTE lpData, LPDWORD lpcbData);

// Sets a value to exactly the cbData bytes given (a REG_SZ's size counts its
// terminating zero).
PF_REGISTRY_API LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType,
                                       const BYTE* lpData, DWORD cbData);

// Deletes a key that has no subkeys (ERROR_ACCESS_DENIED otherwise; an empty
// subkey names hKey itself). Handles of the deleted key then answer
// ERROR_KEY_DELETED.
PF_REGISTRY_API LSTATUS RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey);

PF_REGISTRY_API LSTATUS RegDeleteValueA(HKEY hKey, LPCSTR lpValueName);

// The name of subkey number dwIndex (in the order of names folded to upper
// case); ERROR_NO_MORE_ITEMS past the last. *lpcchName holds the buffer size
// in characters and receives the name's length without its terminating zero;
// a buffer too small gives ERROR_MORE_DATA. Keys have no class here: a class
// buffer receives an empty text. A last-write time (a FILETIME, when given) is
// set to zero: it is not recorded.
PF_REGISTRY_API LSTATUS RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName,
                                      LPDWORD lpReserved, LPSTR lpClass, LPDWORD lpcchClass,
                                      void* lpftLastWriteTime);

// Value number dwIndex (in the order the values were created) with its name,
// type and data, by the rules of RegEnumKeyExA for the name and of
// RegQueryValueExA for the data.
PF_REGISTRY_API LSTATUS RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName,
                                      LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);

// Closes a handle; closing a predefined key does nothing.
PF_REGISTRY_API LSTATUS RegCloseKey(HKEY hKey);

// Test hook: the next `count` calls of RegSetValueExA or RegCreateKeyExA (and
// so RegCreateKeyA) fail with `error` and change nothing. A count of 0 ends
// what is left of an earlier request.
PF_REGISTRY_API void PfRegistryFailNextWrites(DWORD count, LONG error);

// Test hook: as PfRegistryFailNextWrites, for RegSetValueExA alone; keys are
// still created, so a caller's create-then-set fails at the set.
PF_REGISTRY_API void PfRegistryFailNextSetValues(DWORD count, LONG error);
