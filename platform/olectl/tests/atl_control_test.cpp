// ATL-style controls: the keys of the class list, creation through the
// module's entry points after the framework's factories, events to every
// advised sink, S_FALSE as success, their own window classes, the factory
// made once under the module's lock, and the module's lock count keeping it
// loaded.
#include <chrono>
#include <latch>
#include <thread>

#include "bounded_wait.h"
#include "olectl_test_support.h"
#include "pf/atlctl.h"
#include "pf/idtable.h"
#include "pf/registry.h"

namespace {

// Shared helpers of the tests below: creation by ProgID, and calls by DISPID on the control that
// the base fixture holds.
class AtlControl : public RegisteredControlTest {
 protected:
  // Creates a control by its version-independent ProgID and, with a parent,
  // makes its window there.
  void Create(const char* progId, HWND parent = nullptr, UINT id = 120) { CreateByProgId(progId, parent, id); }
  // Calls a member with one I4 argument (or none); its HRESULT and I4 result.
  HRESULT Call(DISPID id, WORD flags, const LONG* argument, LONG* result) {
    // A null argument means a call without parameters, as for a property get. Tests pass a pointer
    // so that zero remains a usable value.
    if (argument) return control_test::Call(control.Get(), id, flags, {control_test::Arg::I4(*argument)}, result);
    return control_test::Call(control.Get(), id, flags, {}, result);
  }
};

}  // namespace

TEST_F(AtlControl, RegistrationWritesTheListsKeysAndUnregistrationRemovesThemWhole) {
  const std::string path = PF_OLECTL_TEST_MODULE;
  // One row per control class. The two rows differ in the flag and the last text on purpose, so
  // that mixed-up entries of the class list would show.
  const control_test::ControlClassKeys controls[] = {
      {CLSID_PfTestAtlControl, "PfTest.AtlControl.1", "PfTest.AtlControl", "131473", true, ", 114"},
      {CLSID_PfTestAtlGraph, "PfTest.AtlGraph.1", "PfTest.AtlGraph", "655761", false, ", 116"},
  };
  for (const control_test::ControlClassKeys& c : controls) {
    SCOPED_TRACE(c.progId);
    control_test::ExpectControlClassKeys(c, path, LIBID_PfTestControls);
    EXPECT_EQ(ClassesValue(std::string(c.independent) + "\\CurVer"), c.progId);
    EXPECT_EQ(ClassesValue(std::string(c.independent) + "\\CLSID"), PfGuidToString(c.clsid));
  }
  const std::string page = ClsidKey(CLSID_PfTestAtlPage);
  EXPECT_EQ(ClassesValue(page + "\\InprocServer32"), path);
  // The page is registered as a class like the controls, but it must not be offered as a control
  // or as an insertable object.
  EXPECT_NE(ClassesDump(page + "\\Programmable"), "<missing>");
  EXPECT_EQ(ClassesDump(page + "\\Control"), "<missing>");
  EXPECT_EQ(ClassesDump(page + "\\Insertable"), "<missing>");
  EXPECT_EQ(ClassesValue("PfTest.AtlPage\\CurVer"), "PfTest.AtlPage.1");
  // The framework's control of the same module is there too.
  EXPECT_EQ(ClassesValue(ClsidKey(CLSID_PfTestControl) + "\\ProgID"), "PfTest.Control.1");

  // Something of our own under a class key goes with it.
  HKEY extra = nullptr;
  // The key is nested two levels deep, so a removal that deletes only known or childless keys
  // would leave it behind and fail the test.
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, (ClsidKey(CLSID_PfTestAtlControl) + "\\Extra\\Deeper").c_str(), 0,
                            nullptr, 0, KEY_WRITE, nullptr, &extra, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(extra);

  // One run must remove the classes of both lists, the ATL-style ones and the framework's control,
  // as the checks below go through both.
  const CommandResult removed = RunRegcontrol("-u " + path);
  EXPECT_EQ(removed.status, 0) << removed.output;
  for (const char* gone : {"PfTest.AtlControl.1", "PfTest.AtlControl", "PfTest.AtlGraph.1", "PfTest.AtlGraph",
                           "PfTest.AtlPage.1", "PfTest.AtlPage", "PfTest.Control"})
    EXPECT_EQ(ClassesDump(gone), "<missing>") << gone;
  for (const CLSID& clsid : {CLSID_PfTestAtlControl, CLSID_PfTestAtlGraph, CLSID_PfTestAtlPage, CLSID_PfTestControl})
    EXPECT_EQ(ClassesDump(ClsidKey(clsid)), "<missing>") << PfGuidToString(clsid);
}

TEST_F(AtlControl, AnEventReachesEverySinkThenOnlyThoseStillAdvised) {
  Create("PfTest.AtlControl");
  PfComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
  PfComPtr<IConnectionPoint> point;
  ASSERT_EQ(container->FindConnectionPoint(DIID_PfTestAtlEvents, &point), S_OK);
  PfComPtr<RecordingSink> first(new RecordingSink);
  PfComPtr<RecordingSink> second(new RecordingSink);
  DWORD firstCookie = 0, secondCookie = 0;
  ASSERT_EQ(point->Advise(first.Get(), &firstCookie), S_OK);
  // Both sinks are advised on the same point with separate cookies, so that either can be
  // withdrawn alone.
  ASSERT_EQ(point->Advise(second.Get(), &secondCookie), S_OK);

  const LONG two = 2, one = 1;
  LONG sinks = -1;
  // The argument says how many ticks to fire: 2 makes each sink record 1 and 2. The result is the
  // number of sinks reached.
  EXPECT_EQ(Call(kAtlDispFire, DISPATCH_METHOD, &two, &sinks), S_OK);
  EXPECT_EQ(sinks, 2);
  EXPECT_EQ(first->ticks, (std::vector<LONG>{1, 2}));
  EXPECT_EQ(second->ticks, (std::vector<LONG>{1, 2}));

  ASSERT_EQ(point->Unadvise(firstCookie), S_OK);
  EXPECT_EQ(Call(kAtlDispFire, DISPATCH_METHOD, &one, &sinks), S_OK);
  EXPECT_EQ(sinks, 1);
  // The first sink keeps its old record after Unadvise, while the second gains one more tick,
  // numbered from 1 again.
  EXPECT_EQ(first->ticks, (std::vector<LONG>{1, 2}));
  EXPECT_EQ(second->ticks, (std::vector<LONG>{1, 2, 1}));

  // No sink left: the member answers S_FALSE, a success that still carries
  // its result.
  ASSERT_EQ(point->Unadvise(secondCookie), S_OK);
  // Reset to -1 so that the 0 expected below must come from the call itself and not from the
  // earlier result.
  sinks = -1;
  const HRESULT hr = Call(kAtlDispFire, DISPATCH_METHOD, &one, &sinks);
  EXPECT_EQ(hr, S_FALSE);
  EXPECT_TRUE(SUCCEEDED(hr));
  EXPECT_EQ(sinks, 0);
  EXPECT_EQ(second->ticks.size(), 3u);
}

TEST_F(AtlControl, APutItRefusesAnswersSFalseAndChangesNothing) {
  Create("PfTest.AtlControl");
  struct Case {
    LONG put;
    HRESULT hr;
    LONG after;
  };
  // The rows run in order on one control, and each expects what the previous ones left: 101 and 0
  // are refused and leave 3, then 100 is taken and -1 leaves 100. They cover both ends of the
  // accepted range, 1 and 100, and the values just outside.
  for (const Case& c : {Case{3, S_OK, 3}, Case{101, S_FALSE, 3}, Case{0, S_FALSE, 3}, Case{100, S_OK, 100},
                        Case{-1, S_FALSE, 100}, Case{1, S_OK, 1}}) {
    SCOPED_TRACE(c.put);
    EXPECT_EQ(Call(kAtlDispBars, DISPATCH_PROPERTYPUT, &c.put, nullptr), c.hr);
    LONG bars = -1;
    EXPECT_EQ(Call(kAtlDispBars, DISPATCH_PROPERTYGET, nullptr, &bars), S_OK);
    EXPECT_EQ(bars, c.after);
  }
}

TEST_F(AtlControl, EachControlHasItsOwnWindowClassAndTheWindowPropertyGivesAnId) {
  ControlHost host;
  struct Case {
    const char* progId;
    const char* windowClass;
  };
  for (const Case& c : {Case{"PfTest.AtlControl", kPfTestAtlControlClass}, Case{"PfTest.AtlGraph", kPfTestAtlGraphClass}}) {
    SCOPED_TRACE(c.progId);
    Create(c.progId, host.frame.m_hWnd, 121);
    // window is filled by the fixture's creation; it is cleared at the end of each pass so that a
    // stale handle cannot satisfy this check.
    ASSERT_NE(window, nullptr);
    char name[128] = {};
    ASSERT_GT(::GetClassNameA(window, name, sizeof name), 0);
    EXPECT_STREQ(name, c.windowClass);
    EXPECT_EQ(::GetParent(window), host.frame.m_hWnd);
    EXPECT_EQ(::GetDlgCtrlID(window), 121);
    LONG id = 0;
    ASSERT_EQ(Call(DISPID_HWND, DISPATCH_PROPERTYGET, nullptr, &id), S_OK);
    ASSERT_NE(id, 0);
    // The property returns a number and not a handle; looking it up in the id table must lead back
    // to the same window.
    EXPECT_EQ(PfIdGet(PF_ID_WINDOW, static_cast<DWORD>(id)), static_cast<void*>(window));
    PfComPtr<IPfOleControl> ole;
    ASSERT_EQ(control->QueryInterface(IID_IPfOleControl, reinterpret_cast<void**>(&ole)), S_OK);
    // Close destroys the window while the control object lives on, so the id must vanish with the
    // window and not with the last reference.
    ASSERT_EQ(ole->Close(), S_OK);
    EXPECT_EQ(PfIdGet(PF_ID_WINDOW, static_cast<DWORD>(id)), nullptr);  // gone with the window
    ole.Reset();
    control.Reset();
    window = nullptr;
  }
}

TEST_F(AtlControl, TheModuleStaysLoadedWhileAnAtlObjectOrLockLives) {
  Create("PfTest.AtlControl");
  // This asks COM to unload every module that reports it can go, so a module that did not count
  // its ATL-style objects would disappear here.
  CoFreeUnusedLibraries();
  EXPECT_TRUE(PfComIsModuleLoaded(PF_OLECTL_TEST_MODULE));  // a live ATL-style object

  PfComPtr<IClassFactory> factory;
  ASSERT_EQ(CoGetClassObject(CLSID_PfTestAtlControl, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             reinterpret_cast<void**>(&factory)),
            S_OK);
  // The list's factory is made once and kept by the module.
  PfComPtr<IClassFactory> again;
  ASSERT_EQ(CoGetClassObject(CLSID_PfTestAtlControl, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             reinterpret_cast<void**>(&again)),
            S_OK);
  EXPECT_EQ(factory.Get(), again.Get());
  // Dropped so that factory holds the only reference taken by this test when the helper checks the
  // effect of the server lock.
  again.Reset();

  ExpectServerLockKeepsTheModule(CLSID_PfTestAtlControl, factory, control);
}

TEST_F(AtlControl, AClassOfNeitherKindIsNotAvailable) {
  CLSID unknown = CLSID_PfTestAtlControl;
  // Flips the low 16 bits of Data1, which gives an id close to a real one but in neither list.
  unknown.Data1 ^= 0xFFFF;
  PfComPtr<IClassFactory> factory;
  // Without a registry key COM does not get as far as the module, hence the registration error
  // rather than the module's own.
  EXPECT_EQ(CoGetClassObject(unknown, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             reinterpret_cast<void**>(&factory)),
            REGDB_E_CLASSNOTREG);
  // Registered under the module but served by neither list.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, (ClsidKey(unknown) + "\\InprocServer32").c_str(), 0, nullptr, 0,
                            KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::string path = PF_OLECTL_TEST_MODULE;
  // The default value of InprocServer32 names the module. The size includes the terminating null,
  // as REG_SZ data requires.
  ASSERT_EQ(RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                           static_cast<DWORD>(path.size() + 1)),
            ERROR_SUCCESS);
  RegCloseKey(key);
  // Now COM finds the module and asks it, and the refusal comes from the module's class lists.
  EXPECT_EQ(CoGetClassObject(unknown, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             reinterpret_cast<void**>(&factory)),
            CLASS_E_CLASSNOTAVAILABLE);
}

TEST_F(AtlControl, ThePropertiesVerbShowsThePageOfTheClassList) {
  ControlHost host;
  Create("PfTest.AtlControl", host.frame.m_hWnd);
  // 3 is put first so that the text shown on the page can be told from a default, and later from
  // the 5 that is entered.
  const LONG three = 3;
  ASSERT_EQ(Call(kAtlDispBars, DISPATCH_PROPERTYPUT, &three, nullptr), S_OK);

  // On the sheet of the properties verb: notes what the page's edit shows,
  // enters 5, presses Apply, notes Bars, and cancels.
  std::string shown;
  LONG barsAfterApply = -1;
  const bool applied = control_test::DrivePropertySheet(
      control.Get(), host.frame.m_hWnd, "the ATL-style page to be applied and cancelled", [&](HWND sheet) {
        HWND edit = control_test::ChildById(sheet, kAtlPageBars);
        // Returning false asks the driver to try again, because the sheet may exist before its
        // page does.
        if (!edit) return false;  // not shown yet
        shown = TextOf(edit);
        ::SetWindowTextA(edit, "5");
        ::SendMessageA(sheet, WM_COMMAND, MAKEWPARAM(ID_APPLY_NOW, BN_CLICKED), 0);
        // Apply was sent, not posted, so it has finished by now and Bars can be read at once.
        // Cancel is posted, so the sheet closes after this callback has returned.
        Call(kAtlDispBars, DISPATCH_PROPERTYGET, nullptr, &barsAfterApply);
        ::PostMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return true;
      });
  ASSERT_TRUE(applied) << "the sheet never showed the ATL-style page";
  EXPECT_EQ(shown, "3");
  // The value read after Apply must be the new one although the sheet was then cancelled.
  EXPECT_EQ(barsAfterApply, 5);
}

// ---------------------------------------------------------------------------
// The class list in this process

namespace {
// The list needs a creator, but the tests below ask only for factories and do not create an
// instance.
CCmdTarget* MakeNothing() { return nullptr; }
constexpr CLSID kListed = {0x0A7C1B01, 0x1111, 0x4222, {0x83, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x01}};
const PfAtlClassEntry kList[] = {{kListed, &MakeNothing, nullptr}};

// Holds the first factory being made long enough for the second thread to
// reach the module: without the module's lock both would make one.
void SlowFactory() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }
}  // namespace

TEST(AtlModule, TwoThreadsAskingAtOnceGetOneFactory) {
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    // A new module in each round, so that each round has a first request to race for; several
    // rounds make a missed overlap less likely.
    CPfAtlModule module;
    module.Init(kList, 1);
    module.SetFactoryHook(&SlowFactory);
    // The latch releases both threads together, so that their requests overlap while the hook
    // delays the first one.
    std::latch start(2);
    IClassFactory* got[2] = {nullptr, nullptr};
    HRESULT hr[2] = {E_FAIL, E_FAIL};
    std::thread threads[2];
    for (int i = 0; i < 2; ++i)
      threads[i] = std::thread([&, i] {
        start.arrive_and_wait();
        hr[i] = module.GetClassObject(kListed, IID_IClassFactory, reinterpret_cast<void**>(&got[i]), nullptr);
      });
    // After the joins both results can be read without further locking.
    for (std::thread& t : threads) t.join();
    ASSERT_EQ(hr[0], S_OK);
    ASSERT_EQ(hr[1], S_OK);
    EXPECT_EQ(got[0], got[1]);
    // Equal pointers alone would not show a second factory that was made and thrown away; the
    // counter does.
    EXPECT_EQ(module.FactoriesMade(), 1);
    got[0]->Release();
    got[1]->Release();
  }
}

TEST(AtlModule, FactoriesAreKeptUntilTermAndLockServerCounts) {
  CPfAtlModule module;
  module.Init(kList, 1);
  IClassFactory* factory = nullptr;
  // The class is in the list, so the null out pointer is the only reason for this refusal.
  EXPECT_EQ(module.GetClassObject(kListed, IID_IClassFactory, nullptr, nullptr), E_POINTER);
  CLSID other = kListed;
  // Only Data2 differs from the listed id, so the lookup has to compare more than the first field.
  other.Data2 = 0;
  EXPECT_EQ(module.GetClassObject(other, IID_IClassFactory, reinterpret_cast<void**>(&factory), nullptr),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(factory, nullptr);

  ASSERT_EQ(module.GetClassObject(kListed, IID_IClassFactory, reinterpret_cast<void**>(&factory), nullptr), S_OK);
  EXPECT_EQ(module.GetLockCount(), 0);  // a factory alone holds no lock
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(module.GetLockCount(), 1);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(module.GetLockCount(), 0);
  // Gives back the test's reference; the module still keeps the factory until Term.
  factory->Release();

  module.Term();
  ASSERT_EQ(module.GetClassObject(kListed, IID_IClassFactory, reinterpret_cast<void**>(&factory), nullptr), S_OK);
  // The counter runs on across Term: one factory before it and one after make 2.
  EXPECT_EQ(module.FactoriesMade(), 2);  // made again after Term
  factory->Release();
}
