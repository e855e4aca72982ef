// The viewer's property page: its registration with the module, and the
// page the properties verb shows (an empty user-mode combo box, a hidden
// number field, nothing applied to the viewer).
#include <string>

#include "control_test_support.h"
#include "pf/controls.h"
#include "viewpane_ids.h"
#include "window_picture.h"

using namespace control_test;

namespace {

constexpr int kUserMode = 202;
constexpr int kNumber = 203;

class ViewerPage : public RegisteredModuleTest {
 protected:
  ViewerPage() : RegisteredModuleTest(VIEWPANE_MODULE) {}
};

// The buffer starts zeroed, so a failed read gives an empty string, and text longer than 127 bytes
// is cut.
std::string WindowText(HWND window) {
  char text[128] = {};
  ::GetWindowTextA(window, text, sizeof text);
  return text;
}

}  // namespace

TEST_F(ViewerPage, RegistrationWritesThePageUnderItsTypeNameAndUnregistrationRemovesIt) {
  const std::string path = VIEWPANE_MODULE;
  // The key is built once and read on both sides of the unregistration, so the last checks prove
  // that the same entry went away.
  const std::string key = ClsidKey(CLSID_BxlViewerPropPage);
  EXPECT_EQ(ClassesValue(key), "BxlViewer プロパティ ページ");
  EXPECT_EQ(ClassesValue(key + "\\InprocServer32"), path);
  // The Control subkey marks a class as an insertable control, which a property page is not.
  EXPECT_FALSE(ClassesKeyExists(key + "\\Control"));
  const CommandResult removed = RunRegcontrol("-u " + path);
  ASSERT_EQ(removed.status, 0) << removed.output;
  EXPECT_FALSE(ClassesKeyExists(key));
  EXPECT_FALSE(ClassesKeyExists(kProgIdBxlViewerPage));
}

TEST_F(ViewerPage, ThePropertiesVerbShowsAnEmptyComboAndApplyingChangesNothing) {
  ControlHost host(300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  PfComPtr<IDispatch> viewer;
  CreateControl(kProgIdBxlViewer, &viewer);
  ASSERT_TRUE(viewer);
  HWND window = nullptr;
  CreateControlWindow(viewer.Get(), host.frame.m_hWnd, RECT{0, 0, 200, 100}, 140, &window);
  ASSERT_NE(window, nullptr);
  // Both start at values the checks below reject, so a reading that was never taken cannot pass.
  LONG items = -1;
  bool numberVisible = true;
  std::string number, title;
  WindowPictureFacts facts;
  const bool driven = DrivePropertySheet(viewer.Get(), host.frame.m_hWnd, "the viewer's page", [&](HWND sheet) {
    HWND combo = ChildById(sheet, kUserMode);
    if (!combo) return false;
    // The combo's parent is the page itself, and the number field and the title are read from
    // there rather than from the sheet around it.
    HWND page = ::GetParent(combo);
    items = static_cast<LONG>(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
    HWND field = ChildById(page, kNumber);
    // Reads the field's own style bit. IsWindowVisible would also depend on the windows above it.
    numberVisible = (::GetWindowLongA(field, GWL_STYLE) & WS_VISIBLE) != 0;
    // The readings go into locals because the checks run only after the sheet is gone.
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
  // Starting at -1 shows that the zeros expected below were written by the calls.
  LONG modified = -1, mode = -1;
  ASSERT_EQ(Call(viewer.Get(), viewer_dispid::kIsModified, DISPATCH_METHOD, {}, &modified), S_OK);
  ASSERT_EQ(Call(viewer.Get(), viewer_dispid::kUiMode, DISPATCH_PROPERTYGET, {}, &mode), S_OK);
  EXPECT_EQ(modified, 0);
  EXPECT_EQ(mode, 0);
  PfComPtr<IPfOleControl> ole;
  ASSERT_EQ(viewer->QueryInterface(IID_IPfOleControl, reinterpret_cast<void**>(&ole)), S_OK);
  // The control is closed while its host window still exists, since host is declared first and
  // destroyed last.
  ole->Close();
}
