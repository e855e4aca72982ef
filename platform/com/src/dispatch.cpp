// IDispatch from an ordered table, and the caller's side of Invoke.
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "pf/dispatch_table.h"

// ---- results ---------------------------------------------------------------

namespace {

// Releases whatever the slot held before tagging it, so a body that returns twice does not leak
// its first string. The union field is left for the calling Return method to fill.
void SetResult(VARIANT* result, VARTYPE vt) {
  VariantClear(result);
  result->vt = vt;
}

}  // namespace

// Without a result slot the value is dropped, as in the other Return methods. InvokeMember
// supplies a local VARIANT as the slot, so bodies can return a value even when the caller wants
// none.
void PfDispCall::ReturnI4(LONG v) {
  if (!result) return;
  SetResult(result, VT_I4);
  result->lVal = v;
}
void PfDispCall::ReturnI2(SHORT v) {
  if (!result) return;
  SetResult(result, VT_I2);
  result->iVal = v;
}
void PfDispCall::ReturnUI1(BYTE v) {
  if (!result) return;
  SetResult(result, VT_UI1);
  result->bVal = v;
}
void PfDispCall::ReturnR8(double v) {
  if (!result) return;
  SetResult(result, VT_R8);
  result->dblVal = v;
}
void PfDispCall::ReturnBool(bool v) {
  if (!result) return;
  SetResult(result, VT_BOOL);
  result->boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
}
// The result owns the new BSTR. Null text comes back as an empty string, not as a null one.
void PfDispCall::ReturnStr(const char* text) {
  if (!result) return;
  SetResult(result, VT_BSTR);
  result->bstrVal = SysAllocString(text ? text : "");
}

// ---- the table -------------------------------------------------------------

PfDispTable& PfDispTable::Method(const char* name, VARTYPE result, std::vector<VARTYPE> params, PfDispFn body,
                                 DISPID id) {
  PfDispMember m;
  m.name = name ? name : "";
  // Explicit IDs leave next_ alone. With next_ at 5, a positional member, one with ID 100 and
  // another positional one get 5, 100 and 6.
  m.dispid = id == PF_DISPID_POSITION ? next_++ : id;
  m.type = result;
  m.params = std::move(params);
  m.method = std::move(body);
  members_.push_back(std::move(m));
  return *this;
}

// Draws on the same counter as Method, so the order of the calls fixes the IDs and reordering them
// renumbers the members. An empty get or put makes InvokeMember answer DISP_E_MEMBERNOTFOUND for
// that direction.
PfDispTable& PfDispTable::Property(const char* name, VARTYPE type, PfDispFn get, PfDispFn put, DISPID id) {
  PfDispMember m;
  m.name = name ? name : "";
  m.dispid = id == PF_DISPID_POSITION ? next_++ : id;
  m.property = true;
  m.type = type;
  m.get = std::move(get);
  m.put = std::move(put);
  members_.push_back(std::move(m));
  return *this;
}

// Uses up one ID without adding a member, so the members after it keep their numbers.
PfDispTable& PfDispTable::Gap() {
  ++next_;
  return *this;
}

// Searches in order of registration: of two members with one ID, the earlier wins.
const PfDispMember* PfDispTable::Find(DISPID id) const {
  for (const PfDispMember& m : members_)
    if (m.dispid == id) return &m;
  return nullptr;
}

namespace {

// Folds ASCII letters only, so the match does not depend on the locale; other bytes must be equal.
bool SameNameNoCase(const std::string& a, const char* b) {
  const std::size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

const PfDispMember* PfDispTable::FindName(const char* name) const {
  if (name == nullptr) return nullptr;
  for (const PfDispMember& m : members_)
    if (SameNameNoCase(m.name, name)) return &m;
  return nullptr;
}

HRESULT PfDispTable::GetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) const {
  if (count == 0) return S_OK;
  if (names == nullptr || ids == nullptr) return E_POINTER;
  // The first name is the member; further names would be its parameters,
  // which the table does not name.
  const PfDispMember* m = FindName(names[0]);
  ids[0] = m ? m->dispid : DISPID_UNKNOWN;
  // Two names with a known member give {its ID, DISPID_UNKNOWN} and still DISP_E_UNKNOWNNAME, so
  // the first entry is filled in despite the failure code.
  for (UINT i = 1; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  return (m == nullptr || count > 1) ? DISP_E_UNKNOWNNAME : S_OK;
}

namespace {

// Brings an argument to the declared type: a by-reference parameter takes the
// caller's pointer (possibly through a VT_BYREF|VT_VARIANT), a by-value one a
// converted copy.
HRESULT CoerceArg(const VARIANT& in, VARTYPE declared, VARIANT* out) {
  // Stays empty on the failing paths, so InvokeMember can clear the slot after a mismatch.
  VariantInit(out);
  if (declared & VT_BYREF) {
    const VARIANT* src = &in;
    if (src->vt == (VT_BYREF | VT_VARIANT) && src->pvarVal != nullptr) src = src->pvarVal;
    // The pointer types must be identical: VT_BYREF|VT_I2 passed for VT_BYREF|VT_I4 is refused,
    // because the body would write a LONG through a pointer to a SHORT.
    if (src->vt == declared) {
      if (src->byref == nullptr) return DISP_E_TYPEMISMATCH;
      *out = *src;
      return S_OK;
    }
    return DISP_E_TYPEMISMATCH;
  }
  if (declared == VT_VARIANT) return VariantCopyInd(out, &in);
  return VariantChangeType(out, &in, 0, declared);
}

void FillException(EXCEPINFO* excep, const char* text) {
  if (excep == nullptr) return;
  // Overwrites without freeing, so the structure must not own strings on entry. The caller frees
  // the description later, for example with PfClearExcepInfo.
  std::memset(excep, 0, sizeof *excep);
  excep->scode = E_FAIL;
  excep->bstrDescription = SysAllocString(text);
}

}  // namespace

HRESULT PfDispTable::Invoke(void* self, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                            EXCEPINFO* excep, UINT* argErr) const {
  // Nothing thrown here (out of memory while coercing) leaves the module either.
  try {
    return InvokeMember(self, id, flags, params, result, excep, argErr);
  } catch (...) {
    // A throwing member body does not end up here: InvokeMember has already turned that into
    // DISP_E_EXCEPTION.
    return E_OUTOFMEMORY;
  }
}

HRESULT PfDispTable::InvokeMember(void* self, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                                  EXCEPINFO* excep, UINT* argErr) const {
  const PfDispMember* m = Find(id);
  if (m == nullptr) return DISP_E_MEMBERNOTFOUND;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  if (params == nullptr) params = &none;
  if (params->cArgs > 0 && params->rgvarg == nullptr) return E_INVALIDARG;

  // Which body and which parameter list this call means.
  const PfDispFn* body = nullptr;
  std::vector<VARTYPE> declared;
  VARTYPE resultType = VT_EMPTY;
  bool put = false;
  if (m->property) {
    // Put is tested first, so a call that carries both put and get flags is a put.
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
      if (!m->put) return DISP_E_MEMBERNOTFOUND;
      body = &m->put;
      declared = {m->type};
      put = true;
    } else if (flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD)) {
      // A getter declares no parameters: `declared` stays empty and any argument ends in
      // DISP_E_BADPARAMCOUNT below.
      if (!m->get) return DISP_E_MEMBERNOTFOUND;
      body = &m->get;
      resultType = m->type;
    } else {
      return DISP_E_MEMBERNOTFOUND;
    }
  } else {
    if ((flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) == 0 || !m->method) return DISP_E_MEMBERNOTFOUND;
    body = &m->method;
    declared = m->params;
    resultType = m->type;
  }

  // Named arguments: only the value of a put.
  if (put) {
    // A put may also leave its value unnamed; a name, when given, must be DISPID_PROPERTYPUT.
    if (params->cNamedArgs > 1 ||
        (params->cNamedArgs == 1 && params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT))
      return DISP_E_PARAMNOTFOUND;
  } else if (params->cNamedArgs != 0) {
    return DISP_E_NONAMEDARGS;
  }
  // The count must match exactly. For a method with two parameters, three arguments give
  // DISP_E_BADPARAMCOUNT and one gives DISP_E_PARAMNOTOPTIONAL.
  if (params->cArgs > declared.size()) return DISP_E_BADPARAMCOUNT;
  if (params->cArgs < declared.size()) return put ? DISP_E_BADPARAMCOUNT : DISP_E_PARAMNOTOPTIONAL;

  const UINT n = params->cArgs;
  std::vector<VARIANT> args(n);
  for (UINT i = 0; i < n; ++i) VariantInit(&args[i]);
  // By-reference entries hold the caller's pointer and own nothing, so they are skipped.
  auto clearArgs = [&args] {
    for (VARIANT& a : args)
      if ((a.vt & VT_BYREF) == 0) VariantClear(&a);
  };
  for (UINT i = 0; i < n; ++i) {
    // With n = 3, parameter 0 reads slot 2 and parameter 2 reads slot 0. argErr reports the slot
    // in rgvarg, not the parameter's position.
    const UINT slot = n - 1 - i;  // rgvarg holds the last argument first
    const HRESULT hr = CoerceArg(params->rgvarg[slot], declared[i], &args[i]);
    if (FAILED(hr)) {
      if (argErr) *argErr = slot;
      clearArgs();
      return hr == DISP_E_OVERFLOW ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH;
    }
  }

  // The body writes here and not into the caller's result, so a failing member leaves that result
  // untouched.
  VARIANT value;
  VariantInit(&value);
  PfDispCall call;
  call.args = args.data();
  call.count = n;
  call.result = &value;
  call.flags = flags;
  HRESULT hr = S_OK;
  // Exceptions stop here: they never leave the module that owns the member.
  try {
    hr = (*body)(self, call);
  } catch (const std::exception& e) {
    FillException(excep, e.what());
    hr = DISP_E_EXCEPTION;
  } catch (...) {
    FillException(excep, "exception in a dispatched member");
    hr = DISP_E_EXCEPTION;
  }
  // Converted strings and object references die here; a body that wants to keep an argument must
  // copy it or take its own reference.
  clearArgs();
  if (FAILED(hr)) {
    VariantClear(&value);
    return hr;
  }
  if (result != nullptr) {
    VariantClear(result);
    // A body may return a narrower type than declared: ReturnI2(7) from a VT_I4 member reaches the
    // caller as VT_I4 7. Members declared VT_EMPTY or VT_VARIANT pass their value on as it is.
    if (resultType != VT_EMPTY && resultType != VT_VARIANT && value.vt != resultType) {
      // Converting in place works because VariantChangeType builds the new value before it clears
      // the target. If it fails, the caller's result is already empty.
      const HRESULT converted = VariantChangeType(&value, &value, 0, resultType);
      if (FAILED(converted)) {
        VariantClear(&value);
        return converted;
      }
    }
    *result = value;
  } else {
    VariantClear(&value);
  }
  return hr;
}

// ---- the object ------------------------------------------------------------

HRESULT PfDispatchBase::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  // The three IDs share one IDispatch pointer, so an object's own interface is reached through
  // Invoke. The reference added here belongs to the caller.
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == PrimaryIID()) {
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT PfDispatchBase::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;  // the table is the type information; there is no ITypeInfo
  return S_OK;
}

HRESULT PfDispatchBase::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT PfDispatchObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  // A failed thread check is returned before the table is consulted; Invoke does the same.
  const HRESULT thread = PfComCheckThread();
  if (FAILED(thread)) return thread;
  return DispTable().GetIDsOfNames(names, count, ids);
}

HRESULT PfDispatchObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                 EXCEPINFO* excep, UINT* argErr) {
  const HRESULT thread = PfComCheckThread();
  if (FAILED(thread)) return thread;
  // Bodies receive this pointer as void*, so they must cast it back to PfDispatchObject* before
  // going on to a derived class.
  return DispTable().Invoke(this, id, flags, params, result, excep, argErr);
}

// ---- the caller's side -----------------------------------------------------

HRESULT PfDispInvoke(IDispatch* target, DISPID id, WORD flags, const VARIANT* args, UINT count, VARIANT* result,
                     EXCEPINFO* excep) {
  if (target == nullptr) return E_POINTER;
  std::vector<VARIANT> reversed(count);
  // Callers pass arguments in declaration order: {a, b, c} is sent as {c, b, a}, and InvokeMember
  // turns it round again.
  for (UINT i = 0; i < count; ++i) reversed[i] = args[count - 1 - i];  // shallow: the caller keeps ownership
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, count, 0};
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    // Automation expects the value of a put to be named DISPID_PROPERTYPUT. `named` is a local, so
    // the array is valid only during the call.
    params.rgdispidNamedArgs = &named;
    params.cNamedArgs = 1;
  }
  // The index of a bad argument is dropped; the caller sees just the HRESULT.
  UINT argErr = 0;
  return target->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, excep, &argErr);
}

HRESULT PfDispIdOfName(IDispatch* target, const char* name, DISPID* id) {
  if (target == nullptr || name == nullptr || id == nullptr) return E_POINTER;
  // The cast only satisfies the non-const parameter type; the target must not write to the name.
  LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
  return target->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, id);
}
