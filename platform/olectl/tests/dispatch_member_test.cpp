// Table entries derived from a member's C++ signature: the VARTYPEs each
// C++ type gives, arguments coerced to them or refused, a missing argument,
// results of every kind, properties and constant answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "pf/afxctl.h"

namespace {

// Builds one control whose dispatch table is derived from C++ signatures, then checks the table's
// rows and what happens when a client invokes them. The constructor's registration order fixes the
// DISPIDs, and the first test spells out the resulting table. The other tests go through Call,
// which looks the name up, lays the arguments out as IDispatch expects and invokes. They then
// compare the returned VARIANT, the HRESULT and the control's own fields, which shows whether a
// member ran and with which values.
constexpr VARTYPE kI4Ref = static_cast<VARTYPE>(VT_BYREF | VT_I4);
// Lies well outside the run of positional ids, which ends at 14, so an explicit id cannot be
// mistaken for a counted one.
constexpr DISPID kExplicitId = 40;

// A second base: its members sit at an offset from the control's
// COleControl part.
class Scales {
 public:
  LONG ScaleCount() const { return m_scales; }
  LONG m_scales = 5;
};

class SignatureControl : public COleControl, public Scales {
 public:
  // Order matters here: a row without an explicit id takes the next position, so inserting or
  // moving a line renumbers the rows after it and breaks the expected table.
  SignatureControl() {
    DispMethod<&SignatureControl::Add>("Add");
    DispMethod<&SignatureControl::Flip>("Flip");
    DispMethod<&SignatureControl::Half>("Half");
    DispMethod<&SignatureControl::Echo>("Echo");
    DispMethod<&SignatureControl::Colour>("Colour");
    DispMethod<&SignatureControl::Low>("Low");
    DispMethod<&SignatureControl::Fill>("Fill");
    DispMethod<&SignatureControl::Try>("Try");
    // Uses up position 9 without adding a row, so Level gets DISPID 10 although it is the ninth
    // row.
    DispGap();
    DispProperty<&SignatureControl::Level, &SignatureControl::SetLevel>("Level");
    DispProperty<&SignatureControl::Name>("Name");
    DispConstant<bool(const char*)>("Known", true);
    // An explicit id takes no position: Known is 12 and Throw, the next counted row, is 13.
    DispConstant<LONG(LONG)>("One", 1, kExplicitId);
    DispMethod<&SignatureControl::Throw>("Throw");
    // The class is named explicitly because &SignatureControl::ScaleCount has the type of a Scales
    // member, from which the control's class cannot be deduced.
    DispMethod<&SignatureControl::ScaleCount, SignatureControl>("ScaleCount");
  }

  const PfDispTable& Table() { return DispatchTable(); }

  LONG Add(LONG a, short b) { return a + b; }
  bool Flip(bool on) { return !on; }
  double Half(double value) const { return value / 2; }
  std::string Echo(const char* text) { return std::string(text) + "!"; }
  void Colour(std::uint32_t colour) { m_colour = colour; }
  BYTE Low(BYTE value) { return static_cast<BYTE>(value & 0x0F); }
  // `out` must have room for `count` values, as nothing here checks it. A count of 3 writes 0, 1
  // and 4.
  LONG Fill(LONG count, LONG* out) {
    for (LONG i = 0; i < count; ++i) out[i] = i * i;
    return count;
  }
  // Gives a status and no value: the result stays VT_EMPTY and the HRESULT is S_OK for a positive
  // value, S_FALSE otherwise.
  PfDispStatus Try(LONG value) { return {value > 0}; }
  LONG Level() const { return m_level; }
  void SetLevel(LONG level) { m_level = level; }
  const std::string& Name() const { return m_name; }
  LONG Throw() { throw std::runtime_error("no level"); }

  std::uint32_t m_colour = 0;
  LONG m_level = 3;
  std::string m_name = "signature";
};

// One expected table row. `type` is the result's type, or the value's type for a property, and
// VT_EMPTY stands for no result.
struct Entry {
  const char* name;
  DISPID dispid;
  bool property;
  VARTYPE type;
  std::vector<VARTYPE> params;
};

class DispatchMember : public ::testing::Test {
 protected:
  void SetUp() override {
    // The control lives as long as its one reference, the IDispatch.
    control_ = new SignatureControl;
    ASSERT_EQ(control_->ExternalQueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch_)), S_OK);
  }
  void TearDown() override {
    // The pointer is still null if SetUp failed to get the interface, and TearDown runs even then.
    if (dispatch_) dispatch_->Release();
  }

  DISPID IdOf(const char* name) {
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(PfDispIdOfName(dispatch_, name, &id), S_OK) << name;
    return id;
  }
  // Calls `name` with `args` in declaration order; the failing argument's
  // rgvarg index in *argErr.
  HRESULT Call(const char* name, std::vector<VARIANT> args, VARIANT* result, UINT* argErr = nullptr,
               WORD flags = DISPATCH_METHOD) {
    // rgvarg holds the last argument first: Add(40, "2") is passed as {"2", 40}. These are shallow
    // copies that share any BSTR with `args`, so only `args` is cleared below.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    // A property put must pass its new value as an argument named DISPID_PROPERTYPUT.
    DISPID put = DISPID_PROPERTYPUT;
    if (flags == DISPATCH_PROPERTYPUT) {
      params.rgdispidNamedArgs = &put;
      params.cNamedArgs = 1;
    }
    // Initialises without freeing, so a test that got a string must clear `result` before it calls
    // again.
    VariantInit(result);
    // An index that no argument here can have, so a caller can tell when Invoke reported none.
    UINT err = 0xFFFF;
    const HRESULT hr = dispatch_->Invoke(IdOf(name), IID_NULL, 0, flags, &params, result, nullptr, &err);
    if (argErr) *argErr = err;
    // Frees the strings made by Str. For a by-reference argument VariantClear leaves the storage
    // it points to alone.
    for (VARIANT& a : args) VariantClear(&a);
    return hr;
  }

  // Arguments as a client hands them over.
  static VARIANT Typed(VARTYPE type) {
    VARIANT v;
    VariantInit(&v);
    v.vt = type;
    return v;
  }
  static VARIANT I4(LONG value) {
    VARIANT v = Typed(VT_I4);
    v.lVal = value;
    return v;
  }
  static VARIANT I2(SHORT value) {
    VARIANT v = Typed(VT_I2);
    v.iVal = value;
    return v;
  }
  // Allocates a string that Call frees, so a value made here should be passed to Call just once.
  static VARIANT Str(const char* text) {
    VARIANT v = Typed(VT_BSTR);
    v.bstrVal = SysAllocString(text);
    return v;
  }
  static VARIANT Bool(bool value) {
    VARIANT v = Typed(VT_BOOL);
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
  }

  SignatureControl* control_ = nullptr;
  IDispatch* dispatch_ = nullptr;
};

TEST_F(DispatchMember, EachCxxTypeGivesItsVartypeAndTheRowsKeepTheirPositions) {
  const std::vector<Entry> expected = {
      {"Add", 1, false, VT_I4, {VT_I4, VT_I2}},
      {"Flip", 2, false, VT_BOOL, {VT_BOOL}},
      {"Half", 3, false, VT_R8, {VT_R8}},
      {"Echo", 4, false, VT_BSTR, {VT_BSTR}},
      {"Colour", 5, false, VT_EMPTY, {VT_I4}},
      {"Low", 6, false, VT_UI1, {VT_UI1}},
      {"Fill", 7, false, VT_I4, {VT_I4, kI4Ref}},
      {"Try", 8, false, VT_EMPTY, {VT_I4}},
      {"Level", 10, true, VT_I4, {}},
      {"Name", 11, true, VT_BSTR, {}},
      {"Known", 12, false, VT_BOOL, {VT_BSTR}},
      {"One", kExplicitId, false, VT_I4, {VT_I4}},
      {"Throw", 13, false, VT_I4, {}},
      {"ScaleCount", 14, false, VT_I4, {}},
  };
  const std::vector<PfDispMember>& members = control_->Table().Members();
  // Has to stop the test on a mismatch, because the loop indexes both lists by the same `i`.
  ASSERT_EQ(members.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(members[i].name, expected[i].name);
    EXPECT_EQ(members[i].dispid, expected[i].dispid);
    EXPECT_EQ(members[i].property, expected[i].property);
    EXPECT_EQ(members[i].type, expected[i].type);
    EXPECT_EQ(members[i].params, expected[i].params);
  }
  // These are row indexes, not DISPIDs: Level is row 8 with id 10.
  EXPECT_TRUE(members[8].get && members[8].put) << "Level reads and writes";
  EXPECT_TRUE(members[9].get && !members[9].put) << "Name is read-only";
}

TEST_F(DispatchMember, ArgumentsArriveConvertedToTheDeclaredTypesInOrder) {
  VARIANT result;
  // An I2 where an I4 is declared and a numeric string where an I2 is.
  ASSERT_EQ(Call("Add", {I2(40), Str("2")}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 42);
  ASSERT_EQ(Call("Flip", {I4(0)}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_BOOL);
  EXPECT_EQ(result.boolVal, VARIANT_TRUE);
  ASSERT_EQ(Call("Half", {I4(5)}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_R8);
  EXPECT_DOUBLE_EQ(result.dblVal, 2.5);
  ASSERT_EQ(Call("Low", {I4(0x3C)}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_UI1);
  EXPECT_EQ(result.bVal, 0x0C);
  // All 32 bits of an unsigned value travel in the I4.
  ASSERT_EQ(Call("Colour", {I4(-1)}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_EMPTY);
  EXPECT_EQ(control_->m_colour, 0xFFFFFFFFu);
}

TEST_F(DispatchMember, AMemberOfTheOtherBaseIsCalledOnThatBase) {
  // Differs from the initial 5, so the answer must come from this object's Scales part. Calling
  // with an unadjusted `this` would read some other field.
  control_->m_scales = 12;
  VARIANT result;
  ASSERT_EQ(Call("ScaleCount", {}, &result), S_OK);
  EXPECT_EQ(result.lVal, 12);
}

TEST_F(DispatchMember, AStringResultIsTheCallersCopy) {
  VARIANT result;
  ASSERT_EQ(Call("Echo", {Str("scan")}, &result), S_OK);
  ASSERT_EQ(result.vt, VT_BSTR);
  EXPECT_STREQ(result.bstrVal, "scan!");
  VariantClear(&result);
  ASSERT_EQ(Call("Name", {}, &result, nullptr, DISPATCH_PROPERTYGET), S_OK);
  ASSERT_EQ(result.vt, VT_BSTR);
  EXPECT_STREQ(result.bstrVal, "signature");
  VariantClear(&result);
}

TEST_F(DispatchMember, AByReferenceParameterWritesTheCallersStorage) {
  // Starts at -1 because the first value written is 0, which zeroed storage could not show.
  LONG storage[3] = {-1, -1, -1};
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = kI4Ref;
  ref.plVal = storage;
  VARIANT result;
  ASSERT_EQ(Call("Fill", {I4(3), ref}, &result), S_OK);
  EXPECT_EQ(result.lVal, 3);
  EXPECT_EQ(storage[0], 0);
  EXPECT_EQ(storage[1], 1);
  EXPECT_EQ(storage[2], 4);
  // A value where the reference is declared is refused, not dereferenced.
  UINT argErr = 0;
  EXPECT_EQ(Call("Fill", {I4(3), I4(7)}, &result, &argErr), DISP_E_TYPEMISMATCH);
  // Index 0 is the second argument, `out`, since rgvarg is reversed.
  EXPECT_EQ(argErr, 0u);
}

TEST_F(DispatchMember, AnArgumentOfTheWrongTypeOrAMissingOneIsRefusedBeforeTheMemberRuns) {
  VARIANT result;
  UINT argErr = 0;
  EXPECT_EQ(Call("Colour", {Str("blue")}, &result, &argErr), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argErr, 0u);
  // Still the initial value, so the member did not run.
  EXPECT_EQ(control_->m_colour, 0u);
  // The first of two arguments is rgvarg's last.
  EXPECT_EQ(Call("Add", {Str("x"), I2(1)}, &result, &argErr), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argErr, 1u);
  // Too few arguments and too many are told apart by different codes.
  EXPECT_EQ(Call("Add", {I4(1)}, &result), DISP_E_PARAMNOTOPTIONAL);
  EXPECT_EQ(Call("Add", {I4(1), I2(2), I2(3)}, &result), DISP_E_BADPARAMCOUNT);
  // 300 is numeric but above 255, the most a BYTE holds, so this is an overflow and not a type
  // mismatch.
  EXPECT_EQ(Call("Low", {I4(300)}, &result, &argErr), DISP_E_OVERFLOW);
}

TEST_F(DispatchMember, AStatusAnswersOkOrFalseAndAThrowIsAnException) {
  VARIANT result;
  EXPECT_EQ(Call("Try", {I4(1)}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_EMPTY);
  EXPECT_EQ(Call("Try", {I4(0)}, &result), S_FALSE);
  // The C++ exception stops inside Invoke and reaches the client as an HRESULT.
  EXPECT_EQ(Call("Throw", {}, &result), DISP_E_EXCEPTION);
}

TEST_F(DispatchMember, APropertyReadsAndWritesThroughItsMembersAndAReadOnlyOneRefusesAPut) {
  VARIANT result;
  ASSERT_EQ(Call("Level", {}, &result, nullptr, DISPATCH_PROPERTYGET), S_OK);
  EXPECT_EQ(result.lVal, 3);
  // The put value is coerced like a method argument, here from I2 to the I4 that SetLevel takes.
  ASSERT_EQ(Call("Level", {I2(9)}, &result, nullptr, DISPATCH_PROPERTYPUT), S_OK);
  EXPECT_EQ(control_->m_level, 9);
  EXPECT_EQ(Call("Name", {Str("other")}, &result, nullptr, DISPATCH_PROPERTYPUT), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(control_->m_name, "signature");
}

TEST_F(DispatchMember, AConstantAnswersItsValueAfterTheArgumentsAreCoerced) {
  VARIANT result;
  ASSERT_EQ(Call("Known", {Str("anything")}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_BOOL);
  EXPECT_EQ(result.boolVal, VARIANT_TRUE);
  ASSERT_EQ(Call("One", {I2(5)}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 1);
  // No member function stands behind the row, yet its declared parameter is still required.
  EXPECT_EQ(Call("One", {}, &result), DISP_E_PARAMNOTOPTIONAL);
}

}  // namespace
