/*
 * Supplies inert definitions for the dispatch, connection point and registration interfaces, so
 * that code calling them links but gets no work done. Functions returning HRESULT answer
 * E_NOTIMPL, those returning BOOL answer FALSE, and lookups find nothing. Out parameters are not
 * written, so a caller must test the return value before it reads them. Many of the same functions
 * are defined in dispatch.cpp and registration.cpp, and a program can hold only one definition of
 * each.
 */
#include "pf/com_registration.h"
#include "pf/dispatch_table.h"
#include "pf/ocidl.h"
// The result slot is left as it was, so a body that returns a value through these methods has no
// visible effect.
void PfDispCall::ReturnI4(LONG) {}
void PfDispCall::ReturnI2(SHORT) {}
void PfDispCall::ReturnUI1(BYTE) {}
void PfDispCall::ReturnR8(double) {}
void PfDispCall::ReturnBool(bool) {}
void PfDispCall::ReturnStr(const char*) {}
// Returning *this keeps chained table definitions working, although no member is recorded and Find
// and FindName answer null.
PfDispTable& PfDispTable::Method(const char*, VARTYPE, std::initializer_list<VARTYPE>, PfDispFn, DISPID) { return *this; }
PfDispTable& PfDispTable::Property(const char*, VARTYPE, PfDispFn, PfDispFn, DISPID) { return *this; }
PfDispTable& PfDispTable::Gap() { return *this; }
const PfDispMember* PfDispTable::Find(DISPID) const { return nullptr; }
const PfDispMember* PfDispTable::FindName(const char*) const { return nullptr; }
HRESULT PfDispTable::GetIDsOfNames(LPOLESTR*, UINT, DISPID*) const { return E_NOTIMPL; }
HRESULT PfDispTable::Invoke(void*, DISPID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) const { return E_NOTIMPL; }
HRESULT PfDispatchObject::QueryInterface(REFIID, void**) { return E_NOTIMPL; }
HRESULT PfDispatchObject::GetTypeInfoCount(UINT*) { return E_NOTIMPL; }
HRESULT PfDispatchObject::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT PfDispatchObject::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }
HRESULT PfDispatchObject::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) { return E_NOTIMPL; }
HRESULT PfDispInvoke(IDispatch*, DISPID, WORD, const VARIANT*, UINT, VARIANT*, EXCEPINFO*) { return E_NOTIMPL; }
HRESULT PfDispIdOfName(IDispatch*, const char*, DISPID*) { return E_NOTIMPL; }
// Stores the owner's pointer without adding a reference in this body, and the destructor releases
// nothing.
PfConnectionPoint::PfConnectionPoint(IConnectionPointContainer* owner, REFIID iid) : owner_(owner), iid_(iid) {}
PfConnectionPoint::~PfConnectionPoint() {}
HRESULT PfConnectionPoint::QueryInterface(REFIID, void**) { return E_NOTIMPL; }
HRESULT PfConnectionPoint::GetConnectionInterface(IID*) { return E_NOTIMPL; }
HRESULT PfConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer**) { return E_NOTIMPL; }
HRESULT PfConnectionPoint::Advise(IUnknown*, DWORD*) { return E_NOTIMPL; }
HRESULT PfConnectionPoint::Unadvise(DWORD) { return E_NOTIMPL; }
HRESULT PfConnectionPoint::EnumConnections(IEnumConnections**) { return E_NOTIMPL; }
HRESULT PfConnectionPoint::Fire(DISPID, const VARIANT*, UINT) { return E_NOTIMPL; }
// Agrees with Advise, which accepts no sink.
UINT PfConnectionPoint::SinkCount() const { return 0; }
void PfConnectionPoint::Detach() {}
HRESULT PfRegisterClass(const PfClassRegistration&) { return E_NOTIMPL; }
HRESULT PfRegisterPropertyPage(REFCLSID, const char*, const char*) { return E_NOTIMPL; }
HRESULT PfRegisterTypeLib(REFGUID, WORD, WORD, const char*, const char*, const char*) { return E_NOTIMPL; }
HRESULT PfUnregisterClass(REFCLSID, const char*) { return E_NOTIMPL; }
HRESULT PfUnregisterTypeLib(REFGUID, WORD, WORD) { return E_NOTIMPL; }
// Returns the name with its version still on it: "A.B.1" stays "A.B.1". Null gives an empty
// string.
std::string PfVersionIndependentProgID(const char* p) { return p ? p : ""; }
// An empty path is also how the version in registration.cpp signals failure.
std::string PfModulePath(HINSTANCE) { return ""; }
BOOL AfxOleRegisterControlClass(HINSTANCE, REFCLSID, LPCSTR, LPCSTR, UINT, int, DWORD, REFGUID, WORD, WORD) { return FALSE; }
BOOL AfxOleRegisterControlClass(HINSTANCE, REFCLSID, LPCSTR, UINT, UINT, int, DWORD, REFGUID, WORD, WORD) { return FALSE; }
BOOL AfxOleRegisterPropertyPageClass(HINSTANCE, REFCLSID, LPCSTR, int) { return FALSE; }
BOOL AfxOleRegisterPropertyPageClass(HINSTANCE, REFCLSID, UINT, int) { return FALSE; }
BOOL AfxOleRegisterTypeLib(HINSTANCE, REFGUID, LPCSTR, LPCSTR) { return FALSE; }
BOOL AfxOleUnregisterClass(REFCLSID, LPCSTR) { return FALSE; }
BOOL AfxOleUnregisterTypeLib(REFGUID) { return FALSE; }
HRESULT LoadRegTypeLib(REFGUID, WORD, WORD, LCID, ITypeLib**) { return E_NOTIMPL; }
HRESULT UnRegisterTypeLib(REFGUID, WORD, WORD, LCID, SYSKIND) { return E_NOTIMPL; }
