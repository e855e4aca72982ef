// Scans that get no image, through the control on the simulated bus: the
// emulated scanner's image data is the test's (scan_test::ImageReadScript).
// - A scan whose data ends before its first line says so in a message box,
//   leaves no file behind and gives the host only the stop of the scan: the
//   output file name stays the last image's, which is kept whole.
// - A batch sheet without a line stops the batch, says so and logs it.
// - Lines of another length than the window's end the scan as a failed read
//   (the scanner library's error, in the control's error box), with no file.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "image_read_script.h"
#include "plexor_messages.h"
#include "preferences.h"
#include "scan_ctrl_batch.h"
#include "scan_ctrl_inprocess.h"
#include "scan_error_dlg_resource.h"
#include "scan_method_ids.h"
#include "scan_mode_id.h"
#include "scan_road_resource.h"
#include "scan_states.h"
#include "scan_viewer_file.h"
#include "scripted_message_boxes.h"
#include "scripted_save_dialog.h"
#include "whole_file.h"

namespace {

using namespace scan_ctrl_test;
namespace fs = std::filesystem;

constexpr int kPageWidth = 240;
constexpr int kPageHeight = 160;
// The scanner library's error key of a failed read whose data is unusable.
constexpr unsigned short kUnrecoveredReadError = 0x1100;

class ScanCtrlNoImage : public InProcessScanCtrlTest {
 protected:
  // An emulated colour scanner of generation 4 with a grey page of the
  // window's size behind the script, found by the control; scans go to
  // `destination` in `scanMode`.
  void Prepare(int destination, int scanMode = kScanModeGreyTone) {
    scanner_ = std::make_shared<pf::aspi::EmulatedScanner>(ScannerPreset::Gen4Colour);
    const std::string header = "P5\n" + std::to_string(kPageWidth) + " " + std::to_string(kPageHeight) + "\n255\n";
    std::vector<BYTE> page(header.begin(), header.end());
    for (int i = 0; i < kPageWidth * kPageHeight; ++i) page.push_back(static_cast<BYTE>(i * 7));
    std::string error;
    ASSERT_TRUE(scanner_->SetImage(page, error)) << error;
    script_ = std::make_shared<scan_test::ImageReadScript>(scanner_);
    auto bus = std::make_shared<pf::aspi::Bus>();
    bus->AddAdapter("sparrow");
    ASSERT_TRUE(bus->Attach(0, 3, script_));
    pf::aspi::InstallBus(bus);
    ASSERT_NO_FATAL_FAILURE(StoreScannerPage(kPageWidth, kPageHeight, scanMode));
    ASSERT_NO_FATAL_FAILURE(PlaceAndStart());
    I4(scan_dispid::kSetScanDestination, {Arg::I4(destination)});
  }

  bool Ready() const { return ctrl_->GetCurrentState() == stReady; }
  // Scan, with the scanner's data ending before the first line; pumps until
  // the operator was told and the machine is ready again.
  void ScanWithoutALine(suite_test::ScriptedMessageBoxes& boxes) {
    script_->Set([](const pf::aspi::Command&) { return scan_test::ImageReadScript::EndOfMedium(); });
    events_->Clear();
    ASSERT_EQ(I4(scan_dispid::kDoScan, {Arg::I4(kScanMethodScan)}), 0) << "the machine takes the command";
    ASSERT_TRUE(PumpUntil([&] { return boxes.Count() > 0 && Ready(); }, "the message and the ready machine", 20000))
        << "state changes so far: " << ::testing::PrintToString(States()) << ", boxes: " << boxes.Count();
    PumpPending();
  }
  // The box told the operator that no image came.
  static void ExpectNoImageBox(const suite_test::ScriptedMessageBoxes& boxes) {
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.boxes[0].text, Text(IDS_ROAD_NO_IMAGE));
    EXPECT_EQ(boxes.boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
  }
  std::string Filename() { return ScanCtrlTest::Text(scan_dispid::kGetFilename, {}); }

  std::shared_ptr<scan_test::ImageReadScript> script_;
};

// The host hears the scan start and stop, never its completion: no file to
// view, no name to take.
const std::vector<LONG> kStartedAndStopped{kScanningStarted, kScanningStopped, kScanningStopped};

TEST_F(ScanCtrlNoImage, AScanToTheViewerWithoutALineKeepsTheLastImage) {
  ASSERT_NO_FATAL_FAILURE(Prepare(kScanDestinationViewer));
  // The viewer's file of an earlier scan in this process is not this test's.
  const fs::path viewerFile = fs::path(ViewerFolder()) / kViewerFileName;
  std::error_code ignored;
  fs::remove(viewerFile, ignored);
  suite_test::ScriptedMessageBoxes boxes;
  // The first scan gets no line: nothing is left, no name is given.
  ASSERT_NO_FATAL_FAILURE(ScanWithoutALine(boxes));
  ExpectNoImageBox(boxes);
  EXPECT_EQ(StatesWithoutGroupChanges(), kStartedAndStopped);
  EXPECT_EQ(events_->CountOf(scan_dispid::kViewFile), 0u);
  EXPECT_EQ(Filename(), "");
  EXPECT_FALSE(fs::exists(viewerFile)) << "the empty viewer's file is removed";

  // A scan with lines is viewed.
  script_->Set(nullptr);
  ASSERT_NO_FATAL_FAILURE(ScanToTheEnd(20000));
  EXPECT_TRUE(PumpUntil([&] { return events_->CountOf(scan_dispid::kViewFile) > 0; }, "ViewFile"));
  const std::string image = Filename();
  ASSERT_EQ(fs::path(image), viewerFile);
  const std::string bytes = suite_test::ReadWholeFile(image);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(TiffinfoSize(image, folder_.path()).width, kPageWidth);

  // The next scan without a line leaves that image as it was and names it.
  boxes.boxes.clear();
  ASSERT_NO_FATAL_FAILURE(ScanWithoutALine(boxes));
  ExpectNoImageBox(boxes);
  EXPECT_EQ(StatesWithoutGroupChanges(), kStartedAndStopped);
  EXPECT_EQ(events_->CountOf(scan_dispid::kViewFile), 0u);
  EXPECT_EQ(Filename(), image);
  EXPECT_NE(I4(scan_dispid::kIsFilenameValid), 0);
  EXPECT_EQ(suite_test::ReadWholeFile(image), bytes) << "the last image is kept whole";
}

TEST_F(ScanCtrlNoImage, AScanToAFileWithoutALineWritesNoFile) {
  ASSERT_NO_FATAL_FAILURE(Prepare(kScanDestinationFile));
  scan_test::ScriptedSaveDialog save;
  save.answer = InFolder("page.tif");
  suite_test::ScriptedMessageBoxes boxes;
  const std::string sizeBefore = Pane(kPaneFileSize);
  ASSERT_NO_FATAL_FAILURE(ScanWithoutALine(boxes));
  EXPECT_EQ(save.runs, 1);
  ExpectNoImageBox(boxes);
  EXPECT_EQ(StatesWithoutGroupChanges(), kStartedAndStopped);
  EXPECT_FALSE(fs::exists(save.answer));
  // The host heard the chosen name, then the last image's again (none).
  EXPECT_EQ(events_->NamesHeard(), (std::vector<std::string>{save.answer, ""}));
  EXPECT_EQ(Filename(), "");
  EXPECT_EQ(Pane(kPaneFileSize), sizeBefore) << "no size of a file that is not there";
}

// A batch of sheets whose first sheet gets no line: the batch stops there,
// the operator is told and the log's line of that sheet says why.
TEST_F(ScanCtrlNoImage, ABatchSheetWithoutALineStopsTheBatchAndIsLogged) {
  ASSERT_NO_FATAL_FAILURE(Prepare(kScanDestinationFile));
  PrepareCounterBatch("sheet.tif", true);
  ctrl_->Preferences().m_nLogFileFormat = kLogAbbreviated;
  EXPECT_EQ(I4(scan_dispid::kSetBatchScan, {Arg::Bool(true)}), 0);
  script_->Set([](const pf::aspi::Command&) { return scan_test::ImageReadScript::EndOfMedium(); });
  // A batch starts from the ready scanner only.
  ASSERT_TRUE(PumpUntil([&] { return Ready(); }, "the scanner to be ready", 20000));
  suite_test::ScriptedMessageBoxes boxes;
  events_->Clear();
  ASSERT_TRUE(StartBatchThroughItsDialog());
  ASSERT_TRUE(PumpUntil([&] { return boxes.Count() > 0 && ctrl_->GetBatch()->IsActive() == 0 && Ready(); },
                        "the batch to stop at its first sheet", 20000))
      << "state changes so far: " << ::testing::PrintToString(States());
  PumpPending();
  ExpectNoImageBox(boxes);
  const std::vector<LONG> states = States();
  EXPECT_EQ(std::count(states.begin(), states.end(), kScanCompleted), 0);
  EXPECT_FALSE(fs::exists(InFolder("sheet001.tif")));
  EXPECT_FALSE(fs::exists(InFolder("sheet002.tif")));
  EXPECT_EQ(I4(scan_dispid::kSetBatchScan, {Arg::Bool(false)}), 0) << "the batch scan is off";
  // The title line and the sheet's line: its file name and the status.
  std::istringstream log(suite_test::ReadWholeFile(InFolder("batch.log")));
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 2u) << suite_test::ReadWholeFile(InFolder("batch.log"));
  EXPECT_NE(lines[1].find(InFolder("sheet001.tif")), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("," + Text(IDS_ROAD_NO_IMAGE) + ","), std::string::npos) << lines[1];
}

// Lines of half the window's width: the first block cannot be cut into the
// window's lines, the scan ends with the scanner library's read error and
// nothing is written.
TEST_F(ScanCtrlNoImage, LinesOfAnotherLengthEndTheScanAsAFailedRead) {
  ASSERT_NO_FATAL_FAILURE(Prepare(kScanDestinationFile));
  scan_test::ScriptedSaveDialog save;
  save.answer = InFolder("page.tif");
  script_->Set([](const pf::aspi::Command& c) {
    const DWORD asked = (DWORD{c.cdb[6]} << 16) | (DWORD{c.cdb[7]} << 8) | c.cdb[8];
    return scan_test::ImageReadScript::LastData(std::vector<BYTE>(kPageWidth / 2, 0x80), asked);
  });
  suite_test::ScriptedMessageBoxes boxes;
  std::string shown;
  events_->Clear();
  const bool closed = DriveModal(
      "the error box of the failed read",
      [&](HWND active) {
        const HWND text = ::GetDlgItem(active, IDC_SCAN_ERROR_TEXT);
        if (!text) return false;
        char buffer[256] = {};
        ::GetWindowTextA(text, buffer, sizeof buffer);
        shown = buffer;
        ::PostMessageA(active, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return true;
      },
      [&] {
        ASSERT_EQ(I4(scan_dispid::kDoScan, {Arg::I4(kScanMethodScan)}), 0);
        ASSERT_TRUE(PumpUntil([&] { return !shown.empty() && Ready(); }, "the failed scan to end", 20000))
            << "state changes so far: " << ::testing::PrintToString(States());
      });
  ASSERT_TRUE(closed) << "no error box came";
  PumpPending();
  CString expected;
  GetPlexorErrorMessage(kUnrecoveredReadError, &expected);
  EXPECT_EQ(shown, static_cast<const char*>(expected));
  EXPECT_EQ(boxes.Count(), 0) << "a failed read is not a scan without an image";
  EXPECT_EQ(StatesWithoutGroupChanges(), kStartedAndStopped);
  EXPECT_FALSE(fs::exists(save.answer)) << "no scrambled image is written";
  EXPECT_EQ(Filename(), "");
}

}  // namespace
