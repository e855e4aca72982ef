// Batch scanning and aperture cards through the control: sheet files named
// by the counter (and the batch stopping at 999 or before an existing file
// the operator keeps), the abbreviated batch log as Python's csv module
// reads it, names from card codes that stay in their folder whatever the
// card holds, and the paper size the card does not give.
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "batch_scan_dlg.h"
#include "batch_scan_log.h"
#include "preferences.h"
#include "scan_ctrl_batch.h"
#include "scan_ctrl_inprocess.h"
#include "scan_ctrl_resource.h"
#include "scan_road_resource.h"
#include "scripted_message_boxes.h"

namespace {

using namespace scan_ctrl_test;

// Tests batch file naming, the batch log and aperture cards by calling the control's batch steps
// directly, without running a scan. ScanCtrlBatch installs a scanner, sets the preferences and
// turns the batch flag on; a test then changes what it needs and calls StartBatch. A sheet is
// PrepareBatchFile, LogSheetStart when a log is wanted, and LogSheetEnd. ScanCtrlCardBatch swaps
// in the aperture card scanner and feeds it punched card text. RunCommand collects what Python
// prints about the log.
std::string RunCommand(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  // If the command cannot be started the result is empty, which fails the caller's comparison.
  if (!pipe) return out;
  std::array<char, 512> buffer{};
  while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get())) out += buffer.data();
  return out;
}

// One byte is enough, as the tests need only an existing file.
void Touch(const std::string& path) { std::ofstream(path) << "x"; }

class ScanCtrlBatch : public InProcessScanCtrlTest {
 protected:
  void SetUp() override {
    InProcessScanCtrlTest::SetUp();
    // Preset is virtual, so this same setup installs the aperture card scanner for the derived
    // fixture.
    ASSERT_NO_FATAL_FAILURE(InstallScanner(Preset()));
    ASSERT_NO_FATAL_FAILURE(PlaceAndStart());
    CSOPreferences& p = ctrl_->Preferences();
    p.m_nLogToFile = 0;
    // With overwriting off, an existing file makes the control ask, which the kept-file test
    // depends on.
    p.m_nOverwriteExistingFiles = 0;
    p.m_nBatchFileNamingMethod = kBatchNamingByCounter;
    p.m_strBatchFileName = InFolder("scan.tif").c_str();
    p.m_nBatchFileImageFormat = kTiffFormat;
    ctrl_->SetBatchScanFlag(1);
  }
  virtual ScannerPreset Preset() const { return ScannerPreset::Gen4Colour; }
  // A new batch counting from `first`.
  void StartBatch(int first) {
    // The first number must be set before the batch starts, since the batch takes its count from
    // it.
    ctrl_->Preferences().m_nBatchFileCountFrom = first;
    ctrl_->OnBatchScanStarting();
  }
};

TEST_F(ScanCtrlBatch, CounterNamesTheSheetAndAnnouncesTheFile) {
  StartBatch(7);
  events_->Clear();
  EXPECT_EQ(ctrl_->PrepareBatchFile(), 1);
  EXPECT_EQ(ctrl_->GetFilename(), InFolder("scan007.tif"));
  EXPECT_EQ(ctrl_->IsFilenameValid(), 0);
  EXPECT_EQ(events_->Ids(), (std::vector<DISPID>{scan_dispid::kFilenameChanged}));
  ctrl_->LogSheetEnd(0);
  // The sheet that ended with 0 used number 7, so the next one is 8.
  EXPECT_EQ(ctrl_->GetBatch()->GetCounter(), 8);
}

TEST_F(ScanCtrlBatch, StopsPastTheHighestCounterAndBeforeAKeptFile) {
  {
    // 1000 is one past the highest number, so no file is prepared and one message names the limit.
    // The block ends this message script before the loop below installs its own.
    StartBatch(1000);
    suite_test::ScriptedMessageBoxes boxes;
    EXPECT_EQ(ctrl_->PrepareBatchFile(), 0);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_NE(boxes.boxes[0].text.find("999"), std::string::npos) << boxes.boxes[0].text;
  }
  Touch(InFolder("scan008.tif"));
  // The refusal comes first. The file is made only once, so the second round's message also shows
  // that refusing left it in place.
  for (const int answer : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(answer == IDOK ? "overwrite" : "keep");
    StartBatch(8);
    suite_test::ScriptedMessageBoxes boxes(answer);
    EXPECT_EQ(ctrl_->PrepareBatchFile(), answer == IDOK ? 1 : 0);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_NE(boxes.boxes[0].text.find(InFolder("scan008.tif")), std::string::npos);
  }
}

// The comma in "a,b.tif" tests the quoting: unquoted, it would split the name and give the row one
// column too many. The second sheet ends with 1, which must end the batch, clear the batch flag
// and empty the first pane.
TEST_F(ScanCtrlBatch, AbbreviatedLogReadsAsCsvAndAnAbortedSheetEndsTheBatch) {
  CSOPreferences& p = ctrl_->Preferences();
  p.m_nLogToFile = 1;
  p.m_nLogFileFormat = kLogAbbreviated;
  p.m_nLogFileName = 1;
  p.m_nLogFileSize = 1;
  p.m_strLogFile = InFolder("batch.log").c_str();
  p.m_strBatchFileName = InFolder("a,b.tif").c_str();
  StartBatch(1);
  ASSERT_EQ(ctrl_->PrepareBatchFile(), 1);
  ctrl_->LogSheetStart();
  ctrl_->LogSheetEnd(0);
  ASSERT_EQ(ctrl_->PrepareBatchFile(), 1);
  ctrl_->LogSheetStart();
  ctrl_->LogSheetEnd(1);
  EXPECT_EQ(ctrl_->GetBatch()->IsActive(), 0);
  EXPECT_EQ(ctrl_->GetBatchScan(), 0);
  EXPECT_EQ(Pane(0), "");

  // Standard error is joined to the output, so a Python failure shows up in the comparison.
  const std::string out = RunCommand(
      "python3 -c \"import csv,sys; rows=list(csv.reader(open(sys.argv[1], newline='')));"
      " print(len(rows), sorted(set(len(r) for r in rows)), rows[1][2], rows[2][5] != rows[1][5])\" '" +
      InFolder("batch.log") + "' 2>&1");
  // Three rows are one leading row and two sheets, all 35 columns wide. True says that the sixth
  // column of the finished sheet differs from that of the aborted one.
  EXPECT_EQ(out, "3 [35] " + InFolder("a,b001.tif") + " True\n");
}

TEST_F(ScanCtrlBatch, ASheetScannerGivesNoPaperFromACard) {
  for (const int batch : {0, 1}) {
    SCOPED_TRACE(batch ? "batch" : "single");
    ctrl_->SetBatchScanFlag(batch);
    suite_test::ScriptedMessageBoxes boxes;
    // In a batch the result is 2 and no message interrupts; for a single scan it is 1 with one
    // message. The pane shows the unknown size both times.
    EXPECT_EQ(ctrl_->SelectCardPaperSize(), batch ? 2 : 1);
    EXPECT_EQ(boxes.Count(), batch ? 0 : 1);
    EXPECT_EQ(Pane(3), Text(IDS_PANE_SIZE_UNKNOWN));
  }
}

class ScanCtrlCardBatch : public ScanCtrlBatch {
 protected:
  ScannerPreset Preset() const override { return ScannerPreset::ApertureCard; }
  // The machine has the scanner open while it scans a card.
  void SetUp() override {
    ScanCtrlBatch::SetUp();
    ASSERT_EQ(ctrl_->GetCurrentScanner()->GetScanner()->OpenScanner(), 0);
  }
  void TearDown() override {
    // Setup may have failed before there was a control or a scanner, hence the checks. The scanner
    // is closed before the base class takes the control down.
    if (ctrl_ && ctrl_->GetCurrentScanner()) {
      ctrl_->GetCurrentScanner()->GetScanner()->CloseScanner();
    }
    ScanCtrlBatch::TearDown();
  }
  // The card as the scanner of "Aperture card type" 0 delivers it.
  void SetCard(const std::string& text) { scanner_->SetHollerithData(pf::aspi::PunchedCardSamples(text, 6, true)); }
};

TEST_F(ScanCtrlCardBatch, CardCodeShowsInTheValueLabel) {
  SetCard("DRAWING 0042");
  ctrl_->ShowCardCode();
  CString shown;
  ctrl_->GetValueLabel()->GetWindowText(shown);
  std::string code;
  ASSERT_TRUE(ctrl_->ReadHollerith(code));
  // Only the start is compared, because the code read may carry the blanks of the unused columns.
  EXPECT_EQ(code.rfind("DRAWING 0042", 0), 0u) << code;
  EXPECT_EQ(std::string(static_cast<const char*>(shown)), code);
}

TEST_F(ScanCtrlCardBatch, NamesFromHostileCardsStayInTheTemplateFolder) {
  CSOPreferences& p = ctrl_->Preferences();
  p.m_nBatchFileNamingMethod = kBatchNamingByHollerithCode;
  p.m_nAcsFileFormat = kTiffFormat;
  p.m_strAcsFileExtension = "tif";
  ::mkdir(InFolder("cards").c_str(), 0700);
  // Each # number stands for one card column, so these names use the first four.
  p.m_strAcsFileTemplate = InFolder("cards/#01#02#03#04.tif").c_str();
  // Cards hold 80 columns: a short code is padded with blanks.
  const std::pair<const char*, const char*> cases[] = {
      {"../x", ".._x.tif"}, {"A/B", "A_B .tif"}, {"..//", "..__.tif"}, {"A:*?", "A___.tif"}};
  // Slash, colon, star and question mark each become an underscore, while dots stay: "../x" gives
  // ".._x", a plain name and not a way up. "A/B" fills three columns, so the blank of the fourth
  // stands before ".tif".
  for (const auto& [card, file] : cases) {
    SCOPED_TRACE(card);
    SetCard(card);
    StartBatch(1);
    ASSERT_EQ(ctrl_->PrepareBatchFile(), 1);
    EXPECT_EQ(ctrl_->GetFilename(), InFolder("cards/") + file);
  }
}

TEST_F(ScanCtrlCardBatch, ColumnsFillTheTemplatesFolderPartsAndMissingFoldersAreMade) {
  CSOPreferences& p = ctrl_->Preferences();
  p.m_nBatchFileNamingMethod = kBatchNamingByHollerithCode;
  p.m_nAcsFileFormat = kTiffFormat;
  p.m_strAcsFileExtension = "tif";
  // Neither "cards" nor "new" exists; the card's first two columns name a
  // folder of their own, its third (a slash) stays inside it.
  p.m_strAcsFileTemplate = InFolder("cards/new/#01#02/Img#03.tif").c_str();
  // Columns 1 and 2 give the folder "AB"; column 3 is the slash, which becomes an underscore and
  // gives "Img_.tif".
  SetCard("AB/");
  StartBatch(1);
  suite_test::ScriptedMessageBoxes boxes;
  ASSERT_EQ(ctrl_->PrepareBatchFile(), 1);
  // The missing folders are made without asking; if a message did come, its text is printed.
  EXPECT_EQ(boxes.Count(), 0) << (boxes.Count() ? boxes.boxes[0].text : "");
  EXPECT_EQ(ctrl_->GetFilename(), InFolder("cards/new/AB/Img_.tif"));
  struct stat info{};
  EXPECT_EQ(::stat(InFolder("cards/new/AB").c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
}

}  // namespace
