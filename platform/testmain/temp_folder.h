// A fresh folder for one test, under the test process's own TMPDIR (see
// test_main.cpp), removed with everything in it when the fixture goes.
//
//   suite_test::TempFolder folder("browse");
//   const std::string file = folder.File("a.tif");
//   const std::string sub = folder.Folder("scans");
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace suite_test {

class TempFolder {
 public:
  // `prefix` names the folder, so a leftover one tells whose it was. The path
  // is resolved, so tests that compare resolved paths see it unchanged.
  explicit TempFolder(const std::string& prefix = "test") {
    const char* base = std::getenv("TMPDIR");
    const std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    EXPECT_NE(mkdtemp(buffer.data()), nullptr) << "no temporary folder from " << pattern;
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(buffer.data(), error);
    path_ = error ? std::string(buffer.data()) : resolved.string();
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }

  // A file of the folder holding `content`; its path.
  std::string File(const std::string& name, const std::string& content = "x") const {
    const std::string p = path_ + "/" + name;
    std::ofstream(p) << content;
    return p;
  }

  // A folder of the folder; its path.
  std::string Folder(const std::string& name) const {
    const std::string p = path_ + "/" + name;
    mkdir(p.c_str(), 0700);
    return p;
  }

 private:
  std::string path_;
};

}  // namespace suite_test
