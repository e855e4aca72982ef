// A batch of sheets scanned from start to end through the control on the
// simulated bus: the emulated scanner takes sheet after sheet, the operator
// stops between the third and the fourth, and the batch leaves three
// counted files and a log of three sheets, the abbreviated form as Python's
// csv module reads it and the full form in the layout of the settings'
// golden file.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "batch_scan_dlg.h"
#include "peer_process.h"
#include "preferences.h"
#include "scan_ctrl_batch.h"
#include "scan_ctrl_preview_fixture.h"
#include "scan_method_ids.h"
#include "whole_file.h"

namespace {

using namespace scan_ctrl_test;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The full form's title lines carry the wall time of the batch.
std::string WithoutTime(const std::string& line) {
  static const std::regex stamp("[A-Z][a-z]+day, [A-Z][a-z]+ [0-9]+, [0-9]{4}  [0-9]{2}:[0-9]{2}:[0-9]{2}");
  return std::regex_replace(line, stamp, "<time>");
}

class ScanCtrlBatchSheets : public ScanCtrlPreviewTest {
 protected:
  void SetUp() override {
    ScanCtrlPreviewTest::SetUp();
    PrepareCounterBatch("a,b.tif", false);
    EXPECT_EQ(I4(scan_dispid::kSetBatchScan, {Arg::Bool(true)}), 0);
  }

  std::string Sheet(int n) const {
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, "%03d", n);
    return InFolder(std::string("a,b") + suffix + ".tif");
  }
  long Completed() const {
    const std::vector<LONG> s = events_->ValuesOf(scan_dispid::kStateChanged);
    return std::count(s.begin(), s.end(), kScanCompleted);
  }

  // Starts the batch (its dialog answered with OK), lets three sheets pass
  // and stops before the fourth; the machine is ready again at the end.
  void ScanThreeSheetsAndStop(int logFormat) {
    ctrl_->Preferences().m_nLogFileFormat = logFormat;
    events_->Clear();
    ASSERT_TRUE(StartBatchThroughItsDialog());
    ASSERT_TRUE(PumpUntil([&] { return Completed() >= 3; }, "three sheets of the batch", 60000))
        << "sheets completed: " << Completed();
    ASSERT_EQ(I4(scan_dispid::kDoScan, {Arg::I4(kScanMethodStop)}), 0);
    ASSERT_TRUE(PumpUntil([&] { return ctrl_->GetBatch()->IsActive() == 0 &&
                                       I4(scan_dispid::kIsMethodAvailable, {Arg::I4(kScanMethodScan)}) != 0; },
                          "the batch to end and the machine to be ready", 20000));
    PumpPending();
    EXPECT_EQ(Completed(), 3) << "no sheet after the Stop";
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(std::filesystem::exists(Sheet(n))) << Sheet(n);
    EXPECT_FALSE(std::filesystem::exists(Sheet(4))) << "the batch ended before a fourth file";
  }
};

TEST_F(ScanCtrlBatchSheets, AbbreviatedLogOfThreeSheetsReadsAsCsv) {
  ASSERT_NO_FATAL_FAILURE(ScanThreeSheetsAndStop(kLogAbbreviated));
  const std::string script =
      "import csv,sys\n"
      "rows=list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8')))\n"
      "print(len(rows), sorted(set(len(r) for r in rows)))\n"
      "for r in rows[1:]: print(r[2], r[5])\n";
  const std::string out = InFolder("csv.out");
  ASSERT_EQ(
      suite_test::RunPeer({"/usr/bin/python3", "-c", script, InFolder("batch.log")}, "", out, InFolder("csv.err")), 0)
      << suite_test::ReadWholeFile(InFolder("csv.err"));
  std::string expected = "4 [35]\n";
  for (int n = 1; n <= 3; ++n) expected += Sheet(n) + " OK\n";
  EXPECT_EQ(suite_test::ReadWholeFile(out), expected) << suite_test::ReadWholeFile(InFolder("batch.log"));
}

// The full form is laid out as the settings' golden file shows it: the
// same title lines (but for the time), the golden's labels for the file
// name, the scan status and the resolution of each sheet, and the separator
// after each sheet. Columns the golden file does not hold are left out of
// the comparison.
TEST_F(ScanCtrlBatchSheets, FullLogOfThreeSheetsFollowsTheGoldenLayout) {
  ASSERT_NO_FATAL_FAILURE(ScanThreeSheetsAndStop(kLogFull));
  std::vector<std::string> golden = Lines(
      suite_test::ReadWholeFile(std::string(SUITE_TEST_SOURCE_DIR) + "/settings/tests/golden/batch_log_full.txt"));
  std::erase(golden, std::string());
  ASSERT_GE(golden.size(), 5u);
  const auto label = [](const std::string& line) { return line.substr(0, line.find(": ") + 2); };
  const std::string& separator = golden[4];
  std::vector<std::string> expected{WithoutTime(golden.front())};
  for (int n = 1; n <= 3; ++n) {
    expected.push_back(label(golden[1]) + Sheet(n));
    expected.push_back(golden[2]);
    expected.push_back(label(golden[3]) + "300");
    expected.push_back(separator);
  }
  expected.push_back(WithoutTime(golden.back()));
  std::vector<std::string> written;
  for (const std::string& line : Lines(suite_test::ReadWholeFile(InFolder("batch.log")))) {
    const bool kept = line == separator || line.rfind("********", 0) == 0 || line.rfind(label(golden[1]), 0) == 0 ||
                      line.rfind(label(golden[2]), 0) == 0 || line.rfind(label(golden[3]), 0) == 0;
    if (kept) written.push_back(WithoutTime(line));
  }
  EXPECT_EQ(written, expected);
}

}  // namespace
