// Automation: BSTR, VARIANT, VariantChangeType and IDispatch.
//
// Text is UTF-8 throughout: OLECHAR is char and a BSTR holds bytes. A BSTR is
// allocated by this library, so it may be freed by any module, also after the
// module that made it is unloaded. Its length (in bytes) is kept before the
// text, which also ends with a zero; the null BSTR is the empty text.
#pragma once

#include <cstdint>

#include "pf/com.h"
#include "pf/system_info.h"
#include "pf/win_types.h"
#include "pf_com_export.h"

using OLECHAR = char;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;
using DISPID = LONG;
using MEMBERID = DISPID;
using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// ---- BSTR ------------------------------------------------------------------

PF_COM_API BSTR SysAllocString(const OLECHAR* text);                   // null text: null
PF_COM_API BSTR SysAllocStringLen(const OLECHAR* text, UINT length);   // null text: zero-filled
PF_COM_API BSTR SysAllocStringByteLen(const char* text, UINT length);  // same as SysAllocStringLen here
PF_COM_API INT SysReAllocString(BSTR* target, const OLECHAR* text);
PF_COM_API void SysFreeString(BSTR text);
PF_COM_API UINT SysStringLen(BSTR text);
PF_COM_API UINT SysStringByteLen(BSTR text);
// Test hook: BSTRs allocated and not yet freed in the process.
PF_COM_API long PfBstrLiveCount();

// ---- VARIANT ---------------------------------------------------------------

enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R8 = 5,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_UI1 = 17,
  VT_BYREF = 0x4000,
  VT_TYPEMASK = 0x0FFF,
};

struct IDispatch;

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONG lVal;          // VT_I4
    BYTE bVal;          // VT_UI1
    SHORT iVal;         // VT_I2
    double dblVal;      // VT_R8
    VARIANT_BOOL boolVal;  // VT_BOOL
    SCODE scode;        // VT_ERROR
    BSTR bstrVal;       // VT_BSTR
    IUnknown* punkVal;  // VT_UNKNOWN
    IDispatch* pdispVal;  // VT_DISPATCH
    LONG* plVal;        // VT_BYREF|VT_I4: one value or an array the callee reads or fills
    SHORT* piVal;       // VT_BYREF|VT_I2
    BYTE* pbVal;        // VT_BYREF|VT_UI1
    double* pdblVal;    // VT_BYREF|VT_R8
    VARIANT_BOOL* pboolVal;  // VT_BYREF|VT_BOOL: e.g. a stop flag the callee sets
    BSTR* pbstrVal;     // VT_BYREF|VT_BSTR
    VARIANT* pvarVal;   // VT_BYREF|VT_VARIANT
    void* byref;
  };
};
using VARIANTARG = VARIANT;
using LPVARIANT = VARIANT*;

inline VARTYPE& V_VT(VARIANT* v) { return v->vt; }

PF_COM_API void VariantInit(VARIANT* v);
// Frees what the VARIANT owns (its BSTR; a reference of VT_UNKNOWN and
// VT_DISPATCH) and leaves it VT_EMPTY. By-reference values are not owned.
PF_COM_API HRESULT VariantClear(VARIANT* v);
// A deep copy (new BSTR, added reference); the target is cleared first.
PF_COM_API HRESULT VariantCopy(VARIANT* target, const VARIANT* source);
// As VariantCopy, with a by-reference source copied as its value.
PF_COM_API HRESULT VariantCopyInd(VARIANT* target, const VARIANT* source);

// VariantChangeType flags.
constexpr WORD VARIANT_NOVALUEPROP = 0x01;
constexpr WORD VARIANT_ALPHABOOL = 0x02;

// Converts among VT_EMPTY, VT_I2, VT_I4, VT_UI1, VT_R8, VT_BOOL and VT_BSTR
// (a by-reference source is read through) in the "C" locale, whatever the
// process's locale. target may be source. Numbers are rounded half to even
// when going to an integer; a value outside the target's range gives
// DISP_E_OVERFLOW; text that is no number ("True"/"False" to BOOL also taken)
// gives DISP_E_TYPEMISMATCH; BOOL true is -1 as a number and "True" as text
// with VARIANT_ALPHABOOL, "-1" without. Any other type pair gives
// DISP_E_BADVARTYPE (unknown type) or DISP_E_TYPEMISMATCH. On failure the
// target is left as it was.
PF_COM_API HRESULT VariantChangeType(VARIANT* target, const VARIANT* source, WORD flags, VARTYPE type);
PF_COM_API HRESULT VariantChangeTypeEx(VARIANT* target, const VARIANT* source, LCID lcid, WORD flags, VARTYPE type);

// ---- IDispatch -------------------------------------------------------------

constexpr HRESULT DISP_E_UNKNOWNINTERFACE = PF_HR(0x80020001u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = PF_HR(0x80020003u);
constexpr HRESULT DISP_E_PARAMNOTFOUND = PF_HR(0x80020004u);
constexpr HRESULT DISP_E_TYPEMISMATCH = PF_HR(0x80020005u);
constexpr HRESULT DISP_E_UNKNOWNNAME = PF_HR(0x80020006u);
constexpr HRESULT DISP_E_NONAMEDARGS = PF_HR(0x80020007u);
constexpr HRESULT DISP_E_BADVARTYPE = PF_HR(0x80020008u);
constexpr HRESULT DISP_E_EXCEPTION = PF_HR(0x80020009u);
constexpr HRESULT DISP_E_OVERFLOW = PF_HR(0x8002000Au);
constexpr HRESULT DISP_E_BADINDEX = PF_HR(0x8002000Bu);
constexpr HRESULT DISP_E_UNKNOWNLCID = PF_HR(0x8002000Cu);
constexpr HRESULT DISP_E_ARRAYISLOCKED = PF_HR(0x8002000Du);
constexpr HRESULT DISP_E_BADPARAMCOUNT = PF_HR(0x8002000Eu);
constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = PF_HR(0x8002000Fu);
constexpr HRESULT DISP_E_BADCALLEE = PF_HR(0x80020010u);
constexpr HRESULT DISP_E_NOTACOLLECTION = PF_HR(0x80020011u);
constexpr HRESULT DISP_E_DIVBYZERO = PF_HR(0x80020012u);

constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_VALUE = 0;
constexpr DISPID DISPID_PROPERTYPUT = -3;
constexpr DISPID DISPID_HWND = -515;
constexpr DISPID DISPID_ABOUTBOX = -552;

constexpr WORD DISPATCH_METHOD = 0x1;
constexpr WORD DISPATCH_PROPERTYGET = 0x2;
constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

// Arguments are stored last first (rgvarg[cArgs-1] is the first argument); a
// property put passes its value as the one named argument DISPID_PROPERTYPUT.
struct DISPPARAMS {
  VARIANTARG* rgvarg;
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
};

struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;       // owned by the caller after the call: SysFreeString
  BSTR bstrDescription;  // owned by the caller after the call: SysFreeString
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  void* pvReserved;
  void* pfnDeferredFillIn;
  SCODE scode;
};

struct ITypeInfo;  // type information is the dispatch table itself; never handed out

struct IDispatch : IUnknown {
  virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
  virtual HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) = 0;
  virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) = 0;
  virtual HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                         EXCEPINFO* excep, UINT* argErr) = 0;

 protected:
  ~IDispatch() = default;
};
using LPDISPATCH = IDispatch*;

inline constexpr IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_NULL = GUID_NULL;

// Frees the texts of an EXCEPINFO and zeroes it.
PF_COM_API void PfClearExcepInfo(EXCEPINFO* excep);
