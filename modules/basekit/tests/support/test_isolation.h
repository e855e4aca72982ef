// What keeps basekit's tests apart inside one test process (which shares one
// temp folder and one registry among all its tests): a folder of the running
// test's own, and a registry emptied before and after each test that writes
// to it. A test then gives the same result run alone, after any other test,
// in shuffled order and repeated.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "pf/registry.h"

namespace basekit_test {

// A folder named after the running test under the process's temp folder,
// emptied when made (a repeated run starts afresh) and removed with
// everything in it when the object goes.
class TestFolder {
 public:
  TestFolder() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "outside-a-test";
    for (char& c : name) {
      if (c == '/') c = '_';  // parameterised names: "Suite/Test/0"
    }
    const char* tmp = std::getenv("TMPDIR");
    path_ = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / name;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    std::filesystem::create_directories(path_);
  }
  ~TestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A file that a test must put outside its own folder (a shared folder the
// code under test looks in), removed before and when the object goes.
class RemovedFile {
 public:
  explicit RemovedFile(std::filesystem::path path) : path_(std::move(path)) { Remove(); }
  ~RemovedFile() { Remove(); }
  RemovedFile(const RemovedFile&) = delete;
  RemovedFile& operator=(const RemovedFile&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  void Remove() const {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  std::filesystem::path path_;
};

// Deletes every key below `key` and every value in it, the key itself kept.
inline void EmptyRegistryKey(HKEY key) {
  for (;;) {
    char name[1024];
    DWORD length = sizeof name;
    if (RegEnumKeyExA(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY child = nullptr;
    if (RegOpenKeyExA(key, name, 0, KEY_ALL_ACCESS, &child) != ERROR_SUCCESS) break;
    EmptyRegistryKey(child);
    RegCloseKey(child);
    if (RegDeleteKeyA(key, name) != ERROR_SUCCESS) break;
  }
  for (;;) {
    char name[1024];
    DWORD length = sizeof name;
    if (RegEnumValueA(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    if (RegDeleteValueA(key, name) != ERROR_SUCCESS) break;
  }
}

// Whether HKEY_CURRENT_USER holds neither a key nor a value.
inline bool RegistryIsEmpty() {
  char name[1024];
  DWORD length = sizeof name;
  if (RegEnumKeyExA(HKEY_CURRENT_USER, 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_NO_MORE_ITEMS) {
    return false;
  }
  length = sizeof name;
  return RegEnumValueA(HKEY_CURRENT_USER, 0, name, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_NO_MORE_ITEMS;
}

// Tests that write to the registry: each starts on an empty HKEY_CURRENT_USER
// and leaves it empty.
class FreshRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    PfRegistryFailNextWrites(0, 0);
    EmptyRegistryKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(RegistryIsEmpty()) << "the registry could not be emptied before the test";
  }
  void TearDown() override {
    PfRegistryFailNextWrites(0, 0);
    EmptyRegistryKey(HKEY_CURRENT_USER);
    EXPECT_TRUE(RegistryIsEmpty()) << "the registry could not be emptied after the test";
  }
};

}  // namespace basekit_test
