// The profile page's two Properties buttons: the print format's options
// dialog over the profile's section, and the control-language dialog over
// the "UseIfAvailable..." keys of the selected language. Every modal run is
// bounded by a watchdog.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialog_script.h"
#include "rastra_ctrlfmt.h"
#include "rastra_dialogdeviceui.h"
#include "rastra_globalstorage.h"
#include "rastra_inistorage.h"
#include "rastra_printerpropertysheet.h"
#include "rastra_printoptiondialogs.h"
#include "rastra_profiledialogs.h"

namespace {

using dialog_script::PostCommand;

class ScriptedSheet : public CIPrinterPropertySheet {
 public:
  using CIPrinterPropertySheet::CIPrinterPropertySheet;
  std::function<void(ScriptedSheet*)> script;
  BOOL OnInitDialog() override {
    const BOOL result = CIPrinterPropertySheet::OnInitDialog();
    if (script) script(this);
    return result;
  }
};

// The dialog interface, installed while it lives, running a script in every
// dialog it shows.
class ScriptedUi : public CIDialogDeviceUi {
 public:
  ScriptedUi() { m_previous = CISetDeviceUi(this); }
  ~ScriptedUi() override { CISetDeviceUi(m_previous); }
  ScriptedUi(const ScriptedUi&) = delete;
  ScriptedUi& operator=(const ScriptedUi&) = delete;
  std::function<void(CWnd*)> script;
  std::vector<int> shown;
  void DialogShown(CWnd* dialog, int templateId) override {
    shown.push_back(templateId);
    if (script) script(dialog);
  }

 private:
  CIDeviceUi* m_previous = nullptr;
};

// Runs `script` once on the active window titled `title`, from a timer of
// this thread that fires inside that window's modal loop.
class ActiveDialogScript {
 public:
  ActiveDialogScript(std::string title, std::function<void(HWND)> script)
      : m_title(std::move(title)), m_script(std::move(script)) {
    s_current = this;
    m_timer = ::SetTimer(nullptr, 0, 10, &ActiveDialogScript::Tick);
  }
  ~ActiveDialogScript() {
    ::KillTimer(nullptr, m_timer);
    s_current = nullptr;
  }
  ActiveDialogScript(const ActiveDialogScript&) = delete;
  ActiveDialogScript& operator=(const ActiveDialogScript&) = delete;
  int runs = 0;

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    ActiveDialogScript* self = s_current;
    if (!self || self->runs) return;
    HWND window = ::GetActiveWindow();
    char title[256] = {};
    if (!window || !::GetWindowTextA(window, title, sizeof title) || self->m_title != title) return;
    ++self->runs;
    self->m_script(window);
  }
  static inline ActiveDialogScript* s_current = nullptr;
  std::string m_title;
  std::function<void(HWND)> m_script;
  UINT_PTR m_timer = 0;
};

CIPrinterProfile MakeProfile(const char* format, const char* control) {
  return CIPrinterProfile(CXString("ButtonsP"), CXString("Plotter"), CXString("A1"), false, CXString(format),
                          CXString(control), CXValue(0), CXValue(0), CXValue(0), CXValue(0), 300);
}

int Stored(const char* section, const char* key) {
  CIIniStorage* store = rastra_GetGlobalStorage();
  store->SetSection(section);
  int value = -12345;
  store->ReadValue(key, -12345, value);
  return value;
}

void Store(const char* section, const char* key, int value) {
  CIIniStorage* store = rastra_GetGlobalStorage();
  store->SetSection(section);
  store->WriteValue(key, value);
}

void ClickOnPage(ScriptedSheet* sheet, int id) {
  HWND page = sheet->GetProfilePage()->m_hWnd;
  ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(page, id)));
}

constexpr const char* kRtlSection = "PrintOptions\\PrinterProfiles\\ButtonsP\\RTL";
constexpr const char* kPjlSection = "PrintOptions\\PrinterProfiles\\ButtonsP\\ControlFormat\\HP PJL";

TEST(ProfilePageButtons, FormatPropertiesRunsTheFormatsDialogOverTheProfilesSection) {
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
  EXPECT_EQ(Stored(kRtlSection, "RenderType"), 13);
  EXPECT_EQ(Stored(kRtlSection, "Compression"), 2);
}

TEST(ProfilePageButtons, ControlPropertiesShowsTheStoredUsesAndWritesTheBoxesBack) {
  for (const int button : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(button);
    const char* keys[] = {"UseIfAvailableResolution", "UseIfAvailableCopies", "UseIfAvailableSets",
                          "UseIfAvailableMediaSource", "UseIfAvailableQuality", "UseIfAvailableArea",
                          "UseIfAvailableEncapsulation"};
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
    ActiveDialogScript dialogScript("ﾌﾟﾘﾝﾀ制御言語の設定", [&](HWND dialog) {
      for (int id : CIControlLanguageDialog::kBoxIds) {
        checked.push_back(::IsDlgButtonChecked(dialog, id) == BST_CHECKED);
        enabled.push_back(::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE);
      }
      // Area off, encapsulation on.
      ::CheckDlgButton(dialog, CIControlLanguageDialog::kBoxIds[5], BST_UNCHECKED);
      ::CheckDlgButton(dialog, CIControlLanguageDialog::kBoxIds[6], BST_CHECKED);
      ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    });
    sheet.script = [&](ScriptedSheet* s) {
      ClickOnPage(s, CI_IDC_PROFILE_CONTROL_PROPERTIES);
      PostCommand(s->m_hWnd, IDCANCEL);
    };
    suite_test::QuitWatchdog watchdog("the printer property sheet and the control-language dialog to close");
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    ASSERT_EQ(dialogScript.runs, 1);
    ASSERT_EQ(enabled.size(), 7u);
    // Encapsulation is always available; a stored use shows only where the
    // language has the capability.
    EXPECT_TRUE(enabled[6]);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(checked[i], enabled[i]) << keys[i];
    EXPECT_FALSE(checked[6]);
    const bool ok = button == IDOK;
    EXPECT_EQ(Stored(kPjlSection, "UseIfAvailableArea"), ok ? 0 : (enabled[5] ? 1 : 0));
    EXPECT_EQ(Stored(kPjlSection, "UseIfAvailableEncapsulation"), ok ? 1 : 0);
    EXPECT_EQ(Stored(kPjlSection, "UseIfAvailableResolution"), enabled[0] ? 1 : 0);
  }
}

}  // namespace
