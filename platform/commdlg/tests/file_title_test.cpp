// GetFileTitleA: the name part of a path with its extensions, the size it
// needs, and the names it refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pf/commdlg.h"

namespace {

// Runs GetFileTitleA over a table of paths with their titles, then over buffers of different
// sizes, then over names it must refuse. The return value tells the outcomes apart: 0 for a copied
// title, a positive size when the buffer is too small, -1 for a refusal.
struct TitleCase {
  const char* path;
  const char* title;
};

TEST(FileTitle, IsTheNameWithEveryExtension) {
  const TitleCase cases[] = {
      {"/usr/local/bin/qiv.test.exe", "qiv.test.exe"},  // two dots: both kept
      {"C:\\Programs\\Qiv\\QIV.EXE", "QIV.EXE"},
      {"/opt/suite/qiv", "qiv"},                        // no dot
      {"C:scan.tif", "scan.tif"},
      {"archive.tar.gz", "archive.tar.gz"},
      {".hidden", ".hidden"},
  };
  for (const TitleCase& c : cases) {
    SCOPED_TRACE(c.path);
    char buffer[64];
    // Filling with 'x' leaves no NUL in the buffer, so the string comparison depends on the call
    // ending the title itself.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(GetFileTitleA(c.path, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, c.title);
  }
}

TEST(FileTitle, AnswersTheSizeNeededWhenTheBufferIsMissingOrShort) {
  const char* path = "/data/scan.tif";  // "scan.tif" and its NUL: 9
  EXPECT_EQ(GetFileTitleA(path, nullptr, 0), 9);
  char buffer[9];
  std::memset(buffer, 'x', sizeof buffer);
  // Eight bytes would hold the letters but not the NUL, so this is the largest size that must
  // still fail.
  EXPECT_EQ(GetFileTitleA(path, buffer, 8), 9);
  EXPECT_EQ(buffer[0], 'x') << "a short buffer was written";
  EXPECT_EQ(GetFileTitleA(path, buffer, 9), 0);
  EXPECT_STREQ(buffer, "scan.tif");
}

TEST(FileTitle, RefusesWhatIsNoFileName) {
  char buffer[32] = "unchanged";
  for (const char* path : {"", "/data/", "C:\\data\\", "C:", "/data/a*b.tif", "what?.tif", "a|b", "q\"x",
                           "a<b", "a>b", "tab\there"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(GetFileTitleA(path, buffer, sizeof buffer), -1);
  }
  // The same buffer went through each refusal above, so one comparison at the end covers them all.
  EXPECT_EQ(GetFileTitleA(nullptr, buffer, sizeof buffer), -1);
  EXPECT_STREQ(buffer, "unchanged");
}

}  // namespace
