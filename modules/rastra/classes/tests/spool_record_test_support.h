// What the printing tests share: a fixture that gives each test an empty
// registry and a folder of its own for the recording back ends of the
// printer queues and the driver printers (PF_SPOOL_RECORD), the jobs
// recorded in a folder, and job bytes in a form a failure message can show.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "output_test_support.h"
#include "pf/spooler.h"
#include "settings_test_support.h"

namespace spool_record_test {

// An empty HKEY_CURRENT_USER and a fresh recording folder named
// "<prefix>-XXXXXX" below the test's TMP folder, for each test; the folder
// and PF_SPOOL_RECORD go when the test ends.
class RecordingTest : public rastra_settings_test::FreshRegistry {
 protected:
  explicit RecordingTest(const char* prefix) : m_prefix(prefix) {}

  void SetUp() override {
    FreshRegistry::SetUp();
    std::string pattern = output_test::TempFolder() + "/" + m_prefix + "-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "no recording folder";
    m_folder = pattern;
    setenv("PF_SPOOL_RECORD", m_folder.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("PF_SPOOL_RECORD");
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
    FreshRegistry::TearDown();
  }

  std::string m_folder;

 private:
  std::string m_prefix;
};

// The jobs recorded in `folder`, oldest first; a file that is no recorded
// job is a failure.
inline std::vector<PfSpoolJob> RecordedJobs(const std::string& folder) {
  std::vector<PfSpoolJob> jobs;
  for (const std::string& path : PfSpoolListJobs(folder)) {
    PfSpoolJob job;
    EXPECT_TRUE(PfSpoolReadJob(path, job)) << path;
    jobs.push_back(job);
  }
  return jobs;
}

// `text` with every byte outside printable ASCII written as \xNN.
inline std::string Escaped(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace spool_record_test
