// The aperture-card setup dialog run through the control: it opens with the
// stored template, format and card generation ("Aperture card type"), and
// OK takes all four back into the preferences and the host's settings;
// Cancel keeps them.
#include <string>

#include "aperture_card_setup_dlg.h"
#include "pf/controls.h"
#include "preferences.h"
#include "scan_ctrl_inprocess.h"
#include "scan_resource.h"
#include "scripted_message_boxes.h"

namespace {

using namespace scan_ctrl_test;

class ScanCtrlCardSetup : public InProcessScanCtrlTest {
 protected:
  void SetUp() override {
    InProcessScanCtrlTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(InstallScanner(ScannerPreset::ApertureCard));
    ASSERT_NO_FATAL_FAILURE(PlaceAndStart());
    CSOPreferences& p = ctrl_->Preferences();
    p.m_strAcsFileTemplate = "Card#01.tif";
    p.m_nAcsFileFormat = kTiffFormat;
  }

  // Runs InvokeApertureCardSetup: notes which generation the dialog shows,
  // clicks `click` (0: nothing) and presses `button`. Whether it came.
  bool RunDialog(int click, int button) {
    return DriveModal(
        "the aperture-card setup dialog",
        [&](HWND active) {
          if (::GetDlgItem(active, IDC_CARD_ODD_GENERATION) == nullptr) return false;
          shownOdd = ::IsDlgButtonChecked(active, IDC_CARD_ODD_GENERATION) == BST_CHECKED;
          shownEven = ::IsDlgButtonChecked(active, IDC_CARD_EVEN_GENERATION) == BST_CHECKED;
          if (click) ::SendMessageA(::GetDlgItem(active, click), BM_CLICK, 0, 0);
          ::PostMessageA(active, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
          return true;
        },
        [&] { EXPECT_EQ(Call(control_.Get(), scan_dispid::kInvokeApertureCardSetup, DISPATCH_METHOD, {}), S_OK); });
  }

  bool shownOdd = false;
  bool shownEven = false;
};

TEST_F(ScanCtrlCardSetup, TheCardGenerationIsShownAndTakenBackOnOkOnly) {
  struct Case {
    const char* name;
    int stored;  // "Aperture card type" before
    int click;   // the radio the operator clicks, 0 for none
    int button;
    int after;
  };
  const Case cases[] = {
      {"even shown, odd chosen", kCardGenerationEven, IDC_CARD_ODD_GENERATION, IDOK, kCardGenerationOdd},
      {"odd shown, even chosen", kCardGenerationOdd, IDC_CARD_EVEN_GENERATION, IDOK, kCardGenerationEven},
      {"even shown and kept", kCardGenerationEven, 0, IDOK, kCardGenerationEven},
      {"cancelled", kCardGenerationOdd, IDC_CARD_EVEN_GENERATION, IDCANCEL, kCardGenerationOdd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ctrl_->Preferences().m_nApertureCardType = c.stored;
    ctrl_->Preferences().Write();
    suite_test::ScriptedMessageBoxes boxes;
    ASSERT_TRUE(RunDialog(c.click, c.button));
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(shownOdd, c.stored == kCardGenerationOdd);
    EXPECT_EQ(shownEven, c.stored == kCardGenerationEven);
    EXPECT_EQ(ctrl_->Preferences().m_nApertureCardType, c.after);
    EXPECT_EQ(StoredScanSetting("Preferences", "Aperture card type"), std::to_string(c.after));
    // The other three values came back with it.
    EXPECT_EQ(std::string(static_cast<const char*>(ctrl_->Preferences().m_strAcsFileTemplate)), "Card#01.tif");
    EXPECT_EQ(ctrl_->Preferences().m_nAcsFileFormat, kTiffFormat);
  }
}

}  // namespace
