// The batch scan log: both forms against golden files, the title line once
// per file, the record's columns, and a log that cannot be opened or
// written.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "batch_log_fixture.h"
#include "batch_log_text.h"
#include "batch_scan_log_resource.h"

namespace {

using batch_log_test::BatchLogFixture;

std::string Golden(const char* name) {
  return suite_test::ReadWholeFile(std::string(SUITE_TEST_SOURCE_DIR) + "/settings/tests/golden/" + name);
}

std::string Text(UINT id) {
  CString text;
  text.LoadString(id);
  return std::string(static_cast<const char*>(text));
}

size_t Count(const std::string& text, char c) { return static_cast<size_t>(std::count(text.begin(), text.end(), c)); }

// One batch of two records: a file name holding a comma and quotes, OK and
// 400 dpi; then an interrupted scan of paper A0.
void WriteBatch(CBatchScanLog& log) {
  // A failed ASSERT leaves this helper but not the calling test, which still goes on to its
  // comparisons.
  ASSERT_TRUE(log.WriteHeader());
  log.SetEntry(kLogFileName, "/scans/a, \"b\".tif");
  log.SetEntry(kLogScanStatus, Text(IDS_LOG_SCAN_OK).c_str());
  log.SetEntryNumber(kLogDpi, 400);
  ASSERT_TRUE(log.WriteRecord());
  // File name and DPI are not set again: writing the first record emptied them, so this record
  // holds just a status and a paper name.
  log.SetEntry(kLogScanStatus, Text(IDS_LOG_SCAN_INTERRUPTED).c_str());
  log.SetEntry(kLogPaperName, "A0");
  ASSERT_TRUE(log.WriteRecord());
  ASSERT_TRUE(log.WriteFooter());
}

using BatchScanLogForms = BatchLogFixture;

// The form is not set here, so the golden file also pins the full form as the default.
TEST_F(BatchScanLogForms, FullFormMatchesItsGoldenFile) {
  WriteBatch(log);
  EXPECT_EQ(Golden("batch_log_full.txt"), Written());
  EXPECT_EQ(0, boxes.Count());
}

TEST_F(BatchScanLogForms, AbbreviatedFormMatchesItsGoldenFile) {
  log.SetFullForm(FALSE);
  WriteBatch(log);
  EXPECT_EQ(Golden("batch_log_abbreviated.txt"), Written());
  EXPECT_EQ(0, boxes.Count());
}

TEST_F(BatchScanLogForms, SecondBatchIntoOneFileWritesNoSecondTitleLine) {
  log.SetFullForm(FALSE);
  WriteBatch(log);
  const std::string first = Written();
  WriteBatch(log);
  // The title line with its line break. The expected file is the whole first batch followed by the
  // first batch without this line.
  const std::string titles = first.substr(0, first.find('\n') + 1);
  const std::string both = Written();
  EXPECT_EQ(first + first.substr(titles.size()), both);
}

TEST_F(BatchScanLogForms, HeaderOfAnAbbreviatedLogAddsNothingToAFileWithText) {
  const std::string existing = "kept as it was\n";
  // Puts text at the very path the log writes to, so the header meets a file that is not empty.
  folder.File("Batch.log", existing);
  log.SetFullForm(FALSE);
  ASSERT_TRUE(log.WriteHeader());
  EXPECT_EQ(existing, Written());
}

TEST_F(BatchScanLogForms, LineWithoutFilledColumnsHoldsDateTimeAndThirtyFourCommas) {
  log.SetFullForm(FALSE);
  ASSERT_TRUE(log.WriteRecord());
  // 35 columns need 34 commas: one between date and time, and 33 for the empty columns after them.
  EXPECT_EQ("12/15/26,09:05:07" + std::string(33, ',') + "\n", Written());
}

TEST_F(BatchScanLogForms, FullRecordListsOnlyFilledColumnsInOrder) {
  log.SetEntryNumber(kLogDpi, 400);
  log.SetEntry(kLogScanStatus, Text(IDS_LOG_SCAN_OK).c_str());
  ASSERT_TRUE(log.WriteRecord());
  // The DPI was set first but the scan status is listed first, so column order decides and not the
  // order of the calls. Forty dashes close the record.
  EXPECT_EQ(Text(IDS_LOG_TITLE_SCAN_STATUS) + ": OK\n" + Text(IDS_LOG_TITLE_DPI) + ": 400\n" +
                std::string(40, '-') + "\n",
            Written());
}

TEST_F(BatchScanLogForms, WrittenRecordEmptiesTheEntries) {
  log.SetEntry(kLogPaperName, "A1");
  ASSERT_TRUE(log.WriteRecord());
  ASSERT_TRUE(log.WriteRecord());
  // The second record has nothing left to list and consists of its closing dashes alone.
  EXPECT_EQ(Text(IDS_LOG_TITLE_PAPER_NAME) + ": A1\n" + std::string(40, '-') + "\n" + std::string(40, '-') + "\n",
            Written());
}

// The numbers -1 and kLogColumnCount lie just outside the valid range at either end and must be
// ignored, while Clear drops a valid entry that was never written. What remains is the same line
// as for a record without entries.
TEST_F(BatchScanLogForms, EntriesOutsideTheColumnsAndClearChangeNothingWritten) {
  log.SetFullForm(FALSE);
  log.SetEntry(kLogColumnCount, "x");
  log.SetEntry(-1, "y");
  log.SetEntryNumber(kLogColumnCount, 7);
  log.SetEntryNumber(-1, 7);
  log.SetEntry(kLogHollerithData, "drop me");
  log.Clear();
  ASSERT_TRUE(log.WriteRecord());
  EXPECT_EQ("12/15/26,09:05:07" + std::string(33, ',') + "\n", Written());
}

TEST_F(BatchScanLogForms, NegativeNumberIsWrittenAsDecimal) {
  log.SetEntryNumber(kLogRotation, -90);
  ASSERT_TRUE(log.WriteRecord());
  EXPECT_EQ(Text(IDS_LOG_TITLE_ROTATION) + ": -90\n" + std::string(40, '-') + "\n", Written());
}

using BatchScanLogFailures = BatchLogFixture;

// The folder does not exist, so the file cannot be created. The log is in its full form, where the
// footer writes too, hence three calls and three boxes.
TEST_F(BatchScanLogFailures, EachOperationOnAnUnopenableFileWarnsOnceAndKeepsTheEntries) {
  const std::string missing = folder.path() + "/missing/Batch.log";
  log.SetFileName(missing.c_str());
  log.SetEntry(kLogPaperName, "A2");
  EXPECT_FALSE(log.WriteHeader());
  EXPECT_FALSE(log.WriteRecord());
  EXPECT_FALSE(log.WriteFooter());
  ASSERT_EQ(3, boxes.Count());
  for (const auto& box : boxes.boxes) {
    EXPECT_NE(box.text.find(missing), std::string::npos) << box.text;
    // The placeholder of the message text must have been replaced by the path.
    EXPECT_EQ(box.text.find("%1"), std::string::npos) << box.text;
    EXPECT_EQ(static_cast<UINT>(MB_ICONWARNING), box.type & MB_ICONMASK);
  }
  // With the folder made, the same path opens. The paper name set before the three failures is
  // written now without being set again.
  folder.Folder("missing");
  ASSERT_TRUE(log.WriteRecord());
  EXPECT_EQ(Text(IDS_LOG_TITLE_PAPER_NAME) + ": A2\n" + std::string(40, '-') + "\n",
            suite_test::ReadWholeFile(missing));
}

// In the abbreviated form the footer succeeds without opening the file, so even an impossible path
// raises no message box.
TEST_F(BatchScanLogFailures, AbbreviatedFooterWritesNothingEvenWhenTheFileCannotBeOpened) {
  log.SetFullForm(FALSE);
  EXPECT_TRUE(log.WriteFooter());
  EXPECT_EQ("", Written());
  log.SetFileName((folder.path() + "/missing/Batch.log").c_str());
  EXPECT_TRUE(log.WriteFooter());
  EXPECT_EQ(0, boxes.Count());
}

TEST_F(BatchScanLogFailures, RecordThatCannotBeWrittenIsReportedAndKept) {
  // On Linux this device can be opened but refuses written data for lack of space, which reaches
  // the write failure rather than the open failure.
  log.SetFileName("/dev/full");
  log.SetEntry(kLogPaperName, "A3");
  EXPECT_FALSE(log.WriteRecord());
  EXPECT_EQ(1, boxes.Count());
  log.SetFileName(logFile.c_str());
  // The kept entry goes to the real file once the name is changed back.
  ASSERT_TRUE(log.WriteRecord());
  EXPECT_EQ(Text(IDS_LOG_TITLE_PAPER_NAME) + ": A3\n" + std::string(40, '-') + "\n", Written());
}

// A quote inside a field is doubled and the whole field is then enclosed, so a lone quote becomes
// four. Blanks, single quotes and half-width kana do not cause quoting.
TEST(BatchLogField, OnlyFieldsWithSeparatorsQuotesOrLineBreaksAreQuoted) {
  const struct {
    const char* field;
    const char* written;
  } cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"ﾎﾗﾘｽ 123", "ﾎﾗﾘｽ 123"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"line\nbreak", "\"line\nbreak\""},
      {"cr\rhere", "\"cr\rhere\""},
      {"'single'", "'single'"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.written, CommaSeparatedField(c.field)) << c.field;
}

TEST(BatchLogTitles, ColumnTitlesAreTheStringTablesTexts) {
  EXPECT_EQ("日付", Text(IDS_LOG_TITLE_DATE));
  EXPECT_EQ("DPI", Text(IDS_LOG_TITLE_DPI));
  EXPECT_EQ("用紙縮小ﾌｧｸﾀ", Text(IDS_LOG_TITLE_REDUCTION_FACTOR));
  // Walks the title ids as one unbroken range, so they must stay consecutive from the date to the
  // reduction factor. A comma in a title would force quotes into the title line.
  for (UINT id = IDS_LOG_TITLE_DATE; id <= IDS_LOG_TITLE_REDUCTION_FACTOR; ++id) {
    EXPECT_FALSE(Text(id).empty()) << id;
    EXPECT_EQ(0u, Count(Text(id), ',')) << id;
  }
}

}  // namespace
