// BSTR and VARIANT, and the conversions among the suite's types. Numbers and
// text are converted with std::from_chars / std::to_chars, which do not look
// at the process's locale, so "1.5" reads and writes the same under any
// LC_NUMERIC.
#include <atomic>
#include <charconv>
#include <clocale>
#include <locale.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

#include "pf/oleauto.h"

// ---- BSTR ------------------------------------------------------------------

namespace {

// Each BSTR is preceded by a header holding its length in bytes; the text is
// followed by a zero.
struct BstrHeader {
  // Counts neither this header nor the final zero.
  std::uint32_t length;
  // Holds kBstrCheck while the string is live and 0 once SysFreeString has taken it.
  std::uint32_t check;
};
constexpr std::uint32_t kBstrCheck = 0x42535452u;

// Raised by each allocation and lowered by each free, atomically because strings may be handled on
// several threads. PfBstrLiveCount reads it.
std::atomic<long> g_liveBstrs{0};

// Does no null check; callers test for null first.
BstrHeader* HeaderOf(BSTR text) { return reinterpret_cast<BstrHeader*>(text) - 1; }

}  // namespace

// Copies by length, so zeros inside the text survive. Null text gives a zero-filled string of the
// requested length for the caller to fill.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  // Keeps header, text and final zero from overflowing 32 bits: with the 8-byte header the longest
  // accepted length is 4294967286.
  if (length > std::numeric_limits<std::uint32_t>::max() - sizeof(BstrHeader) - 1) return nullptr;
  auto* header = static_cast<BstrHeader*>(std::malloc(sizeof(BstrHeader) + length + 1));
  if (header == nullptr) return nullptr;
  header->length = length;
  header->check = kBstrCheck;
  char* out = reinterpret_cast<char*>(header + 1);
  if (text != nullptr)
    std::memcpy(out, text, length);
  else
    std::memset(out, 0, length);
  out[length] = '\0';
  ++g_liveBstrs;
  return out;
}

// Null stays null, while "" becomes an allocated string of length 0.
BSTR SysAllocString(const OLECHAR* text) {
  if (text == nullptr) return nullptr;
  return SysAllocStringLen(text, static_cast<UINT>(std::strlen(text)));
}

BSTR SysAllocStringByteLen(const char* text, UINT length) { return SysAllocStringLen(text, length); }

INT SysReAllocString(BSTR* target, const OLECHAR* text) {
  if (target == nullptr) return FALSE;
  // The new string is made before the old one is freed, so text may point into *target, and a
  // failed allocation leaves *target as it was.
  BSTR fresh = SysAllocString(text);
  if (text != nullptr && fresh == nullptr) return FALSE;
  SysFreeString(*target);
  *target = fresh;
  return TRUE;
}

void SysFreeString(BSTR text) {
  if (text == nullptr) return;
  BstrHeader* header = HeaderOf(text);
  if (header->check != kBstrCheck) std::abort();  // not a BSTR, or freed twice
  header->check = 0;
  --g_liveBstrs;
  std::free(header);
}

// Read from the header, not by scanning, so zeros inside the text are counted.
UINT SysStringLen(BSTR text) { return text == nullptr ? 0 : HeaderOf(text)->length; }
UINT SysStringByteLen(BSTR text) { return SysStringLen(text); }
long PfBstrLiveCount() { return g_liveBstrs.load(); }

// ---- VARIANT ---------------------------------------------------------------

void VariantInit(VARIANT* v) {
  if (v == nullptr) return;
  // Releases nothing. Use it on fresh memory; a VARIANT that may own something needs VariantClear.
  std::memset(v, 0, sizeof *v);
  v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* v) {
  if (v == nullptr) return E_INVALIDARG;
  // A by-reference VARIANT does not own what it points at, so nothing is released for it.
  if ((v->vt & VT_BYREF) == 0) {
    switch (v->vt) {
      case VT_BSTR:
        SysFreeString(v->bstrVal);
        break;
      case VT_UNKNOWN:
        if (v->punkVal) v->punkVal->Release();
        break;
      case VT_DISPATCH:
        if (v->pdispVal) v->pdispVal->Release();
        break;
      default:
        break;
    }
  }
  // The reset to VT_EMPTY makes a second clear harmless.
  VariantInit(v);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* target, const VARIANT* source) {
  if (target == nullptr || source == nullptr) return E_INVALIDARG;
  if (target == source) return S_OK;
  // Starts as a shallow copy; the branches below give it its own string or reference. By-reference
  // values stay shallow and share the pointer.
  VARIANT copy = *source;
  if ((source->vt & VT_BYREF) == 0) {
    if (source->vt == VT_BSTR && source->bstrVal != nullptr) {
      copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
      if (copy.bstrVal == nullptr) return E_OUTOFMEMORY;
    } else if (source->vt == VT_UNKNOWN && source->punkVal) {
      source->punkVal->AddRef();
    } else if (source->vt == VT_DISPATCH && source->pdispVal) {
      source->pdispVal->AddRef();
    }
  }
  // The target is cleared last: a failed allocation leaves it intact, and an object both sides
  // share already has its extra reference.
  VariantClear(target);
  *target = copy;
  return S_OK;
}

namespace {

// The value a by-reference VARIANT points at, as a plain VARIANT (not owning).
HRESULT Deref(const VARIANT* source, VARIANT* plain) {
  VariantInit(plain);
  if ((source->vt & VT_BYREF) == 0) {
    *plain = *source;
    return S_OK;
  }
  if (source->byref == nullptr) return E_POINTER;
  const VARTYPE base = source->vt & VT_TYPEMASK;
  plain->vt = base;
  switch (base) {
    case VT_I2: plain->iVal = *source->piVal; break;
    case VT_I4: plain->lVal = *source->plVal; break;
    case VT_UI1: plain->bVal = *source->pbVal; break;
    case VT_R8: plain->dblVal = *source->pdblVal; break;
    case VT_BOOL: plain->boolVal = *source->pboolVal; break;
    // Borrows the caller's string, so `plain` must not be cleared.
    case VT_BSTR: plain->bstrVal = *source->pbstrVal; break;
    // Follows nested VARIANTs until it reaches a plain value.
    case VT_VARIANT: return Deref(source->pvarVal, plain);
    // By-reference objects and error codes land here; only the types listed above can be
    // dereferenced.
    default: return DISP_E_BADVARTYPE;
  }
  return S_OK;
}

}  // namespace

HRESULT VariantCopyInd(VARIANT* target, const VARIANT* source) {
  if (target == nullptr || source == nullptr) return E_INVALIDARG;
  VARIANT plain;
  const HRESULT hr = Deref(source, &plain);
  if (FAILED(hr)) return hr;
  VARIANT copy;
  VariantInit(&copy);
  // Copies before the target is cleared, so the source may point into the target.
  const HRESULT copied = VariantCopy(&copy, &plain);
  if (FAILED(copied)) return copied;
  VariantClear(target);
  *target = copy;
  return S_OK;
}

// ---- conversions -----------------------------------------------------------

namespace {

// A fixed set, because std::isspace follows the process's locale.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The view points into the BSTR and is valid only as long as that string lives. Null gives an
// empty view.
std::string_view Trimmed(BSTR text) {
  std::string_view s(text ? text : "", SysStringLen(text));
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// A decimal number in the "C" locale: optional sign, digits with an optional
// point, an optional exponent. Nothing else (no "inf", "nan", hex, grouping).
HRESULT ParseNumber(BSTR text, double* value) {
  std::string_view s = Trimmed(text);
  bool negative = false;
  // std::from_chars does not accept a leading '+', so the sign is taken off here and applied at
  // the end.
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // Turns away empty text, "inf", "nan" and a second sign as in "+-5". Empty text is thus a
  // mismatch, although VT_EMPTY converts to 0.
  if (s.empty() || !((s.front() >= '0' && s.front() <= '9') || s.front() == '.')) return DISP_E_TYPEMISMATCH;
  double v = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (error == std::errc::result_out_of_range) {
    if (end != s.data() + s.size()) return DISP_E_TYPEMISMATCH;
    // Too large overflows; too small is zero. strtod_l under the "C" locale
    // tells which (the text is known to be a plain decimal number here).
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // strtod_l needs a terminated string, which the view does not guarantee.
    const std::string copy(s);
    const double probe = c ? strtod_l(copy.c_str(), nullptr, c) : HUGE_VAL;
    // "1e400" probes as infinity and overflows; "1e-400" probes near zero and is accepted as 0.
    // Without a locale the probe is HUGE_VAL, so the answer is overflow.
    if (std::isinf(probe) || std::fabs(probe) >= 1.0) return DISP_E_OVERFLOW;
    v = 0;
  } else if (error != std::errc() || end != s.data() + s.size()) {
    return DISP_E_TYPEMISMATCH;
  }
  *value = negative ? -v : v;
  return S_OK;
}

// The numeric value of a plain source; DISP_E_TYPEMISMATCH when it has none.
HRESULT NumberOf(const VARIANT& v, double* value) {
  switch (v.vt) {
    case VT_EMPTY: *value = 0; return S_OK;
    case VT_I2: *value = v.iVal; return S_OK;
    case VT_I4: *value = v.lVal; return S_OK;
    case VT_UI1: *value = v.bVal; return S_OK;
    case VT_R8: *value = v.dblVal; return S_OK;
    // True counts as -1, the Automation value, so it becomes -1 as an integer and overflows as a
    // VT_UI1.
    case VT_BOOL: *value = v.boolVal != VARIANT_FALSE ? -1.0 : 0.0; return S_OK;
    case VT_BSTR: return ParseNumber(v.bstrVal, value);
    default: return DISP_E_TYPEMISMATCH;
  }
}

// Rounds half to even and checks the range of the integer target.
HRESULT ToInteger(double value, double low, double high, long long* out) {
  // NaN would pass both range comparisons, which are false for it.
  if (std::isnan(value)) return DISP_E_OVERFLOW;
  // Rounding comes before the range check: 2.5 gives 2 and 3.5 gives 4, while 32767.4 fits a VT_I2
  // and 32767.5 becomes 32768 and overflows.
  const double rounded = std::nearbyint(value);  // the default mode rounds half to even
  if (rounded < low || rounded > high) return DISP_E_OVERFLOW;
  *out = static_cast<long long>(rounded);
  return S_OK;
}

std::string FormatDouble(double value) {
  char buffer[64];
  // Shortest text that reads back to the same value, as the "C" locale writes it.
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc()) return "0";
  std::string text(buffer, end);
  // 1e20 comes out of to_chars as "1e+20" and is returned as "1E+20".
  for (char& c : text)
    if (c == 'e') c = 'E';
  return text;
}

HRESULT TextOf(const VARIANT& v, WORD flags, std::string* text) {
  switch (v.vt) {
    case VT_EMPTY: text->clear(); return S_OK;
    case VT_I2: *text = std::to_string(v.iVal); return S_OK;
    case VT_I4: *text = std::to_string(v.lVal); return S_OK;
    case VT_UI1: *text = std::to_string(v.bVal); return S_OK;
    case VT_R8: *text = FormatDouble(v.dblVal); return S_OK;
    case VT_BOOL:
      // The one place where flags matter: "True" with VARIANT_ALPHABOOL, "-1" without it.
      if (flags & VARIANT_ALPHABOOL)
        *text = v.boolVal != VARIANT_FALSE ? "True" : "False";
      else
        *text = v.boolVal != VARIANT_FALSE ? "-1" : "0";
      return S_OK;
    case VT_BSTR: text->assign(v.bstrVal ? v.bstrVal : "", SysStringLen(v.bstrVal)); return S_OK;
    default: return DISP_E_TYPEMISMATCH;
  }
}

// Separates the two errors: a type listed here that cannot be converted gives DISP_E_TYPEMISMATCH,
// an unlisted one DISP_E_BADVARTYPE.
bool KnownType(VARTYPE t) {
  switch (t) {
    case VT_EMPTY: case VT_NULL: case VT_I2: case VT_I4: case VT_R8: case VT_BSTR: case VT_DISPATCH:
    case VT_ERROR: case VT_BOOL: case VT_VARIANT: case VT_UNKNOWN: case VT_UI1:
      return true;
    default:
      return false;
  }
}

// Converts a plain source into `out` (owning a new BSTR when the target is text).
HRESULT Convert(const VARIANT& src, WORD flags, VARTYPE type, VARIANT* out) {
  VariantInit(out);
  // The same type is a real copy, so the result owns its string or reference. This also lets
  // VT_NULL and objects through when no conversion is asked for.
  if (src.vt == type) return VariantCopy(out, &src);
  // Stands before the refusal below, so even VT_NULL or an object can be turned into VT_EMPTY.
  if (type == VT_EMPTY) return S_OK;
  if (src.vt == VT_NULL || src.vt == VT_UNKNOWN || src.vt == VT_DISPATCH || src.vt == VT_ERROR)
    return DISP_E_TYPEMISMATCH;
  switch (type) {
    case VT_I2:
    case VT_I4:
    case VT_UI1: {
      // Every integer source goes through double, which holds 32-bit values exactly.
      double value = 0;
      HRESULT hr = NumberOf(src, &value);
      if (FAILED(hr)) return hr;
      long long n = 0;
      if (type == VT_I2) {
        hr = ToInteger(value, -32768.0, 32767.0, &n);
        if (FAILED(hr)) return hr;
        out->iVal = static_cast<SHORT>(n);
      } else if (type == VT_I4) {
        hr = ToInteger(value, -2147483648.0, 2147483647.0, &n);
        if (FAILED(hr)) return hr;
        out->lVal = static_cast<LONG>(n);
      } else {
        hr = ToInteger(value, 0.0, 255.0, &n);
        if (FAILED(hr)) return hr;
        out->bVal = static_cast<BYTE>(n);
      }
      // The type is set after the range check, so a failed conversion leaves out as VT_EMPTY.
      out->vt = type;
      return S_OK;
    }
    case VT_R8: {
      double value = 0;
      const HRESULT hr = NumberOf(src, &value);
      if (FAILED(hr)) return hr;
      out->vt = VT_R8;
      out->dblVal = value;
      return S_OK;
    }
    case VT_BOOL: {
      // The literals are tried first, then the text is read as a number: "TRUE" and "2" are true,
      // "0.0" is false and "yes" is a mismatch.
      if (src.vt == VT_BSTR) {
        const std::string_view s = Trimmed(src.bstrVal);
        if (EqualNoCase(s, "true") || EqualNoCase(s, "#true#")) {
          out->vt = VT_BOOL;
          out->boolVal = VARIANT_TRUE;
          return S_OK;
        }
        if (EqualNoCase(s, "false") || EqualNoCase(s, "#false#")) {
          out->vt = VT_BOOL;
          out->boolVal = VARIANT_FALSE;
          return S_OK;
        }
      }
      double value = 0;
      const HRESULT hr = NumberOf(src, &value);
      if (FAILED(hr)) return hr;
      out->vt = VT_BOOL;
      out->boolVal = value != 0.0 ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    }
    case VT_BSTR: {
      std::string text;
      const HRESULT hr = TextOf(src, flags, &text);
      if (FAILED(hr)) return hr;
      out->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
      if (out->bstrVal == nullptr) return E_OUTOFMEMORY;
      out->vt = VT_BSTR;
      return S_OK;
    }
    default:
      return KnownType(type) ? DISP_E_TYPEMISMATCH : DISP_E_BADVARTYPE;
  }
}

}  // namespace

HRESULT VariantChangeType(VARIANT* target, const VARIANT* source, WORD flags, VARTYPE type) {
  if (target == nullptr || source == nullptr) return E_INVALIDARG;
  if (type & VT_BYREF) return DISP_E_TYPEMISMATCH;
  if (!KnownType(type)) return DISP_E_BADVARTYPE;
  if (!KnownType(source->vt & VT_TYPEMASK)) return DISP_E_BADVARTYPE;
  VARIANT plain;
  // plain only borrows from the source, so it is not cleared on any path.
  HRESULT hr = Deref(source, &plain);
  if (FAILED(hr)) return hr;
  VARIANT converted;
  // On failure converted owns nothing and the target keeps its old value.
  hr = Convert(plain, flags, type, &converted);
  if (FAILED(hr)) return hr;
  VariantClear(target);  // also when target is source: `converted` owns its own copy
  *target = converted;
  return S_OK;
}

// The locale is ignored, since the conversions give the same text and numbers under each one.
HRESULT VariantChangeTypeEx(VARIANT* target, const VARIANT* source, LCID, WORD flags, VARTYPE type) {
  return VariantChangeType(target, source, flags, type);
}

void PfClearExcepInfo(EXCEPINFO* excep) {
  if (excep == nullptr) return;
  SysFreeString(excep->bstrSource);
  SysFreeString(excep->bstrDescription);
  SysFreeString(excep->bstrHelpFile);
  // Zeroing after the frees lets the structure be cleared again or reused.
  std::memset(excep, 0, sizeof *excep);
}
