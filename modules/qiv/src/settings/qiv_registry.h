// qiv's access to its own registry values in HKEY_CURRENT_USER. Each call
// uses a CRegistryKey of its own on HKEY_CURRENT_USER and returns false for
// a null or empty subkey path. Texts come back whole (the value's bytes up
// to its first zero, never more than the value holds).
#pragma once

#include <string>

#include "pf/win_types.h"
#include "qiv_export.h"

namespace qiv {

// The default (unnamed) value of the subkey as text.
QIV_API bool ReadRegDefaultString(const char* subkey, std::string* text);

// A named text value of the subkey.
QIV_API bool ReadRegString(const char* subkey, const char* valueName, std::string* text);

// A binary value of exactly `length` bytes; `buffer` is untouched otherwise.
QIV_API bool ReadRegBinary(const char* subkey, const char* valueName, void* buffer, DWORD length);

// Stores `length` bytes as a binary value, creating the subkey path.
QIV_API bool WriteRegBinary(const char* subkey, const char* valueName, const void* bytes, DWORD length);

}  // namespace qiv
