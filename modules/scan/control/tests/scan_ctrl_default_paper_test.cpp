// A scan of a small emulated page on the simulated bus with the default
// paper format (A2 portrait) instead of a format of the page's size. The
// emulated sheet lies at the scanner's side (its image starts at column 0):
// - with the paper at the side ("Paper position" 0) the window covers the
//   sheet, the scanner clips it to the sheet and the scan ends by itself;
// - with the paper centred (the preference's default) the window starts
//   right of the narrow sheet: the scanner has no line for it and its data
//   ends at once. The scan ends as Stop would end it (no file to view) and
//   the control is ready for the next one, without the operator.
#include <algorithm>
#include <string>
#include <vector>

#include "pf/aspi_simbus.h"
#include "scan_ctrl_inprocess.h"
#include "scan_method_ids.h"
#include "scan_mode_id.h"

namespace {

using namespace scan_ctrl_test;

constexpr int kNarrowPageWidth = 240;
constexpr int kNarrowPageHeight = 160;
// The emulated scanner's READ command.
constexpr BYTE kOpRead = 0x28;
// The standard format the settings page starts with.
constexpr const char* kDefaultPaperFormat = "4";

class ScanCtrlDefaultPaper : public InProcessScanCtrlTest {
 protected:
  void Prepare(const char* paperPosition) {
    ASSERT_NO_FATAL_FAILURE(InstallScanner(ScannerPreset::Gen4Colour));
    const std::string header =
        "P6\n" + std::to_string(kNarrowPageWidth) + " " + std::to_string(kNarrowPageHeight) + "\n255\n";
    std::vector<BYTE> page(header.begin(), header.end());
    page.resize(page.size() + kNarrowPageWidth * kNarrowPageHeight * 3, 0x80);
    std::string error;
    ASSERT_TRUE(scanner_->SetImage(page, error)) << error;
    StoreScanSettings("EMULATED G4 CLR \\Page Settings", {{"ID of last selected paper format", kDefaultPaperFormat},
                                                          {"Dpi", "300"},
                                                          {"Mode", std::to_string(kScanModeBwThreshold)}});
    StoreScanSettings("Preferences", {{"Paper position", paperPosition}});
    ASSERT_NO_FATAL_FAILURE(PlaceAndStart());
    I4(scan_dispid::kSetScanDestination, {Arg::I4(kScanDestinationViewer)});
  }
};

TEST_F(ScanCtrlDefaultPaper, WithThePaperAtTheSideTheScanOfTheNarrowSheetEnds) {
  ASSERT_NO_FATAL_FAILURE(Prepare("0"));
  ASSERT_NO_FATAL_FAILURE(ScanToTheEnd(20000));
  EXPECT_EQ(StatesWithoutGroupChanges(),
            (std::vector<LONG>{kScanningStarted, kScanningStopped, kScanCompleted, kScanningStopped}));
  EXPECT_TRUE(PumpUntil([&] { return events_->CountOf(scan_dispid::kViewFile) > 0; }, "ViewFile"));
}

TEST_F(ScanCtrlDefaultPaper, WithThePaperCentredTheScanWithoutLinesEndsByItself) {
  ASSERT_NO_FATAL_FAILURE(Prepare("1"));
  events_->Clear();
  ASSERT_EQ(I4(scan_dispid::kDoScan, {Arg::I4(kScanMethodScan)}), 0) << "the machine takes the command";
  // The scanner answers the read of the window beside the sheet with its
  // end at once; nobody presses Stop.
  ASSERT_TRUE(PumpUntil([&] { return I4(scan_dispid::kIsMethodAvailable, {Arg::I4(kScanMethodForward)}) != 0 &&
                                     I4(scan_dispid::kIsMethodAvailable, {Arg::I4(kScanMethodStop)}) == 0; },
                        "the machine to be ready after the empty scan", 20000))
      << "state changes so far: " << ::testing::PrintToString(States());
  EXPECT_FALSE(scanner_->LogOf(kOpRead).empty()) << "the scanner was read";
  PumpPending();
  EXPECT_EQ(StatesWithoutGroupChanges(),
            (std::vector<LONG>{kScanningStarted, kScanningStopped, kScanCompleted, kScanningStopped}));
  EXPECT_EQ(events_->CountOf(scan_dispid::kViewFile), 0u) << "a scan without lines is not viewed";
  EXPECT_NE(I4(scan_dispid::kCanClose), 0);
}

}  // namespace
