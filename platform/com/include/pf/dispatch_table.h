// IDispatch from an ordered table. The table is the type information: a
// member's DISPID is its 1-based position in the table unless it carries an
// explicit one (DISPID_ABOUTBOX -552, DISPID_HWND -515, ...), which takes no
// position. A gap keeps its position's number unused, so later members keep
// theirs. A property's get and put share one entry and so one DISPID.
//
// Invoke coerces every argument to the member's declared type with
// VariantChangeType (by-reference parameters must come by reference, of the
// declared base type or VT_VARIANT holding it) and the member's result to its
// declared type. Names are found without regard to ASCII case.
//
// Errors: DISP_E_MEMBERNOTFOUND for an unknown DISPID or a kind of call the
// member does not offer (a put of a read-only property); DISP_E_UNKNOWNNAME
// from GetIDsOfNames; DISP_E_BADPARAMCOUNT for too many arguments or a put
// without its value; DISP_E_PARAMNOTOPTIONAL for too few; DISP_E_TYPEMISMATCH
// or DISP_E_OVERFLOW for an argument that does not convert (its index, counted
// as in rgvarg, in *argErr); DISP_E_EXCEPTION when the member throws: the
// exception is caught here and its text put in the EXCEPINFO.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pf/com.h"
#include "pf/oleauto.h"
#include "pf_com_export.h"

// What a member sees: its arguments in declaration order, already of the
// declared types (a VT_BYREF parameter points at the caller's storage), and
// a result of VT_EMPTY to set (converted to the declared result type after).
struct PF_COM_API PfDispCall {
  VARIANT* args = nullptr;
  UINT count = 0;
  VARIANT* result = nullptr;
  // How the member was called (DISPATCH_METHOD, DISPATCH_PROPERTYGET, ...).
  WORD flags = 0;

  LONG I4(UINT i) const { return args[i].lVal; }
  SHORT I2(UINT i) const { return args[i].iVal; }
  BYTE UI1(UINT i) const { return args[i].bVal; }
  double R8(UINT i) const { return args[i].dblVal; }
  bool Bool(UINT i) const { return args[i].boolVal != VARIANT_FALSE; }
  const char* Str(UINT i) const { return args[i].bstrVal ? args[i].bstrVal : ""; }
  LONG* I4Ref(UINT i) const { return args[i].plVal; }
  VARIANT_BOOL* BoolRef(UINT i) const { return args[i].pboolVal; }

  void ReturnI4(LONG v);
  void ReturnI2(SHORT v);
  void ReturnUI1(BYTE v);
  void ReturnR8(double v);
  void ReturnBool(bool v);
  void ReturnStr(const char* text);  // copied into a new BSTR
};

// A member's body; `self` is the object given to Invoke.
using PfDispFn = std::function<HRESULT(void* self, PfDispCall& call)>;

// Binds a member function of T as a body.
template <class T>
PfDispFn PfDispBind(HRESULT (T::*member)(PfDispCall&)) {
  return [member](void* self, PfDispCall& call) { return (static_cast<T*>(self)->*member)(call); };
}

// Marks an entry that takes its DISPID from its position.
constexpr DISPID PF_DISPID_POSITION = 0x7FFFFFFF;

struct PfDispMember {
  std::string name;
  DISPID dispid = DISPID_UNKNOWN;
  bool property = false;
  VARTYPE type = VT_EMPTY;      // property type, or method result (VT_EMPTY: none)
  std::vector<VARTYPE> params;  // method parameters
  PfDispFn method;
  PfDispFn get;                 // property get (null: write-only)
  PfDispFn put;                 // property put (null: read-only)
};

class PF_COM_API PfDispTable {
 public:
  PfDispTable() = default;

  PfDispTable& Method(const char* name, VARTYPE result, std::vector<VARTYPE> params, PfDispFn body,
                      DISPID id = PF_DISPID_POSITION);
  PfDispTable& Property(const char* name, VARTYPE type, PfDispFn get, PfDispFn put,
                        DISPID id = PF_DISPID_POSITION);
  // A position kept unused: the next member's DISPID is one higher still.
  PfDispTable& Gap();

  const PfDispMember* Find(DISPID id) const;
  const PfDispMember* FindName(const char* name) const;
  const std::vector<PfDispMember>& Members() const { return members_; }

  // The IDispatch calls on `self`. Invoke does not check the thread.
  HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) const;
  HRESULT Invoke(void* self, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                 UINT* argErr) const;

 private:
  HRESULT InvokeMember(void* self, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                       UINT* argErr) const;
  std::vector<PfDispMember> members_;
  DISPID next_ = 1;
};

// The parts of a reference-counted IDispatch that do not depend on its
// members: QueryInterface answers IUnknown, IDispatch and the object's own
// dispatch interface id (PrimaryIID); there is no type information
// (GetTypeInfoCount gives 0, GetTypeInfo E_NOTIMPL). Derived classes give
// GetIDsOfNames and Invoke.
class PF_COM_API PfDispatchBase : public IDispatch, public PfRefCounted {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override { return InternalAddRef(); }
  ULONG Release() override { return InternalRelease(); }
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;

 protected:
  ~PfDispatchBase() override = default;
  virtual const IID& PrimaryIID() const { return IID_IDispatch; }
};

// An object whose IDispatch is a table; its members get `self` as this
// PfDispatchObject* (static_cast it back to the derived class). Calls from a
// thread other than the apartment's get RPC_E_WRONG_THREAD.
class PF_COM_API PfDispatchObject : public PfDispatchBase {
 public:
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excep, UINT* argErr) override;

 protected:
  ~PfDispatchObject() override = default;
  virtual const PfDispTable& DispTable() const = 0;
};

// Calls a member by DISPID with arguments in declaration order (built into a
// DISPPARAMS last first) — the caller's side of Invoke.
PF_COM_API HRESULT PfDispInvoke(IDispatch* target, DISPID id, WORD flags, const VARIANT* args, UINT count,
                                VARIANT* result, EXCEPINFO* excep = nullptr);
// A DISPID by name through GetIDsOfNames.
PF_COM_API HRESULT PfDispIdOfName(IDispatch* target, const char* name, DISPID* id);
