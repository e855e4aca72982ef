// A second process for the registry tests, working on HKEY_CURRENT_USER:
//   registry_peer set <key> <name> <text>          writes a REG_SZ value
//   registry_peer get <key> <name>                 prints a REG_SZ value
//   registry_peer setmany <key> <prefix> <count>   writes <prefix>0 .. as REG_DWORD,
//                                                  opening the key for each
// Exit status 0 on success, 1 for bad arguments, 2 when a registry call fails
// (its error code goes to stderr).
#include "pf/registry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Fail(const char* call, LSTATUS error) {
  std::fprintf(stderr, "%s: error %d\n", call, static_cast<int>(error));
  return 2;
}

int Set(const char* path, const char* name, const char* text) {
  HKEY key = nullptr;
  LSTATUS error = RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                                  &key, nullptr);
  if (error != ERROR_SUCCESS) return Fail("RegCreateKeyExA", error);
  error = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                         static_cast<DWORD>(std::strlen(text) + 1));
  RegCloseKey(key);
  return error == ERROR_SUCCESS ? 0 : Fail("RegSetValueExA", error);
}

int Get(const char* path, const char* name) {
  HKEY key = nullptr;
  LSTATUS error = RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key);
  if (error != ERROR_SUCCESS) return Fail("RegOpenKeyExA", error);
  DWORD size = 0;
  DWORD type = 0;
  error = RegQueryValueExA(key, name, nullptr, &type, nullptr, &size);
  std::vector<BYTE> data(size + 1u);
  if (error == ERROR_SUCCESS) error = RegQueryValueExA(key, name, nullptr, &type, data.data(), &size);
  RegCloseKey(key);
  if (error != ERROR_SUCCESS) return Fail("RegQueryValueExA", error);
  if (type != REG_SZ) return Fail("type", static_cast<LSTATUS>(type));
  std::fputs(reinterpret_cast<const char*>(data.data()), stdout);
  return 0;
}

int SetMany(const char* path, const char* prefix, int count) {
  for (int i = 0; i < count; ++i) {
    HKEY key = nullptr;
    LSTATUS error = RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                                    &key, nullptr);
    if (error != ERROR_SUCCESS) return Fail("RegCreateKeyExA", error);
    const std::string name = prefix + std::to_string(i);
    const DWORD value = static_cast<DWORD>(i);
    const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                           static_cast<BYTE>(value >> 24)};
    error = RegSetValueExA(key, name.c_str(), 0, REG_DWORD, bytes, 4);
    RegCloseKey(key);
    if (error != ERROR_SUCCESS) return Fail("RegSetValueExA", error);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "set" && argc == 5) return Set(argv[2], argv[3], argv[4]);
  if (command == "get" && argc == 4) return Get(argv[2], argv[3]);
  if (command == "setmany" && argc == 5) return SetMany(argv[2], argv[3], std::atoi(argv[4]));
  std::fprintf(stderr, "usage: registry_peer set|get|setmany ...\n");
  return 1;
}
