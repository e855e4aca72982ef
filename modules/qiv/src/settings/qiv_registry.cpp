// qiv's registry accessors over CRegistryKey on HKEY_CURRENT_USER.
#include "settings/qiv_registry.h"

#include "settings/registry_key.h"

namespace qiv {

namespace {

// Tests the pointer before the character, so null and empty both give false. The && in each
// accessor then skips the registry call, and an output argument stays as it was.
bool HasPath(const char* subkey) { return subkey && *subkey; }

}  // namespace

bool ReadRegDefaultString(const char* subkey, std::string* text) {
  // The key object is a temporary that lasts through the query and is destroyed before the
  // function returns.
  return HasPath(subkey) && CRegistryKey(HKEY_CURRENT_USER).QueryString(subkey, "", text);
}

bool ReadRegString(const char* subkey, const char* valueName, std::string* text) {
  return HasPath(subkey) && CRegistryKey(HKEY_CURRENT_USER).QueryString(subkey, valueName, text);
}

bool ReadRegBinary(const char* subkey, const char* valueName, void* buffer, DWORD length) {
  return HasPath(subkey) && CRegistryKey(HKEY_CURRENT_USER).QueryBinary(subkey, valueName, buffer, length);
}

bool WriteRegBinary(const char* subkey, const char* valueName, const void* bytes, DWORD length) {
  return HasPath(subkey) && CRegistryKey(HKEY_CURRENT_USER).SetBinary(subkey, valueName, bytes, length);
}

}  // namespace qiv
