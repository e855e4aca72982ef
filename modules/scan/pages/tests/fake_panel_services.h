// The scan panel as the option pages' tests give it to a page: it answers
// every request with 0, records the information texts the page shows and
// hands out the scan input device the test sets.
#pragma once

#include <string>
#include <vector>

#include "scan_panel_services.h"

namespace page_test {

class FakePanelServices : public CSOScanPanelServices {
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

}  // namespace page_test
