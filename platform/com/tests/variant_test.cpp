// GUID text, BSTR and VARIANT conversions.
#include <clocale>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "pf/com_all.h"

namespace {

// Exercises GUID parsing, BSTR allocation and VARIANT copying and conversion through their public
// functions. Most conversion cases are rows of a table: each row builds its source, the
// parameterised test converts it, and Render turns a successful result into "type:text" for
// comparison with the row. Tests about ownership take the live BSTR count at the start and compare
// against it at the end, so a leaked or doubly released string shows up as a difference. The
// locale test changes process-wide state and has to put it back before it ends.
TEST(Guid, ParsesAndFormatsBracedText) {
  GUID g{};
  ASSERT_EQ(PfGuidFromString("{6a1d0c52-3B7E-4f19-9A64-2E5C8B0D7F31}", &g), S_OK);
  EXPECT_EQ(g.Data1, 0x6A1D0C52u);
  EXPECT_EQ(g.Data2, 0x3B7E);
  EXPECT_EQ(g.Data3, 0x4F19);
  EXPECT_EQ(g.Data4[0], 0x9A);
  EXPECT_EQ(g.Data4[7], 0x31);
  EXPECT_EQ(PfGuidToString(g), "{6A1D0C52-3B7E-4F19-9A64-2E5C8B0D7F31}");
  char buffer[39];
  // The braced form has 38 characters, so 39 is the smallest size that fits, and the returned
  // count includes the terminating zero.
  EXPECT_EQ(StringFromGUID2(g, buffer, 39), 39);
  EXPECT_STREQ(buffer, "{6A1D0C52-3B7E-4F19-9A64-2E5C8B0D7F31}");
  EXPECT_EQ(StringFromGUID2(g, buffer, 38), 0) << "no room for the terminating zero";
  GUID h{};
  ASSERT_EQ(PfGuidFromString(PfGuidToString(g).c_str(), &h), S_OK);
  EXPECT_TRUE(IsEqualGUID(g, h));
  // Flips the lowest bit of the last byte (0x31 becomes 0x30), so a comparison that stopped short
  // of the end would still report equality.
  h.Data4[7] ^= 1;
  EXPECT_FALSE(IsEqualGUID(g, h));
}

TEST(Guid, RefusesMalformedText) {
  const char* bad[] = {
      "",
      "6A1D0C52-3B7E-4F19-9A64-2E5C8B0D7F31",     // no braces
      "{6A1D0C52-3B7E-4F19-9A64-2E5C8B0D7F3}",    // short
      "{6A1D0C52-3B7E-4F19-9A64-2E5C8B0D7F311}",  // long
      "{6A1D0C52+3B7E-4F19-9A64-2E5C8B0D7F31}",   // separator
      "{6A1D0C5G-3B7E-4F19-9A64-2E5C8B0D7F31}",   // not hex
      "{6A1D0C52-3B7E-4F19-9A6 -2E5C8B0D7F31}",
  };
  for (const char* text : bad) {
    // Starts from a known GUID rather than zeros, so that even a partial write by a failed parse
    // is noticed.
    GUID g = IID_IDispatch;
    EXPECT_EQ(PfGuidFromString(text, &g), CO_E_CLASSSTRING) << text;
    EXPECT_TRUE(IsEqualGUID(g, IID_IDispatch)) << "left unchanged: " << text;
  }
}

TEST(Bstr, LengthCopiesAndCounts) {
  // Later checks are relative to this count, so strings already alive elsewhere in the process do
  // not matter.
  const long before = PfBstrLiveCount();
  // The accented letter takes two bytes, C3 A9, which makes 1 + 2 + 3 = 6.
  BSTR a = SysAllocString("h\xC3\xA9llo");  // UTF-8: length counts bytes
  EXPECT_EQ(SysStringLen(a), 6u);
  BSTR b = SysAllocStringLen("ab\0cd", 5);
  EXPECT_EQ(SysStringLen(b), 5u);
  // Comparing six bytes covers the five given ones plus the terminator, which the length of 5
  // leaves out.
  EXPECT_EQ(std::memcmp(b, "ab\0cd", 6), 0) << "embedded zero kept, terminating zero added";
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_TRUE(SysReAllocString(&a, "x"));
  EXPECT_STREQ(a, "x");
  // Reallocation replaced the string in a, so only a and b count as live.
  EXPECT_EQ(PfBstrLiveCount(), before + 2);
  SysFreeString(a);
  SysFreeString(b);
  SysFreeString(nullptr);
  EXPECT_EQ(PfBstrLiveCount(), before);
}

TEST(Variant, ClearAndCopyOwnTheirText) {
  const long before = PfBstrLiveCount();
  VARIANT a, b;
  VariantInit(&a);
  VariantInit(&b);
  a.vt = VT_BSTR;
  a.bstrVal = SysAllocString("text");
  ASSERT_EQ(VariantCopy(&b, &a), S_OK);
  EXPECT_NE(a.bstrVal, b.bstrVal);
  EXPECT_STREQ(b.bstrVal, "text");
  // Clearing the source before reading b again proves that the copy does not share its text.
  VariantClear(&a);
  EXPECT_EQ(a.vt, VT_EMPTY);
  EXPECT_STREQ(b.bstrVal, "text");
  LONG value = 7;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_I4;
  ref.plVal = &value;
  // b still holds "text" here; the copy must release it before storing the number, or the final
  // count would be one too high.
  ASSERT_EQ(VariantCopyInd(&b, &ref), S_OK);
  EXPECT_EQ(b.vt, VT_I4);
  EXPECT_EQ(b.lVal, 7);
  VariantClear(&ref);
  EXPECT_EQ(value, 7) << "a by-reference value is not owned";
  EXPECT_EQ(PfBstrLiveCount(), before);
}

// One conversion: a source built by `make`, the target type, and either the
// expected HRESULT failure or the expected value as text.
struct Conversion {
  // Shown in failure messages and turned into the test's name suffix, so it must stay unique once
  // punctuation and spaces have become underscores.
  const char* name;
  // Builds a fresh source on each call; the caller owns it and must clear it. A plain function
  // pointer, so the lambdas in the table cannot capture anything.
  VARIANT (*make)();
  VARTYPE to;
  HRESULT hr;
  // Null in rows that expect a failure, where it is not read.
  const char* expect;  // rendered with VARIANT_ALPHABOOL for comparison
};

VARIANT I2(SHORT v) { VARIANT x; VariantInit(&x); x.vt = VT_I2; x.iVal = v; return x; }
VARIANT I4(LONG v) { VARIANT x; VariantInit(&x); x.vt = VT_I4; x.lVal = v; return x; }
VARIANT UI1(BYTE v) { VARIANT x; VariantInit(&x); x.vt = VT_UI1; x.bVal = v; return x; }
VARIANT R8(double v) { VARIANT x; VariantInit(&x); x.vt = VT_R8; x.dblVal = v; return x; }
// VARIANT_TRUE is -1, not 1, which is why a true value becomes -1 as a signed integer and does not
// fit an unsigned byte.
VARIANT Bool(bool v) { VARIANT x; VariantInit(&x); x.vt = VT_BOOL; x.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE; return x; }
VARIANT Str(const char* v) { VARIANT x; VariantInit(&x); x.vt = VT_BSTR; x.bstrVal = SysAllocString(v); return x; }

// Prefixes the type number, so equal text of different types stays distinct: a VT_I4 of 42 gives
// "3:42". The flag only affects values that are still boolean; a boolean already converted to text
// stays "8:-1".
std::string Render(const VARIANT& v) {
  VARIANT text;
  VariantInit(&text);
  if (FAILED(VariantChangeType(&text, &v, VARIANT_ALPHABOOL, VT_BSTR))) return "<no text>";
  std::string s = std::to_string(v.vt) + ":" + (text.bstrVal ? text.bstrVal : "");
  VariantClear(&text);
  return s;
}

// Range rows sit on both sides of a limit: -32768 fits I2, while -32769 overflows. Halves go to
// the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Text that is no number is a type mismatch,
// but a number too large for the target is an overflow.
const Conversion kConversions[] = {
    {"bool true to UI1 overflows", [] { return Bool(true); }, VT_UI1, DISP_E_OVERFLOW, nullptr},
    {"bool false to UI1", [] { return Bool(false); }, VT_UI1, S_OK, "17:0"},
    {"bool true to I2 is -1", [] { return Bool(true); }, VT_I2, S_OK, "2:-1"},
    {"bool true to I4 is -1", [] { return Bool(true); }, VT_I4, S_OK, "3:-1"},
    {"bool to text without VARIANT_ALPHABOOL", [] { return Bool(true); }, VT_BSTR, S_OK, "8:-1"},
    {"I4 40000 to I2 overflows", [] { return I4(40000); }, VT_I2, DISP_E_OVERFLOW, nullptr},
    {"I4 -32769 to I2 overflows", [] { return I4(-32769); }, VT_I2, DISP_E_OVERFLOW, nullptr},
    {"I4 -32768 to I2", [] { return I4(-32768); }, VT_I2, S_OK, "2:-32768"},
    {"I2 -1 to I4", [] { return I2(-1); }, VT_I4, S_OK, "3:-1"},
    {"I2 -1 to UI1 overflows", [] { return I2(-1); }, VT_UI1, DISP_E_OVERFLOW, nullptr},
    {"UI1 255 to I2", [] { return UI1(255); }, VT_I2, S_OK, "2:255"},
    {"I4 to bool", [] { return I4(5); }, VT_BOOL, S_OK, "11:True"},
    {"R8 2.5 to I4 rounds to even", [] { return R8(2.5); }, VT_I4, S_OK, "3:2"},
    {"R8 3.5 to I4 rounds to even", [] { return R8(3.5); }, VT_I4, S_OK, "3:4"},
    {"R8 -1.5 to I2", [] { return R8(-1.5); }, VT_I2, S_OK, "2:-2"},
    {"R8 3e9 to I4 overflows", [] { return R8(3e9); }, VT_I4, DISP_E_OVERFLOW, nullptr},
    {"R8 to text", [] { return R8(0.1); }, VT_BSTR, S_OK, "8:0.1"},
    {"R8 1e20 to text", [] { return R8(1e20); }, VT_BSTR, S_OK, "8:1E+20"},
    {"I4 to R8", [] { return I4(-7); }, VT_R8, S_OK, "5:-7"},
    {"text to I4", [] { return Str(" 42 "); }, VT_I4, S_OK, "3:42"},
    {"text with sign to I2", [] { return Str("+17"); }, VT_I2, S_OK, "2:17"},
    {"text 1.5 to R8", [] { return Str("1.5"); }, VT_R8, S_OK, "5:1.5"},
    {"text 1,5 is no number", [] { return Str("1,5"); }, VT_R8, DISP_E_TYPEMISMATCH, nullptr},
    {"text 70000 to I2 overflows", [] { return Str("70000"); }, VT_I2, DISP_E_OVERFLOW, nullptr},
    {"text 1e400 to R8 overflows", [] { return Str("1e400"); }, VT_R8, DISP_E_OVERFLOW, nullptr},
    {"text of 400 digits overflows", [] { return Str(("1" + std::string(400, '0')).c_str()); }, VT_R8,
     DISP_E_OVERFLOW, nullptr},
    {"text 1e-400 to R8 is zero", [] { return Str("1e-400"); }, VT_R8, S_OK, "5:0"},
    {"text word to I4", [] { return Str("abc"); }, VT_I4, DISP_E_TYPEMISMATCH, nullptr},
    {"text nan to R8", [] { return Str("nan"); }, VT_R8, DISP_E_TYPEMISMATCH, nullptr},
    {"empty text to I4", [] { return Str(""); }, VT_I4, DISP_E_TYPEMISMATCH, nullptr},
    {"text True to bool", [] { return Str("true"); }, VT_BOOL, S_OK, "11:True"},
    {"text 0 to bool", [] { return Str("0"); }, VT_BOOL, S_OK, "11:False"},
    {"empty to I4", [] { VARIANT x; VariantInit(&x); return x; }, VT_I4, S_OK, "3:0"},
    {"empty to text", [] { VARIANT x; VariantInit(&x); return x; }, VT_BSTR, S_OK, "8:"},
    {"unknown target type", [] { return I4(1); }, 0x77, DISP_E_BADVARTYPE, nullptr},
};

class VariantChange : public ::testing::TestWithParam<Conversion> {};

TEST_P(VariantChange, Table) {
  const Conversion& c = GetParam();
  VARIANT source = c.make();
  VARIANT target;
  VariantInit(&target);
  // Converts with no flags, unlike Render, so the row for a boolean to text sees the numeric form.
  const HRESULT hr = VariantChangeType(&target, &source, 0, c.to);
  EXPECT_EQ(hr, c.hr) << c.name;
  if (SUCCEEDED(hr)) {
    EXPECT_EQ(target.vt, c.to);
    EXPECT_EQ(Render(target), c.expect) << c.name;
  } else {
    // The target was initialised to VT_EMPTY, so any other type here means the failed call wrote
    // to it.
    EXPECT_EQ(target.vt, VT_EMPTY) << "a failed conversion leaves the target alone";
  }
  VariantClear(&source);
  VariantClear(&target);
}

// Test names may not contain spaces or punctuation, so "R8 2.5 to I4 rounds to even" becomes
// "R8_2_5_to_I4_rounds_to_even".
INSTANTIATE_TEST_SUITE_P(Conversions, VariantChange, ::testing::ValuesIn(kConversions),
                         [](const ::testing::TestParamInfo<Conversion>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             name += (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
                           return name;
                         });

TEST(VariantChangeTypeLocale, DecimalPointIgnoresTheProcessLocale) {
  // A locale with a decimal comma, when the machine has one; "C" rules apply either way.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because a later setlocale call may overwrite the string it returned.
  const std::string saved = old ? old : "C";
  const bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr ||
                        std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") != nullptr;
  VARIANT s = Str("2.25");
  VARIANT r;
  VariantInit(&r);
  // EXPECT rather than ASSERT, since an early return would skip restoring the locale below.
  EXPECT_EQ(VariantChangeType(&r, &s, 0, VT_R8), S_OK);
  EXPECT_EQ(r.dblVal, 2.25);
  VARIANT t;
  VariantInit(&t);
  EXPECT_EQ(VariantChangeType(&t, &r, 0, VT_BSTR), S_OK);
  EXPECT_STREQ(t.bstrVal, "2.25");
  VariantClear(&s);
  VariantClear(&t);
  // Must come before GTEST_SKIP, which returns from the test.
  std::setlocale(LC_NUMERIC, saved.c_str());
  if (!switched) GTEST_SKIP() << "no locale with a decimal comma installed; checked under \"C\" only";
}

TEST(VariantChangeTypeInPlace, TargetMayBeSource) {
  const long before = PfBstrLiveCount();
  VARIANT v = Str("12");
  // With one variant as both source and target, the text has to be read before it is released, and
  // released exactly once.
  ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, 12);
  ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_BSTR), S_OK);
  EXPECT_STREQ(v.bstrVal, "12");
  VariantClear(&v);
  EXPECT_EQ(PfBstrLiveCount(), before) << "no text leaked or freed twice";
}

TEST(VariantChangeTypeByRef, ReadsThroughTheReference) {
  VARIANT_BOOL flag = VARIANT_TRUE;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_BOOL;
  ref.pboolVal = &flag;
  VARIANT out;
  VariantInit(&out);
  ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_I4), S_OK);
  EXPECT_EQ(out.lVal, -1);
  // A by-reference type is refused as a target; out keeps its plain number and needs no clearing.
  EXPECT_EQ(VariantChangeType(&out, &ref, 0, VT_BYREF | VT_I4), DISP_E_TYPEMISMATCH);
}

}  // namespace
