// Pictures of the whole scan panel as the control shows it: the settings
// page and the option page of the current scan mode, on a wide-format
// scanner and on an aperture-card scanner of the simulated bus.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "basekit_ini.h"
#include "length_units.h"
#include "pf/controls.h"
#include "scan_panel_test_support.h"
#include "scanner_list_entry.h"
#include "so_page_settings.h"
#include "so_scan_panel.h"
#include "window_picture.h"

namespace {

using pf::aspi::ScannerPreset;

struct PanelPictureCase {
  const char* name;
  ScannerPreset preset;
  ScanModeId mode;    // chosen on the settings page
  UINT paperCommand;  // how the paper is given
};

// The panel made as the control makes it: store, window and owner first,
// then the child window, then the scanner.
class PanelPictures : public scan_machine_test::ScannerBusTest,
                      public ::testing::WithParamInterface<PanelPictureCase> {
 protected:
  void Open(ScannerPreset preset) {
    const std::string key = std::string("Software\\ScanPanelPictures\\") + GetParam().name;
    store_.SetMainSection(key.c_str());
    panel_->SetInitialization(&store_);
    panel_->SetControlWindow(&control_);
    panel_->SetOwner(&owner_);
    ASSERT_TRUE(panel_->Create(&control_, WS_CHILD | WS_VISIBLE));
    control_.ShowWindow(SW_SHOW);
    panel_->SetUnit(kUnitMillimetre);
    FindScanners({3}, preset);
    entry_ = std::make_unique<CScannerEntry>((*set_)[0]);
    entry_->Prepare();
    ASSERT_EQ(panel_->SetScanner(entry_.get()), 1);
    SettleWindows();
  }
  CSOPageSettings* Settings() const { return dynamic_cast<CSOPageSettings*>(panel_->GetSettingsPage()); }
  CComboBox* Combo(int id) const { return static_cast<CComboBox*>(Settings()->GetDlgItem(id)); }
  // The operator picks a scan mode on the settings page.
  void PickMode(int mode) {
    CComboBox* combo = Combo(IDC_SETTINGS_MODE);
    for (int i = 0; i < combo->GetCount(); ++i) {
      if (static_cast<int>(combo->GetItemData(i)) != mode) continue;
      combo->SetCurSel(i);
      Settings()->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SETTINGS_MODE, CBN_SELCHANGE),
                              reinterpret_cast<LPARAM>(combo->m_hWnd));
      return;
    }
    ADD_FAILURE() << "mode " << mode << " is not offered";
  }

  void TearDown() override {
    panel_.reset();
    entry_.reset();
    ScannerBusTest::TearDown();
  }

  CXIni store_;
  scan_panel_test::FakeOwner owner_;
  scan_panel_test::FakeControlWindow control_;
  std::unique_ptr<CScannerEntry> entry_;
  std::unique_ptr<CSOScanPanel> panel_ = std::make_unique<CSOScanPanel>();
};

TEST_P(PanelPictures, ShowTheSettingsPageAndTheOptionPage) {
  const PanelPictureCase& c = GetParam();
  Open(c.preset);
  ASSERT_NE(Settings(), nullptr) << "the panel's own settings page";
  EXPECT_EQ(Settings()->GetTemplateId(), static_cast<UINT>(IDD_PAGE_SETTINGS));
  PickMode(c.mode);
  EXPECT_EQ(panel_->GetScanMode(), c.mode);
  Settings()->SendMessage(WM_COMMAND, MAKEWPARAM(c.paperCommand, 0), 0);
  ASSERT_EQ(panel_->GetPageCount(), 2);
  ASSERT_NE(panel_->GetCurrentOptionPage(), nullptr);

  // What the settings page shows is filled in: the resolution in the combo
  // in use (typed where the scanner takes any resolution).
  const int resolution = Settings()->IsResolutionEditable() ? IDC_SETTINGS_RESOLUTION_TYPED : IDC_SETTINGS_RESOLUTION;
  for (int id : {IDC_SETTINGS_MODE, resolution, IDC_SETTINGS_PAPER}) {
    EXPECT_GT(Combo(id)->GetCount(), 0) << "combo " << id;
    EXPECT_TRUE(Combo(id)->IsWindowVisible()) << "combo " << id;
    CString text;
    Combo(id)->GetWindowText(text);
    EXPECT_FALSE(text.IsEmpty()) << "combo " << id;
  }
  // The sheet has room for every option page.
  CRect sheet, page;
  panel_->GetWindowRect(&sheet);
  panel_->GetCurrentOptionPage()->GetWindowRect(&page);
  EXPECT_LE(page.bottom, sheet.bottom) << "the option page is not cut";
  EXPECT_FALSE(owner_.calls.empty()) << "the settings reached the control";

  panel_->SetActivePage(0);
  const std::string base = c.name;
  const WindowPictureFacts settings = SaveWindowPicture(panel_->m_hWnd, (base + ".png").c_str());
  ASSERT_TRUE(settings.taken);
  EXPECT_TRUE(settings.saved) << settings.path;
  EXPECT_GT(settings.colours, 4) << "the settings page's controls are drawn";

  panel_->SetActivePage(1);
  const WindowPictureFacts options = SaveWindowPicture(panel_->m_hWnd, (base + "-options.png").c_str());
  ASSERT_TRUE(options.taken);
  EXPECT_TRUE(options.saved) << options.path;
  EXPECT_EQ(options.width, settings.width) << "both pages in one sheet";
  EXPECT_EQ(options.height, settings.height);
}

INSTANTIATE_TEST_SUITE_P(
    Scanners, PanelPictures,
    ::testing::Values(PanelPictureCase{"scan-panel-wide-format", ScannerPreset::Gen5, kScanModeGreyTone, ID_PAPER_STANDARD},
                      PanelPictureCase{"scan-panel-card", ScannerPreset::ApertureCard, kScanModeBwThreshold,
                                       ID_PAPER_AUTOMATIC}),
    [](const ::testing::TestParamInfo<PanelPictureCase>& info) {
      return std::string(info.param.preset == ScannerPreset::ApertureCard ? "Card" : "WideFormat");
    });

}  // namespace
