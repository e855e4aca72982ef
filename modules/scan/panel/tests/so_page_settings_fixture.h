// What the settings page's tests share: a scanner whose attributes the test
// sets, a fake panel that records the records it receives and answers the
// preset services through the page, and a page on a host window with a
// settings store of the test's own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "basekit_ini.h"
#include "plexor_optionsets.h"
#include "scan_panel_services.h"
#include "scan_settings.h"
#include "scanner_list_entry.h"
#include "so_page_settings.h"
#include "so_page_uibc_test_support.h"

namespace settings_page_test {

using tone_page_test::AttributeScanner;
using tone_page_test::PageHost;
using views_test::PumpPending;
using views_test::RecordingOwner;

// The panel as the page sees it.
class FakePanel : public CSOScanPanelServices {
 public:
  CSOPageSettings* page = nullptr;
  std::vector<CSOScanSettings> records;
  std::vector<int> scannerUnits;
  std::vector<int> centred;
  std::vector<int> modes;
  int applied = 0;

  void RunOptionPageDialog() override {}
  int HasOptionPageDialog() override { return 1; }
  int ApplySettings(CSOScanSettings* settings) override {
    records.push_back(*settings);
    return 1;
  }
  int SetScannerUnits(int flag) override {
    scannerUnits.push_back(flag);
    return 1;
  }
  int SelectScanMode(ScanModeId mode) override {
    modes.push_back(mode);
    return 1;
  }
  int SetPaperLoadCentered(int flag) override {
    centred.push_back(flag);
    return 1;
  }
  int ShowInfoText(const CString&) override { return 1; }
  int ApplyPreset(CScanPreset* preset) override {
    ++applied;
    return page ? page->LoadPreset(preset) : 0;
  }
  int StorePreset(CScanPreset* preset) override { return page ? page->StorePreset(preset) : 0; }
  int MatchesPreset(CScanPreset* preset) override { return page ? page->MatchesPreset(preset) : 0; }
  CSIScanInputDevice* GetInputDevice() override { return nullptr; }
};

// The page with its dialogs and their answers scripted.
class ScriptedSettingsPage : public CSOPageSettings {
 public:
  using CSOPageSettings::OnCommand;
  // The paper sub-menu's dialogs are counted; they run only when asked.
  int paperSizeDialogs = 0;
  int yOffsetDialogs = 0;
  bool realPaperDialogs = false;
  // The save-preset dialog's answer: OK with this name and target.
  int answer = IDOK;
  CString name;
  int target = -1;

  void Command(UINT id) { SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); }
  // The option set of every mode.
  CSBasicOptionSet* modeSet = nullptr;

 protected:
  int RunSavePresetDialog(CSOSavePresetDlg& dialog, CString& typed, int& taken) override;
  void RunPaperSizeDialog() override {
    ++paperSizeDialogs;
    if (realPaperDialogs) CSOPageSettings::RunPaperSizeDialog();
  }
  void RunYOffsetDialog() override {
    ++yOffsetDialogs;
    if (realPaperDialogs) CSOPageSettings::RunYOffsetDialog();
  }
  CSBasicOptionSet* OptionSetOfMode(int) const override { return modeSet; }
};

class SettingsPageTest : public ::testing::Test {
 protected:
  SettingsPageTest();
  void TearDown() override;
  // The resolutions of the option set; its value is the current one.
  void SetResolutions(const std::vector<int>& allowed, int current);
  // Attaches the page (its window made first when `window`).
  void Open(bool window = true);
  // The texts of a combo box of the page.
  std::vector<std::string> ComboTexts(int id);
  std::string SelectedText(int id);
  const CSOScanSettings& LastRecord() const { return panel_.records.back(); }
  std::string MainSection() const { return main_; }

  std::string main_;
  CXIni store_;
  AttributeScanner scanner_;
  CScannerEntry entry_{&scanner_};
  CSBWThresholdOptionSet set_;
  RecordingOwner owner_;
  PageHost host_;
  FakePanel panel_;
  ScriptedSettingsPage page_;
};

}  // namespace settings_page_test
