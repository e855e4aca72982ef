// The scan control as the host reaches it before any scanner: its dispatch
// table (names and DISPIDs, AboutBox at -552), the status panes, the unit,
// the destinations and the methods that only answer; and the module's
// registration.
#include <dlfcn.h>

#include "pf/registry.h"
#include "scan_ctrl_test_support.h"

namespace {

using namespace scan_ctrl_test;

// Calls the control by DISPID, as an automation host does, and checks the answers, the status pane
// texts and the events it fires. The tests of the control's methods begin with Place() and never
// call Start(), so they see the state of a control that is placed but not yet started. The two
// registration tests place no control: they work on the module and on the class keys in the
// registry, which they write and remove.
struct Named {
  const char* name;
  DISPID id;
};

TEST_F(ScanCtrlTest, DispatchNamesTakeTheirPositions) {
  ASSERT_NO_FATAL_FAILURE(Place());
  using namespace scan_dispid;
  const Named names[] = {
      {"DoScan", kDoScan},
      {"BxlCreate", kBxlCreate},
      {"BxlActivate", kBxlActivate},
      {"BxlDeActivate", kBxlDeActivate},
      {"BxlFree", kBxlFree},
      {"InvokeScannerSetup", kInvokeScannerSetup},
      {"IsMethodAvailable", kIsMethodAvailable},
      {"IsMethodActivated", kIsMethodActivated},
      {"TranslateMethod", kTranslateMethod},
      {"BxlSetMainRegKey", kBxlSetMainRegKey},
      {"BxlSetLanguageFilename", kBxlSetLanguageFilename},
      {"BxlDumpLanguage", kBxlDumpLanguage},
      {"IsFilenameValid", kIsFilenameValid},
      {"BxlShowTooltips", kBxlShowTooltips},
      {"GetFilename", kGetFilename},
      {"SetUnit", kSetUnit},
      {"IsPhysicalScannerPresent", kIsPhysicalScannerPresent},
      {"SetFilterMirror", kSetFilterMirror},
      {"SetFilterInvert", kSetFilterInvert},
      {"RescanScsiBus", kRescanScsiBus},
      {"InvokeBlackAndWhitePointSetup", kInvokeBlackAndWhitePointSetup},
      {"GetScannerInfo", kGetScannerInfo},
      {"GetScannerType", kGetScannerType},
      {"SetScanDestination", kSetScanDestination},
      {"BxlSetAppShortname", kBxlSetAppShortname},
      {"BxlSetAppLongname", kBxlSetAppLongname},
      {"GetRotation", kGetRotation},
      {"SetRotation", kSetRotation},
      {"SetFilterAlign", kSetFilterAlign},
      {"InvokePreferences", kInvokePreferences},
      {"SetScanWindow", kSetScanWindow},
      {"SetBatchScan", kSetBatchScan},
      {"GetScannerHandle", kGetScannerHandle},
      {"CanClose", kCanClose},
      {"GetStatusBarText", kGetStatusBarText},
      {"InvokeApertureCardSetup", kInvokeApertureCardSetup},
      {"AboutBox", kAboutBox},
  };
  for (const Named& n : names) {
    // GetIDsOfNames takes non-const strings, so each literal is copied into a buffer of its own
    // first.
    std::string name = n.name;
    LPOLESTR names1[] = {name.data()};
    DISPID id = 0;
    EXPECT_EQ(control_->GetIDsOfNames(IID_NULL, names1, 1, 0, &id), S_OK) << n.name;
    EXPECT_EQ(id, n.id) << n.name;
  }
  // The positional DISPIDs end at 36, so 37 is the first free one; AboutBox has a negative DISPID
  // and lies outside that count.
  EXPECT_EQ(Call(control_.Get(), 37, DISPATCH_METHOD, {}), DISP_E_MEMBERNOTFOUND) << "36 methods and no more";
}

TEST_F(ScanCtrlTest, PanesBeforeAnyScanner) {
  ASSERT_NO_FATAL_FAILURE(Place());
  EXPECT_EQ(Pane(2), "Scan to file") << "the destination of a new control";
  // -1 and 0x8002 are out of range. The low byte of 0x8002 is 2, so a pane number cut to a byte
  // would wrongly give "Scan to file" here.
  for (int pane : {0, 1, 3, 4, 5, -1, 0x8002}) EXPECT_EQ(Pane(pane), "") << pane;
}

TEST_F(ScanCtrlTest, MethodsThatOnlyAnswer) {
  ASSERT_NO_FATAL_FAILURE(Place());
  using namespace scan_dispid;
  EXPECT_EQ(I4(kBxlFree, {Arg::I4(0)}), 1);
  EXPECT_EQ(I4(kBxlDeActivate, {Arg::I4(0)}), 0);
  EXPECT_EQ(I4Str(kBxlSetLanguageFilename, "qiv.lng"), 0);
  EXPECT_EQ(I4(kBxlDumpLanguage, {Arg::I4(1)}), 0);
  EXPECT_EQ(I4Str(kBxlSetAppShortname, "QIV"), 0);
  EXPECT_EQ(I4Str(kBxlSetMainRegKey, ""), 0) << "an empty key is refused";
  EXPECT_EQ(I4(kIsPhysicalScannerPresent), 0);
  EXPECT_EQ(I4(kIsFilenameValid), 0);
  EXPECT_EQ(Text(kGetFilename, {}), "");
  EXPECT_EQ(I4(kDoScan, {Arg::I4(7)}), -1) << "an unknown scan method";
  EXPECT_EQ(I4Str(kTranslateMethod, "scan to viewer"), 12);
  // 0 stands for an unknown name, so it can't serve as the number of a method.
  EXPECT_EQ(I4Str(kTranslateMethod, "no such method"), 0);
}

TEST_F(ScanCtrlTest, UnitOnlyMillimetresOrInchesAfterActivation) {
  ASSERT_NO_FATAL_FAILURE(Place());
  // Without Start() each unit gets 0, 2000 and 2001 included.
  for (LONG unit : {2000, 2001, 2002, 0}) EXPECT_EQ(I4(scan_dispid::kSetUnit, {Arg::I4(unit)}), 0) << unit;
}

TEST_F(ScanCtrlTest, SwitchesGiveThePreviousFlag) {
  ASSERT_NO_FATAL_FAILURE(Place());
  using namespace scan_dispid;
  for (DISPID id : {kSetFilterMirror, kSetFilterInvert, kSetFilterAlign, kSetBatchScan}) {
    // The order matters: the first answer shows that the flag starts off, the second that true was
    // stored, the third that false was stored. True is only checked as nonzero.
    EXPECT_EQ(I4(id, {Arg::Bool(true)}), 0) << id;
    EXPECT_NE(I4(id, {Arg::Bool(false)}), 0) << id;
    EXPECT_EQ(I4(id, {Arg::Bool(false)}), 0) << id;
  }
  // Unlike the switches, SetRotation doesn't answer with the previous value; GetRotation reads the
  // angle back.
  EXPECT_EQ(I4(kSetRotation, {Arg::I4(90000)}), 1);
  EXPECT_EQ(I4(kGetRotation), 90000);
}

TEST_F(ScanCtrlTest, DestinationsTurnBatchOffAndNameThemselvesInPaneTwo) {
  ASSERT_NO_FATAL_FAILURE(Place());
  using namespace scan_dispid;
  EXPECT_EQ(I4(kSetBatchScan, {Arg::Bool(true)}), 0);
  EXPECT_EQ(Pane(2), "Batch scan on");
  // Drops the events of the batch switch, so that the list compared at the end holds only those of
  // the four destination calls.
  events_->Clear();
  struct Case {
    LONG destination;
    LONG previous;
    const char* pane;
  };
  // Each `previous` is the destination of the case before it, starting from the default 36. The
  // unknown 99 is stored too: it empties the pane, and the next call returns it.
  for (const Case& c : {Case{37, 36, "View after scan"}, Case{38, 37, "Scan to print"}, Case{99, 38, ""},
                        Case{36, 99, "Scan to file"}}) {
    EXPECT_EQ(I4(kSetScanDestination, {Arg::I4(c.destination)}), c.previous) << c.destination;
    EXPECT_EQ(Pane(2), c.pane) << c.destination;
    EXPECT_EQ(I4(kIsMethodActivated, {Arg::I4(10)}), 0) << "batch scanning is off after " << c.destination;
  }
  // One update of pane 2 for each call, the unknown destination included.
  EXPECT_EQ(events_->ValuesOf(kUpdateStatusBar), (std::vector<LONG>{2, 2, 2, 2}));
}

TEST_F(ScanCtrlTest, AlignmentOffEmptiesPaneTwo) {
  ASSERT_NO_FATAL_FAILURE(Place());
  I4(scan_dispid::kSetFilterAlign, {Arg::Bool(true)});
  I4(scan_dispid::kSetFilterAlign, {Arg::Bool(false)});
  // A new control shows "Scan to file" here, so the empty text comes from the switching.
  EXPECT_EQ(Pane(2), "");
}

// ---- Registration ------------------------------------------------------

TEST_F(ScanCtrlTest, RegistrationWritesTheControlAndItsPage) {
  // The expected 655761 is 0xA0191 in decimal: 10 * 65536 + 401.
  const std::string path = SCAN_MODULE;
  // 0xA0191; insertable; the toolbox picture is bitmap 1.
  ExpectControlClassKeys({CLSID_Scan, kProgIdScanCtrl, "SCAN.ScanCtrl", "655761", true, ", 1"}, path,
                         LIBID_SCANLib);
  EXPECT_EQ(ClassesValue(ClsidKey(CLSID_Scan)), "Scan Control");
  EXPECT_EQ(ClassesValue(ClsidKey(CLSID_ScanPropPage)), "Scan Property Page");
  EXPECT_EQ(ClassesValue(ClsidKey(CLSID_ScanPropPage) + "\\InprocServer32"), path);
  EXPECT_TRUE(ClassesKeyExists("TypeLib\\" + PfGuidToString(LIBID_SCANLib) + "\\1.0"));
  // Has to come last, because the checks above need the keys that this one expects to be gone.
  ExpectUnregistered(path, {CLSID_Scan, CLSID_ScanPropPage}, {kProgIdScanCtrl, "SCAN.ScanCtrl"}, LIBID_SCANLib);
}

TEST_F(ScanCtrlTest, AnUnwritableTypeLibraryRegistersNoClass) {
  // Starts from an unregistered module; keys left by an earlier registration would make the checks
  // for absent keys fail.
  ASSERT_EQ(RunRegcontrol(std::string("-u ") + SCAN_MODULE).status, 0);
  // The module is loaded into the test's own process, so that its registration meets the write
  // failure set up below.
  void* library = dlopen(SCAN_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto registerServer = reinterpret_cast<HRESULT (*)()>(dlsym(library, "DllRegisterServer"));
  ASSERT_NE(registerServer, nullptr);
  PfRegistryFailNextWrites(1, ERROR_ACCESS_DENIED);
  // 0x80040200 is SELFREG_E_TYPELIB. Only one write fails, so this result also shows that the type
  // library is written before the classes.
  EXPECT_EQ(registerServer(), static_cast<HRESULT>(0x80040200));
  // Clears the failure setting before the second attempt.
  PfRegistryFailNextWrites(0, ERROR_SUCCESS);
  EXPECT_FALSE(ClassesKeyExists(ClsidKey(CLSID_Scan)));
  EXPECT_FALSE(ClassesKeyExists(kProgIdScanCtrl));
  // The same loaded module can register after a failed attempt, and the test ends with the control
  // registered again.
  EXPECT_EQ(registerServer(), S_OK);
  EXPECT_TRUE(ClassesKeyExists(ClsidKey(CLSID_Scan)));
  dlclose(library);
}

}  // namespace
