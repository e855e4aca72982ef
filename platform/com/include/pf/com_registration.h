// Registration of classes, property pages and type libraries in the
// registry's HKEY_CLASSES_ROOT, from descriptions (no scripts, no binary type
// libraries). A control class writes:
//   CLSID\{clsid}                 (default) type name
//     ProgID                      the versioned ProgID ("Maker.Thing.1")
//     VersionIndependentProgID    "Maker.Thing" (the ProgID without its
//                                 trailing ".<number>")
//     InprocServer32              module absolute path; ThreadingModel "Apartment"
//     Control                     (empty key, for controls)
//     Insertable                  (empty key, only when flagged)
//     MiscStatus                  "0", subkey "1" = the status in decimal
//     ToolboxBitmap32             "<module path>, <bitmap id>"
//     TypeLib                     {libid}
//     Version                     "<major>.<minor>"
//     Programmable                (empty key; also for other classes when flagged)
//   <ProgID>                      (default) type name; CLSID {clsid}
//   <VersionIndependentProgID>    (default) type name; CLSID {clsid}; CurVer <ProgID>
// A property page writes CLSID\{clsid} with its type name and InprocServer32;
// a type library TypeLib\{libid}\<major>.<minor> with its name, "0\linux64" =
// module path, FLAGS "0" and HELPDIR.
// Unregistration removes the CLSID key whole, and the ProgID keys it names.
#pragma once

#include <cstddef>
#include <string>

#include "pf/com.h"
#include "pf/oleauto.h"
#include "pf/win_types.h"
#include "pf_com_export.h"

struct PfClassRegistration {
  CLSID clsid = GUID_NULL;
  const char* progId = nullptr;      // versioned; null: no ProgID keys
  const char* typeName = nullptr;
  const char* modulePath = nullptr;  // absolute path of the module
  bool control = false;              // Control, MiscStatus, ToolboxBitmap32, TypeLib, Version, Programmable
  bool insertable = false;
  bool programmable = false;         // Programmable also for a class that is no control (a page)
  DWORD miscStatus = 0;
  UINT toolboxBitmapId = 0;
  GUID typeLib = GUID_NULL;
  WORD versionMajor = 1;
  WORD versionMinor = 0;
};

// S_OK, or SELFREG_E_CLASS when a key or value cannot be written (what was
// written of it is removed again).
PF_COM_API HRESULT PfRegisterClass(const PfClassRegistration& reg);
PF_COM_API HRESULT PfRegisterPropertyPage(REFCLSID clsid, const char* typeName, const char* modulePath);
// S_OK, or SELFREG_E_TYPELIB.
PF_COM_API HRESULT PfRegisterTypeLib(REFGUID libid, WORD major, WORD minor, const char* name,
                                     const char* modulePath, const char* helpDir = nullptr);
// Removes CLSID\{clsid} whole and the ProgID and version-independent ProgID
// keys it names (or, when it is gone already, `progId` and its
// version-independent form). S_OK also when nothing was registered.
PF_COM_API HRESULT PfUnregisterClass(REFCLSID clsid, const char* progId = nullptr);
PF_COM_API HRESULT PfUnregisterTypeLib(REFGUID libid, WORD major, WORD minor);
// A module's table of classes: each registered in order, with the path of
// `module` where its modulePath is null (the "%MODULE%" of a registration
// script). The first failure is returned at once (SELFREG_E_CLASS), with the
// classes before it left registered, as a failing script leaves them.
PF_COM_API HRESULT PfRegisterClasses(HINSTANCE module, const PfClassRegistration* table, std::size_t count);
// Removes every class of the table (CLSID keys whole, their ProgIDs); S_OK
// or the last failure.
PF_COM_API HRESULT PfUnregisterClasses(const PfClassRegistration* table, std::size_t count);
// The version-independent form of a ProgID ("A.B.1" -> "A.B"; unchanged without a version).
PF_COM_API std::string PfVersionIndependentProgID(const char* progId);
// The absolute path of the module containing `module`'s code (an HMODULE).
PF_COM_API std::string PfModulePath(HINSTANCE module);

// Registration flags of the framework's calls.
constexpr int afxRegDefault = 0x0000;
constexpr int afxRegInsertable = 0x0001;
constexpr int afxRegApartmentThreading = 0x0002;

// The framework's calls; TRUE on success. The type name comes as text or as a
// string resource of the module; the module's path is that of `instance`.
PF_COM_API BOOL AfxOleRegisterControlClass(HINSTANCE instance, REFCLSID clsid, LPCSTR progId, LPCSTR typeName,
                                           UINT idBitmap, int regFlags, DWORD miscStatus, REFGUID tlid,
                                           WORD verMajor, WORD verMinor);
PF_COM_API BOOL AfxOleRegisterControlClass(HINSTANCE instance, REFCLSID clsid, LPCSTR progId, UINT idTypeName,
                                           UINT idBitmap, int regFlags, DWORD miscStatus, REFGUID tlid,
                                           WORD verMajor, WORD verMinor);
PF_COM_API BOOL AfxOleRegisterPropertyPageClass(HINSTANCE instance, REFCLSID clsid, LPCSTR typeName,
                                                int regFlags = 0);
PF_COM_API BOOL AfxOleRegisterPropertyPageClass(HINSTANCE instance, REFCLSID clsid, UINT idTypeName,
                                                int regFlags = 0);
// Registers the module's type library as version 1.0; the name is fileName
// (or the module's file name without folder when null).
PF_COM_API BOOL AfxOleRegisterTypeLib(HINSTANCE instance, REFGUID tlid, LPCSTR fileName = nullptr,
                                      LPCSTR helpDir = nullptr);
PF_COM_API BOOL AfxOleUnregisterClass(REFCLSID clsid, LPCSTR progId);
PF_COM_API BOOL AfxOleUnregisterTypeLib(REFGUID tlid);

// A registered type library: an object of IUnknown alone (the dispatch
// tables are the type information).
struct ITypeLib : IUnknown {
 protected:
  ~ITypeLib() = default;
};
enum SYSKIND { SYS_WIN16 = 0, SYS_WIN32 = 1, SYS_MAC = 2, SYS_WIN64 = 3 };
// S_OK and a type library object when TypeLib\{libid}\<major>.<minor> is
// registered, TYPE_E_LIBNOTREGISTERED otherwise.
PF_COM_API HRESULT LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, ITypeLib** typeLib);
PF_COM_API HRESULT UnRegisterTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, SYSKIND kind);
