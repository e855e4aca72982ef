// The batch log's columns of a finished sheet.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "batch_scan_log.h"
#include "batch_scan_log_resource.h"
#include "scan_end_log.h"

namespace {

// Runs FillScanEndLog on one input and collects what it writes into a map from column to text. A
// column missing from the map was not written at all, which differs from one written with an empty
// text. Resource strings come back as "#" and their id, so the tests need no string table.
std::map<int, std::string> Columns(const ScanEndLogInput& input) {
  std::map<int, std::string> columns;
  FillScanEndLog(
      input, [](int id) { return "#" + std::to_string(id); },
      [&](int column, const std::string& text) { columns[column] = text; });
  return columns;
}

TEST(ScanEndLog, StatusAlwaysAndSizeAsLogFileSizeAsks) {
  ScanEndLogInput input;
  input.toFile = true;
  input.logFileSize = true;
  input.fileSize = 6LL * 1024 * 1024 * 1024;  // past 32 bits
  const auto columns = Columns(input);
  EXPECT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns.at(kLogFileSize), "6442450944");
  EXPECT_EQ(columns.at(kLogScanStatus), "#" + std::to_string(IDS_LOG_SCAN_OK));
  // fileSize keeps its large value, yet without a file as output the column reads "0"; it is still
  // written because logFileSize is on.
  input.toFile = false;
  input.aborted = true;
  const auto printed = Columns(input);
  EXPECT_EQ(printed.at(kLogFileSize), "0");
  EXPECT_EQ(printed.at(kLogScanStatus), "#" + std::to_string(IDS_LOG_SCAN_INTERRUPTED));
  input.logFileSize = false;
  input.toFile = true;
  const auto unasked = Columns(input);
  EXPECT_EQ(unasked.count(kLogFileSize), 0u) << "the size column stays empty without \"Log file size\"";
  // Only the status is left, since no option switches that column off.
  EXPECT_EQ(unasked.size(), 1u);
}

TEST(ScanEndLog, OptionalColumnsAsTheLogOptionsAsk) {
  ScanEndLogInput input;
  // One flag, logAdjustments, brings in the mirror, invert and rotation columns together; the
  // other three flags ask for one column each.
  input.logImageFormat = input.logScanMode = input.logDpi = input.logAdjustments = true;
  input.imageFormat = "TIFF (*.tif)";
  input.scanMode = "Grey tone";
  input.resolution = 400;
  input.mirror = true;
  input.rotation = 90500;
  const auto columns = Columns(input);
  EXPECT_EQ(columns.at(kLogImageFormat), "TIFF (*.tif)");
  EXPECT_EQ(columns.at(kLogScanMode), "Grey tone");
  EXPECT_EQ(columns.at(kLogDpi), "400");
  EXPECT_EQ(columns.at(kLogMirror), "#" + std::to_string(IDS_LOG_ON));
  EXPECT_EQ(columns.at(kLogInvert), "#" + std::to_string(IDS_LOG_OFF));
  // 90500 is logged in whole thousands, as 90; the remaining 500 does not show.
  EXPECT_EQ(columns.at(kLogRotation), "90");
}

}  // namespace
