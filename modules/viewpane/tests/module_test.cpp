// The control module: the keys registration writes and removes (the
// viewer's and its property page's), creation by ProgID in a container
// window, the dispatch table's DISPIDs by name and the page the properties
// verb shows.
#include <dlfcn.h>

#include <string>

#include "control_test_support.h"
#include "pf/controls.h"
#include "viewpane_ids.h"
#include "window_picture.h"

using namespace control_test;

namespace {

// The base class is given the module's path, and the tests compare the registry keys and the live
// control with the constants in viewpane_ids.h.
class ViewerModule : public RegisteredModuleTest {
 protected:
  ViewerModule() : RegisteredModuleTest(VIEWPANE_MODULE) {}
  // A viewer created by ProgID, with its window in `host`.
  void ShowViewer(ControlHost& host, PfComPtr<IDispatch>& viewer) {
    // The asserts in this helper end only the helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to avoid going on with a null viewer.
    CreateControl(kProgIdBxlViewer, &viewer);
    ASSERT_TRUE(viewer);
    HWND window = nullptr;
    CreateControlWindow(viewer.Get(), host.frame.m_hWnd, RECT{0, 0, 200, 100}, 140, &window);
    ASSERT_NE(window, nullptr);
  }
};

// The members in the type library's order with the DISPIDs viewpane_ids.h
// gives them.
struct Member {
  const char* name;
  DISPID id;
};
// The position is part of the test: entry i must have DISPID i + 1, so UiMode is 1 and GetRotate
// is 74. A new member goes at the end and raises the expected count below; inserting one in the
// middle shifts all that follow and fails their checks.
const Member kMembers[] = {
    {"UiMode", viewer_dispid::kUiMode},
    {"FileName", viewer_dispid::kFileName},
    {"TmpFileName", viewer_dispid::kTmpFileName},
    {"Handle", viewer_dispid::kHandle},
    {"FlipImage", viewer_dispid::kFlipImage},
    {"ScaleExtents", viewer_dispid::kScaleExtents},
    {"ScaleClear", viewer_dispid::kScaleClear},
    {"ScalePlus", viewer_dispid::kScalePlus},
    {"ScaleMinus", viewer_dispid::kScaleMinus},
    {"Close", viewer_dispid::kClose},
    {"BxlCreate", viewer_dispid::kBxlCreate},
    {"BxlActivate", viewer_dispid::kBxlActivate},
    {"BxlDeActivate", viewer_dispid::kBxlDeActivate},
    {"BxlFree", viewer_dispid::kBxlFree},
    {"IsMethodAvailable", viewer_dispid::kIsMethodAvailable},
    {"IsMethodActivated", viewer_dispid::kIsMethodActivated},
    {"TranslateMethod", viewer_dispid::kTranslateMethod},
    {"KeepViewInsideWindow", viewer_dispid::kKeepViewInsideWindow},
    {"EnableAutoScroll", viewer_dispid::kEnableAutoScroll},
    {"OpenFile", viewer_dispid::kOpenFile},
    {"SetFlag", viewer_dispid::kSetFlag},
    {"BxlDumpLanguage", viewer_dispid::kBxlDumpLanguage},
    {"BxlSetMainRegKey", viewer_dispid::kBxlSetMainRegKey},
    {"BxlSetLanguageFilename", viewer_dispid::kBxlSetLanguageFilename},
    {"SaveFile", viewer_dispid::kSaveFile},
    {"BxlSetupRotation", viewer_dispid::kBxlSetupRotation},
    {"RotateLeft", viewer_dispid::kRotateLeft},
    {"RotateRight", viewer_dispid::kRotateRight},
    {"Rotate180", viewer_dispid::kRotate180},
    {"BxlDlgCountColor", viewer_dispid::kBxlDlgCountColor},
    {"BxlDlgBrightnessContrast", viewer_dispid::kBxlDlgBrightnessContrast},
    {"BxlDlgHueSaturationValue", viewer_dispid::kBxlDlgHueSaturationValue},
    {"BxlDlgRedGreenBlue", viewer_dispid::kBxlDlgRedGreenBlue},
    {"SaveAs", viewer_dispid::kSaveAs},
    {"BxlPrint", viewer_dispid::kBxlPrint},
    {"GetFlag", viewer_dispid::kGetFlag},
    {"BxlCrop", viewer_dispid::kBxlCrop},
    {"EnableGraytone", viewer_dispid::kEnableGraytone},
    {"BxlDlgThreshold", viewer_dispid::kBxlDlgThreshold},
    {"BxlDlgScale", viewer_dispid::kBxlDlgScale},
    {"EnableLut", viewer_dispid::kEnableLut},
    {"LutQuantisize", viewer_dispid::kLutQuantisize},
    {"SetLutHandle", viewer_dispid::kSetLutHandle},
    {"GetLutHandle", viewer_dispid::kGetLutHandle},
    {"SetBgColor", viewer_dispid::kSetBgColor},
    {"EnableInvertColor", viewer_dispid::kEnableInvertColor},
    {"GetNamedView", viewer_dispid::kGetNamedView},
    {"CreateNamedView", viewer_dispid::kCreateNamedView},
    {"SetNamedView", viewer_dispid::kSetNamedView},
    {"DeleteNamedView", viewer_dispid::kDeleteNamedView},
    {"IsNamedView", viewer_dispid::kIsNamedView},
    {"GetHistogram", viewer_dispid::kGetHistogram},
    {"SetStretch", viewer_dispid::kSetStretch},
    {"GetStretch", viewer_dispid::kGetStretch},
    {"EnableStretch", viewer_dispid::kEnableStretch},
    {"Scale", viewer_dispid::kScale},
    {"BxlDlgGamma", viewer_dispid::kBxlDlgGamma},
    {"LutInsertColor", viewer_dispid::kLutInsertColor},
    {"LutClearSelection", viewer_dispid::kLutClearSelection},
    {"LutInvertSelection", viewer_dispid::kLutInvertSelection},
    {"LutRemoveColor", viewer_dispid::kLutRemoveColor},
    {"Outlook", viewer_dispid::kOutlook},
    {"IsModified", viewer_dispid::kIsModified},
    {"Align", viewer_dispid::kAlign},
    {"NewVector", viewer_dispid::kNewVector},
    {"GetTmpFileHandle", viewer_dispid::kGetTmpFileHandle},
    {"AddSpot", viewer_dispid::kAddSpot},
    {"ApplySpots", viewer_dispid::kApplySpots},
    {"SendFilterProgress", viewer_dispid::kSendFilterProgress},
    {"EnableLutEx", viewer_dispid::kEnableLutEx},
    {"Rotate", viewer_dispid::kRotate},
    {"ActivateNextPickHandle", viewer_dispid::kActivateNextPickHandle},
    {"CenterActivePickHandle", viewer_dispid::kCenterActivePickHandle},
    {"GetRotate", viewer_dispid::kGetRotate},
};

// The page's user-mode combo box and its hidden number field.
constexpr int kPageUserMode = 202;
constexpr int kPageNumber = 203;

std::string WindowText(HWND window) {
  // Text beyond 127 characters is cut, and a window without text gives an empty string.
  char text[128] = {};
  ::GetWindowTextA(window, text, sizeof text);
  return text;
}

}  // namespace

TEST_F(ViewerModule, RegistrationWritesTheViewerClassAndUnregistrationRemovesIt) {
  const std::string path = VIEWPANE_MODULE;
  // This and the next two checks read keys that must still be there, so they come before the
  // unregistration.
  ExpectControlClassKeys({CLSID_BxlViewer, "VIEWPANE.BxlViewerCtrl.1", "VIEWPANE.BxlViewerCtrl", "131473", false,
                          ", 2"},
                         path, LIBID_VIEWPANELib);
  EXPECT_EQ(ClassesValue(ClsidKey(CLSID_BxlViewer)), "BxlViewer Control");
  EXPECT_TRUE(ClassesKeyExists("TypeLib\\" + PfGuidToString(LIBID_VIEWPANELib) + "\\1.0"));
  // The page's class and ProgID are listed along with the viewer's, as both live in this one
  // module and must go together.
  ExpectUnregistered(path, {CLSID_BxlViewer, CLSID_BxlViewerPropPage},
                     {"VIEWPANE.BxlViewerCtrl.1", "VIEWPANE.BxlViewerCtrl", kProgIdBxlViewerPage}, LIBID_VIEWPANELib);
}

TEST_F(ViewerModule, EveryMemberNameGivesItsPositionAndAboutBoxTheStockNumber) {
  ControlHost host(300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  PfComPtr<IDispatch> viewer;
  ASSERT_NO_FATAL_FAILURE(ShowViewer(host, viewer));
  // Fatal, since a list of another length would make the probe for the first free number
  // meaningless.
  ASSERT_EQ(std::size(kMembers), 74u);
  for (size_t i = 0; i < std::size(kMembers); ++i) {
    const Member& m = kMembers[i];
    // Two separate checks: this one ties the header's constant to the position, while the lookup
    // below asks the running control, so a mismatch shows which side moved.
    EXPECT_EQ(m.id, static_cast<DISPID>(i + 1)) << m.name << ": the ids header's number is the position";
    DISPID id = 0;
    ASSERT_EQ(PfDispIdOfName(viewer.Get(), m.name, &id), S_OK) << m.name;
    EXPECT_EQ(id, m.id) << m.name;
  }
  // DISPID 75, one past the last entry, must be unknown. This catches a member added to the
  // control but not to the list.
  EXPECT_EQ(Call(viewer.Get(), static_cast<DISPID>(std::size(kMembers) + 1), DISPATCH_METHOD, {}),
            DISP_E_MEMBERNOTFOUND);
  // AboutBox is kept out of the list because its number does not follow from a position.
  DISPID about = 0;
  EXPECT_EQ(PfDispIdOfName(viewer.Get(), "AboutBox", &about), S_OK);
  EXPECT_EQ(about, viewer_dispid::kAboutBox);
  // Created by ProgID, the viewer answers its vocabulary by dispatch.
  LONG result = 0;
  ASSERT_EQ(Call(viewer.Get(), viewer_dispid::kIsMethodAvailable, DISPATCH_METHOD, {Arg::I4(19)}, &result), S_OK);
  EXPECT_NE(result, 0);
  PfComPtr<IPfOleControl> ole;
  // The control is closed explicitly while its host window still exists; host is declared first
  // and so is destroyed after the interface pointers.
  ASSERT_EQ(viewer->QueryInterface(IID_IPfOleControl, reinterpret_cast<void**>(&ole)), S_OK);
  ole->Close();
}

// A plain TEST without the fixture: it loads the file directly and needs no registration.
TEST(ViewerModuleFile, ExportsOnlyTheFourEntryPoints) {
  // RTLD_NOW resolves the module's undefined functions during loading, so a missing one fails here
  // with dlerror's text and not at some later call. RTLD_LOCAL keeps its symbols from being used
  // to resolve other libraries.
  void* library = dlopen(VIEWPANE_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  for (const char* entry : {"DllGetClassObject", "DllCanUnloadNow", "DllRegisterServer", "DllUnregisterServer"})
    EXPECT_NE(dlsym(library, entry), nullptr) << entry;
  // The mangled name of CBxlViewerCtrl::PfCreateObject(), a C++ member that serves as a sample of
  // what must stay hidden. Renaming it or changing its parameters would make this check pass
  // without testing anything.
  EXPECT_EQ(dlsym(library, "_ZN14CBxlViewerCtrl14PfCreateObjectEv"), nullptr);
  dlclose(library);
}

TEST_F(ViewerModule, RegistrationWritesThePageUnderItsTypeNameAndUnregistrationRemovesIt) {
  const std::string path = VIEWPANE_MODULE;
  const std::string key = ClsidKey(CLSID_BxlViewerPropPage);
  // The comparison is exact, Japanese text included, so the literal and the registered name must
  // have the same encoding.
  EXPECT_EQ(ClassesValue(key), "BxlViewer プロパティ ページ");
  EXPECT_EQ(ClassesValue(key + "\\InprocServer32"), path);
  // The Control subkey marks a class as a control in COM's registry layout; a property page is not
  // one and must not be offered as such.
  EXPECT_FALSE(ClassesKeyExists(key + "\\Control"));
  ExpectUnregistered(path, {CLSID_BxlViewerPropPage}, {kProgIdBxlViewerPage}, LIBID_VIEWPANELib);
}

TEST_F(ViewerModule, ThePropertiesVerbShowsAnEmptyComboAndApplyingChangesNothing) {
  ControlHost host(300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  PfComPtr<IDispatch> viewer;
  ASSERT_NO_FATAL_FAILURE(ShowViewer(host, viewer));
  // The starting values are the opposite of what is expected, so a callback that never reads the
  // page cannot pass the checks by accident.
  LONG items = -1;
  bool numberVisible = true;
  std::string number, title;
  WindowPictureFacts facts;
  // The callback only gathers facts and leaves the judging until the sheet is gone. A failure is
  // then reported after the dialog has closed.
  const bool driven = DrivePropertySheet(viewer.Get(), host.frame.m_hWnd, "the viewer's page", [&](HWND sheet) {
    HWND combo = ChildById(sheet, kPageUserMode);
    // False reports that the page's controls cannot be found in the sheet; nothing has been read
    // or clicked at that point.
    if (!combo) return false;
    // The page is reached through its combo box, and the number field is then looked up inside
    // that page.
    HWND page = ::GetParent(combo);
    items = static_cast<LONG>(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
    HWND field = ChildById(page, kPageNumber);
    // The field's own style bit is read because IsWindowVisible would also depend on whether its
    // parents are shown.
    numberVisible = (::GetWindowLongA(field, GWL_STYLE) & WS_VISIBLE) != 0;
    number = WindowText(field);
    title = WindowText(page);
    // The picture has to be taken before OK is pressed, as that closes the sheet.
    facts = SaveWindowPicture(sheet, "page-201-viewer.png");
    // OK applies the page and closes the sheet.
    ::PostMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    // The click above is posted and not sent, so the callback returns without waiting for the
    // sheet to handle it.
    return true;
  });
  // Fatal, because the values below would still be the starting ones.
  ASSERT_TRUE(driven) << "the sheet never showed the page";
  EXPECT_EQ(items, 0);
  EXPECT_FALSE(numberVisible);
  EXPECT_EQ(number, "0");
  EXPECT_TRUE(facts.taken);
  EXPECT_TRUE(facts.saved) << facts.path;
  // Starting at -1 tells a real answer of 0 from a call that wrote nothing. Applying the untouched
  // page must leave both the image's modified state and UiMode at 0.
  LONG modified = -1, mode = -1;
  ASSERT_EQ(Call(viewer.Get(), viewer_dispid::kIsModified, DISPATCH_METHOD, {}, &modified), S_OK);
  ASSERT_EQ(Call(viewer.Get(), viewer_dispid::kUiMode, DISPATCH_PROPERTYGET, {}, &mode), S_OK);
  EXPECT_EQ(modified, 0);
  EXPECT_EQ(mode, 0);
  PfComPtr<IPfOleControl> ole;
  ASSERT_EQ(viewer->QueryInterface(IID_IPfOleControl, reinterpret_cast<void**>(&ole)), S_OK);
  ole->Close();
}
