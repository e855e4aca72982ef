// Input: lines of text: a ProgID, the CLSID text under it, its CurVer, the
// CLSID text under that version, and a module path for the class. They are
// written to a registry of this run only and read back through the
// component layer's look-ups. Whatever a look-up accepts must be a GUID whose
// text parses back to it; a path is never loaded unless it is absolute and
// then only inside this run's folder, where no module lies.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "pf/com.h"
#include "pf/registry.h"

namespace {

std::string g_folder;

void Check(bool ok) {
  if (!ok) std::abort();
}

// A key name: no zeros or backslashes (those would make other keys), not empty.
std::string KeyName(std::string_view text) {
  std::string name(text.substr(0, 120));
  for (char& c : name)
    if (c == '\0' || c == '\\') c = '_';
  return name.empty() ? "p" : name;
}

void SetDefault(const std::string& path, const std::string& value) {
  HKEY key = nullptr;
  if (RegCreateKeyA(HKEY_CLASSES_ROOT, path.c_str(), &key) != ERROR_SUCCESS) return;
  RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>(value.size() + 1));
  RegCloseKey(key);
}

void CheckGuid(const GUID& g) {
  GUID again{};
  Check(PfGuidFromString(PfGuidToString(g).c_str(), &again) == S_OK);
  Check(IsEqualGUID(g, again));
}

void DeleteTree(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  std::vector<std::string> children;
  for (DWORD i = 0;; ++i) {
    char name[512];
    DWORD size = sizeof name;
    if (RegEnumKeyExA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    children.emplace_back(name, size);
  }
  RegCloseKey(key);
  for (const std::string& c : children) DeleteTree(path + "\\" + c);
  RegDeleteKeyA(HKEY_CLASSES_ROOT, path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char folder[] = "/tmp/fuzz-com-guid-XXXXXX";
  if (!mkdtemp(folder)) std::abort();
  g_folder = folder;
  setenv("XDG_CONFIG_HOME", folder, 1);
  setenv("TMP", folder, 1);
  std::atexit([] { [[maybe_unused]] int ignored = std::system(("rm -rf '" + g_folder + "'").c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 2048) return 0;
  if (g_folder.empty()) LLVMFuzzerInitialize(nullptr, nullptr);
  std::vector<std::string> lines;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (lines.size() < 5) {
    const std::size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  lines.resize(5);
  for (std::string& l : lines)
    for (char& c : l)
      if (c == '\0') c = ' ';
  const std::string progId = KeyName(lines[0]);
  const std::string curVer = KeyName(lines[2]);
  SetDefault(progId + "\\CLSID", lines[1]);
  if (!lines[2].empty()) SetDefault(progId + "\\CurVer", curVer);
  if (!lines[3].empty()) SetDefault(curVer + "\\CLSID", lines[3]);

  GUID direct{};
  const HRESULT parsed = PfGuidFromString(lines[1].c_str(), &direct);
  if (SUCCEEDED(parsed)) CheckGuid(direct);

  CLSID clsid{};
  const HRESULT hr = CLSIDFromProgID(progId.c_str(), &clsid);
  Check(hr == S_OK || hr == REGDB_E_CLASSNOTREG);
  if (hr == S_OK) {
    CheckGuid(clsid);
  } else {
    Check(IsEqualGUID(clsid, CLSID_NULL));
  }
  CLSID fromString{};
  const HRESULT hs = CLSIDFromString(lines[1].c_str(), &fromString);
  if (SUCCEEDED(hs)) CheckGuid(fromString);

  if (hr == S_OK) {
    // The class's module path: relative ones are refused before any load;
    // absolute ones are moved into this run's folder (dots taken out so none
    // climbs out of it), where nothing can be loaded.
    std::string path = lines[4];
    if (!path.empty() && path[0] == '/') {
      for (char& c : path)
        if (c == '.') c = '_';
      path = g_folder + "/none" + path;
    }
    const std::string key = "CLSID\\" + PfGuidToString(clsid);
    SetDefault(key + "\\InprocServer32", path);
    IUnknown* object = nullptr;
    const HRESULT created = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                             reinterpret_cast<void**>(&object));
    Check(created == REGDB_E_CLASSNOTREG || created == CLASS_E_CLASSNOTAVAILABLE);
    Check(object == nullptr);
    DeleteTree(key);
  }
  DeleteTree(progId);
  DeleteTree(curVer);
  return 0;
}
