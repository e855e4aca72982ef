// The black-and-white point pass through the control on the simulated bus:
// its histogram prescan runs with the points at black 0 and white 255 while
// the operator's points stay in the option set, and the dialog's log-scale
// box is kept for the next dialog.
#include <vector>

#include "black_white_point_dlg.h"
#include "black_white_point_resource.h"
#include "plexor_optionsets.h"
#include "scan_ctrl_preview_fixture.h"
#include "scan_ctrl_steps.h"
#include "scanner_list_entry.h"

namespace {

using namespace scan_ctrl_test;

// The six points the scanner was last sent: white R, G, B, then black R, G,
// B, in their short (one byte) or long (four bytes) form.
std::vector<int> SentPoints(pf::aspi::EmulatedScanner& scanner) {
  constexpr BYTE kPointsType = 250;
  std::vector<int> points;
  const std::vector<BYTE> bytes = scanner.Sent(kPointsType, 0);
  if (bytes.size() >= 6) return std::vector<int>(bytes.begin(), bytes.begin() + 6);
  const std::vector<BYTE> wide = scanner.Sent(kPointsType, 2);
  for (std::size_t i = 0; i + 4 <= wide.size() && points.size() < 6; i += 4)
    points.push_back(wide[i] | wide[i + 1] << 8 | wide[i + 2] << 16 | wide[i + 3] << 24);
  return points;
}

TEST_F(ScanCtrlPreviewTest, TheBlackWhitePointPrescanSeesTheWholeRangeAndTheLogScaleIsKept) {
  CScannerEntry* entry = ctrl_->GetCurrentScanner();
  ASSERT_NE(entry, nullptr);
  CSRGBOptionSet* set = entry->GetRGBOptionSet();
  ASSERT_NE(set, nullptr);
  // The operator's points of an earlier setting, not yet sent.
  set->BWPointChanged = 1;
  const int black[3] = {5, 6, 7}, white[3] = {200, 201, 202};
  std::copy(std::begin(black), std::end(black), set->BlackPoint);
  std::copy(std::begin(white), std::end(white), set->WhitePoint);
  ASSERT_EQ(ctrl_->Preferences().m_nLogarithmicBwHistogram, 0);

  Call(control_.Get(), scan_dispid::kInvokeBlackAndWhitePointSetup, DISPATCH_METHOD, {});
  const auto dialog = [&] { return ctrl_->GetSteps()->GetBlackWhitePointDialog(); };
  ASSERT_TRUE(PumpUntil([&] { return dialog() != nullptr; }, "the black-and-white point dialog", 20000));
  EXPECT_EQ(SentPoints(*scanner_), (std::vector<int>{255, 255, 255, 0, 0, 0}))
      << "the histogram prescan ran with the operator's points";
  EXPECT_EQ(set->BWPointChanged, 1);
  EXPECT_EQ(std::vector<int>(set->BlackPoint, set->BlackPoint + 3), std::vector<int>(black, black + 3));
  EXPECT_EQ(std::vector<int>(set->WhitePoint, set->WhitePoint + 3), std::vector<int>(white, white + 3));

  // The operator turns the log scale on and cancels: the next dialog starts
  // with it.
  EXPECT_EQ(dialog()->IsLogScale(), FALSE);
  ::SendMessageA(::GetDlgItem(dialog()->m_hWnd, IDC_BW_LOG_SCALE), BM_CLICK, 0, 0);
  EXPECT_EQ(dialog()->IsLogScale(), TRUE);
  ::SendMessageA(::GetDlgItem(dialog()->m_hWnd, IDCANCEL), BM_CLICK, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return dialog() == nullptr; }, "the dialog to close", 20000));
  EXPECT_EQ(ctrl_->Preferences().m_nLogarithmicBwHistogram, 1);
}

}  // namespace
