// Fakes of the LUT and indexed colour pages' tests: the scan panel that
// records the information texts, the control's scan input device that keeps
// the palette it is given, and pages whose warning box and dialogs follow a
// script.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pf/afxwin.h"
#include "plexor_interface.h"
#include "plexor_optionsets.h"
#include "rastra_device.h"
#include "scan_panel_services.h"

namespace indexed_page_test {

class InfoRecordingPanel : public CSOScanPanelServices {
 public:
  void RunOptionPageDialog() override {}
  int HasOptionPageDialog() override { return 0; }
  int ApplySettings(CSOScanSettings*) override { return 0; }
  int SetScannerUnits(int) override { return 0; }
  int SelectScanMode(ScanModeId) override { return 0; }
  int SetPaperLoadCentered(int) override { return 0; }
  int ShowInfoText(const CString& text) override {
    infoTexts.emplace_back(static_cast<const char*>(text));
    return 1;
  }
  int ApplyPreset(CScanPreset*) override { return 0; }
  int StorePreset(CScanPreset*) override { return 0; }
  int MatchesPreset(CScanPreset*) override { return 0; }
  CSIScanInputDevice* GetInputDevice() override { return device; }

  CSIScanInputDevice* device = nullptr;
  std::vector<std::string> infoTexts;
};

// An image-library input device that also takes the scanner's data, as the
// control's is.
class FakeScanInputDevice : public CIDevice, public CSIScanInputDevice {
 public:
  void OnModeChanged(int, int, eDataType) override {}
  void SetActualLineWidth(int) override {}
  void SetScanDataBuffer(CSScanDataBuffer*, int) override {}
  void SetReadPipeState(eReadPipeState) override {}

 protected:
  int DevOpen(int) override { return 1; }
  int DevClose() override { return 1; }
};

// A page whose warning boxes are recorded and whose dialogs answer by
// `answer` (IDOK unless told) after `script` has set them up.
template <typename Page>
class ScriptedPage : public Page {
 public:
  std::vector<UINT> warnings;
  INT_PTR answer = IDOK;
  std::function<void(CDialog&)> script;
  int dialogs = 0;

 protected:
  void ShowFileWarning(UINT stringId) override { warnings.push_back(stringId); }
  INT_PTR RunToneDialog(CDialog& dialog) override {
    ++dialogs;
    if (script) script(dialog);
    return answer;
  }
};

// A scripted page over a free indexed-colour set, with the recording panel
// and the input device.
template <typename Page>
class PageFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    panel_.device = &device_;
    page_.SetListener(&panel_);
    page_.SetOptionSet(&set_);
  }

  FakeScanInputDevice device_;
  InfoRecordingPanel panel_;
  CSRGBIndexedOptionSet set_;
  ScriptedPage<Page> page_;
};

}  // namespace indexed_page_test
