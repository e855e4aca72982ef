// ShellExecuteA against a fake xdg-open on PATH that records the arguments
// it gets and answers with the exit code it is told.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pf/shellapi.h"
#include "ui_test_support.h"

namespace {

namespace fs = std::filesystem;

// Calls ShellExecuteA with a scratch folder at the front of PATH, where a small script takes the
// place of xdg-open, and judges each call by the number it returns and by the record the script
// leaves. Results above 32 mean a launch, and the SE_ERR values below that a failure. Environment
// variables tell the script where to record, how long to sleep and which code to exit with. The
// record outlives a call, so a test that makes several removes it in between.
INT_PTR Code(HINSTANCE result) { return reinterpret_cast<INT_PTR>(result); }

class ShellExecute : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder's name is fixed, so leftovers of an earlier run are cleared first, and runs at
    // the same time need a TMPDIR each.
    root_ = fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") / "shell-execute";
    fs::remove_all(root_);
    fs::create_directories(root_ / "bin");
    fs::create_directories(root_ / "docs");
    record_ = root_ / "record.txt";
    // The fake: the count of its arguments, then each in brackets.
    const fs::path fake = root_ / "bin" / "xdg-open";
    // The record is written under a temporary name and then moved, so a record that exists is
    // complete. It is in place before any sleep, and the exit code is 0 unless one is set.
    std::ofstream(fake) << "#!/bin/sh\n"
                           "printf '%s\\n' \"$#\" > \"$FAKE_XDG_RECORD.tmp\"\n"
                           "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"$FAKE_XDG_RECORD.tmp\"; done\n"
                           "mv \"$FAKE_XDG_RECORD.tmp\" \"$FAKE_XDG_RECORD\"\n"
                           "if [ -n \"$FAKE_XDG_SLEEP\" ]; then exec >/dev/null 2>&1; sleep \"$FAKE_XDG_SLEEP\"; fi\n"
                           "exit \"${FAKE_XDG_EXIT:-0}\"\n";
    fs::permissions(fake, fs::perms::owner_all);
    savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The old PATH stays behind the scratch folder because the script itself needs mv and sleep
    // from it.
    setenv("PATH", ((root_ / "bin").string() + ":" + savedPath_).c_str(), 1);
    setenv("FAKE_XDG_RECORD", record_.c_str(), 1);
    unsetenv("FAKE_XDG_EXIT");
    unsetenv("FAKE_XDG_SLEEP");
  }
  void TearDown() override {
    setenv("PATH", savedPath_.c_str(), 1);
    std::error_code ignored;
    fs::permissions(root_ / "docs", fs::perms::owner_all, ignored);
    fs::remove_all(root_, ignored);
  }
  fs::path Doc(const std::string& name) {
    const fs::path path = root_ / "docs" / name;
    // The unnamed stream closes at the end of this statement, so the file is on disk when the path
    // is returned.
    std::ofstream(path) << "x";
    return path;
  }
  // What the fake recorded: its argument count and arguments.
  std::vector<std::string> Recorded() {
    // Without a record this yields an empty list, so a script that never ran fails the comparison
    // instead of stopping the test.
    std::ifstream in(record_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  fs::path root_;
  fs::path record_;
  std::string savedPath_;
};

TEST_F(ShellExecute, TheFileArrivesAsOneAbsoluteArgumentWhateverItsName) {
  // Each name would come apart or run something if it passed through a shell unquoted; the first
  // would arrive as two arguments, and the second would create a file named pwned.
  const char* names[] = {"with spaces.pdf", "$(touch pwned).txt", "-n leading dash", "quote's \"and\" `tick`;|&"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    fs::remove(record_);
    const fs::path doc = Doc(name);
    // Named relative to its folder, so the call makes the path absolute.
    EXPECT_GT(Code(ShellExecuteA(nullptr, "open", name, "ignored params", (root_ / "docs").c_str(), SW_SHOW)), 32);
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"1", "[" + doc.string() + "]"}));
  }
  EXPECT_FALSE(fs::exists(root_ / "docs" / "pwned")) << "no shell ran the name";
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(ShellExecute, ResultsFollowTheFileAndWhatXdgOpenAnswers) {
  const fs::path doc = Doc("plan.tif");
  const fs::path locked = Doc("locked.tif");
  fs::permissions(locked, fs::perms::none);
  const bool canReadLocked = access(locked.c_str(), R_OK) == 0;  // as root
  // The folder is passed on only when it is not empty, and null goes in its place.
  struct Case {
    const char* what;
    const char* verb;
    std::string file;
    std::string folder;
    const char* exitCode;  // the fake's; null: 0
    INT_PTR expected;      // 33: any launch
    bool runs;             // xdg-open was started
  };
  // A missing file in an existing folder gives SE_ERR_FNF, a missing folder SE_ERR_PNF, and the
  // script is not started for either. Exit codes 3 and 4 both become SE_ERR_NOASSOC, but only
  // after it ran.
  const Case cases[] = {
      {"opened", "open", doc.string(), "", nullptr, 33, true},
      {"a null verb opens", nullptr, doc.string(), "", nullptr, 33, true},
      {"another verb", "print", doc.string(), "", nullptr, SE_ERR_NOASSOC, false},
      {"missing file", "open", (root_ / "docs" / "none.tif").string(), "", nullptr, SE_ERR_FNF, false},
      {"missing folder of the file", "open", (root_ / "gone" / "a.tif").string(), "", nullptr, SE_ERR_PNF, false},
      {"missing folder given", "open", "plan.tif", (root_ / "gone").string(), nullptr, SE_ERR_PNF, false},
      {"no handler", "open", doc.string(), "", "3", SE_ERR_NOASSOC, true},
      {"the action failed", "open", doc.string(), "", "4", SE_ERR_NOASSOC, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(record_);
    if (c.exitCode) {
      setenv("FAKE_XDG_EXIT", c.exitCode, 1);
    } else {
      unsetenv("FAKE_XDG_EXIT");
    }
    const INT_PTR result =
        Code(ShellExecuteA(nullptr, c.verb, c.file.c_str(), nullptr, c.folder.empty() ? nullptr : c.folder.c_str(), 1));
    if (c.expected > 32) {
      EXPECT_GT(result, 32);
    } else {
      EXPECT_EQ(result, c.expected);
    }
    EXPECT_EQ(fs::exists(record_), c.runs);
  }
  // The last case left exit code 4 set, which would otherwise carry over into the calls below.
  unsetenv("FAKE_XDG_EXIT");
  // A user who can read the file in spite of its permissions, such as root, gets no denial to
  // check.
  if (!canReadLocked) {
    EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", locked.c_str(), nullptr, nullptr, 1)), SE_ERR_ACCESSDENIED);
  }
  // No xdg-open anywhere on PATH.
  setenv("PATH", (root_ / "docs").c_str(), 1);
  // PATH now holds only the folder of documents, so the lookup itself fails; TearDown puts the
  // saved PATH back.
  EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", doc.c_str(), nullptr, nullptr, 1)), SE_ERR_NOASSOC);
}

TEST_F(ShellExecute, AnXdgOpenStillRunningHasLaunchedAndTheCallReturnsWithinItsBound) {
  const fs::path doc = Doc("long.tif");
  setenv("FAKE_XDG_SLEEP", "8", 1);
  // A steady clock, so that a change of the system time during the call does not distort the
  // measurement.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_GT(Code(ShellExecuteA(nullptr, "open", doc.c_str(), nullptr, nullptr, 1)), 32);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::seconds(20)) << "the call waited for xdg-open to end";
}

}  // namespace
