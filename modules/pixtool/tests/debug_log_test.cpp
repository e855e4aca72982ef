// The debug log: the first write of a log replaces the file, later writes
// append, texts go as they are, failures answer 0.
#include "log/debug_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "temp_folder.h"
#include "whole_file.h"

namespace {

// Runs the test in a temporary working folder.
class DebugLogTest : public testing::Test {
 protected:
  // folder_ is a member and so already exists when this body runs. The old working folder must be
  // read before the change, or there would be no way back. EXPECT is used because gtest's ASSERT
  // macros cannot return from a constructor.
  DebugLogTest() {
    EXPECT_NE(::getcwd(previous_, sizeof previous_), nullptr);
    EXPECT_EQ(::chdir(folder_.path().c_str()), 0);
  }
  // The body runs before the members are destroyed, so the process has left the temporary folder
  // by the time folder_ goes.
  ~DebugLogTest() override { EXPECT_EQ(::chdir(previous_), 0); }

  suite_test::TempFolder folder_{"debuglog"};

 private:
  char previous_[4096] = {};
};

TEST_F(DebugLogTest, FirstWriteReplacesTheOldLogAndLaterWritesAppend) {
  const std::string log = folder_.File(kDebugLogFileName, "a log of an earlier run\n");
  DebugLog debugLog;
  EXPECT_EQ(debugLog.Write("first"), 1);
  EXPECT_EQ(suite_test::ReadWholeFile(log), "first") << "no line end is added";
  EXPECT_EQ(debugLog.Write(" second\n"), 1);
  EXPECT_EQ(suite_test::ReadWholeFile(log), "first second\n");
}

TEST_F(DebugLogTest, TheFirstWriteMarkIsOneForEveryPath) {
  const std::string other = folder_.File("other.log", "old\n");
  const std::string log = folder_.File(kDebugLogFileName, "old\n");
  DebugLog debugLog;
  // Uses up the one first-write mark of this object: "old\n" in the other file is replaced by "a",
  // and the next write appends to the default log although that file was not written before.
  EXPECT_EQ(debugLog.Write("a", other.c_str()), 1);
  EXPECT_EQ(debugLog.Write("b"), 1);
  EXPECT_EQ(suite_test::ReadWholeFile(other), "a");
  EXPECT_EQ(suite_test::ReadWholeFile(log), "old\nb") << "the log was started by the write to the other file";
}

TEST_F(DebugLogTest, FailuresAnswerZeroAndLeaveTheLogToBeStarted) {
  const std::string log = folder_.File(kDebugLogFileName, "old\n");
  DebugLog debugLog;
  EXPECT_EQ(debugLog.Write(nullptr), 0);
  EXPECT_EQ(debugLog.Write("x", (folder_.path() + "/no/such/folder.log").c_str()), 0);
  // /dev/full can be opened but fails on writing, so this covers an error after the open, unlike
  // the missing folder above.
  EXPECT_EQ(debugLog.Write("x", "/dev/full"), 0) << "a write that fails";
  EXPECT_EQ(suite_test::ReadWholeFile(log), "old\n");
  EXPECT_EQ(debugLog.Write("new"), 1);
  EXPECT_EQ(suite_test::ReadWholeFile(log), "new") << "still the first write";
}

TEST_F(DebugLogTest, TheLibraryLogWritesToTheWorkingFolder) {
  EXPECT_EQ(DebugLogWrite("text"), 1);
  // Compares the first four characters only; what may follow them is left open.
  EXPECT_EQ(suite_test::ReadWholeFile(folder_.path() + "/PIXTOOL.LOG").substr(0, 4), "text");
}

}  // namespace
