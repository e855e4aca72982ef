/*
 * Describes a type library in constant tables and enters it in, or removes it from, the registry.
 * Registration records the library first, then walks the coclass table and writes the keys of each
 * dispatch and event interface; unregistration walks the same table and then drops the library.
 * Both directions take their ids and version from the same tables, so the keys removed match the
 * keys written.
 */
#include "luted_type_library.h"

#include <cstring>
#include <string>

#include "luted_ids.h"
#include "pf/com_registration.h"
#include "pf/registry.h"

namespace {

// Each row holds the coclass, its dispatch interface and its event interface, in that order.
// Registration uses only the last two; the count in kLibrary follows the table's size.
constexpr LutedCoclass kCoclasses[] = {
    {{&CLSID_LutCtrl, "lut", "BXL Lut Control"},
     {&DIID__Dlut, "_Dlut", "Dispatch interface for lut Control"},
     {&DIID__DlutEvents, "_DlutEvents", "Event interface for lut Control"}},
    {{&CLSID_HistogramCtrl, "Histogram", "BXL Color Histogram View Control"},
     {&DIID__DHistogram, "_DHistogram", "Dispatch interface for Color Histogram View Control"},
     {&DIID__DHistogramEvents, "_DHistogramEvents", "Event interface for Color Histogram View Control"}},
    {{&CLSID_CubeCtrl, "Cube", "BXL Color Cube View Control"},
     {&DIID__DCube, "_DCube", "Dispatch interface for Color Cube View Control"},
     {&DIID__DCubeEvents, "_DCubeEvents", "Event interface for Color Cube View Control"}},
    {{&CLSID_PyramidCtrl, "Pyramid", "BXL HSV Pyramid View Control"},
     {&DIID__DPyramid, "_DPyramid", "Dispatch interface for Hsv Pyramid View Control"},
     {&DIID__DPyramidEvents, "_DPyramidEvents", "Event interface for Hsv Pyramid View Control"}},
};

constexpr LutedTypeLibraryDescription kLibrary{
    &LIBID_LUTEDLib, "LUTEDLib", 1, 0, "luted.hlp", kCoclasses, sizeof kCoclasses / sizeof kCoclasses[0]};

std::string InterfaceKey(const LutedTypeInfo& info) { return "Interface\\" + PfGuidToString(*info.guid); }

// Sets a string value (the default one for a null name) of a key below
// HKEY_CLASSES_ROOT, making the key.
bool SetClassesText(const std::string& path, const char* name, const char* text) {
  HKEY key = nullptr;
  if (RegCreateKeyA(HKEY_CLASSES_ROOT, path.c_str(), &key) != ERROR_SUCCESS) return false;
  // The size of a REG_SZ value includes the terminating zero, hence the + 1.
  const bool set = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                  static_cast<DWORD>(std::strlen(text) + 1)) == ERROR_SUCCESS;
  RegCloseKey(key);
  return set;
}

bool RegisterInterface(const LutedTypeInfo& info, const std::string& libid, const std::string& version) {
  const std::string key = InterfaceKey(info);
  // The && chain stops at the first failed write; keys already made stay until the caller rolls
  // back.
  return SetClassesText(key, nullptr, info.name) && SetClassesText(key + "\\TypeLib", nullptr, libid.c_str()) &&
         SetClassesText(key + "\\TypeLib", "Version", version.c_str());
}

bool DeleteClassesKey(const std::string& path) {
  const LSTATUS status = RegDeleteKeyA(HKEY_CLASSES_ROOT, path.c_str());
  // A key that is already absent counts as removed, so cleaning up after a partial registration
  // does not fail on interfaces that were never written.
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

bool UnregisterInterface(const LutedTypeInfo& info) {
  const std::string key = InterfaceKey(info);
  // The subkey goes first because RegDeleteKeyA refuses a key that still has subkeys. Its result
  // is kept so that the parent's deletion is tried either way.
  const bool library = DeleteClassesKey(key + "\\TypeLib");
  return DeleteClassesKey(key) && library;
}

}  // namespace

const LutedTypeLibraryDescription& LutedTypeLibrary() { return kLibrary; }

HRESULT RegisterLutedTypeLibrary(HINSTANCE module) {
  const std::string path = PfModulePath(module);
  if (path.empty()) return SELFREG_E_TYPELIB;
  const std::string folder = path.substr(0, path.rfind('/'));
  if (FAILED(PfRegisterTypeLib(*kLibrary.libid, kLibrary.versionMajor, kLibrary.versionMinor, kLibrary.name,
                               path.c_str(), folder.c_str())))
    return SELFREG_E_TYPELIB;
  const std::string libid = PfGuidToString(*kLibrary.libid);
  const std::string version = std::to_string(kLibrary.versionMajor) + "." + std::to_string(kLibrary.versionMinor);
  for (const LutedCoclass& c : kCoclasses) {
    if (!RegisterInterface(c.dispatch, libid, version) || !RegisterInterface(c.events, libid, version)) {
      // Rolls back the library and the interfaces entered so far; the rollback's own result is
      // dropped since the answer is failure anyway.
      UnregisterLutedTypeLibrary();
      return SELFREG_E_TYPELIB;
    }
  }
  return S_OK;
}

HRESULT UnregisterLutedTypeLibrary() {
  bool removed = true;
  for (const LutedCoclass& c : kCoclasses) {
    // The call stands left of && so that an earlier failure does not skip the remaining removals.
    removed = UnregisterInterface(c.dispatch) && removed;
    removed = UnregisterInterface(c.events) && removed;
  }
  removed = SUCCEEDED(PfUnregisterTypeLib(*kLibrary.libid, kLibrary.versionMajor, kLibrary.versionMinor)) && removed;
  return removed ? S_OK : SELFREG_E_TYPELIB;
}
