// The container: controls hosted by CreateControl (by CLSID, ProgID and
// version-independent ProgID, and the failures), calls through InvokeHelper
// with every argument and result type, failed calls that return zero, event
// sink maps keyed by control id, the application lock, the document server
// and controls that dialog templates name by class id.
#include <cstdint>
#include <thread>

#include "container_controls_ids.h"
#include "olectl_test_support.h"
#include "pf/afxdisp.h"
#include "pf/debug_output.h"
#include "pf/idtable.h"
#include "pf/registry.h"
#include "pf/thread.h"
#include "template_control_ids.h"

namespace {

// A top-level window hosting controls 110 and 113, hearing their events.
class HostWindow : public CWnd {
 public:
  HostWindow() { CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr); }
  // Tests may destroy the window themselves, hence the check. Destroying it here, before the
  // members go, takes the hosted controls down while their CWnd wrappers still exist.
  ~HostWindow() override {
    if (m_hWnd) DestroyWindow();
  }

  // The id is the key of the event sink map, so only controls hosted as 110 or 113 have handlers.
  BOOL Host(CWnd& control, UINT id, const char* name = kPfHostedProgID) {
    RECT rect{10, 10, 110, 40};
    return control.CreateControl(name, "", WS_CHILD | WS_VISIBLE, rect, this, id);
  }

  void OnProgress110(LONG step, BOOL* stop) {
    progress110.push_back(step);
    // Steps count from 1, so the default stopAt of 0 never matches and the control runs to its
    // end.
    if (step == stopAt) *stop = TRUE;
  }
  void OnProgress113(LONG step, BOOL*) { progress113.push_back(step); }
  void OnSigned110(LONG value) { signed110.push_back(value); }
  // Sets 77 and reads it back inside the event, keeping what it read for the test to compare once
  // the outer call has returned.
  void OnPoked110() {
    // Back into the control while its event runs.
    control110.SetProperty(kHostValue, VT_I4, 77);
    LONG value = 0;
    control110.GetProperty(kHostValue, VT_I4, &value);
    seenDuringPoke = value;
  }
  // Each tick adds one entry to both vectors. They have no lock, which relies on the handler
  // running on the window's thread, as the test checks.
  void OnTick110(LONG sequence) {
    ticks.push_back(sequence);
    tickThreads.push_back(GetCurrentThreadId());
  }

  CWnd control110;
  CWnd control113;
  std::vector<LONG> progress110;
  std::vector<LONG> progress113;
  std::vector<LONG> signed110;
  std::vector<LONG> ticks;
  std::vector<DWORD> tickThreads;
  LONG stopAt = 0;
  LONG seenDuringPoke = 0;

  DECLARE_EVENTSINK_MAP()
};

// Unheard has no entry at all and 113 has only Progress, which the test of dropped events needs.
// Signed is fired as an I2 but mapped as VTS_I4 on purpose, so that the sink has to widen the
// value.
BEGIN_EVENTSINK_MAP(HostWindow, CWnd)
  ON_EVENT(HostWindow, 110, kHostedProgress, OnProgress110, VTS_I4 VTS_PBOOL)
  ON_EVENT(HostWindow, 113, kHostedProgress, OnProgress113, VTS_I4 VTS_PBOOL)
  ON_EVENT(HostWindow, 110, kHostedSigned, OnSigned110, VTS_I4)
  ON_EVENT(HostWindow, 110, kHostedPoked, OnPoked110, VTS_NONE)
  ON_EVENT(HostWindow, 110, kHostedTick, OnTick110, VTS_I4)
END_EVENTSINK_MAP()

// A derived host whose own map takes over one event of its base's.
class DerivedHost : public HostWindow {
 public:
  void OnProgressDerived(LONG step, BOOL*) { derived.push_back(step); }
  std::vector<LONG> derived;
  DECLARE_EVENTSINK_MAP()
};

// Only Progress of control 113 is taken over. Everything else, such as Progress of 110, has to be
// found in the map of HostWindow, named here as the base.
BEGIN_EVENTSINK_MAP(DerivedHost, HostWindow)
  ON_EVENT(DerivedHost, 113, kHostedProgress, OnProgressDerived, VTS_I4 VTS_PBOOL)
END_EVENTSINK_MAP()

class Container : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxOleInit();
    AfxEnableControlContainer();
    // The module is registered anew before each test, since one test points its InprocServer32
    // entry at a file that does not exist. A failed assertion here keeps the test body from
    // running.
    const CommandResult r = RunRegcontrol(PF_OLECTL_HOSTED_MODULE);
    ASSERT_EQ(r.status, 0) << r.output;
  }
  // Gives COM the chance to unload the control module, so that the next test need not start with
  // it still loaded.
  void TearDown() override { CoFreeUnusedLibraries(); }
};

}  // namespace

TEST_F(Container, CreatesByClsidProgIdAndVersionIndependentProgIdAndReleasesWithTheWindow) {
  struct Case {
    const char* what;
    // Takes the wrapper and the parent, so that each way of naming the class goes through the same
    // checks.
    std::function<BOOL(CWnd&, CWnd*)> create;
  };
  const RECT rect{0, 0, 50, 20};
  const std::vector<Case> cases = {
      {"CLSID", [&](CWnd& w, CWnd* p) { return w.CreateControl(CLSID_PfHostedControl, "", WS_CHILD, rect, p, 5); }},
      {"braced CLSID text",
       [&](CWnd& w, CWnd* p) {
         return w.CreateControl(PfGuidToString(CLSID_PfHostedControl).c_str(), "", WS_CHILD, rect, p, 5);
       }},
      {"ProgID", [&](CWnd& w, CWnd* p) { return w.CreateControl(kPfHostedProgID, "", WS_CHILD, rect, p, 5); }},
      {"version-independent ProgID",
       [&](CWnd& w, CWnd* p) { return w.CreateControl(kPfHostedIndependentProgID, "", WS_CHILD, rect, p, 5); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new host and wrapper for each case, so that the count of hosted controls is 1 after
    // creation only if the case before left none behind.
    HostWindow host;
    CWnd control;
    ASSERT_TRUE(c.create(control, &host));
    ASSERT_NE(control.m_hWnd, nullptr);
    EXPECT_EQ(::GetParent(control.m_hWnd), host.m_hWnd);
    EXPECT_EQ(::GetDlgCtrlID(control.m_hWnd), 5);
    EXPECT_EQ(PfHostedControlCount(), 1);
    EXPECT_TRUE(PfComIsModuleLoaded(PF_OLECTL_HOSTED_MODULE));
    // The default of the persistent property came with creation.
    LONG value = 0;
    control.GetProperty(kHostValue, VT_I4, &value);
    EXPECT_EQ(value, 42);

    host.DestroyWindow();  // the control goes with its parent
    EXPECT_EQ(PfHostedControlCount(), 0);
    EXPECT_EQ(PfGetControlDispatch(control.m_hWnd), nullptr);
    // COM unloads an in-process server here only if the server reports that nothing uses it. A
    // reference still held on the control would keep the module loaded, which makes the next check
    // a test for leaks.
    CoFreeUnusedLibraries();
    EXPECT_FALSE(PfComIsModuleLoaded(PF_OLECTL_HOSTED_MODULE)) << "the container kept the control";
  }
}

TEST_F(Container, UnknownNamesMissingModulesAndAContainerNotEnabledGiveZero) {
  HostWindow host;
  const RECT rect{0, 0, 50, 20};
  {
    CWnd control;
    EXPECT_FALSE(control.CreateControl("PfTest.NoSuchControl", "", WS_CHILD, rect, &host, 7));
    EXPECT_EQ(control.m_hWnd, nullptr);
  }
  {
    CWnd control;
    // Given as a class id, so no ProgID has to be looked up and the failure comes from finding the
    // class itself.
    const CLSID unknown = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
    EXPECT_FALSE(control.CreateControl(unknown, "", WS_CHILD, rect, &host, 7));
  }
  {
    // The class is registered but its module is gone.
    HKEY key = nullptr;
    // SetUp has just registered the class, so its ProgID and class id still resolve and only
    // loading the server can fail. The null value name below writes the key's default value, where
    // COM looks for the path, and the size counts the terminating zero as REG_SZ requires.
    const std::string path = "CLSID\\" + PfGuidToString(CLSID_PfHostedControl) + "\\InprocServer32";
    ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, path.c_str(), &key), ERROR_SUCCESS);
    const std::string missing = std::string(PF_OLECTL_HOSTED_MODULE) + ".missing";
    ASSERT_EQ(RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(missing.c_str()),
                             static_cast<DWORD>(missing.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // Must exist before the call, as it has to catch what the failing creation reports.
    PfDebugOutputCapture output;
    CWnd control;
    EXPECT_FALSE(control.CreateControl(kPfHostedProgID, "", WS_CHILD, rect, &host, 7));
    EXPECT_NE(output.Text().find("CreateControl"), std::string::npos) << output.Text();
  }
  // All three attempts used the same host, so these two checks cover them together: no control is
  // counted and no child window remains.
  EXPECT_EQ(PfHostedControlCount(), 0);
  EXPECT_EQ(::GetWindow(host.m_hWnd, GW_CHILD), nullptr) << "a failed creation left a window";
}

TEST_F(Container, InvokeHelperPassesEveryTypeAndGivesResultsToTheCaller) {
  HostWindow host;
  CWnd& control = host.control110;
  ASSERT_TRUE(host.Host(control, 110));

  CString echoed;
  // The text travels as a BSTR, which is UTF-16, so the letters outside ASCII come back intact
  // only if the conversions in both directions agree.
  control.InvokeHelper(kHostEcho, DISPATCH_METHOD, VT_BSTR, &echoed, VTS_BSTR, "grüße");
  EXPECT_STREQ(echoed, "echo:grüße");

  double sum = 0;
  // One value of each type with the BOOL set: -2 + 100000 + 0.5 + 1000 = 100998.5. The negative I2
  // would show a lost sign and 100000 an I4 cut to 16 bits.
  control.InvokeHelper(kHostSum, DISPATCH_METHOD, VT_R8, &sum, VTS_I2 VTS_I4 VTS_R8 VTS_BOOL, -2, 100000, 0.5, TRUE);
  EXPECT_DOUBLE_EQ(sum, -2 + 100000 + 0.5 + 1000);
  // The result converts to the type the caller asks for.
  LONG rounded = 0;
  // The member returns an R8 of 3.25 and the caller asks for an I4, so the fraction is dropped and
  // 3 arrives.
  control.InvokeHelper(kHostSum, DISPATCH_METHOD, VT_I4, &rounded, VTS_I2 VTS_I4 VTS_R8 VTS_BOOL, 1, 2, 0.25, FALSE);
  EXPECT_EQ(rounded, 3);

  // The last element is a guard. With a count of 4 the control fills indexes 0 to 3 with 10, 20,
  // 30 and 40, and the -1 must survive.
  LONG array[5] = {0, 0, 0, 0, -1};
  LONG filled = 0;
  control.InvokeHelper(kHostFill, DISPATCH_METHOD, VT_I4, &filled, VTS_PI4 VTS_I4, array, 4);
  EXPECT_EQ(filled, 4);
  EXPECT_EQ(array[0], 10);
  EXPECT_EQ(array[3], 40);
  EXPECT_EQ(array[4], -1) << "the control wrote past what it was given";

  control.SetProperty(kHostValue, VT_I4, 1234);
  LONG value = 0;
  control.GetProperty(kHostValue, VT_I4, &value);
  EXPECT_EQ(value, 1234);
  CString text;
  // Asking for text makes the stored I4 convert on the way out, as a method's result does.
  control.GetProperty(kHostValue, VT_BSTR, &text);
  EXPECT_STREQ(text, "1234");
}

TEST_F(Container, APointerThroughI4ComesBackEqual) {
  HostWindow host;
  ASSERT_TRUE(host.Host(host.control110, 110));
  // Far above 32 bits on purpose: an id travels, never the pointer.
  static int object;
  // The id is a DWORD but the property is a LONG. The casts there and back keep all 32 bits, even
  // for an id that looks negative as a LONG. Zero would mean that no id was given.
  const DWORD id = PfIdAdd(PF_ID_OBJECT, &object);
  ASSERT_NE(id, 0u);
  host.control110.SetProperty(kHostHandle, VT_I4, static_cast<LONG>(id));
  LONG back = 0;
  host.control110.GetProperty(kHostHandle, VT_I4, &back);
  EXPECT_EQ(PfIdGet(PF_ID_OBJECT, static_cast<DWORD>(back)), &object);
  // The table would otherwise keep its entry for the object after the test.
  PfIdRelease(PF_ID_OBJECT, id);
}

TEST_F(Container, AFailedCallReturnsZeroAndTellsTheDebuggerOutput) {
  HostWindow host;
  CWnd& control = host.control110;
  ASSERT_TRUE(host.Host(control, 110));
  struct Case {
    const char* what;
    std::function<void(PfDebugOutputCapture&)> call;
    const char* dispid;
    const char* hresult;
    const char* text;
  };
  // Each case fills its result with something other than zero first, such as 99 or "stale", so
  // that a zero can only have been written by the failed call. The strings after the lambda are
  // the parts the debug output has to contain.
  const std::vector<Case> cases = {
      {"a throwing member",
       [&](PfDebugOutputCapture&) {
         LONG result = 99;
         // The exception must not cross into the caller: it arrives as DISP_E_EXCEPTION,
         // 0x80020009, together with the text it was thrown with.
         control.InvokeHelper(kHostBroken, DISPATCH_METHOD, VT_I4, &result, VTS_NONE);
         EXPECT_EQ(result, 0);
       },
       "DISPID 4", "0x80020009", "the member broke"},
      {"an unknown DISPID, BOOL result",
       [&](PfDebugOutputCapture&) {
         BOOL result = TRUE;
         // The control's members end at 12, so 99 gives DISP_E_MEMBERNOTFOUND, 0x80020003.
         control.InvokeHelper(99, DISPATCH_METHOD, VT_BOOL, &result, VTS_NONE);
         EXPECT_EQ(result, FALSE);
       },
       "DISPID 99", "0x80020003", "member not found"},
      {"a text that is no number, text result",
       [&](PfDebugOutputCapture&) {
         CString result("stale");
         // Echo is registered with one argument and gets two here, which is answered with
         // DISP_E_BADPARAMCOUNT, 0x8002000E.
         control.InvokeHelper(kHostEcho, DISPATCH_METHOD, VT_BSTR, &result, VTS_I4 VTS_I4, 1, 2);
         EXPECT_STREQ(result, "");
       },
       "DISPID 2", "0x8002000E", ""},
      {"a window hosting no control",
       [&](PfDebugOutputCapture&) {
         double result = 5;
         // The call goes to the host window itself, not to the control in it, so there is no
         // dispatch interface to call.
         host.InvokeHelper(kHostSum, DISPATCH_METHOD, VT_R8, &result, VTS_NONE);
         EXPECT_EQ(result, 0.0);
       },
       "DISPID 3", "0x80004003", "no control"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One capture for each case, so that the output of an earlier failure cannot satisfy the
    // checks of a later one.
    PfDebugOutputCapture output;
    c.call(output);
    const std::string text = output.Text();
    EXPECT_NE(text.find(c.dispid), std::string::npos) << text;
    EXPECT_NE(text.find(c.hresult), std::string::npos) << text;
    EXPECT_NE(text.find(c.text), std::string::npos) << text;
  }
  // The host goes on: the control still answers.
  LONG value = 0;
  control.GetProperty(kHostValue, VT_I4, &value);
  EXPECT_EQ(value, 42);
}

TEST_F(Container, EventsReachTheHandlersOfTheirOwnControl) {
  HostWindow host;
  ASSERT_TRUE(host.Host(host.control110, 110));
  ASSERT_TRUE(host.Host(host.control113, 113));
  LONG reached = 0;
  // Both controls fire the same event DISPID, so only the control id tells them apart. The
  // different lengths, 2 and 3 steps, would show an event that went to the wrong handler.
  host.control110.InvokeHelper(kHostRun, DISPATCH_METHOD, VT_I4, &reached, VTS_I4, 2);
  host.control113.InvokeHelper(kHostRun, DISPATCH_METHOD, VT_I4, &reached, VTS_I4, 3);
  EXPECT_EQ(host.progress110, (std::vector<LONG>{1, 2}));
  EXPECT_EQ(host.progress113, (std::vector<LONG>{1, 2, 3}));
}

TEST_F(Container, TheMostDerivedMapTakesTheEvent) {
  DerivedHost host;
  ASSERT_TRUE(host.Host(host.control110, 110));
  ASSERT_TRUE(host.Host(host.control113, 113));
  LONG reached = 0;
  // Both maps have an entry for this event of 113. The derived one must win, and the empty
  // progress113 shows that the base's handler was not called as well.
  host.control113.InvokeHelper(kHostRun, DISPATCH_METHOD, VT_I4, &reached, VTS_I4, 2);
  host.control110.InvokeHelper(kHostRun, DISPATCH_METHOD, VT_I4, &reached, VTS_I4, 1);
  EXPECT_EQ(host.derived, (std::vector<LONG>{1, 2}));
  EXPECT_TRUE(host.progress113.empty());
  EXPECT_EQ(host.progress110, (std::vector<LONG>{1})) << "the base's map no longer reached";
}

TEST_F(Container, AStopFlagSetByTheHandlerStopsTheControl) {
  HostWindow host;
  ASSERT_TRUE(host.Host(host.control110, 110));
  host.stopAt = 3;
  LONG reached = 0;
  // Of ten steps only 1, 2 and 3 are fired. The handler sets its BOOL at step 3, the flag has to
  // travel back into the control's VARIANT_BOOL, and Run returns 3.
  host.control110.InvokeHelper(kHostRun, DISPATCH_METHOD, VT_I4, &reached, VTS_I4, 10);
  EXPECT_EQ(reached, 3);
  EXPECT_EQ(host.progress110, (std::vector<LONG>{1, 2, 3}));
}

TEST_F(Container, AnI2EventArrivesInAnI4HandlerWithItsSign) {
  HostWindow host;
  ASSERT_TRUE(host.Host(host.control110, 110));
  // The ends of the I2 range and -1 show whether the sign is kept: widened without it, -1 would
  // arrive as 65535 and -32768 as 32768.
  for (int value : {-1, -32768, 32767, 0}) host.control110.InvokeHelper(kHostSignal, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2, value);
  EXPECT_EQ(host.signed110, (std::vector<LONG>{-1, -32768, 32767, 0}));
}

TEST_F(Container, AHandlerCallsBackIntoTheControlDuringItsEvent) {
  HostWindow host;
  ASSERT_TRUE(host.Host(host.control110, 110));
  LONG after = 0;
  // The control starts at 42 and the handler sets 77, so a result of 42 would mean that it
  // answered with the value from before the event.
  host.control110.InvokeHelper(kHostPoke, DISPATCH_METHOD, VT_I4, &after, VTS_NONE);
  EXPECT_EQ(host.seenDuringPoke, 77);
  EXPECT_EQ(after, 77) << "the control did not see what the handler set";
}

TEST_F(Container, UnmappedEventsAreDropped) {
  HostWindow host;
  ASSERT_TRUE(host.Host(host.control110, 110));
  ASSERT_TRUE(host.Host(host.control113, 113));
  // Started after both controls exist, so that only output from the two dropped events counts.
  PfDebugOutputCapture output;
  host.control110.InvokeHelper(kHostUnheard, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
  host.control113.InvokeHelper(kHostSignal, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2, 4);  // 113 maps no Signed
  EXPECT_EQ(output.Text(), "") << "a dropped event is no failure";
  EXPECT_TRUE(host.signed110.empty());
}

TEST_F(Container, EventsFromAWorkerThreadReachTheHandlerOnTheWindowsThreadInOrder) {
  HostWindow host;
  ASSERT_TRUE(host.Host(host.control110, 110));
  host.control110.InvokeHelper(kHostTicks, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, 20);
  // The worker has finished by now, but its events wait for this thread to pump messages. Each
  // tick carries its own number, so a lost, repeated or reordered one shows in the comparison.
  ASSERT_TRUE(PumpUntil([&] { return host.ticks.size() >= 20; }, "20 ticks posted from the worker thread"));
  std::vector<LONG> expected;
  for (LONG i = 1; i <= 20; ++i) expected.push_back(i);
  EXPECT_EQ(host.ticks, expected);
  for (DWORD thread : host.tickThreads) EXPECT_EQ(thread, GetCurrentThreadId());
}

TEST_F(Container, TheApplicationLockKeepsTheModuleLoadedUntilItIsReleased) {
  // The module takes the lock in its own code (AfxOleLockApp of a member).
  {
    // The inner block destroys the host and its control, so that afterwards only the lock can keep
    // the module loaded.
    HostWindow host;
    ASSERT_TRUE(host.Host(host.control110, 110));
    host.control110.InvokeHelper(kHostLock, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BOOL, TRUE);
  }
  CoFreeUnusedLibraries();
  EXPECT_TRUE(PfComIsModuleLoaded(PF_OLECTL_HOSTED_MODULE)) << "unloaded while the lock was held";
  {
    // The lock belongs to the module and not to the control that took it, so a new control in the
    // same loaded module can release it.
    HostWindow host;
    ASSERT_TRUE(host.Host(host.control110, 110));
    host.control110.InvokeHelper(kHostLock, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BOOL, FALSE);
  }
  CoFreeUnusedLibraries();
  EXPECT_FALSE(PfComIsModuleLoaded(PF_OLECTL_HOSTED_MODULE));
}

TEST_F(Container, AClosedProgramEndsWhateverTheApplicationLock) {
  // The checks compare with the count found here, so they hold whatever locks were already taken.
  const LONG before = PfOleAppLockCount();
  AfxOleLockApp();
  EXPECT_EQ(PfOleAppLockCount(), before + 1);
  {
    HostWindow frame;
    frame.DestroyWindow();
    PostQuitMessage(0);
  }
  bool quit = false;
  // The flag lives outside the lambda and so survives from one call to the next. The inner loop
  // empties the queue each time, as WM_QUIT is handed out only after the other posted messages.
  ASSERT_TRUE(PumpUntil(
      [&] {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
          if (msg.message == WM_QUIT) quit = true;
        return quit;
      },
      "the quit message with an application lock held"));
  AfxOleUnlockApp();
  EXPECT_EQ(PfOleAppLockCount(), before);
}

namespace {
// Supplies the two names that the server is to register for the document class.
struct DocTemplate : IPfOleDocTemplate {
  CString OleProgId() const override { return "QIVW.Document"; }
  CString OleTypeName() const override { return "QIVW Document"; }
};
const CLSID CLSID_PfTestDocument = {0x6C1B7A30, 0x2F4E, 0x4B8A, {0x90, 0x11, 0x3C, 0x5D, 0x7E, 0x8F, 0xC0, 0x01}};
}  // namespace

TEST_F(Container, TheTemplateServerRegistersTheDocumentAndHandsOutAnEmptyObject) {
  // Declared before the server, which is given a pointer to it, and therefore destroyed after it.
  DocTemplate docTemplate;
  COleTemplateServer server;
  PfComPtr<IDispatch> none;
  // No template is connected yet, so the server has no class to make an object of.
  EXPECT_EQ(server.CreateInstance(IID_IDispatch, reinterpret_cast<void**>(&none)), CLASS_E_CLASSNOTAVAILABLE);
  server.ConnectTemplate(CLSID_PfTestDocument, &docTemplate, FALSE);
  ASSERT_TRUE(server.UpdateRegistry());
  // Registering over the entries of an earlier run must succeed too.
  ASSERT_TRUE(server.UpdateRegistry()) << "a second start";
  const std::string key = "CLSID\\" + PfGuidToString(CLSID_PfTestDocument);
  char self[4096] = {};
  // The running test program is itself the document's server, so LocalServer32 has to hold its own
  // path.
  ASSERT_GT(GetModuleFileNameA(nullptr, self, sizeof self), 0u);
  EXPECT_EQ(ClassesValue(key + "\\LocalServer32"), self);
  EXPECT_EQ(ClassesValue(key + "\\ProgID"), "QIVW.Document");
  EXPECT_EQ(ClassesValue("QIVW.Document\\CLSID"), PfGuidToString(CLSID_PfTestDocument));
  CLSID found;
  // Goes through the system's own lookup, which shows that the entries read above work together.
  ASSERT_EQ(CLSIDFromProgID("QIVW.Document", &found), S_OK);
  EXPECT_EQ(found, CLSID_PfTestDocument);

  PfComPtr<IDispatch> document;
  ASSERT_EQ(server.CreateInstance(IID_IDispatch, reinterpret_cast<void**>(&document)), S_OK);
  EXPECT_EQ(server.ObjectCount(), 1);
  DISPID id = 0;
  // The object is empty: it knows no names, and calling a member by number fails as well.
  EXPECT_EQ(PfDispIdOfName(document.Get(), "Anything", &id), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(PfDispInvoke(document.Get(), 1, DISPATCH_METHOD, nullptr, 0, nullptr), DISP_E_MEMBERNOTFOUND);
  // Drops the only reference, which must bring the server's object count back to 0.
  document.Reset();
  EXPECT_EQ(server.ObjectCount(), 0);
  // No client outside the process: the class has no in-process server.
  PfComPtr<IUnknown> outside;
  EXPECT_NE(CoCreateInstance(CLSID_PfTestDocument, nullptr, CLSCTX_ALL, IID_IUnknown,
                             reinterpret_cast<void**>(&outside)),
            S_OK);
}

// Controls that a dialog template names by class id: the dialog builder
// makes them in their place through CWnd::CreateControl, DDX_Control lends
// their handle to a wrapper, and their events reach the dialog's sink map.
namespace {

class HostingDialog : public CDialog {
 public:
  explicit HostingDialog(UINT id = IDD_HOSTING) : CDialog(id) {}

  void DoDataExchange(CDataExchange* dx) override {
    CDialog::DoDataExchange(dx);
    // A dialog may come up without this control, as the last test shows, and then there is no
    // window for DDX_Control to attach.
    if (GetDlgItem(IDC_HOSTED)) DDX_Control(dx, IDC_HOSTED, hosted);
  }

  BOOL OnInitDialog() override {
    // Must come first: the base call runs DoDataExchange, which gives hosted its handle, and the
    // property is read through that wrapper just below.
    CDialog::OnInitDialog();
    if (closeAtOnce) {
      // Reads the control through the wrapper, then ends the modal run.
      hosted.GetProperty(kHostValue, VT_I4, &valueSeen);
      // Posted and not sent, so that the dialog finishes its initialization before the command
      // closes it.
      PostMessage(WM_COMMAND, IDOK);
    }
    return TRUE;
  }

  void OnSigned(LONG value) { signals.push_back(value); }

  CWnd hosted;
  std::vector<LONG> signals;
  bool closeAtOnce = false;
  LONG valueSeen = 0;

  DECLARE_EVENTSINK_MAP()
};

// Only Signed from IDC_HOSTED is mapped, so the same event from IDC_HOSTED_OFF finds no handler.
BEGIN_EVENTSINK_MAP(HostingDialog, CDialog)
  ON_EVENT(HostingDialog, IDC_HOSTED, kHostedSigned, OnSigned, VTS_I4)
END_EVENTSINK_MAP()

// The place of `child` in its parent's client area.
RECT PlaceInParent(HWND child) {
  RECT rect{};
  ::GetWindowRect(child, &rect);
  // The parent's client origin in screen coordinates is taken off the child's window rectangle.
  // With the origin at (100, 200), a child at screen (108, 220) is placed at (8, 20).
  POINT origin{0, 0};
  ::ClientToScreen(::GetParent(child), &origin);
  ::OffsetRect(&rect, -origin.x, -origin.y);
  return rect;
}

}  // namespace

TEST_F(Container, ATemplateControlIsMadeInItsPlaceWithTheTemplatesStylesAndCalledThroughTheWrapper) {
  // The template spells the class id out as text, so a change to the constant alone would leave
  // the two apart. This check stops the test with a clear message before the others fail.
  ASSERT_EQ(PfGuidToString(CLSID_PfHostedControl), "{6C1B7A20-2F4E-4B8A-9011-3C5D7E8FB001}")
      << "the template names another class";
  HostingDialog dialog;
  ASSERT_TRUE(dialog.Create(IDD_HOSTING));
  HWND hosted = ::GetDlgItem(dialog.m_hWnd, IDC_HOSTED);
  ASSERT_NE(hosted, nullptr);
  EXPECT_NE(PfGetControlDispatch(hosted), nullptr);
  EXPECT_EQ(::GetParent(hosted), dialog.m_hWnd);
  // The template holds two of these controls, IDC_HOSTED and IDC_HOSTED_OFF.
  EXPECT_EQ(PfHostedControlCount(), 2);

  // The place is in dialog units, 100 wide and 40 high at (8, 20). MapDialogRect turns it into
  // pixels for this dialog's font, so the checks hold for other fonts too.
  RECT expected{8, 20, 108, 60};
  ::MapDialogRect(dialog.m_hWnd, &expected);
  const RECT place = PlaceInParent(hosted);
  EXPECT_EQ(place.left, expected.left);
  EXPECT_EQ(place.top, expected.top);
  EXPECT_EQ(place.right, expected.right);
  EXPECT_EQ(place.bottom, expected.bottom);

  // In the template's order, a tab stop after the edit; the second one
  // starts disabled.
  dialog.ShowWindow(SW_SHOW);
  HWND before = ::GetDlgItem(dialog.m_hWnd, IDC_BEFORE);
  EXPECT_TRUE(::GetWindowLongA(hosted, GWL_STYLE) & WS_TABSTOP);
  EXPECT_EQ(::GetWindow(before, GW_HWNDNEXT), hosted);
  // GetNextDlgTabItem passes over controls that are hidden, disabled or without WS_TABSTOP, so the
  // answer depends on the control's styles as well as its order.
  EXPECT_EQ(::GetNextDlgTabItem(dialog.m_hWnd, before, FALSE), hosted);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, IDC_HOSTED_OFF)));
  EXPECT_TRUE(::IsWindowEnabled(hosted));

  // DDX_Control lent the handle: the wrapper calls the control.
  EXPECT_EQ(dialog.hosted.m_hWnd, hosted);
  LONG value = 0;
  dialog.hosted.GetProperty(kHostValue, VT_I4, &value);
  EXPECT_EQ(value, 42);

  // Destroyed by hand, so that the count is checked while the dialog object and its wrapper still
  // exist.
  dialog.DestroyWindow();
  EXPECT_EQ(PfHostedControlCount(), 0) << "the controls outlived their dialog";
}

TEST_F(Container, TemplateControlEventsReachTheDialogsSinkMap) {
  HostingDialog dialog;
  ASSERT_TRUE(dialog.Create(IDD_HOSTING));
  dialog.hosted.InvokeHelper(kHostSignal, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2, -7);
  dialog.hosted.InvokeHelper(kHostSignal, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2, 300);
  EXPECT_EQ(dialog.signals, (std::vector<LONG>{-7, 300}));
  // The other control's events have no entry and are dropped.
  CWnd other;
  // The handle is only borrowed. It is set back to null before the wrapper goes out of scope, so
  // that its destructor finds no window to act on.
  other.m_hWnd = ::GetDlgItem(dialog.m_hWnd, IDC_HOSTED_OFF);
  other.InvokeHelper(kHostSignal, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2, 5);
  other.m_hWnd = nullptr;
  EXPECT_EQ(dialog.signals.size(), 2u);
  dialog.DestroyWindow();
}

TEST_F(Container, ASecondModalRunLendsTheNewTemplateControlToTheWrapper) {
  HostingDialog dialog;
  dialog.closeAtOnce = true;
  // The same dialog object runs twice. After the first run the wrapper's old control is gone, so
  // the second has to attach it to the new window.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    // Cleared before each run, so that the 42 must have been read from the control made in this
    // run.
    dialog.valueSeen = 0;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.valueSeen, 42);
    EXPECT_EQ(PfHostedControlCount(), 0);
  }
}

TEST_F(Container, ATemplateClassNoModuleRegistersFailsTheDialogUnlessItMayGoWithout) {
  {
    HostingDialog dialog(IDD_UNKNOWN_CLASS);
    // The missing class must fail the whole dialog, with no window left behind.
    EXPECT_FALSE(dialog.Create(IDD_UNKNOWN_CLASS));
    EXPECT_EQ(dialog.m_hWnd, nullptr);
  }
  HostingDialog dialog(IDD_UNKNOWN_CLASS_NOFAIL);
  // Here the class is missing as well, but only the control is left out. The OK button shows that
  // the rest of the template was built.
  ASSERT_TRUE(dialog.Create(IDD_UNKNOWN_CLASS_NOFAIL));
  EXPECT_EQ(::GetDlgItem(dialog.m_hWnd, IDC_HOSTED), nullptr);
  EXPECT_NE(::GetDlgItem(dialog.m_hWnd, IDOK), nullptr);
  EXPECT_EQ(PfHostedControlCount(), 0);
  dialog.DestroyWindow();
}
