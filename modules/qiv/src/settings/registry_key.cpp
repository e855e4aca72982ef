// Single registry values below a root key, read through a CRegistryValue.
#include "settings/registry_key.h"

#include <cstring>

#include "settings/registry_value.h"

namespace qiv {

namespace {

bool IsTextType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_LINK; }

bool IsBinaryType(DWORD type) {
  return type == REG_BINARY || type == REG_RESOURCE_LIST || type == REG_FULL_RESOURCE_DESCRIPTOR;
}

}  // namespace

CRegistryKey::CRegistryKey(HKEY root) : m_root(root) {}

CRegistryKey::~CRegistryKey() = default;

BOOL CRegistryKey::QueryString(const char* subkey, const char* valueName, std::string* text) const {
  CRegistryValue value;
  if (!text || !ReadValue(subkey, valueName, &value) || !IsTextType(value.GetType())) return FALSE;
  // The stored bytes need not end in a zero: the text ends at the first zero
  // or at the value's last byte, whichever comes first.
  const char* bytes = reinterpret_cast<const char*>(value.GetData());
  const void* zero = value.GetSize() ? std::memchr(bytes, '\0', value.GetSize()) : nullptr;
  const std::size_t length = zero ? static_cast<const char*>(zero) - bytes : value.GetSize();
  text->assign(bytes ? bytes : "", length);
  return TRUE;
}

BOOL CRegistryKey::QueryBinary(const char* subkey, const char* valueName, void* buffer, DWORD length) const {
  CRegistryValue value;
  if (!ReadValue(subkey, valueName, &value) || !IsBinaryType(value.GetType()) || value.GetSize() != length) {
    return FALSE;
  }
  if (length) {
    if (!buffer) return FALSE;
    std::memcpy(buffer, value.GetData(), length);
  }
  return TRUE;
}

BOOL CRegistryKey::SetBinary(const char* subkey, const char* valueName, const void* bytes, DWORD length) const {
  if (length && !bytes) return FALSE;
  CRegistryValue value;
  if (!value.Allocate(length)) return FALSE;
  if (length) std::memcpy(value.GetData(), bytes, length);
  value.SetType(REG_BINARY);
  return WriteValue(subkey, valueName, value);
}

BOOL CRegistryKey::ReadValue(const char* subkey, const char* valueName, CRegistryValue* value) const {
  HKEY key = nullptr;
  if (RegOpenKeyExA(m_root, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
  DWORD size = 0;
  DWORD type = REG_NONE;
  if (RegQueryValueExA(key, valueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
    RegCloseKey(key);
    return FALSE;
  }
  // The value may change between the two reads: the second read reports the
  // size it filled, or fails when the value has grown.
  if (!value->Allocate(size) ||
      RegQueryValueExA(key, valueName, nullptr, &type, value->GetData(), &size) != ERROR_SUCCESS ||
      size > value->GetSize()) {
    RegCloseKey(key);
    value->Free();
    return FALSE;
  }
  value->KeepFirst(size);
  value->SetType(type);
  RegCloseKey(key);
  return TRUE;
}

BOOL CRegistryKey::WriteValue(const char* subkey, const char* valueName, const CRegistryValue& value) const {
  HKEY key = nullptr;
  if (RegCreateKeyExA(m_root, subkey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return FALSE;
  }
  const LSTATUS status =
      RegSetValueExA(key, valueName, 0, value.GetType(), value.GetData(), value.GetSize());
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

}  // namespace qiv
