// The settings page's test fixture.
#include "so_page_settings_fixture.h"

#include <atomic>


namespace settings_page_test {

// Sets up a settings page with a scripted save dialog, a scanner with chosen attributes and one
// option set that serves every mode. The constructor links page, panel and option set; Open then
// hands the page its listener, options and store, makes the window if wanted, and attaches the
// scanner entry last.
int ScriptedSettingsPage::RunSavePresetDialog(CSOSavePresetDlg&, CString& typed, int& taken) {
  if (answer != IDOK) return 0;
  typed = name;
  taken = target;
  return 1;
}

SettingsPageTest::SettingsPageTest() {
  static std::atomic<int> serial{0};
  // The process id and a running number give each fixture a section of its own, so tests share no
  // stored settings, even in parallel processes.
  main_ = "Software\\SettingsPageTest\\" + std::to_string(getpid()) + "-" + std::to_string(serial++);
  store_.SetMainSection(main_.c_str());
  scanner_.Set(naMaxScanWidth, 36 * 1200);
  scanner_.Set(naPhysicalDpi, 400);
  SetResolutions({100, 200, 300, 400, 600}, 300);
  panel_.page = &page_;
  page_.modeSet = &set_;
}

void SettingsPageTest::TearDown() {
  if (page_.GetSafeHwnd()) page_.DestroyWindow();
  PumpPending();
}

void SettingsPageTest::SetResolutions(const std::vector<int>& allowed, int current) {
  set_.GetXResolution().m_Allowed = allowed;
  set_.GetXResolution().m_bList = true;
  set_.GetXResolution().m_Value = current;
}

void SettingsPageTest::Open(bool window) {
  page_.SetNotifyWindow(&owner_);
  page_.SetListener(&panel_);
  page_.SetOptionSet(&set_);
  page_.SetInitialization(&store_);
  if (window) {
    // A failed ASSERT leaves only Open, not the test that called it.
    ASSERT_TRUE(page_.Create(IDD_PAGE_SETTINGS, &host_)) << "the page's window";
    PumpPending();
  }
  ASSERT_EQ(page_.Attach(&entry_), 1);
  PumpPending();
}

std::vector<std::string> SettingsPageTest::ComboTexts(int id) {
  std::vector<std::string> texts;
  auto* combo = static_cast<CComboBox*>(page_.GetDlgItem(id));
  if (!combo) return texts;
  for (int i = 0; i < combo->GetCount(); ++i) {
    CString text;
    combo->GetLBText(i, text);
    texts.emplace_back(static_cast<const char*>(text));
  }
  return texts;
}

std::string SettingsPageTest::SelectedText(int id) {
  auto* combo = static_cast<CComboBox*>(page_.GetDlgItem(id));
  // GetCurSel is -1 when nothing is selected, which is no valid index for GetLBText.
  if (!combo || combo->GetCurSel() < 0) return "";
  CString text;
  combo->GetLBText(combo->GetCurSel(), text);
  return static_cast<const char*>(text);
}

}  // namespace settings_page_test
