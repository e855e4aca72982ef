/*
 * Builds a one-colour page in memory as a binary PPM, gives it to the emulated scanner and stores
 * a paper format of the same size before the control starts. The prescan is then driven through
 * the control's dispatch methods, as a host would do it.
 */
#include "scan_ctrl_preview_fixture.h"

#include <string>
#include <vector>

#include "scan_method_ids.h"
#include "scan_mode_id.h"

namespace scan_ctrl_test {

void ScanCtrlPreviewTest::SetUp() {
  InProcessScanCtrlTest::SetUp();
  ASSERT_NO_FATAL_FAILURE(InstallScanner(ScannerPreset::Gen4Colour));
  const std::string header =
      "P6\n" + std::to_string(kPreviewPageWidth) + " " + std::to_string(kPreviewPageHeight) + "\n255\n";
  std::vector<BYTE> page(header.begin(), header.end());
  for (int i = 0; i < kPreviewPageWidth * kPreviewPageHeight; ++i) {
    page.push_back(GetRValue(kPreviewPageColour));
    page.push_back(GetGValue(kPreviewPageColour));
    page.push_back(GetBValue(kPreviewPageColour));
  }
  std::string error;
  ASSERT_TRUE(scanner_->SetImage(page, error)) << error;
  ASSERT_NO_FATAL_FAILURE(StoreScannerPage(kPreviewPageWidth, kPreviewPageHeight, kScanModeRgbColour));
  ASSERT_NO_FATAL_FAILURE(PlaceAndStart());
}

void ScanCtrlPreviewTest::PrescanThePage() {
  ASSERT_EQ(I4(scan_dispid::kDoScan, {Arg::I4(kScanMethodForward)}), 0) << "the machine takes the command";
  // Eject on offer while Halt is not means that the paper has stopped at the page's end; during
  // the movement this does not hold yet.
  const auto waitsForOperator = [&] {
    return I4(scan_dispid::kIsMethodAvailable, {Arg::I4(kScanMethodEject)}) != 0 &&
           I4(scan_dispid::kIsMethodAvailable, {Arg::I4(kScanMethodHalt)}) == 0;
  };
  ASSERT_TRUE(PumpUntil(waitsForOperator, "the prescan to reach the end of the page", 20000));
  PumpPending();
}

}  // namespace scan_ctrl_test
