// A batch scan asked for through DoScan: the batch scan dialog comes first,
// modal over the control; Cancel starts nothing, OK starts the batch with
// the numbers the operator gave.
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "batch_scan_dlg.h"
#include "progress_and_batch_resource.h"
#include "scan_ctrl_batch.h"
#include "scan_ctrl_preview_fixture.h"
#include "scan_method_ids.h"

namespace {

using namespace scan_ctrl_test;

class ScanCtrlBatchDialog : public ScanCtrlPreviewTest {
 protected:
  void SetUp() override {
    ScanCtrlPreviewTest::SetUp();
    CSOPreferences& p = ctrl_->Preferences();
    p.m_nLogToFile = 0;
    p.m_nOverwriteExistingFiles = 1;
    p.m_nBatchFileNamingMethod = kBatchNamingByCounter;
    p.m_nBatchFileCountFrom = 1;
    p.m_strBatchFileName = InFolder("sheet.tif").c_str();
    p.m_nBatchFileImageFormat = kTiffFormat;
    EXPECT_EQ(I4(scan_dispid::kSetBatchScan, {Arg::Bool(true)}), 0);
  }
  // Runs DoScan(1) with the batch scan dialog answered by `answer` (on the
  // dialog's window); whether the dialog came.
  bool ScanWithDialog(const std::function<void(HWND)>& answer) {
    return DriveModal(
        "the batch scan dialog",
        [&](HWND active) {
          if (::GetDlgItem(active, IDC_BATCH_FIRST_NUMBER) == nullptr) return false;
          answer(active);
          return true;
        },
        [&] { EXPECT_EQ(I4(scan_dispid::kDoScan, {Arg::I4(kScanMethodScan)}), 0); });
  }
  std::vector<LONG> States() const { return events_->ValuesOf(scan_dispid::kStateChanged); }
};

TEST_F(ScanCtrlBatchDialog, CancelStartsNoBatch) {
  events_->Clear();
  ASSERT_TRUE(ScanWithDialog([](HWND dialog) { ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }));
  PumpPending();
  EXPECT_EQ(ctrl_->GetBatch()->IsActive(), 0);
  const std::vector<LONG> states = States();
  EXPECT_EQ(std::count(states.begin(), states.end(), kScanningStarted), 0);
  EXPECT_NE(I4(scan_dispid::kIsMethodAvailable, {Arg::I4(kScanMethodScan)}), 0) << "the control stays ready";
}

TEST_F(ScanCtrlBatchDialog, OkStartsTheBatchFromTheOperatorsFirstNumber) {
  events_->Clear();
  ASSERT_TRUE(ScanWithDialog([](HWND dialog) {
    ::SetDlgItemTextA(dialog, IDC_BATCH_FIRST_NUMBER, "5");
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }));
  EXPECT_EQ(ctrl_->Preferences().m_nBatchFileCountFrom, 5);
  const std::string first = InFolder("sheet005.tif");
  ASSERT_TRUE(PumpUntil([&] {
    const std::vector<LONG> s = States();
    return std::find(s.begin(), s.end(), kScanCompleted) != s.end();
  }, "the first sheet to be scanned", 20000)) << ::testing::PrintToString(States());
  EXPECT_EQ(ctrl_->GetFilename(), first);
  struct stat written {};
  EXPECT_EQ(::stat(first.c_str(), &written), 0) << first;
  EXPECT_GT(written.st_size, kPreviewPageWidth * kPreviewPageHeight) << "the sheet's pixels";
  // Stop between the sheets ends the batch.
  EXPECT_EQ(I4(scan_dispid::kDoScan, {Arg::I4(kScanMethodStop)}), 0);
  ASSERT_TRUE(PumpUntil([&] { return ctrl_->GetBatch()->IsActive() == 0; }, "the batch to end", 20000));
}

}  // namespace
