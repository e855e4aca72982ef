// A folder of the test's own for INI files, and byte-exact file access.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "whole_file.h"

// Base fixture that gives each test a folder named after its suite and test, so that tests running
// side by side do not meet.
class ProfileFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
      // Parameterized tests have slashes in their names, which would turn one folder into nested
      // ones.
      if (c == '/') c = '_';
    }
    const char* tmp = std::getenv("TMP");
    folder_ = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / ("profile-" + name);
    // Clears what an interrupted earlier run may have left behind.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    // With an error code the removal does not throw when it fails.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  void Put(const std::string& name, const std::string& bytes) const {
    // Binary mode keeps CR and LF as given; truncating rewrites an existing file in place.
    std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  std::string Get(const std::string& name) const { return suite_test::ReadWholeFile(Path(name)); }

  std::filesystem::path folder_;
};
