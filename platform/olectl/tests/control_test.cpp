// Control modules end to end: regcontrol's keys and failures, creation,
// activation, properties and persistence, events on the window's thread,
// the properties verb, and when the module may be unloaded.
#include <cstdlib>
#include <thread>

#include "bounded_wait.h"
#include "olectl_test_support.h"
#include "pf/registry.h"
#include "pf/thread.h"

namespace {

// Exercises a control module from outside: regcontrol is run as a command and its writes are read
// back from the class store, then the control is created by ProgID or CLSID and driven through
// IDispatch. Create sets up the `control` and `window` that the fixture tests go on to use.
// Windowed tests build a ControlHost first and pass its frame as the parent. Event and property
// sheet tests also depend on messages being handled on the test's own thread, and one test runs
// this executable again as a second process.
const std::string kClsidKey = ClsidKey(CLSID_PfTestControl);

class ControlModule : public RegisteredControlTest {
 protected:
  // Creates the control by its ProgID and makes its window in `parent`.
  void Create(HWND parent = nullptr, UINT id = 110) { CreateByProgId("PfTest.Control", parent, id); }
  // Reads a property and converts it to I4, so boolean and integer properties can be compared
  // alike. A VT_BOOL that is true comes back as -1, not 1, because VARIANT_TRUE is -1. Only `v` is
  // cleared, since an I4 in `out` owns nothing.
  LONG GetI4(DISPID id) {
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(PfDispInvoke(control.Get(), id, DISPATCH_PROPERTYGET, nullptr, 0, &v), S_OK);
    VARIANT out;
    VariantInit(&out);
    VariantChangeType(&out, &v, 0, VT_I4);
    VariantClear(&v);
    return out.lVal;
  }
};

}  // namespace

TEST_F(ControlModule, RegistrationWritesTheClassKeysAndASecondRunChangesNothing) {
  EXPECT_EQ(ClassesValue(kClsidKey + "\\InprocServer32"), PF_OLECTL_TEST_MODULE);
  EXPECT_EQ(ClassesValue(kClsidKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(ClassesValue(kClsidKey + "\\MiscStatus\\1"), "131473");
  EXPECT_EQ(ClassesValue(kClsidKey + "\\ProgID"), "PfTest.Control.1");
  EXPECT_EQ(ClassesValue("PfTest.Control\\CurVer"), "PfTest.Control.1");
  EXPECT_EQ(ClassesValue(kClsidKey + "\\Insertable"), "<missing>");
  EXPECT_NE(ClassesDump("TypeLib\\" + PfGuidToString(LIBID_PfTestControls)), "<missing>");
  EXPECT_NE(ClassesDump("CLSID\\" + PfGuidToString(CLSID_PfTestControlPage)), "<missing>");

  // The three dumps are joined into one string, so a key or value that the second run added,
  // dropped or altered in any of them breaks the comparison.
  const std::string before = ClassesDump("CLSID") + ClassesDump("PfTest.Control") + ClassesDump("TypeLib");
  const CommandResult again = RunRegcontrol(PF_OLECTL_TEST_MODULE);
  EXPECT_EQ(again.status, 0) << again.output;
  EXPECT_EQ(ClassesDump("CLSID") + ClassesDump("PfTest.Control") + ClassesDump("TypeLib"), before);

  const CommandResult removed = RunRegcontrol(std::string("-u ") + PF_OLECTL_TEST_MODULE);
  EXPECT_EQ(removed.status, 0) << removed.output;
  EXPECT_EQ(ClassesDump(kClsidKey), "<missing>");
  EXPECT_EQ(ClassesDump("PfTest.Control.1"), "<missing>");
  EXPECT_EQ(ClassesDump("PfTest.Control"), "<missing>");
}

// Does without the ControlModule fixture, because the keys must be absent after the failed run.
// The second argument of RunRegcontrol names the step that is made to fail: the type library step
// gives 0x80040200 (SELFREG_E_TYPELIB) and the class step gives 0x80040201 (SELFREG_E_CLASS).
TEST(ControlRegistration, AFailingStepGivesItsCodeAndRegistersNoClass) {
  struct Case {
    const char* fail;
    const char* code;
  };
  for (const Case& c : {Case{"typelib", "0x80040200"}, Case{"class", "0x80040201"}}) {
    SCOPED_TRACE(c.fail);
    const CommandResult r = RunRegcontrol(PF_OLECTL_TEST_MODULE, c.fail);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find(c.code), std::string::npos) << r.output;
    EXPECT_EQ(ClassesDump(kClsidKey), "<missing>");
    EXPECT_EQ(ClassesDump("PfTest.Control"), "<missing>");
  }
  // A module that cannot be loaded has no registration code of its own to report, so just the
  // nonzero exit status is checked.
  const CommandResult missing = RunRegcontrol("/nonexistent/module.so");
  EXPECT_NE(missing.status, 0);
}

// Passes 113 instead of Create's default of 110, so the id check shows that the caller's id
// reached the window.
TEST_F(ControlModule, ActivationMakesAChildWithTheControlIdAndDefaultsApply) {
  ControlHost host;
  Create(host.frame.m_hWnd, 113);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(::GetParent(window), host.frame.m_hWnd);
  EXPECT_EQ(::GetDlgCtrlID(window), 113);
  EXPECT_EQ(GetI4(kDispClientEdge), 0);
  EXPECT_EQ(GetI4(kDispCounter), 7);  // the persistent default
  EXPECT_EQ(::GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);

  VARIANT on;
  VariantInit(&on);
  on.vt = VT_BOOL;
  on.boolVal = VARIANT_TRUE;
  ASSERT_EQ(PfDispInvoke(control.Get(), kDispClientEdge, DISPATCH_PROPERTYPUT, &on, 1, nullptr), S_OK);
  EXPECT_NE(::GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);  // the notification ran

  PfComPtr<IPfOleControl> ole;
  ASSERT_EQ(control->QueryInterface(IID_IPfOleControl, reinterpret_cast<void**>(&ole)), S_OK);
  PfPropertyBag bag;
  ASSERT_EQ(ole->Save(&bag), S_OK);
  EXPECT_EQ(bag["ClientEdge"], "1");
  // MAKELONG(0, 1) puts 0 in the low word and 1 in the high word, so the saved text is "65536".
  EXPECT_EQ(bag["_Version"], std::to_string(MAKELONG(0, 1)));

  ASSERT_EQ(PfDispInvoke(control.Get(), DISPID_ABOUTBOX, DISPATCH_METHOD, nullptr, 0, nullptr), S_OK);
  EXPECT_EQ(GetI4(kDispAboutCount), 1);
}

TEST_F(ControlModule, EventsReachTheSinksOnTheWindowsThreadInOrder) {
  ControlHost host;
  Create(host.frame.m_hWnd);
  PfComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
  PfComPtr<IConnectionPoint> point;
  ASSERT_EQ(container->FindConnectionPoint(DIID_PfTestControlEvents, &point), S_OK);
  PfComPtr<RecordingSink> sink(new RecordingSink);
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(sink.Get(), &cookie), S_OK);

  // On the window's thread: every event runs before FireEvent returns, and
  // the by-reference answer comes back.
  VARIANT args[2];
  // The first argument is the number of events and the second chooses the thread: VARIANT_FALSE
  // fires on the calling thread, VARIANT_TRUE on a worker.
  VariantInit(&args[0]);
  VariantInit(&args[1]);
  args[0].vt = VT_I4;
  args[0].lVal = 3;
  args[1].vt = VT_BOOL;
  args[1].boolVal = VARIANT_FALSE;
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(PfDispInvoke(control.Get(), kDispFire, DISPATCH_METHOD, args, 2, &result), S_OK);
  // Read straight after the call with no message handling in between, so events that were merely
  // posted would be missing here.
  EXPECT_EQ(sink->ticks, (std::vector<LONG>{1, 2, 3}));
  EXPECT_EQ(result.boolVal, VARIANT_TRUE);

  // From a worker: posted, fired on the window's thread in order once its
  // messages are handled; nothing runs on the worker.
  sink->ticks.clear();
  // Both records start afresh for the second pass. Three ticks left over from the first would end
  // the wait after 47 new ones and spoil the comparison with 1 to 50.
  sink->threads.clear();
  args[0].lVal = 50;
  args[1].boolVal = VARIANT_TRUE;
  ASSERT_EQ(PfDispInvoke(control.Get(), kDispFire, DISPATCH_METHOD, args, 2, &result), S_OK);
  PumpUntil([&] { return sink->ticks.size() >= 50; }, "the worker's 50 events on the window's thread");
  std::vector<LONG> expected;
  for (LONG i = 1; i <= 50; ++i) expected.push_back(i);
  EXPECT_EQ(sink->ticks, expected);
  for (DWORD thread : sink->threads) EXPECT_EQ(thread, GetCurrentThreadId());
  EXPECT_EQ(point->Unadvise(cookie), S_OK);
}

TEST_F(ControlModule, TheModuleStaysLoadedWhileAControlOrALockLives) {
  Create();
  // CoFreeUnusedLibraries unloads a module only when the module itself says it can go, so this
  // asks the question while the control is still held.
  CoFreeUnusedLibraries();
  EXPECT_TRUE(PfComIsModuleLoaded(PF_OLECTL_TEST_MODULE));  // a live control

  PfComPtr<IClassFactory> factory;
  ASSERT_EQ(CoGetClassObject(CLSID_PfTestControl, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             reinterpret_cast<void**>(&factory)),
            S_OK);
  ExpectServerLockKeepsTheModule(CLSID_PfTestControl, factory, control);
}

TEST_F(ControlModule, TheControlIsCreatedInASecondProcess) {
  const CommandResult child = RunSelf("SecondProcess.CreatesTheRegisteredControl", "PF_OLECTL_CHILD=1");
  EXPECT_EQ(child.status, 0) << child.output;
  // The exit status is not enough: GoogleTest also exits with 0 when the test was skipped or the
  // filter matched nothing. The text proves that one test really ran and passed.
  EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
}

TEST(SecondProcess, CreatesTheRegisteredControl) {
  if (!std::getenv("PF_OLECTL_CHILD")) GTEST_SKIP() << "runs as the second process of another test";
  // The child process runs without the fixture, so it must start OLE itself before
  // CoCreateInstance.
  AfxOleInit();
  PfComPtr<IDispatch> control;
  ASSERT_EQ(CoCreateInstance(CLSID_PfTestControl, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                             reinterpret_cast<void**>(&control)),
            S_OK);
  DISPID id = 0;
  EXPECT_EQ(PfDispIdOfName(control.Get(), "counter", &id), S_OK);
  EXPECT_EQ(id, kDispCounter);
}

TEST_F(ControlModule, ThePropertiesVerbShowsThePageAndApplyWritesClientEdge) {
  ControlHost host;
  Create(host.frame.m_hWnd);
  PfComPtr<IPfOleControl> ole;
  ASSERT_EQ(control->QueryInterface(IID_IPfOleControl, reinterpret_cast<void**>(&ole)), S_OK);
  BSTR text = nullptr;
  ASSERT_EQ(ole->GetVerbText(OLEIVERB_PROPERTIES, &text), S_OK);
  EXPECT_STREQ(text, "&Properties...");
  SysFreeString(text);

  // On the sheet the verb shows: ticks the page's check box, presses Apply,
  // notes what the control's property then is, and cancels.
  std::string checkText;
  // Stays -1 if the property could not be read, which keeps that case apart from 0 for off and 1
  // for on.
  LONG edgeAfterApply = -1;
  // The callback answers false until the page's check box exists, and true once its work on the
  // sheet is done.
  const bool applied = control_test::DrivePropertySheet(
      control.Get(), host.frame.m_hWnd, "the property sheet to be applied and cancelled", [&](HWND sheet) {
        HWND check = control_test::ChildById(sheet, kPageClientEdge);
        if (!check) return false;  // not shown yet
        checkText = TextOf(check);
        ::SendMessageA(check, BM_SETCHECK, BST_CHECKED, 0);
        ::SendMessageA(sheet, WM_COMMAND, MAKEWPARAM(ID_APPLY_NOW, BN_CLICKED), 0);
        // Apply was sent, not posted, so it has been handled by now and the property can be read
        // before Cancel is even queued.
        VARIANT v;
        VariantInit(&v);
        if (SUCCEEDED(PfDispInvoke(control.Get(), kDispClientEdge, DISPATCH_PROPERTYGET, nullptr, 0, &v)))
          edgeAfterApply = v.boolVal ? 1 : 0;
        ::PostMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        // Cancel was posted, so the sheet closes after this callback has returned and not
        // underneath it.
        return true;
      });
  ASSERT_TRUE(applied) << "the sheet never showed the page";
  EXPECT_EQ(checkText, "Client edge");
  EXPECT_EQ(edgeAfterApply, 1);
  // GetI4 gives -1 for true, while edgeAfterApply was reduced to 1 by the callback.
  EXPECT_EQ(GetI4(kDispClientEdge), -1);  // kept after Cancel: Apply wrote it
  EXPECT_NE(::GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
}
