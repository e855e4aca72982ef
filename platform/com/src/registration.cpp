// Registration of classes, property pages and type libraries in
// HKEY_CLASSES_ROOT from descriptions, and their removal.
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "pf/com_registration.h"
#include "pf/module_resources.h"
#include "pf/registry.h"
#include "pf/system_info.h"

namespace {

// Writes the default value (when `value` is given) or a named value of a key,
// creating the key.
bool Write(const std::string& path, const char* name, const char* value) {
  HKEY key = nullptr;
  // Opens the key when it exists already and creates missing parents, so registering again
  // overwrites values in place.
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  bool ok = true;
  // The stored size includes the terminating zero, as REG_SZ requires.
  if (value != nullptr)
    ok = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                        static_cast<DWORD>(std::strlen(value) + 1)) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

// For keys whose mere presence is the information, such as Insertable and Control.
bool WriteKey(const std::string& path) { return Write(path, nullptr, nullptr); }

// Asks for the size first, then for the data. Anything but REG_SZ is refused, and *value changes
// only on success.
bool ReadDefault(const std::string& path, std::string* value) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD type = 0, size = 0;
  bool ok = RegQueryValueExA(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ;
  // The extra zero byte ends the text even when the stored data has no terminator.
  std::vector<char> buffer(size + 1, '\0');
  if (ok)
    ok = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) ==
         ERROR_SUCCESS;
  RegCloseKey(key);
  if (ok) *value = buffer.data();
  return ok;
}

// Removes a key with everything below it; true also when it did not exist.
bool DeleteTree(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return true;
  // Names are collected and the key closed before anything is deleted, since removing subkeys
  // during the enumeration would shift the indexes and skip some.
  std::vector<std::string> children;
  for (DWORD i = 0;; ++i) {
    char name[512];
    // The enumeration overwrites size with the name's length, so it is reset on each round.
    DWORD size = sizeof name;
    const LSTATUS s = RegEnumKeyExA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (s != ERROR_SUCCESS) break;
    children.emplace_back(name, size);
  }
  RegCloseKey(key);
  bool ok = true;
  // The recursive call stands before `&& ok`, so one failure does not keep the remaining children
  // from being removed. Children go first because RegDeleteKeyA refuses a key that still has
  // subkeys.
  for (const std::string& child : children) ok = DeleteTree(path + "\\" + child) && ok;
  const LSTATUS s = RegDeleteKeyA(HKEY_CLASSES_ROOT, path.c_str());
  return ok && (s == ERROR_SUCCESS || s == ERROR_FILE_NOT_FOUND);
}

std::string ClsidKey(REFCLSID clsid) { return "CLSID\\" + PfGuidToString(clsid); }

// Stops at the first failed write and leaves what it has written so far; PfRegisterClass does the
// cleaning up.
bool WriteClass(const PfClassRegistration& reg) {
  const std::string key = ClsidKey(reg.clsid);
  const char* typeName = reg.typeName ? reg.typeName : "";
  if (!Write(key, nullptr, typeName)) return false;
  if (reg.progId != nullptr && *reg.progId != '\0') {
    const std::string independent = PfVersionIndependentProgID(reg.progId);
    if (!Write(key + "\\ProgID", nullptr, reg.progId)) return false;
    if (!Write(std::string(reg.progId), nullptr, typeName)) return false;
    if (!Write(std::string(reg.progId) + "\\CLSID", nullptr, PfGuidToString(reg.clsid).c_str())) return false;
    if (reg.insertable && !WriteKey(std::string(reg.progId) + "\\Insertable")) return false;
    // For "A.B.1" this adds a second key "A.B" whose CurVer points back to "A.B.1". A name without
    // a version equals its independent form and needs no second key.
    if (independent != reg.progId) {
      if (!Write(key + "\\VersionIndependentProgID", nullptr, independent.c_str())) return false;
      if (!Write(independent, nullptr, typeName)) return false;
      if (!Write(independent + "\\CLSID", nullptr, PfGuidToString(reg.clsid).c_str())) return false;
      if (!Write(independent + "\\CurVer", nullptr, reg.progId)) return false;
    }
  }
  const char* path = reg.modulePath ? reg.modulePath : "";
  if (!Write(key + "\\InprocServer32", nullptr, path)) return false;
  // Tells COM to create the objects in a single-threaded apartment.
  if (!Write(key + "\\InprocServer32", "ThreadingModel", "Apartment")) return false;
  // A control counts as programmable even when its own flag is not set.
  if ((reg.control || reg.programmable) && !WriteKey(key + "\\Programmable")) return false;
  // Plain classes and property pages are complete here; what follows applies to controls.
  if (!reg.control) return true;
  if (!WriteKey(key + "\\Control")) return false;
  if (reg.insertable && !WriteKey(key + "\\Insertable")) return false;
  if (!Write(key + "\\MiscStatus", nullptr, "0")) return false;
  // The subkey is the drawing aspect the status applies to, 1 being DVASPECT_CONTENT; the "0"
  // above covers the other aspects.
  if (!Write(key + "\\MiscStatus\\1", nullptr, std::to_string(reg.miscStatus).c_str())) return false;
  // The form is "path, id", such as "/opt/x.so, 101".
  const std::string bitmap = std::string(path) + ", " + std::to_string(reg.toolboxBitmapId);
  if (!Write(key + "\\ToolboxBitmap32", nullptr, bitmap.c_str())) return false;
  if (!Write(key + "\\TypeLib", nullptr, PfGuidToString(reg.typeLib).c_str())) return false;
  const std::string version = std::to_string(reg.versionMajor) + "." + std::to_string(reg.versionMinor);
  if (!Write(key + "\\Version", nullptr, version.c_str())) return false;
  return true;
}

}  // namespace

// Cuts a trailing numeric version off a ProgID. Names without one come back unchanged, and callers
// compare input and output to see whether a separate form exists.
std::string PfVersionIndependentProgID(const char* progId) {
  if (progId == nullptr) return "";
  const std::string id = progId;
  const std::size_t dot = id.rfind('.');
  // No dot, a single leading dot or a trailing dot leaves no version to remove.
  if (dot == std::string::npos || dot == 0 || dot + 1 == id.size()) return id;
  // "A.B.12" passes this test, while "A.B.x" is returned whole.
  for (std::size_t i = dot + 1; i < id.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(id[i]))) return id;
  // "A.B.1" -> "A.B"; a bare "A.1" has no independent form of its own.
  if (id.find('.') == dot) return id;
  return id.substr(0, dot);
}

std::string PfModulePath(HINSTANCE module) {
  char buffer[4096];
  const DWORD n = GetModuleFileNameA(module, buffer, sizeof buffer);
  // A result that fills the buffer may be cut short, so it counts as a failure; callers take the
  // empty string as "no path".
  if (n == 0 || n >= sizeof buffer) return "";
  return std::string(buffer, n);
}

HRESULT PfRegisterClass(const PfClassRegistration& reg) {
  if (WriteClass(reg)) return S_OK;
  // The rollback removes the whole class key and its ProgIDs, including what an earlier successful
  // registration had put there.
  PfUnregisterClass(reg.clsid, reg.progId);
  return SELFREG_E_CLASS;
}

HRESULT PfRegisterPropertyPage(REFCLSID clsid, const char* typeName, const char* modulePath) {
  // Fields not set here keep the defaults of PfClassRegistration.
  PfClassRegistration reg;
  reg.clsid = clsid;
  reg.typeName = typeName;
  reg.modulePath = modulePath;
  return PfRegisterClass(reg);
}

HRESULT PfRegisterTypeLib(REFGUID libid, WORD major, WORD minor, const char* name, const char* modulePath,
                          const char* helpDir) {
  // Version numbers are written in decimal. PfUnregisterTypeLib and LoadRegTypeLib build the same
  // path, so the format must change in all three together.
  const std::string key =
      "TypeLib\\" + PfGuidToString(libid) + "\\" + std::to_string(major) + "." + std::to_string(minor);
  // The && chain stops at the first failed write, and the version key is then taken back below.
  // The "0" level is the language-neutral locale.
  const bool ok = Write(key, nullptr, name ? name : "") && Write(key + "\\0\\linux64", nullptr,
                                                                  modulePath ? modulePath : "") &&
                  Write(key + "\\FLAGS", nullptr, "0") && Write(key + "\\HELPDIR", nullptr, helpDir ? helpDir : "");
  if (ok) return S_OK;
  PfUnregisterTypeLib(libid, major, minor);
  return SELFREG_E_TYPELIB;
}

HRESULT PfUnregisterClass(REFCLSID clsid, const char* progId) {
  const std::string key = ClsidKey(clsid);
  std::vector<std::string> progIds;
  std::string text;
  // The ProgIDs are stored below the class key, so they must be read before DeleteTree removes it.
  if (ReadDefault(key + "\\ProgID", &text) && !text.empty()) progIds.push_back(text);
  if (ReadDefault(key + "\\VersionIndependentProgID", &text) && !text.empty()) progIds.push_back(text);
  if (progId != nullptr && *progId != '\0') {
    // The caller's name covers a class key that is missing or incomplete. Duplicates do no harm,
    // as DeleteTree succeeds on a key already gone.
    progIds.emplace_back(progId);
    progIds.push_back(PfVersionIndependentProgID(progId));
  }
  bool ok = DeleteTree(key);
  for (const std::string& id : progIds) {
    // A ProgID key is removed only when it names this class (another class may
    // have taken the name since).
    std::string named;
    // Only a readable CLSID of a different class spares the key; a ProgID without a CLSID, or with
    // text that is no GUID, is removed.
    if (ReadDefault(id + "\\CLSID", &named)) {
      GUID g{};
      if (SUCCEEDED(PfGuidFromString(named.c_str(), &g)) && g != clsid) continue;
    }
    ok = DeleteTree(id) && ok;
  }
  return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT PfUnregisterTypeLib(REFGUID libid, WORD major, WORD minor) {
  const std::string lib = "TypeLib\\" + PfGuidToString(libid);
  bool ok = DeleteTree(lib + "\\" + std::to_string(major) + "." + std::to_string(minor));
  // The library's key goes with its last version.
  HKEY key = nullptr;
  // With versions 1.0 and 2.0 registered, removing 1.0 leaves the library's key in place for 2.0.
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, lib.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
    char name[256];
    DWORD size = sizeof name;
    const bool empty = RegEnumKeyExA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS;
    RegCloseKey(key);
    if (empty) ok = DeleteTree(lib) && ok;
  }
  return ok ? S_OK : SELFREG_E_TYPELIB;
}

// Stops at the first failure; classes registered before it stay registered. A null table is
// accepted when count is 0.
HRESULT PfRegisterClasses(HINSTANCE module, const PfClassRegistration* table, std::size_t count) {
  if (table == nullptr && count > 0) return E_POINTER;
  std::string path;
  for (std::size_t i = 0; i < count; ++i) {
    // Works on a copy because the module path may be filled in; the table itself is const.
    PfClassRegistration reg = table[i];
    if (reg.modulePath == nullptr) {
      // Looked up once, on the first entry without a path. reg borrows the string, which outlives
      // the loop.
      if (path.empty()) path = PfModulePath(module);
      if (path.empty()) return SELFREG_E_CLASS;
      reg.modulePath = path.c_str();
    }
    const HRESULT hr = PfRegisterClass(reg);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT PfUnregisterClasses(const PfClassRegistration* table, std::size_t count) {
  if (table == nullptr && count > 0) return E_POINTER;
  // Unlike registration, removal goes on after a failure and reports the last one.
  HRESULT last = S_OK;
  for (std::size_t i = 0; i < count; ++i) {
    const HRESULT hr = PfUnregisterClass(table[i].clsid, table[i].progId);
    if (FAILED(hr)) last = hr;
  }
  return last;
}

// ---- the framework's calls -------------------------------------------------

BOOL AfxOleRegisterControlClass(HINSTANCE instance, REFCLSID clsid, LPCSTR progId, LPCSTR typeName, UINT idBitmap,
                                int regFlags, DWORD miscStatus, REFGUID tlid, WORD verMajor, WORD verMinor) {
  const std::string path = PfModulePath(instance);
  if (path.empty()) return FALSE;
  PfClassRegistration reg;
  reg.clsid = clsid;
  reg.progId = progId;
  reg.typeName = typeName;
  reg.modulePath = path.c_str();
  reg.control = true;
  // The other bits of regFlags have no effect here.
  reg.insertable = (regFlags & afxRegInsertable) != 0;
  reg.miscStatus = miscStatus;
  reg.toolboxBitmapId = idBitmap;
  reg.typeLib = tlid;
  reg.versionMajor = verMajor;
  reg.versionMinor = verMinor;
  return SUCCEEDED(PfRegisterClass(reg)) ? TRUE : FALSE;
}

BOOL AfxOleRegisterControlClass(HINSTANCE instance, REFCLSID clsid, LPCSTR progId, UINT idTypeName, UINT idBitmap,
                                int regFlags, DWORD miscStatus, REFGUID tlid, WORD verMajor, WORD verMinor) {
  // A missing resource string gives an empty type name, not a failed registration.
  const char* typeName = PfFindResourceString(instance, idTypeName);
  return AfxOleRegisterControlClass(instance, clsid, progId, typeName ? typeName : "", idBitmap, regFlags,
                                    miscStatus, tlid, verMajor, verMinor);
}

BOOL AfxOleRegisterPropertyPageClass(HINSTANCE instance, REFCLSID clsid, LPCSTR typeName, int) {
  const std::string path = PfModulePath(instance);
  if (path.empty()) return FALSE;
  return SUCCEEDED(PfRegisterPropertyPage(clsid, typeName, path.c_str())) ? TRUE : FALSE;
}

BOOL AfxOleRegisterPropertyPageClass(HINSTANCE instance, REFCLSID clsid, UINT idTypeName, int regFlags) {
  const char* typeName = PfFindResourceString(instance, idTypeName);
  return AfxOleRegisterPropertyPageClass(instance, clsid, typeName ? typeName : "", regFlags);
}

BOOL AfxOleRegisterTypeLib(HINSTANCE instance, REFGUID tlid, LPCSTR fileName, LPCSTR helpDir) {
  const std::string path = PfModulePath(instance);
  if (path.empty()) return FALSE;
  // "/opt/lib/x.so" gives "x.so". Without a slash, rfind returns npos, npos + 1 wraps to 0 and the
  // whole path is used.
  std::string name = fileName ? fileName : path.substr(path.rfind('/') + 1);
  return SUCCEEDED(PfRegisterTypeLib(tlid, 1, 0, name.c_str(), path.c_str(), helpDir)) ? TRUE : FALSE;
}

BOOL AfxOleUnregisterClass(REFCLSID clsid, LPCSTR progId) {
  return SUCCEEDED(PfUnregisterClass(clsid, progId)) ? TRUE : FALSE;
}

// Version 1.0 matches what AfxOleRegisterTypeLib writes; another version needs
// PfUnregisterTypeLib.
BOOL AfxOleUnregisterTypeLib(REFGUID tlid) { return SUCCEEDED(PfUnregisterTypeLib(tlid, 1, 0)) ? TRUE : FALSE; }

namespace {

// A token for a registered library: it has identity and a reference count but holds no type
// descriptions.
class TypeLibObject final : public ITypeLib, public PfRefCounted {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (riid == IID_IUnknown) {
      *object = static_cast<ITypeLib*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return InternalAddRef(); }
  ULONG Release() override { return InternalRelease(); }
};

}  // namespace

// Checks just that the version's key exists and reads nothing from it. On success the caller owns
// one reference and must Release it; on failure *typeLib is null.
HRESULT LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID, ITypeLib** typeLib) {
  if (typeLib == nullptr) return E_POINTER;
  *typeLib = nullptr;
  const std::string key =
      "TypeLib\\" + PfGuidToString(libid) + "\\" + std::to_string(major) + "." + std::to_string(minor);
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
    return TYPE_E_LIBNOTREGISTERED;
  RegCloseKey(h);
  auto* lib = new TypeLibObject;
  lib->AddRef();
  *typeLib = lib;
  return S_OK;
}

// Locale and system kind are ignored: the whole version key goes, with every locale below it.
HRESULT UnRegisterTypeLib(REFGUID libid, WORD major, WORD minor, LCID, SYSKIND) {
  return PfUnregisterTypeLib(libid, major, minor);
}
