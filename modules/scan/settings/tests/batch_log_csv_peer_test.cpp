// Python's csv module reads an abbreviated log that two batches wrote: one
// title row, 35 fields in every row, and fields holding commas, quotes and
// line breaks come back as they were set.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "batch_log_fixture.h"

namespace {

using batch_log_test::BatchLogFixture;

constexpr const char* kPython = "/usr/bin/python3";

// Prints each row of the file as its fields in hexadecimal UTF-8, separated
// by blanks (an empty field is "-"), one row a line.
constexpr const char* kReader =
    "import csv, sys\n"
    "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
    "    for row in csv.reader(f):\n"
    "        print(' '.join(v.encode('utf-8').hex() or '-' for v in row))\n";

// Undoes the encoding of the reader script: two digits make one byte, so "2c" becomes a comma, and
// "-" becomes an empty field.
std::string FromHex(const std::string& hex) {
  if (hex == "-") return "";
  std::string text;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return text;
}

using Rows = std::vector<std::vector<std::string>>;

// The rows Python reads from `log`; fails the test when it cannot run.
Rows ReadWithPython(const std::string& script, const std::string& log) {
  Rows rows;
  // Python's error text is merged into the pipe so that the status check below can print it. A
  // reader that hangs is ended after 60 seconds, which also gives a non-zero status.
  const std::string command = std::string("timeout 60 ") + kPython + " '" + script + "' '" + log + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) {
    ADD_FAILURE() << "cannot start " << command;
    return rows;
  }
  std::string output;
  char buffer[4096];
  // Read to the end before pclose; closing early could break the pipe under the script and lose
  // rows.
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
  const int status = ::pclose(pipe);
  EXPECT_EQ(0, status) << output;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::vector<std::string> row;
    // Splitting at blanks is exact because hexadecimal text holds none and an empty field still
    // prints "-".
    for (std::string field; fields >> field;) row.push_back(FromHex(field));
    rows.push_back(row);
  }
  return rows;
}

using BatchLogCsvPeer = BatchLogFixture;

TEST_F(BatchLogCsvPeer, PythonsCsvReaderSeesOneTitleRowAndEveryFieldAsWritten) {
  ASSERT_EQ(0, ::access(kPython, X_OK)) << "the outside peer " << kPython << " is missing";
  const std::string script = folder.File("read_log.py", kReader);
  const std::vector<std::string> awkward = {
      "/scans/a, \"b\".tif", "two\nlines", "cr\r\nlf", "\"", ",", "plain", "ﾎﾗﾘｽ,\"7\"",
  };
  log.SetFullForm(FALSE);
  // The second pass calls WriteHeader on a file that already has text, which must not add another
  // title row.
  for (int batch = 0; batch < 2; ++batch) {
    ASSERT_TRUE(log.WriteHeader());
    log.SetEntry(kLogFileName, awkward[0].c_str());
    log.SetEntry(kLogPaperName, awkward[1].c_str());
    log.SetEntry(kLogImageFormat, awkward[2].c_str());
    log.SetEntry(kLogFileStatus, awkward[3].c_str());
    log.SetEntry(kLogScanMode, awkward[4].c_str());
    log.SetEntry(kLogScanStatus, awkward[5].c_str());
    log.SetEntry(kLogHollerithData, awkward[6].c_str());
    ASSERT_TRUE(log.WriteRecord());
    // Just the DPI is set for the second record, 200 in the first batch and 400 in the second. Its
    // empty file name later shows that the awkward values did not carry over.
    log.SetEntryNumber(kLogDpi, 200 * (batch + 1));
    ASSERT_TRUE(log.WriteRecord());
    ASSERT_TRUE(log.WriteFooter());
  }
  const Rows rows = ReadWithPython(script, logFile);
  // One title row plus two batches of two records. Rows 1 and 3 hold the awkward fields, rows 2
  // and 4 the DPI alone; a line break taken for a row end would raise the count.
  ASSERT_EQ(5u, rows.size());
  for (const auto& row : rows) EXPECT_EQ(static_cast<size_t>(kLogColumnCount), row.size());
  EXPECT_EQ("日付", rows[0][kLogDate]);
  EXPECT_EQ("用紙縮小ﾌｧｸﾀ", rows[0][kLogReductionFactor]);
  for (const size_t r : {1u, 3u}) {
    EXPECT_EQ(awkward[0], rows[r][kLogFileName]);
    EXPECT_EQ(awkward[1], rows[r][kLogPaperName]);
    EXPECT_EQ(awkward[2], rows[r][kLogImageFormat]);
    EXPECT_EQ(awkward[3], rows[r][kLogFileStatus]);
    EXPECT_EQ(awkward[4], rows[r][kLogScanMode]);
    EXPECT_EQ(awkward[5], rows[r][kLogScanStatus]);
    EXPECT_EQ(awkward[6], rows[r][kLogHollerithData]);
    // The fixture's clock stands at 00:05:07 UTC, and the JST-9 zone adds nine hours.
    EXPECT_EQ("12/15/26", rows[r][kLogDate]);
    EXPECT_EQ("09:05:07", rows[r][kLogTime]);
  }
  EXPECT_EQ("200", rows[2][kLogDpi]);
  EXPECT_EQ("400", rows[4][kLogDpi]);
  EXPECT_EQ("", rows[2][kLogFileName]);
}

}  // namespace
