// A test of qiv's settings with a registry and a current folder of its own:
// XDG_CONFIG_HOME points into a fresh folder, and the process works in
// another one while the test runs.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "pf/registry.h"
#include "scoped_env.h"
#include "temp_folder.h"

namespace qiv_test {

class SettingsTest : public testing::Test {
 protected:
  SettingsTest() : m_config(m_root.Folder("config")), m_env("XDG_CONFIG_HOME", m_config.c_str()) {
    m_work = m_root.Folder("work");
    m_oldFolder = std::filesystem::current_path();
    std::filesystem::current_path(m_work);
  }
  ~SettingsTest() override { std::filesystem::current_path(m_oldFolder); }

  // The folder the test runs in.
  const std::string& WorkFolder() const { return m_work; }

  // Stores a value of any type and bytes below HKEY_CURRENT_USER.
  static void StoreValue(const char* subkey, const char* name, DWORD type, const std::string& bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, subkey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  // A text stored as REG_SZ with its terminating zero.
  static void StoreText(const char* subkey, const char* name, const std::string& text) {
    StoreValue(subkey, name, REG_SZ, std::string(text.c_str(), text.size() + 1));
  }

  // The type and bytes of a stored value; false when it is missing.
  static bool LoadValue(const char* subkey, const char* name, DWORD* type, std::string* bytes) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD size = 0;
    bool found = RegQueryValueExA(key, name, nullptr, type, nullptr, &size) == ERROR_SUCCESS;
    if (found) {
      bytes->assign(size, '\0');
      found = RegQueryValueExA(key, name, nullptr, type, reinterpret_cast<BYTE*>(bytes->data()), &size) ==
              ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return found;
  }

 private:
  suite_test::TempFolder m_root{"qiv-settings"};
  std::string m_config;
  suite_test::ScopedEnv m_env;
  std::string m_work;
  std::filesystem::path m_oldFolder;
};

}  // namespace qiv_test
