// The preferences sheet run through the control: OK writes the record to
// the host's settings and gives the scanner the paper loading it names;
// Cancel changes nothing. The emulated scanner lays its paper at the side,
// so the sheet turns a centred record to the side.
#include <string>

#include "plexor_interface.h"
#include "preferences.h"
#include "scan_ctrl_inprocess.h"
#include "scan_ctrl_resource.h"
#include "scan_resource.h"
#include "scanner_list_entry.h"

namespace {

using namespace scan_ctrl_test;

class ScanCtrlPreferences : public InProcessScanCtrlTest {
 protected:
  void SetUp() override {
    InProcessScanCtrlTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(InstallScanner(ScannerPreset::Gen4Colour));
    ASSERT_NO_FATAL_FAILURE(PlaceAndStart());
  }

  // Runs InvokePreferences with the sheet's General page answered by
  // `answer`, then the sheet's `button`; whether the sheet came.
  bool RunSheet(const std::function<void(HWND)>& answer, int button) {
    return DriveModal(
        "the preferences sheet",
        [&](HWND active) {
          HWND general = nullptr;
          ::EnumChildWindows(
              active,
              [](HWND child, LPARAM found) {
                if (::GetDlgItem(child, IDC_PREF_PAPER_CENTRE) == nullptr) return TRUE;
                *reinterpret_cast<HWND*>(found) = child;
                return FALSE;
              },
              reinterpret_cast<LPARAM>(&general));
          if (general == nullptr) return false;
          answer(general);
          ::PostMessageA(active, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
          return true;
        },
        [&] { EXPECT_EQ(Call(control_.Get(), scan_dispid::kInvokePreferences, DISPATCH_METHOD, {}), S_OK); });
  }

  // The paper position the control wrote to the host's settings ("" when
  // none was written).
  static std::string StoredPaperPosition() { return StoredScanSetting("Preferences", "Paper position"); }

  CSScannerInterface* Scanner() const {
    CScannerEntry* entry = ctrl_->GetCurrentScanner();
    return entry ? entry->GetScanner() : nullptr;
  }

  static void ChooseSide(HWND general) {
    ::CheckRadioButton(general, IDC_PREF_PAPER_SIDE, IDC_PREF_PAPER_CENTRE, IDC_PREF_PAPER_SIDE);
  }
};

TEST_F(ScanCtrlPreferences, OkStoresThePaperPositionAndSetsTheScannersPaperLoading) {
  ASSERT_NE(Scanner(), nullptr);
  ctrl_->Preferences().m_nPaperPosition = kPaperCentre;
  Scanner()->SetPaperLoadCentered(1);
  ASSERT_TRUE(RunSheet(ChooseSide, IDOK));
  EXPECT_EQ(ctrl_->Preferences().m_nPaperPosition, kPaperSide);
  EXPECT_EQ(StoredPaperPosition(), "0") << "the record was not written after OK";
  EXPECT_EQ(Scanner()->IsPaperLoadCentered(), 0);
}

TEST_F(ScanCtrlPreferences, CancelKeepsTheRecordAndTheScanner) {
  ASSERT_NE(Scanner(), nullptr);
  ctrl_->Preferences().m_nPaperPosition = kPaperCentre;
  Scanner()->SetPaperLoadCentered(1);
  const std::string stored = StoredPaperPosition();
  ASSERT_TRUE(RunSheet(ChooseSide, IDCANCEL));
  EXPECT_EQ(ctrl_->Preferences().m_nPaperPosition, kPaperCentre);
  EXPECT_EQ(StoredPaperPosition(), stored);
  EXPECT_EQ(Scanner()->IsPaperLoadCentered(), 1);
}

}  // namespace
