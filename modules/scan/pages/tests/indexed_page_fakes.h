// Fakes of the LUT and indexed colour pages' tests: the control's scan
// input device that keeps the palette it is given, and pages whose warning
// box and dialogs follow a script (the panel is page_test's fake).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fake_panel_services.h"
#include "pf/afxwin.h"
#include "plexor_interface.h"
#include "plexor_optionsets.h"
#include "rastra_device.h"

namespace indexed_page_test {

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
  page_test::FakePanelServices panel_;
  CSRGBIndexedOptionSet set_;
  ScriptedPage<Page> page_;
};

}  // namespace indexed_page_test
