// The viewer's file in the user's own folder, file sizes past 4 GB, and the
// scan window from the operator's selection.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "scan_file_size.h"
#include "scan_viewer_file.h"
#include "scan_window_area.h"
#include "temp_folder.h"

namespace {

// Points the temporary folder at a test folder while it lives.
class TempEnvironment {
 public:
  explicit TempEnvironment(const std::string& path) {
    if (const char* old = ::getenv("TMP")) m_old = old, m_had = true;
    ::setenv("TMP", path.c_str(), 1);
  }
  ~TempEnvironment() {
    if (m_had) {
      ::setenv("TMP", m_old.c_str(), 1);
    } else {
      ::unsetenv("TMP");
    }
  }

 private:
  std::string m_old;
  bool m_had = false;
};

TEST(ViewerFile, LiesInAPrivateFolderOfTheUser) {
  suite_test::TempFolder temp("viewer");
  TempEnvironment environment(temp.path());
  const auto path = PrepareViewerFile();
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(*path, ViewerFolder() + "/tmpfile.tif");
  EXPECT_EQ(ViewerFolder().rfind(temp.path() + "/", 0), 0u);
  struct stat info{};
  ASSERT_EQ(::stat(ViewerFolder().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(::lstat(path->c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  // The next scan finds the same folder and file.
  EXPECT_EQ(PrepareViewerFile().value_or(""), *path);
}

TEST(ViewerFile, RefusesAForeignLinkOrAnOpenFolder) {
  suite_test::TempFolder temp("viewer");
  TempEnvironment environment(temp.path());
  const std::string folder = ViewerFolder();
  // A link in the file's place is not followed.
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  const std::string target = temp.File("target", "keep");
  ASSERT_EQ(::symlink(target.c_str(), (folder + "/tmpfile.tif").c_str()), 0);
  EXPECT_FALSE(PrepareViewerFile().has_value());
  std::ifstream kept(target);
  std::string content;
  kept >> content;
  EXPECT_EQ(content, "keep");
  // A folder others may write into is not used.
  ASSERT_EQ(::unlink((folder + "/tmpfile.tif").c_str()), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  EXPECT_FALSE(PrepareViewerFile().has_value());
  // Nor a link in the folder's place.
  ASSERT_EQ(::rmdir(folder.c_str()), 0);
  ASSERT_EQ(::symlink(temp.path().c_str(), folder.c_str()), 0);
  EXPECT_FALSE(PrepareViewerFile().has_value());
}

TEST(FileSize, KilobytesPastFourGigabytes) {
  EXPECT_EQ(KilobyteText(0), "0 Kb");
  EXPECT_EQ(KilobyteText(2047), "1 Kb");
  EXPECT_EQ(KilobyteText(5LL * 1024 * 1024 * 1024), "5242880 Kb");
  suite_test::TempFolder temp("size");
  EXPECT_EQ(ScannedFileSize(temp.File("f", "12345")), 5);
  EXPECT_EQ(ScannedFileSize(temp.path() + "/missing"), -1);
}

TEST(ScanWindow, SelectionMirroredAndCentred) {
  struct Case {
    bool flip;
    bool centred;
    ScanWindowPixels window;
  };
  // Paper 1000 pixels wide, selection from 100 to 300 across, 50 to 450 down.
  const Case cases[] = {
      {false, false, {100, 50, 200, 400}},
      {true, false, {700, 50, 200, 400}},
      {false, true, {-300, 50, 200, 400}},
      {true, true, {300, 50, 200, 400}},
  };
  for (const Case& c : cases) {
    ScanWindowInput input;
    input.selection = {100, 50, 300, 450};
    input.scanWidthPixels = 1000;
    input.flip = c.flip;
    input.centred = c.centred;
    const ScanWindowPixels w = ScanWindowFromSelection(input);
    EXPECT_EQ(w.x, c.window.x) << c.flip << c.centred;
    EXPECT_EQ(w.y, c.window.y);
    EXPECT_EQ(w.width, c.window.width);
    EXPECT_EQ(w.length, c.window.length);
  }
  EXPECT_DOUBLE_EQ(ScanWindowResolution(300, false, 2, 4), 300);
  EXPECT_DOUBLE_EQ(ScanWindowResolution(300, true, 2, 4), 150);
  EXPECT_EQ(ScanYResolution(400, true), 200);
  EXPECT_EQ(ScanYResolution(400, false), 400);
}

}  // namespace
