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

class ViewerModule : public RegisteredModuleTest {
 protected:
  ViewerModule() : RegisteredModuleTest(VIEWPANE_MODULE) {}
  // A viewer created by ProgID, with its window in `host`.
  void ShowViewer(ControlHost& host, PfComPtr<IDispatch>& viewer) {
    CreateControl(kProgIdBxlViewer, &viewer);
    ASSERT_TRUE(viewer);
    HWND window = nullptr;
    CreateControlWindow(viewer.Get(), host.frame.m_hWnd, RECT{0, 0, 200, 100}, 140, &window);
    ASSERT_NE(window, nullptr);
  }
};

// The members in table order: DISPID = position.
const char* const kMembers[] = {
    "UiMode", "FileName", "TmpFileName", "Handle", "FlipImage", "ScaleExtents", "ScaleClear", "ScalePlus",
    "ScaleMinus", "Close", "BxlCreate", "BxlActivate", "BxlDeActivate", "BxlFree", "IsMethodAvailable",
    "IsMethodActivated", "TranslateMethod", "KeepViewInsideWindow", "EnableAutoScroll", "OpenFile", "SetFlag",
    "BxlDumpLanguage", "BxlSetMainRegKey", "BxlSetLanguageFilename", "SaveFile", "BxlSetupRotation", "RotateLeft",
    "RotateRight", "Rotate180", "BxlDlgCountColor", "BxlDlgBrightnessContrast", "BxlDlgHueSaturationValue",
    "BxlDlgRedGreenBlue", "SaveAs", "BxlPrint", "GetFlag", "BxlCrop", "EnableGraytone", "BxlDlgThreshold",
    "BxlDlgScale", "EnableLut", "LutQuantisize", "SetLutHandle", "GetLutHandle", "SetBgColor", "EnableInvertColor",
    "GetNamedView", "CreateNamedView", "SetNamedView", "DeleteNamedView", "IsNamedView", "GetHistogram", "SetStretch",
    "GetStretch", "EnableStretch", "Scale", "BxlDlgGamma", "LutInsertColor", "LutClearSelection",
    "LutInvertSelection", "LutRemoveColor", "Outlook", "IsModified", "Align", "NewVector", "GetTmpFileHandle",
    "AddSpot", "ApplySpots", "SendFilterProgress", "EnableLutEx", "Rotate", "ActivateNextPickHandle",
    "CenterActivePickHandle", "GetRotate"};

// The page's user-mode combo box and its hidden number field.
constexpr int kPageUserMode = 202;
constexpr int kPageNumber = 203;

std::string WindowText(HWND window) {
  char text[128] = {};
  ::GetWindowTextA(window, text, sizeof text);
  return text;
}

}  // namespace

TEST_F(ViewerModule, RegistrationWritesTheViewerClassAndUnregistrationRemovesIt) {
  const std::string path = VIEWPANE_MODULE;
  ExpectControlClassKeys({CLSID_BxlViewer, "VIEWPANE.BxlViewerCtrl.1", "VIEWPANE.BxlViewerCtrl", "131473", false,
                          ", 2"},
                         path, LIBID_VIEWPANELib);
  EXPECT_EQ(ClassesValue(ClsidKey(CLSID_BxlViewer)), "BxlViewer Control");
  EXPECT_TRUE(ClassesKeyExists("TypeLib\\" + PfGuidToString(LIBID_VIEWPANELib) + "\\1.0"));
  ExpectUnregistered(path, {CLSID_BxlViewer, CLSID_BxlViewerPropPage},
                     {"VIEWPANE.BxlViewerCtrl.1", "VIEWPANE.BxlViewerCtrl", kProgIdBxlViewerPage}, LIBID_VIEWPANELib);
}

TEST_F(ViewerModule, EveryMemberNameGivesItsPositionAndAboutBoxTheStockNumber) {
  ControlHost host(300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  PfComPtr<IDispatch> viewer;
  ASSERT_NO_FATAL_FAILURE(ShowViewer(host, viewer));
  ASSERT_EQ(std::size(kMembers), 74u);
  for (size_t i = 0; i < std::size(kMembers); ++i) {
    DISPID id = 0;
    ASSERT_EQ(PfDispIdOfName(viewer.Get(), kMembers[i], &id), S_OK) << kMembers[i];
    EXPECT_EQ(id, static_cast<DISPID>(i + 1)) << kMembers[i];
  }
  DISPID about = 0;
  EXPECT_EQ(PfDispIdOfName(viewer.Get(), "AboutBox", &about), S_OK);
  EXPECT_EQ(about, viewer_dispid::kAboutBox);
  // Created by ProgID, the viewer answers its vocabulary by dispatch.
  LONG result = 0;
  ASSERT_EQ(Call(viewer.Get(), viewer_dispid::kIsMethodAvailable, DISPATCH_METHOD, {Arg::I4(19)}, &result), S_OK);
  EXPECT_NE(result, 0);
  PfComPtr<IPfOleControl> ole;
  ASSERT_EQ(viewer->QueryInterface(IID_IPfOleControl, reinterpret_cast<void**>(&ole)), S_OK);
  ole->Close();
}

TEST(ViewerModuleFile, ExportsOnlyTheFourEntryPoints) {
  void* library = dlopen(VIEWPANE_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  for (const char* entry : {"DllGetClassObject", "DllCanUnloadNow", "DllRegisterServer", "DllUnregisterServer"})
    EXPECT_NE(dlsym(library, entry), nullptr) << entry;
  EXPECT_EQ(dlsym(library, "_ZN14CBxlViewerCtrl14PfCreateObjectEv"), nullptr);
  dlclose(library);
}

TEST_F(ViewerModule, RegistrationWritesThePageUnderItsTypeNameAndUnregistrationRemovesIt) {
  const std::string path = VIEWPANE_MODULE;
  const std::string key = ClsidKey(CLSID_BxlViewerPropPage);
  EXPECT_EQ(ClassesValue(key), "BxlViewer プロパティ ページ");
  EXPECT_EQ(ClassesValue(key + "\\InprocServer32"), path);
  EXPECT_FALSE(ClassesKeyExists(key + "\\Control"));
  ExpectUnregistered(path, {CLSID_BxlViewerPropPage}, {kProgIdBxlViewerPage}, LIBID_VIEWPANELib);
}

TEST_F(ViewerModule, ThePropertiesVerbShowsAnEmptyComboAndApplyingChangesNothing) {
  ControlHost host(300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  PfComPtr<IDispatch> viewer;
  ASSERT_NO_FATAL_FAILURE(ShowViewer(host, viewer));
  LONG items = -1;
  bool numberVisible = true;
  std::string number, title;
  WindowPictureFacts facts;
  const bool driven = DrivePropertySheet(viewer.Get(), host.frame.m_hWnd, "the viewer's page", [&](HWND sheet) {
    HWND combo = ChildById(sheet, kPageUserMode);
    if (!combo) return false;
    HWND page = ::GetParent(combo);
    items = static_cast<LONG>(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
    HWND field = ChildById(page, kPageNumber);
    numberVisible = (::GetWindowLongA(field, GWL_STYLE) & WS_VISIBLE) != 0;
    number = WindowText(field);
    title = WindowText(page);
    facts = SaveWindowPicture(sheet, "page-201-viewer.png");
    // OK applies the page and closes the sheet.
    ::PostMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return true;
  });
  ASSERT_TRUE(driven) << "the sheet never showed the page";
  EXPECT_EQ(items, 0);
  EXPECT_FALSE(numberVisible);
  EXPECT_EQ(number, "0");
  EXPECT_TRUE(facts.taken);
  EXPECT_TRUE(facts.saved) << facts.path;
  LONG modified = -1, mode = -1;
  ASSERT_EQ(Call(viewer.Get(), viewer_dispid::kIsModified, DISPATCH_METHOD, {}, &modified), S_OK);
  ASSERT_EQ(Call(viewer.Get(), viewer_dispid::kUiMode, DISPATCH_PROPERTYGET, {}, &mode), S_OK);
  EXPECT_EQ(modified, 0);
  EXPECT_EQ(mode, 0);
  PfComPtr<IPfOleControl> ole;
  ASSERT_EQ(viewer->QueryInterface(IID_IPfOleControl, reinterpret_cast<void**>(&ole)), S_OK);
  ole->Close();
}
