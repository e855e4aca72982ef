// Converts arbitrary text (a BSTR, embedded zeros kept) to every type the
// component layer converts among. A conversion that succeeds must give a
// value of the asked type whose text converts back to the same value; one
// that fails must leave its target alone and give one of the documented codes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "pf/oleauto.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool SameValue(const VARIANT& a, const VARIANT& b) {
  if (a.vt != b.vt) return false;
  switch (a.vt) {
    case VT_EMPTY: return true;
    case VT_I2: return a.iVal == b.iVal;
    case VT_I4: return a.lVal == b.lVal;
    case VT_UI1: return a.bVal == b.bVal;
    case VT_R8: return a.dblVal == b.dblVal || (a.dblVal != a.dblVal && b.dblVal != b.dblVal);
    case VT_BOOL: return a.boolVal == b.boolVal;
    case VT_BSTR:
      return SysStringLen(a.bstrVal) == SysStringLen(b.bstrVal) &&
             std::memcmp(a.bstrVal ? a.bstrVal : "", b.bstrVal ? b.bstrVal : "", SysStringLen(a.bstrVal)) == 0;
    default: return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const long live = PfBstrLiveCount();
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocStringLen(reinterpret_cast<const char*>(data), static_cast<UINT>(size));
  static const VARTYPE kTypes[] = {VT_EMPTY, VT_I2, VT_I4, VT_UI1, VT_R8, VT_BOOL, VT_BSTR};
  for (const WORD flags : {WORD{0}, VARIANT_ALPHABOOL}) {
    for (const VARTYPE type : kTypes) {
      VARIANT out;
      VariantInit(&out);
      out.vt = VT_I4;
      out.lVal = 12345;
      const HRESULT hr = VariantChangeType(&out, &text, flags, type);
      if (FAILED(hr)) {
        Check(hr == DISP_E_TYPEMISMATCH || hr == DISP_E_OVERFLOW);
        Check(out.vt == VT_I4 && out.lVal == 12345);
        continue;
      }
      Check(hr == S_OK && out.vt == type);
      // Back to text and again to the type: the same value.
      VARIANT back;
      VariantInit(&back);
      Check(VariantChangeType(&back, &out, flags, VT_BSTR) == S_OK);
      VARIANT again;
      VariantInit(&again);
      if (type != VT_EMPTY) {
        Check(VariantChangeType(&again, &back, flags, type) == S_OK);
        Check(SameValue(out, again));
      }
      // In place gives what a separate target got.
      VARIANT inPlace;
      VariantInit(&inPlace);
      Check(VariantCopy(&inPlace, &text) == S_OK);
      Check(VariantChangeType(&inPlace, &inPlace, flags, type) == S_OK);
      Check(SameValue(out, inPlace));
      VariantClear(&inPlace);
      VariantClear(&again);
      VariantClear(&back);
      VariantClear(&out);
    }
  }
  VariantClear(&text);
  Check(PfBstrLiveCount() == live);
  return 0;
}
