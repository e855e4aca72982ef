// Dispatch from ordered tables: DISPIDs, names, argument coercion, errors,
// exceptions, by-reference arguments, and the apartment's thread.
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "pf/com_all.h"

namespace {

VARIANT I2(SHORT v) { VARIANT x; VariantInit(&x); x.vt = VT_I2; x.iVal = v; return x; }
VARIANT I4(LONG v) { VARIANT x; VariantInit(&x); x.vt = VT_I4; x.lVal = v; return x; }
VARIANT R8(double v) { VARIANT x; VariantInit(&x); x.vt = VT_R8; x.dblVal = v; return x; }
// The one helper whose VARIANT owns memory: the caller must end it with VariantClear, while the
// numeric ones need no clearing.
VARIANT Str(const char* v) { VARIANT x; VariantInit(&x); x.vt = VT_BSTR; x.bstrVal = SysAllocString(v); return x; }

// A control-like object: the table has a gap at position 3 and the explicit
// -552 and -515 members, as a viewer's table does.
class Viewer final : public PfDispatchObject {
 public:
  LONG zoom = 100;
  std::string caption;
  int aboutShown = 0;
  SHORT lastShort = 0;
  // Collects the elements that AddData reads from the caller's array, across calls.
  std::vector<LONG> added;

  static Viewer* Make() {
    auto* v = new Viewer;
    v->AddRef();
    return v;
  }

 protected:
  const PfDispTable& DispTable() const override {
    // Entries without an explicit id take the next position, counted from 1. Gap() uses up 3, so
    // Scale becomes 4. AboutBox and Window bring their own ids and use no position, which leaves
    // 10 unassigned. Inserting an entry in the middle would shift the ids after it.
    static const PfDispTable table =
        PfDispTable()
            .Property("Zoom", VT_I4, Get(&Viewer::GetZoom), Put(&Viewer::PutZoom))                  // 1
            .Property("Caption", VT_BSTR, Get(&Viewer::GetCaption), Put(&Viewer::PutCaption))       // 2
            .Gap()                                                                                   // 3
            .Method("Scale", VT_R8, {VT_R8, VT_I2}, Get(&Viewer::Scale))                              // 4
            .Method("Fail", VT_I4, {}, Get(&Viewer::Throw))                                          // 5
            .Method("AddData", VT_EMPTY, {VT_I4, VT_BYREF | VT_I4}, Get(&Viewer::AddData))           // 6
            .Method("GetHistogram", VT_BOOL, {VT_I4, VT_BYREF | VT_I4}, Get(&Viewer::Histogram))     // 7
            .Method("TakeShort", VT_EMPTY, {VT_I2}, Get(&Viewer::TakeShort))                         // 8
            .Property("Version", VT_BSTR, Get(&Viewer::GetVersion), nullptr)                         // 9
            .Method("AboutBox", VT_EMPTY, {}, Get(&Viewer::About), DISPID_ABOUTBOX)
            .Property("Window", VT_I4, Get(&Viewer::GetWindow), nullptr, DISPID_HWND);
    return table;
  }

 private:
  // Adapts a member function to the table's plain callback form. The lambda captures just the
  // member pointer, and the object comes in with each call as `self`, so one static table serves
  // every Viewer.
  static PfDispFn Get(HRESULT (Viewer::*m)(PfDispCall&)) {
    return [m](void* self, PfDispCall& c) { return (static_cast<Viewer*>(static_cast<PfDispatchObject*>(self))->*m)(c); };
  }
  // The same adapter as Get; the second name merely marks the setter's place in a table row.
  static PfDispFn Put(HRESULT (Viewer::*m)(PfDispCall&)) { return Get(m); }
  HRESULT GetZoom(PfDispCall& c) { c.ReturnI4(zoom); return S_OK; }
  // The new value arrives as argument 0, already converted to the declared I4, so a put with the
  // text "250" stores the number 250.
  HRESULT PutZoom(PfDispCall& c) { zoom = c.I4(0); return S_OK; }
  HRESULT GetCaption(PfDispCall& c) { c.ReturnStr(caption.c_str()); return S_OK; }
  HRESULT PutCaption(PfDispCall& c) { caption = c.Str(0); return S_OK; }
  // Arguments are numbered in declaration order: 0 is the R8 and 1 the I2. The short is promoted
  // to double, so 1.5 and 4 give 6.0.
  HRESULT Scale(PfDispCall& c) { c.ReturnR8(c.R8(0) * c.I2(1)); return S_OK; }
  // Lets an exception leave the member on purpose: the dispatch layer has to turn it into
  // DISP_E_EXCEPTION and not let it reach the caller.
  HRESULT Throw(PfDispCall&) { throw std::runtime_error("member failed"); }
  HRESULT AddData(PfDispCall& c) {
    // The reference is taken as the address of the first element of an array, with argument 0 as
    // its length. The caller must supply at least that many elements.
    for (LONG i = 0; i < c.I4(0); ++i) added.push_back(c.I4Ref(1)[i]);
    return S_OK;
  }
  HRESULT Histogram(PfDispCall& c) {
    // Fills the caller's own array in place with squares, so a count of 5 gives 0, 1, 4, 9, 16.
    for (LONG i = 0; i < c.I4(0); ++i) c.I4Ref(1)[i] = i * i;
    c.ReturnI4(1);  // converted to the declared BOOL
    return S_OK;
  }
  HRESULT TakeShort(PfDispCall& c) { lastShort = c.I2(0); return S_OK; }
  HRESULT GetVersion(PfDispCall& c) { c.ReturnStr("1.0"); return S_OK; }
  HRESULT About(PfDispCall&) { ++aboutShown; return S_OK; }
  HRESULT GetWindow(PfDispCall& c) { c.ReturnI4(77); return S_OK; }
};

class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override { viewer = Viewer::Make(); }
  void TearDown() override {
    viewer->Release();
    // Some tests make their thread the apartment's thread. Resetting after each one lets the next
    // start without an apartment.
    PfComResetApartment();
  }
  DISPID Id(const char* name) {
    // A start value that no member of the table uses, so a look-up that writes nothing shows up as
    // a wrong id.
    DISPID id = 12345;
    EXPECT_EQ(PfDispIdOfName(viewer, name, &id), S_OK) << name;
    return id;
  }
  Viewer* viewer = nullptr;
};

TEST_F(Dispatch, DispidsArePositionsWithGapsAndExplicitIds) {
  const struct {
    const char* name;
    DISPID id;
  } cases[] = {{"Zoom", 1},         {"caption", 2},     {"SCALE", 4},  {"Fail", 5},        {"AddData", 6},
               {"GetHistogram", 7}, {"TakeShort", 8},   {"Version", 9}, {"aboutbox", -552}, {"Window", -515}};
  // The mixed spellings, such as "caption" and "SCALE", also show that names are found without
  // regard to case.
  for (const auto& c : cases) EXPECT_EQ(Id(c.name), c.id) << c.name;
  DISPID id = 0;
  EXPECT_EQ(PfDispIdOfName(viewer, "Missing", &id), DISP_E_UNKNOWNNAME);
  // The id was 0 before the failed look-up, so this value was written by the call itself.
  EXPECT_EQ(id, DISPID_UNKNOWN);
  EXPECT_EQ(PfDispInvoke(viewer, 3, DISPATCH_METHOD, nullptr, 0, nullptr), DISP_E_MEMBERNOTFOUND)
      << "the gap's number is not a member";
  EXPECT_EQ(PfDispInvoke(viewer, 10, DISPATCH_METHOD, nullptr, 0, nullptr), DISP_E_MEMBERNOTFOUND)
      << "explicit ids take no position";
}

TEST_F(Dispatch, GetAndPutShareTheDispidAndCoerce) {
  VARIANT value = Str("250");
  ASSERT_EQ(PfDispInvoke(viewer, 1, DISPATCH_PROPERTYPUT, &value, 1, nullptr), S_OK);
  // The caller still owns the argument after the call; the conversion to I4 did not use up its
  // string.
  VariantClear(&value);
  EXPECT_EQ(viewer->zoom, 250);
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(PfDispInvoke(viewer, 1, DISPATCH_PROPERTYGET, nullptr, 0, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 250);
  // Conversion in the other direction: the number 12 is stored as the text "12", because Caption
  // is declared BSTR.
  VARIANT caption = I4(12);
  ASSERT_EQ(PfDispInvoke(viewer, 2, DISPATCH_PROPERTYPUT, &caption, 1, nullptr), S_OK);
  EXPECT_EQ(viewer->caption, "12");
  // The result variable can be reused without clearing, as it still holds an I4, which owns
  // nothing. After this call it holds a string and must be cleared.
  ASSERT_EQ(PfDispInvoke(viewer, 2, DISPATCH_PROPERTYGET, nullptr, 0, &result), S_OK);
  EXPECT_EQ(result.vt, VT_BSTR);
  EXPECT_STREQ(result.bstrVal, "12");
  VariantClear(&result);
  VARIANT version = Str("2.0");
  EXPECT_EQ(PfDispInvoke(viewer, 9, DISPATCH_PROPERTYPUT, &version, 1, nullptr), DISP_E_MEMBERNOTFOUND)
      << "a read-only property refuses a put";
  VariantClear(&version);
}

TEST_F(Dispatch, MethodArgumentsInDeclarationOrder) {
  // PfDispInvoke takes the arguments first to last, not in the reversed order of a raw Invoke.
  VARIANT args[] = {Str("1.5"), I4(4)};  // coerced to R8 and I2
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(PfDispInvoke(viewer, 4, DISPATCH_METHOD, args, 2, &result), S_OK);
  EXPECT_EQ(result.vt, VT_R8);
  EXPECT_EQ(result.dblVal, 6.0);
  VariantClear(&args[0]);
}

TEST_F(Dispatch, ErrorCodes) {
  VARIANT one = I4(1);
  // Serves two rows: all three values are one too many for Scale, and the first two give AddData a
  // plain I2 where it declares a reference.
  VARIANT two[] = {I4(1), I2(2), I2(3)};
  VARIANT word[] = {Str("many"), I2(2)};
  // The first value suits the R8 parameter, so the error must come from the second: 70000 is above
  // 32767, the largest I2.
  VARIANT big[] = {R8(1), I4(70000)};
  struct {
    const char* what;
    DISPID id;
    WORD flags;
    VARIANT* args;
    UINT count;
    HRESULT hr;
  } cases[] = {
      {"unknown DISPID", 99, DISPATCH_METHOD, nullptr, 0, DISP_E_MEMBERNOTFOUND},
      {"too many arguments", 4, DISPATCH_METHOD, two, 3, DISP_E_BADPARAMCOUNT},
      {"too few arguments", 4, DISPATCH_METHOD, &one, 1, DISP_E_PARAMNOTOPTIONAL},
      {"text that is no number", 4, DISPATCH_METHOD, word, 2, DISP_E_TYPEMISMATCH},
      {"I2 argument out of range", 4, DISPATCH_METHOD, big, 2, DISP_E_OVERFLOW},
      {"put without its value", 1, DISPATCH_PROPERTYPUT, nullptr, 0, DISP_E_BADPARAMCOUNT},
      {"by-value where a reference is declared", 6, DISPATCH_METHOD, two, 2, DISP_E_TYPEMISMATCH},
      {"a method called as a put", 4, DISPATCH_PROPERTYPUT, &one, 1, DISP_E_MEMBERNOTFOUND},
  };
  for (const auto& c : cases) {
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(PfDispInvoke(viewer, c.id, c.flags, c.args, c.count, &result), c.hr) << c.what;
    // A failed call must leave the result empty, whichever check stopped it.
    EXPECT_EQ(result.vt, VT_EMPTY) << c.what;
  }
  VariantClear(&word[0]);
}

TEST_F(Dispatch, ArgErrTellsTheFailingArgumentInRgvargOrder) {
  // With n arguments, argument i sits at index n - 1 - i. Here "x" is argument 0 of 2, so it sits
  // at index 1, and that is the index argErr has to name. The I2 at index 0 is a valid second
  // argument.
  VARIANT reversed[] = {I2(1), Str("x")};  // rgvarg: the first argument (R8) is last
  DISPPARAMS params{reversed, nullptr, 2, 0};
  // Starts outside the valid indexes 0 and 1, so an unwritten value cannot pass the check.
  UINT argErr = 99;
  EXPECT_EQ(viewer->Invoke(4, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, &argErr),
            DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argErr, 1u);
  VariantClear(&reversed[1]);
}

TEST_F(Dispatch, ThrowingMemberGivesDispException) {
  EXCEPINFO excep{};
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(PfDispInvoke(viewer, 5, DISPATCH_METHOD, nullptr, 0, &result, &excep), DISP_E_EXCEPTION);
  EXPECT_EQ(result.vt, VT_EMPTY);
  // A fatal check, since the string comparison below needs a real pointer.
  ASSERT_NE(excep.bstrDescription, nullptr);
  EXPECT_STREQ(excep.bstrDescription, "member failed");
  // The description belongs to the caller once the call returns, so it has to be given back here.
  PfClearExcepInfo(&excep);
  EXPECT_EQ(PfDispInvoke(viewer, 1, DISPATCH_PROPERTYGET, nullptr, 0, &result), S_OK) << "the object still answers";
}

TEST_F(Dispatch, ArrayByReferenceReadAndFilled) {
  LONG data[4] = {5, 6, 7, 8};
  // The element count goes first and the reference second, as the table declares them for AddData
  // and GetHistogram.
  VARIANT args[2] = {I4(4), {}};
  VariantInit(&args[1]);
  args[1].vt = VT_BYREF | VT_I4;
  args[1].plVal = data;
  ASSERT_EQ(PfDispInvoke(viewer, 6, DISPATCH_METHOD, args, 2, nullptr), S_OK);
  EXPECT_EQ(viewer->added, (std::vector<LONG>{5, 6, 7, 8}));
  LONG histogram[5] = {};
  // The same by-reference slot is pointed at an output buffer, so the count in args[0] must change
  // with it, from 4 to 5.
  args[1].plVal = histogram;
  args[0] = I4(5);
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(PfDispInvoke(viewer, 7, DISPATCH_METHOD, args, 2, &result), S_OK);
  EXPECT_EQ(result.vt, VT_BOOL);
  // The member returned the I4 value 1, but the table declares BOOL. The conversion gives
  // VARIANT_TRUE, which is -1, and not a plain 1.
  EXPECT_EQ(result.boolVal, VARIANT_TRUE);
  EXPECT_EQ(std::vector<LONG>(histogram, histogram + 5), (std::vector<LONG>{0, 1, 4, 9, 16}));
}

TEST_F(Dispatch, ShortMinusOneArrivesAsMinusOne) {
  VARIANT arg = I2(-1);
  ASSERT_EQ(PfDispInvoke(viewer, 8, DISPATCH_METHOD, &arg, 1, nullptr), S_OK);
  EXPECT_EQ(viewer->lastShort, -1);
  arg = I4(-1);
  // Reset between the two calls, or the second check would pass on the value left by the first.
  viewer->lastShort = 0;
  // The wider I4 is narrowed to the declared I2. As -1 fits, the sign is kept and there is no
  // overflow error.
  ASSERT_EQ(PfDispInvoke(viewer, 8, DISPATCH_METHOD, &arg, 1, nullptr), S_OK);
  EXPECT_EQ(viewer->lastShort, -1);
}

TEST_F(Dispatch, ExplicitIdsAreCalled) {
  ASSERT_EQ(PfDispInvoke(viewer, DISPID_ABOUTBOX, DISPATCH_METHOD, nullptr, 0, nullptr), S_OK);
  EXPECT_EQ(viewer->aboutShown, 1);
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(PfDispInvoke(viewer, DISPID_HWND, DISPATCH_PROPERTYGET, nullptr, 0, &result), S_OK);
  EXPECT_EQ(result.lVal, 77);
}

TEST_F(Dispatch, QueryInterfaceAnswersOnlyItsInterfaces) {
  void* p = nullptr;
  EXPECT_EQ(viewer->QueryInterface(IID_IDispatch, &p), S_OK);
  // A successful query added a reference, which is dropped here so that TearDown's Release is the
  // last one.
  static_cast<IUnknown*>(p)->Release();
  EXPECT_EQ(viewer->QueryInterface(IID_IClassFactory, &p), E_NOINTERFACE);
  // The pointer still held the address from the earlier query, so null here shows that a refused
  // query clears it.
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(viewer->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
}

TEST_F(Dispatch, CallsFromAnotherThreadAreRefused) {
  // The test's thread must claim the apartment before the other thread starts, or the other
  // thread's own AfxOleInit could succeed.
  ASSERT_TRUE(AfxOleInit());
  HRESULT invoke = S_OK, names = S_OK;
  // The start values are the opposite of the expected results, so each has to be changed by the
  // thread's calls.
  BOOL init = TRUE;
  std::thread other([&] {
    invoke = PfDispInvoke(viewer, 1, DISPATCH_PROPERTYGET, nullptr, 0, nullptr);
    DISPID id = 0;
    names = PfDispIdOfName(viewer, "Zoom", &id);
    init = AfxOleInit();
  });
  // Joining before the checks makes the thread's writes to these locals visible and keeps the
  // captured references valid.
  other.join();
  EXPECT_EQ(invoke, RPC_E_WRONG_THREAD);
  EXPECT_EQ(names, RPC_E_WRONG_THREAD);
  EXPECT_FALSE(init) << "a second thread cannot become the apartment";
  EXPECT_TRUE(AfxOleInit()) << "the apartment's thread may call again";
  EXPECT_EQ(PfDispInvoke(viewer, 1, DISPATCH_PROPERTYGET, nullptr, 0, nullptr), S_OK);
}

}  // namespace
