// What the settings tests share: direct looks into the registry, a fixture
// that starts and leaves each test on an empty HKEY_CURRENT_USER (the test
// process has one registry for all its tests), a German locale, and a store
// in memory that records what reaches it.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "pf/registry.h"
#include "rastra_persistentstorage.h"
#include "test_isolation.h"

namespace rastra_settings_test {

// A REG_SZ value below HKEY_CURRENT_USER, or "<missing>".
inline std::string RegistryText(const std::string& key, const std::string& name) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return "<missing>";
  char buffer[1024] = {};
  DWORD size = sizeof buffer - 1;
  const LSTATUS status = RegQueryValueExA(h, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(h);
  return status == ERROR_SUCCESS ? std::string(buffer) : "<missing>";
}

inline bool KeyExists(const std::string& key) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}

// The names of the values of a key, in the registry's order.
inline std::vector<std::string> ValueNames(const std::string& key) {
  std::vector<std::string> names;
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return names;
  for (DWORD i = 0;; ++i) {
    char name[1024];
    DWORD length = sizeof name;
    if (RegEnumValueA(h, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  RegCloseKey(h);
  return names;
}

inline void SetRegistryText(const std::string& key, const std::string& name, const std::string& text) {
  HKEY h = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(h, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>(text.size() + 1)),
            ERROR_SUCCESS);
  RegCloseKey(h);
}

// An empty HKEY_CURRENT_USER before and after each test that writes to
// the registry: basekit's fixture.
using basekit_test::EmptyRegistryKey;
using basekit_test::FreshRegistry;
using basekit_test::RegistryIsEmpty;

// Switches the process to de_DE.UTF-8 (compiled into the test's folder with
// localedef when the system has none) and back to "C" when it goes. Its
// decimal point is the comma.
class GermanLocale {
 public:
  GermanLocale() {
    active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    if (active_) return;
    const char* root = std::getenv("PF_TEST_ROOT");
    if (!root || std::system("command -v localedef >/dev/null 2>&1") != 0) return;
    const std::string folder = std::string(root) + "/locale";
    std::filesystem::create_directories(folder);
    const std::string command = "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
    [[maybe_unused]] const int ignored = std::system(command.c_str());
    setenv("LOCPATH", folder.c_str(), 1);
    active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  }
  ~GermanLocale() { std::setlocale(LC_ALL, "C"); }
  GermanLocale(const GermanLocale&) = delete;
  GermanLocale& operator=(const GermanLocale&) = delete;

  bool active() const { return active_; }

 private:
  bool active_ = false;
};

// A store in memory: sections are plain texts, "ChangeSection" joins with a
// backslash. It records every write in order and can be told to fail reads.
class MemoryStorage : public CIPersistentStorage {
 public:
  void SetSection(const CXString& section) override { section_ = static_cast<const char*>(section); }
  void ChangeSection(const CXString& step) override {
    const std::string s = static_cast<const char*>(step);
    if (s == "..") {
      const size_t last = section_.rfind('\\');
      section_ = last == std::string::npos ? std::string() : section_.substr(0, last);
    } else if (!s.empty()) {
      section_ = section_.empty() ? s : section_ + "\\" + s;
    }
  }

  const std::string& section() const { return section_; }
  void Put(const std::string& key, const std::string& text) { values_[{section_, key}] = text; }
  bool Has(const std::string& key) const { return values_.count({section_, key}) != 0; }
  std::string Text(const std::string& key) const {
    const auto found = values_.find({section_, key});
    return found == values_.end() ? "<missing>" : found->second;
  }
  // The keys written, in order, with their section.
  const std::vector<std::pair<std::string, std::string>>& writes() const { return writes_; }
  void ClearWrites() { writes_.clear(); }
  void FailReads(bool fail) { failReads_ = fail; }
  void FailWrites(bool fail) { failWrites_ = fail; }

 protected:
  bool DoReadValue(const CXString& key, const CXString& defaultText, CXString& value) override {
    if (failReads_) return false;
    const auto found = values_.find({section_, static_cast<const char*>(key)});
    value = found == values_.end() ? defaultText : CXString(found->second);
    return true;
  }
  bool DoWriteValue(const CXString& key, const CXString& text) override {
    writes_.emplace_back(section_, static_cast<const char*>(key));
    if (failWrites_) return false;
    values_[{section_, static_cast<const char*>(key)}] = static_cast<const char*>(text);
    return true;
  }

 private:
  std::string section_;
  std::map<std::pair<std::string, std::string>, std::string> values_;
  std::vector<std::pair<std::string, std::string>> writes_;
  bool failReads_ = false;
  bool failWrites_ = false;
};

}  // namespace rastra_settings_test
