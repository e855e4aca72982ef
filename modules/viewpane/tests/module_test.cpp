// The control module: the keys registration writes and removes, creation
// by ProgID in a container window, and the dispatch table's DISPIDs by name.
#include <dlfcn.h>

#include <string>

#include "control_test_support.h"
#include "viewpane_ids.h"

using namespace control_test;

namespace {

class ViewerModule : public RegisteredModuleTest {
 protected:
  ViewerModule() : RegisteredModuleTest(VIEWPANE_MODULE) {}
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

}  // namespace

TEST_F(ViewerModule, RegistrationWritesTheViewerClassAndUnregistrationRemovesIt) {
  const std::string path = VIEWPANE_MODULE;
  ExpectControlClassKeys({CLSID_BxlViewer, "VIEWPANE.BxlViewerCtrl.1", "VIEWPANE.BxlViewerCtrl", "131473", false,
                          ", 2"},
                         path, LIBID_VIEWPANELib);
  EXPECT_EQ(ClassesValue(ClsidKey(CLSID_BxlViewer)), "BxlViewer Control");
  const std::string library = "TypeLib\\" + PfGuidToString(LIBID_VIEWPANELib);
  EXPECT_TRUE(ClassesKeyExists(library + "\\1.0"));
  const CommandResult removed = RunRegcontrol("-u " + path);
  ASSERT_EQ(removed.status, 0) << removed.output;
  EXPECT_FALSE(ClassesKeyExists(ClsidKey(CLSID_BxlViewer)));
  EXPECT_FALSE(ClassesKeyExists("VIEWPANE.BxlViewerCtrl.1"));
  EXPECT_FALSE(ClassesKeyExists(library + "\\1.0"));
}

TEST_F(ViewerModule, EveryMemberNameGivesItsPositionAndAboutBoxTheStockNumber) {
  ControlHost host(300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  PfComPtr<IDispatch> viewer;
  CreateControl(kProgIdBxlViewer, &viewer);
  ASSERT_TRUE(viewer);
  HWND window = nullptr;
  CreateControlWindow(viewer.Get(), host.frame.m_hWnd, RECT{0, 0, 200, 100}, 140, &window);
  ASSERT_NE(window, nullptr);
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
