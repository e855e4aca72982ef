// The profile page's two Properties buttons: the print format's options
// dialog over the profile's section, and the control-language dialog over
// the "UseIfAvailable..." keys of the selected language. Every modal run is
// bounded by a watchdog.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "active_dialog_script.h"
#include "device_ui_script.h"
#include "dialog_script.h"
#include "rastra_ctrlfmt.h"
#include "rastra_dialogdeviceui.h"
#include "rastra_globalstorage.h"
#include "rastra_inistorage.h"
#include "rastra_printerpropertysheet.h"
#include "rastra_printoptiondialogs.h"
#include "rastra_profiledialogs.h"

namespace {

using dialog_script::ActiveDialogScript;
using dialog_script::PostCommand;
using dialog_script::ScriptedUi;
using dialog_script::Store;
using dialog_script::Stored;

using ScriptedSheet = dialog_script::Scripted<CIPrinterPropertySheet>;

// The title ButtonsP is also the path segment in the two section constants below, so a change here
// has to be made there as well.
CIPrinterProfile MakeProfile(const char* format, const char* control) {
  return CIPrinterProfile(CXString("ButtonsP"), CXString("Plotter"), CXString("A1"), false, CXString(format),
                          CXString(control), CXValue(0), CXValue(0), CXValue(0), CXValue(0), 300);
}

// Sends the click instead of posting it: the call returns only after the page's handler has
// finished, including the modal dialog it runs. A Cancel posted to the sheet after this therefore
// cannot close it under the open dialog.
void ClickOnPage(ScriptedSheet* sheet, int id) {
  HWND page = sheet->GetProfilePage()->m_hWnd;
  ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(page, id)));
}

constexpr const char* kRtlSection = "PrintOptions\\PrinterProfiles\\ButtonsP\\RTL";
constexpr const char* kPjlSection = "PrintOptions\\PrinterProfiles\\ButtonsP\\ControlFormat\\HP PJL";

TEST(ProfilePageButtons, FormatPropertiesRunsTheFormatsDialogOverTheProfilesSection) {
  // The combo's index is not the stored value: 7 is shown at index 1, and choosing index 3 stores
  // 13. Compression is given a value the script never touches, to show that OK keeps it.
  Store(kRtlSection, "RenderType", 7);
  Store(kRtlSection, "Compression", 2);
  CIPrinterProfile profile = MakeProfile("RTL", "HP PJL");
  int result = -1;
  ScriptedSheet sheet(&profile, CXValue::Millimetre, true, &result, rastra_GetGlobalStorage(), CXString("queue"),
                      false);
  ScriptedUi ui;
  int shownRenderType = -1;
  ui.script = [&](CWnd* dialog) {
    shownRenderType = static_cast<int>(
        ::SendMessageA(::GetDlgItem(dialog->GetSafeHwnd(), CI_IDC_RTL_RENDER_TYPE), CB_GETCURSEL, 0, 0));
    ::SendMessageA(::GetDlgItem(dialog->GetSafeHwnd(), CI_IDC_RTL_RENDER_TYPE), CB_SETCURSEL, 3, 0);
    // Posted, so that the script returns before the dialog handles OK and closes.
    dialog->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  };
  sheet.script = [&](ScriptedSheet* s) {
    ClickOnPage(s, CI_IDC_PROFILE_FORMAT_PROPERTIES);
    PostCommand(s->m_hWnd, IDCANCEL);
  };
  suite_test::QuitWatchdog watchdog("the printer property sheet and the RTL options dialog to close");
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(ui.shown, std::vector<int>{CI_DLG_RTL_OPTIONS});
  EXPECT_EQ(shownRenderType, 1);  // "Cluster dither", the stored 7
  // The sheet itself was cancelled, yet the new value is stored: OK in the format's dialog writes
  // the section without waiting for the sheet's answer.
  EXPECT_EQ(Stored(kRtlSection, "RenderType"), 13);
  EXPECT_EQ(Stored(kRtlSection, "Compression"), 2);
}

TEST(ProfilePageButtons, ControlPropertiesShowsTheStoredUsesAndWritesTheBoxesBack) {
  for (const int button : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(button);
    const char* keys[] = {"UseIfAvailableResolution", "UseIfAvailableCopies", "UseIfAvailableSets",
                          "UseIfAvailableMediaSource", "UseIfAvailableQuality", "UseIfAvailableArea",
                          "UseIfAvailableEncapsulation"};
    // The stores are repeated for each button because the OK pass leaves the area at 0 and
    // encapsulation at 1.
    for (const char* key : keys) Store(kPjlSection, key, 1);
    Store(kPjlSection, "UseIfAvailableEncapsulation", 0);
    CIPrinterProfile profile = MakeProfile("RTL", "HP PJL");
    int result = -1;
    ScriptedSheet sheet(&profile, CXValue::Millimetre, true, &result, rastra_GetGlobalStorage(),
                        CXString("queue"), false);
    // The page lists this manager's languages.
    CICtrlFmtMgr controls;
    controls.Add(new CIStdCtrlFmt("HP PJL", 1));
    sheet.GetProfilePage()->m_controls = &controls;
    std::vector<int> checked, enabled;
    ActiveDialogScript dialogScript([&](HWND dialog) {
      // The title tells this dialog from the property sheet beneath it; false turns down any other
      // window.
      if (dialog_script::Text(dialog) != "ﾌﾟﾘﾝﾀ制御言語の設定") return false;
      for (int id : CIControlLanguageDialog::kBoxIds) {
        // Entries are appended in kBoxIds order, which the checks below take to be the order of
        // keys, so index 5 is the area and 6 encapsulation.
        checked.push_back(::IsDlgButtonChecked(dialog, id) == BST_CHECKED);
        enabled.push_back(::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE);
      }
      // Area off, encapsulation on.
      ::CheckDlgButton(dialog, CIControlLanguageDialog::kBoxIds[5], BST_UNCHECKED);
      ::CheckDlgButton(dialog, CIControlLanguageDialog::kBoxIds[6], BST_CHECKED);
      ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
      return true;
    });
    sheet.script = [&](ScriptedSheet* s) {
      ClickOnPage(s, CI_IDC_PROFILE_CONTROL_PROPERTIES);
      PostCommand(s->m_hWnd, IDCANCEL);
    };
    suite_test::QuitWatchdog watchdog("the printer property sheet and the control-language dialog to close");
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    ASSERT_EQ(dialogScript.done, 1);
    ASSERT_EQ(enabled.size(), 7u);
    // Encapsulation is always available; a stored use shows only where the
    // language has the capability.
    EXPECT_TRUE(enabled[6]);
    // All six were stored as 1, so a box is checked exactly when it is enabled.
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(checked[i], enabled[i]) << keys[i];
    EXPECT_FALSE(checked[6]);
    const bool ok = button == IDOK;
    // OK stores the cleared box as 0. After Cancel the key must match what the dialog opened with:
    // 1 if the box was enabled, but 0 if the language lacks the capability, even though 1 was
    // stored before.
    EXPECT_EQ(Stored(kPjlSection, "UseIfAvailableArea"), ok ? 0 : (enabled[5] ? 1 : 0));
    EXPECT_EQ(Stored(kPjlSection, "UseIfAvailableEncapsulation"), ok ? 1 : 0);
    // The script leaves this box alone, so the expected value is the same for both buttons.
    EXPECT_EQ(Stored(kPjlSection, "UseIfAvailableResolution"), enabled[0] ? 1 : 0);
  }
}

}  // namespace
