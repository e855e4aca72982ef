// A batch scan log writing into a fresh folder at a fixed wall time
// (Tuesday, 15 December 2026, 09:05:07 in the JST-9 zone), in the C locale,
// with message boxes answered by the test.
#pragma once

#include <gtest/gtest.h>
#include <time.h>

#include <clocale>
#include <fstream>
#include <sstream>
#include <string>

#include "batch_scan_log.h"
#include "pf/clock.h"
#include "scoped_env.h"
#include "scripted_message_boxes.h"
#include "temp_folder.h"
#include "whole_file.h"

namespace batch_log_test {

class BatchLogFixture : public ::testing::Test {
 protected:
  BatchLogFixture() {
    const char* locale = std::setlocale(LC_ALL, nullptr);
    savedLocale = locale ? locale : "C";
    std::setlocale(LC_ALL, "C");
    SYSTEMTIME utc{};
    utc.wYear = 2026;
    utc.wMonth = 12;
    utc.wDay = 15;
    utc.wHour = 0;
    utc.wMinute = 5;
    utc.wSecond = 7;
    clock.SetWallTime(utc);
    log.SetFileName(logFile.c_str());
  }
  ~BatchLogFixture() override { std::setlocale(LC_ALL, savedLocale.c_str()); }

  std::string Written() const { return suite_test::ReadWholeFile(logFile); }

  // Reads the zone again once the former TZ is back (members go in reverse
  // order, so this one goes after `zone`).
  struct ZoneReread {
    ~ZoneReread() { tzset(); }
  } zoneReread;
  std::string savedLocale;
  suite_test::ScopedEnv zone{"TZ", "JST-9"};
  suite_test::TempFolder folder{"batchlog"};
  const std::string logFile = folder.path() + "/Batch.log";
  PfManualClock clock;
  suite_test::ScriptedMessageBoxes boxes;
  CBatchScanLog log;  // made after TZ is set: it reads the zone
};

}  // namespace batch_log_test
