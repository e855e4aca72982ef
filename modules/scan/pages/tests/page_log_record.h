// The batch-log record an option page writes, read back as text, and the
// record of given columns for comparison, both written in the full form
// into a temporary folder.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "batch_scan_log.h"
#include "so_page_basic.h"
#include "whole_file.h"

namespace page_log_test {

using Columns = std::vector<std::pair<int, std::string>>;

inline std::string WrittenRecord(const std::string& path, CBatchScanLog& log) {
  std::remove(path.c_str());
  log.SetFileName(path.c_str());
  log.SetFullForm(TRUE);
  if (!log.WriteRecord()) return "(not written: " + path + ")";
  return suite_test::ReadWholeFile(path);
}

// The record of the page's AddLogItems.
inline std::string PageRecord(CSOPageBasic& page, const std::string& folder) {
  CBatchScanLog log;
  page.AddLogItems(&log);
  return WrittenRecord(folder + "/page.log", log);
}

// The record holding just these columns.
inline std::string ExpectedRecord(const Columns& columns, const std::string& folder) {
  CBatchScanLog log;
  for (const auto& [column, text] : columns) log.SetEntry(column, text.c_str());
  return WrittenRecord(folder + "/expected.log", log);
}

}  // namespace page_log_test
