// What the scan preset tests share: a settings store on a registry key of
// the running test's own (the control's settings key of that test), and the
// settings tests' direct looks into the registry.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "basekit_ini.h"
#include "pf/registry.h"
#include "settings_test_support.h"

namespace scan_settings_test {

using rastra_settings_test::KeyExists;
using rastra_settings_test::RegistryText;
using rastra_settings_test::ValueNames;

class SettingsStore : public ::testing::Test {
 protected:
  SettingsStore() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    key = "Software\\ScanSettingsTests\\" + std::string(test->test_suite_name()) + "." + test->name();
    for (char& c : key) {
      if (c == '/') c = '_';
    }
    ini.SetMainSection(key.c_str());
  }
  void TearDown() override { PfRegistryFailNextWrites(0, ERROR_SUCCESS); }

  // The key of `section` below the test's settings key.
  std::string Key(const std::string& section) const { return key + "\\" + section; }

  std::string key;
  CXIni ini;
};

}  // namespace scan_settings_test
