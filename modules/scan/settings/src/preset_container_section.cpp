/*
 * Tells whether the section an ini object points at is already stored, in its ini file or under
 * HKEY_CURRENT_USER; an empty section or file name counts as not stored.
 */
#include "preset_container_section.h"

#include "pf/profile.h"
#include "pf/registry.h"

bool StoredSectionExists(const CXIni& ini) {
  if (ini.GetSection().IsEmpty()) return false;
  if (!ini.IsRegistryMode()) {
    if (ini.GetIniFile().IsEmpty()) return false;
    // Entries come as "key=value\0...\0\0"; one character is enough to tell.
    char entries[4] = {};
    // A section without entries gives 0 and so counts as absent.
    return GetPrivateProfileSectionA(ini.GetSection(), entries, sizeof entries, ini.GetIniFile()) > 0;
  }
  CString path = ini.GetMainSection();
  if (!path.IsEmpty()) path += "\\";
  path += ini.GetSection();
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}
