// The calibration control as a host sees it: registration, creation by
// ProgID, the answers of its dispatch interface, the control flags, and
// events that are never fired.
#include <dlfcn.h>

#include "control_test_support.h"
#include "pf/registry.h"
#include "tuner_ctrl.h"
#include "tuner_ids.h"
#include "wizard_script.h"

using wizard_test::CountingSink;

using namespace control_test;

namespace {

// Gives the base fixture the path of the module under test, the same path the tests use for
// unregistering and loading it.
class TunerControl : public RegisteredModuleTest {
 protected:
  TunerControl() : RegisteredModuleTest(TUNER_MODULE) {}
};

// Calls `id` and frees the arguments' texts after it.
LONG CallI4(IDispatch* control, DISPID id, std::initializer_list<Arg> args) {
  // Starting at -1 keeps a call that never writes its result from passing for an answer of 0.
  LONG result = -1;
  EXPECT_EQ(Call(control, id, DISPATCH_METHOD, args, &result), S_OK) << id;
  // Under COM rules the caller keeps ownership of input arguments, so the strings are freed here,
  // once the call has returned.
  for (const Arg& arg : args) {
    if (arg.v.vt == VT_BSTR) SysFreeString(arg.v.bstrVal);
  }
  return result;
}

// The string is allocated here and not freed by Arg's user automatically; CallI4 releases it, so a
// text made here should be passed to CallI4 just once.
Arg Text(const char* text) {
  Arg arg;
  VariantInit(&arg.v);
  arg.v.vt = VT_BSTR;
  arg.v.bstrVal = SysAllocString(text);
  return arg;
}

}  // namespace

TEST_F(TunerControl, RegistersTheControlItsPageAndTheTypeLibrary) {
  const std::string path = TUNER_MODULE;
  ExpectControlClassKeys({CLSID_Tuner, kProgIdTunerCtrl, "TUNER.TunerCtrl", "131473", true, ", 10"}, path,
                         LIBID_TUNERLib);
  EXPECT_EQ(ClassesValue(ClsidKey(CLSID_Tuner)), "Tuner ｺﾝﾄﾛｰﾙ");
  EXPECT_EQ(ClassesValue(ClsidKey(CLSID_TunerPropPage)), "Tuner ﾌﾟﾛﾊﾟﾃｨ ﾍﾟｰｼﾞ");
  EXPECT_EQ(ClassesValue(ClsidKey(CLSID_TunerPropPage) + "\\InprocServer32"), path);
  EXPECT_TRUE(ClassesKeyExists("TypeLib\\" + PfGuidToString(LIBID_TUNERLib) + "\\1.0"));

  // Removing the registration has to take away both classes, both ProgIDs and the type library
  // checked above.
  ExpectUnregistered(path, {CLSID_Tuner, CLSID_TunerPropPage}, {kProgIdTunerCtrl, "TUNER.TunerCtrl"},
                     LIBID_TUNERLib);
}

TEST_F(TunerControl, AnUnwritableTypeLibraryRegistersNoClass) {
  // Unregistering first makes the later check meaningful: a class key found after the failed call
  // could otherwise be left from the fixture's registration.
  ASSERT_EQ(RunRegcontrol(std::string("-u ") + TUNER_MODULE).status, 0);
  void* library = dlopen(TUNER_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  // The entry point is called directly in this process, where the write failure is set up, rather
  // than through RunRegcontrol.
  auto registerServer = reinterpret_cast<HRESULT (*)()>(dlsym(library, "DllRegisterServer"));
  ASSERT_NE(registerServer, nullptr);
  PfRegistryFailNextWrites(1, ERROR_ACCESS_DENIED);
  // 0x80040200 is SELFREG_E_TYPELIB, the standard answer for a type library that could not be
  // registered. One failing write is enough to reach it, and no class key may be there afterwards.
  EXPECT_EQ(registerServer(), static_cast<HRESULT>(0x80040200));
  // Turns the failure off, so the second call shows that a failed attempt does not stand in the
  // way of a later one.
  PfRegistryFailNextWrites(0, ERROR_SUCCESS);
  EXPECT_FALSE(ClassesKeyExists(ClsidKey(CLSID_Tuner)));
  EXPECT_EQ(registerServer(), S_OK);
  EXPECT_TRUE(ClassesKeyExists(ClsidKey(CLSID_Tuner)));
  // Comes last because registerServer points into the library and must not be called once it is
  // closed.
  dlclose(library);
}

TEST_F(TunerControl, AnswersTheHostProtocolInFormOnly) {
  PfComPtr<IDispatch> control;
  CreateControl(kProgIdTunerCtrl, &control);
  ASSERT_TRUE(control);
  CountingSink* sink = new CountingSink;
  // The test's own reference, given back by the Release at the end. It keeps the sink alive past
  // Unadvise, whatever references the connection point holds.
  sink->AddRef();
  PfComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
  PfComPtr<IConnectionPoint> point;
  ASSERT_EQ(container->FindConnectionPoint(DIID__DTunerEvents, &point), S_OK);
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(sink, &cookie), S_OK);

  using namespace tuner_dispid;
  struct Case {
    DISPID id;
    LONG opt;
    LONG result;
  };
  const Case cases[] = {{kSetup, 0, 1},       {kSetup, 1, 1},       {kSetup, 2, 0},         {kSetup, -1, 0},
                        {kBxlCreate, 0, 0},   {kBxlFree, 0, 0},     {kBxlActivate, 0, 0},   {kBxlDeActivate, 0, 0},
                        {kBxlPrint, 0, 1},    {kBxlSetUnit, 3, 1}};
  // Both sides are reduced to zero or not zero, because a true Boolean may arrive as -1, the value
  // of VARIANT_TRUE, and not as 1. Setup is the one member here whose answer depends on its
  // argument: 0 and 1 are accepted, 2 and -1 are not.
  for (const Case c : cases) EXPECT_EQ(CallI4(control.Get(), c.id, {Arg::I4(c.opt)}) != 0, c.result != 0) << c.id;
  EXPECT_EQ(CallI4(control.Get(), kBxlCreate, {Arg::I4(0)}), 0);
  EXPECT_NE(CallI4(control.Get(), kBxlSetLanguageFilename, {Text("QIV.LNG")}), 0);
  EXPECT_NE(CallI4(control.Get(), kBxlSetMainRegKey, {Text("Software\\Bxl\\Qiv")}), 0);
  EXPECT_NE(CallI4(control.Get(), kBxlDumpLanguage, {}), 0);
  EXPECT_NE(CallI4(control.Get(), kBxlShowToolTips, {Arg::Bool(true)}), 0);
  // The sink is still connected here, so the count covers the calls made above.
  EXPECT_EQ(sink->events, 0);
  point->Unadvise(cookie);
  sink->Release();
}

// Every member answers by name the DISPID the ids header gives it, and no
// other number is a member.
TEST_F(TunerControl, EveryMemberNameGivesTheIdsHeadersDispid) {
  PfComPtr<IDispatch> control;
  CreateControl(kProgIdTunerCtrl, &control);
  ASSERT_TRUE(control);
  using namespace tuner_dispid;
  struct Named {
    const char* name;
    DISPID id;
  };
  const Named members[] = {
      {"BxlCreate", kBxlCreate},
      {"BxlFree", kBxlFree},
      {"BxlActivate", kBxlActivate},
      {"BxlDeActivate", kBxlDeActivate},
      {"BxlDumpLanguage", kBxlDumpLanguage},
      {"BxlPrint", kBxlPrint},
      {"BxlSetLanguageFilename", kBxlSetLanguageFilename},
      {"BxlSetMainRegKey", kBxlSetMainRegKey},
      {"BxlSetUnit", kBxlSetUnit},
      {"BxlShowToolTips", kBxlShowToolTips},
      {"Setup", kSetup},
      {"DoCalibration", kDoCalibration},
      {"AboutBox", kAboutBox},
  };
  for (const Named& m : members) {
    DISPID id = 0;
    // ASSERT ends the test at an unknown name, so the comparison below never runs on the
    // placeholder 0.
    ASSERT_EQ(PfDispIdOfName(control.Get(), m.name, &id), S_OK) << m.name;
    EXPECT_EQ(id, m.id) << m.name;
  }
  // The number after DoCalibration's is tried as one that must not be a member.
  EXPECT_EQ(Call(control.Get(), kDoCalibration + 1, DISPATCH_METHOD, {}), DISP_E_MEMBERNOTFOUND)
      << "twelve members and AboutBox";
}

TEST(TunerControlFlags, AddNoFlickerActivateAndOptimisedDrawingToTheFrameworks) {
  COleControl* control = new CTunerCtrl;
  // 0x28 is noFlickerActivate (0x08) with canOptimizeDraw (0x20). The framework's own clipPaintDC
  // has to survive, which shows that the override adds to the base flags and does not replace
  // them.
  EXPECT_EQ(control->GetControlFlags(), static_cast<DWORD>(COleControl::clipPaintDC | 0x28));
  // The control is reference counted, so it is let go through its controlling unknown and not with
  // delete.
  control->GetControllingUnknown()->Release();
}
