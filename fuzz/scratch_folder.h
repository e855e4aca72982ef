// A private working folder for fuzz targets whose code writes files into
// the working folder (pixtool's analysis writes its debug log there). The
// folder is made once and removed, with the files named at its creation,
// when the program ends; a ScratchFolder object makes it the working folder
// for its lifetime and then returns to the caller's folder (the replay reads
// its inputs by relative paths).
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace suite_fuzz {

class ScratchFolder {
 public:
  // `pattern` ends in XXXXXX; `files` are the names removed at exit.
  ScratchFolder(const char* pattern, std::vector<std::string> files) {
    static std::string folder;
    static std::vector<std::string> leftovers;
    if (folder.empty()) {
      std::string made = pattern;
      if (mkdtemp(made.data()) == nullptr) std::abort();
      folder = made;
      leftovers = std::move(files);
      std::atexit([] {
        for (const std::string& name : leftovers) unlink((folder + "/" + name).c_str());
        rmdir(folder.c_str());
      });
    }
    if (getcwd(previous_, sizeof previous_) == nullptr || chdir(folder.c_str()) != 0) std::abort();
  }
  ~ScratchFolder() {
    if (chdir(previous_) != 0) std::abort();
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

 private:
  char previous_[4096] = {};
};

}  // namespace suite_fuzz
