// Reads and writes single values below a root key (qiv uses
// HKEY_CURRENT_USER): each operation names a subkey path and a value name
// ("" or null for the key's default value), opens the key, does its work and
// closes the key again. A failed operation returns FALSE and leaves its
// out arguments untouched.
#pragma once

#include <string>

#include "pf/registry.h"
#include "qiv_export.h"

namespace qiv {

class CRegistryValue;

class QIV_API CRegistryKey {
 public:
  explicit CRegistryKey(HKEY root);
  virtual ~CRegistryKey();

  // A text value (REG_SZ, REG_EXPAND_SZ or REG_LINK, returned as stored,
  // without expanding environment references): its bytes up to the first
  // zero, or all of them when the value holds none.
  BOOL QueryString(const char* subkey, const char* valueName, std::string* text) const;

  // A binary value (REG_BINARY, REG_RESOURCE_LIST or
  // REG_FULL_RESOURCE_DESCRIPTOR) of exactly `length` bytes, copied into
  // `buffer`.
  BOOL QueryBinary(const char* subkey, const char* valueName, void* buffer, DWORD length) const;

  // Stores `length` bytes as a REG_BINARY value, creating the subkey path
  // when it is missing.
  BOOL SetBinary(const char* subkey, const char* valueName, const void* bytes, DWORD length) const;

 private:
  BOOL ReadValue(const char* subkey, const char* valueName, CRegistryValue* value) const;
  BOOL WriteValue(const char* subkey, const char* valueName, const CRegistryValue& value) const;

  HKEY m_root;
};

}  // namespace qiv
