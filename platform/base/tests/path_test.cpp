/*
 * Exercises the helpers that split, join and convert paths written with either separator, and the
 * search for an existing entry whatever the case of its name. The split, join and conversion tests
 * compare literal strings, mostly from tables. The search tests need real entries, so a fixture
 * builds a small directory tree before each of them, and expected results are written relative to
 * its root.
 */
#include "pf/path.h"

#include "pf/cstring.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

// The last separator of either kind ends the folder and is dropped, except where it is the root:
// "C:\\x" gives "C:\\", since a bare "C:" would mean something else. The extension follows the
// last dot, so ".profile" has an empty title, while "." and ".." count as names without an
// extension.
TEST(PathSplit, WithEitherSeparator) {
  const struct {
    const char* path;
    const char* folder;
    const char* name;
    const char* title;
    const char* ext;
  } cases[] = {
      {"C:\\data\\scan.tif", "C:\\data", "scan.tif", "scan", "tif"},
      {"/var/x/archive.tar.gz", "/var/x", "archive.tar.gz", "archive.tar", "gz"},
      {"a/b\\c.d", "a/b", "c.d", "c", "d"},
      {"a\\b/c.d", "a\\b", "c.d", "c", "d"},
      {".\\IT8FILE.IT8", ".", "IT8FILE.IT8", "IT8FILE", "IT8"},
      {"..\\up.ini", "..", "up.ini", "up", "ini"},
      {"readme", "", "readme", "readme", ""},
      {"name.", "", "name.", "name", ""},
      {".profile", "", ".profile", "", "profile"},
      {"dir.v2\\noext", "dir.v2", "noext", "noext", ""},
      {"\\scan.tif", "\\", "scan.tif", "scan", "tif"},
      {"/", "/", "", "", ""},
      {"C:\\x", "C:\\", "x", "x", ""},
      {"C:file.txt", "C:", "file.txt", "file", "txt"},
      {"C:", "C:", "", "", ""},
      {"folder\\", "folder", "", "", ""},
      {"a/..", "a", "..", "..", ""},
      {"a/.", "a", ".", ".", ""},
      {"\\\\server\\share\\f.bmp", "\\\\server\\share", "f.bmp", "f", "bmp"},
      {"lib/scsilink.dll", "lib", "scsilink.dll", "scsilink", "dll"},
      {"", "", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(PfPathFolder(c.path), c.folder);
    EXPECT_EQ(PfPathFileName(c.path), c.name);
    EXPECT_EQ(PfPathFileTitle(c.path), c.title);
    EXPECT_EQ(PfPathExtension(c.path), c.ext);
  }
  EXPECT_EQ(PfPathFolder(nullptr), "");
  EXPECT_EQ(PfPathExtension(nullptr), "");
}

TEST(PathSplit, TakesAndGivesCStrings) {
  const CString path("C:\\Programs\\QIV.EXE");
  const CString title = PfPathFileTitle(path);
  EXPECT_EQ(title, "QIV");
  CString settings = PfPathFolder(path);
  // The CString operand makes this a CString concatenation with the literal on its left.
  settings += "\\" + CString(PfPathFileTitle(path)) + ".INI";
  EXPECT_EQ(settings, "C:\\Programs\\QIV.INI");
}

// The added separator is "/" even after a Windows folder, but one already ending the folder is
// kept. Leading separators of the name are dropped only when there is a folder: "/data" and
// "//sub/a.txt" give "/data/sub/a.txt", while an empty folder leaves "/abs" absolute.
TEST(PathJoin, OneSeparatorBetweenFolderAndName) {
  const struct {
    const char* folder;
    const char* name;
    const char* joined;
  } cases[] = {
      {"/data", "a.txt", "/data/a.txt"},
      {"/data/", "a.txt", "/data/a.txt"},
      {"C:\\data\\", "a.txt", "C:\\data\\a.txt"},
      {"C:\\data", "a.txt", "C:\\data/a.txt"},
      {"/data", "\\a.txt", "/data/a.txt"},
      {"/data", "//sub/a.txt", "/data/sub/a.txt"},
      {"/data", ".\\IT8FILE.IT8", "/data/.\\IT8FILE.IT8"},
      {"/", "etc", "/etc"},
      {"", "a.txt", "a.txt"},
      {"", "/abs", "/abs"},
      {"/data", "", "/data"},
      {nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PfPathJoin(c.folder, c.name), c.joined) << (c.folder ? c.folder : "null") << " + "
                                                      << (c.name ? c.name : "null");
  }
}

// Only a letter before the colon counts as a drive, so "1:" stays. Dot components are converted
// but not resolved.
TEST(PathToPosix, ConvertsSeparatorsAndDropsTheDrive) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"C:\\data\\scan.tif", "/data/scan.tif"},
      {"c:relative\\x", "relative/x"},
      {".\\IT8FILE.IT8", "./IT8FILE.IT8"},
      {"..\\..\\x", "../../x"},
      {"/already/posix", "/already/posix"},
      {"\\\\server\\share", "//server/share"},
      {"1:\\not-a-drive", "1:/not-a-drive"},
      {"", ""},
      {nullptr, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PfPathToPosix(c.in), c.out) << (c.in ? c.in : "null");
}

class FindFileNoCase : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMP");
    // A fatal failure here ends SetUp and skips the test body; building a std::string from null
    // would be undefined.
    ASSERT_NE(tmp, nullptr);
    std::string pattern = std::string(tmp) + "/nocase-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // Copied only now because mkdtemp writes the final name over the X characters in place.
    root_ = pattern;
    // "/Calib" comes before "/Calib/Sub" because mkdir creates one level at a time.
    for (const char* dir : {"/Calib", "/Calib/Sub", "/lower"}) ASSERT_EQ(mkdir((root_ + dir).c_str(), 0700), 0);
    // Names differing only in case must be separate files, so TMP has to lie on a case-sensitive
    // file system.
    for (const char* file : {"/qiv.lng", "/Both.txt", "/both.txt", "/mixed", "/MiXeD", "/Calib/IT8FILE.IT8",
                             "/Calib/Sub/Data.Bin"}) {
      std::ofstream(root_ + file) << "x";
    }
  }

  std::string root_;
};

// Upper case sorts first in byte order: "MIXED" finds "/MiXeD" because 'M' (0x4D) precedes 'm'
// (0x6D). A ".." stays in the result, yet the folder before it must exist, so "nothere\\.." fails.
TEST_F(FindFileNoCase, FindsTheEntryThatExists) {
  const struct {
    const char* name;
    const char* found;  // below the root; null: nothing found
  } cases[] = {
      {"QIV.LNG", "/qiv.lng"},
      {"qiv.lng", "/qiv.lng"},
      {"Both.txt", "/Both.txt"},  // exact matches win over case variants
      {"both.txt", "/both.txt"},
      {"BOTH.TXT", "/Both.txt"},  // otherwise the first in byte order
      {"MIXED", "/MiXeD"},
      {".\\calib\\it8file.it8", "/Calib/IT8FILE.IT8"},
      {"CALIB/sub\\DATA.BIN", "/Calib/Sub/Data.Bin"},
      {"\\Calib\\IT8FILE.IT8", "/Calib/IT8FILE.IT8"},
      {"calib\\SUB\\..\\it8file.IT8", "/Calib/Sub/../IT8FILE.IT8"},
      {"LOWER", "/lower"},
      {"calib", "/Calib"},
      {"missing.lng", nullptr},
      {"qiv.lng\\x", nullptr},
      {"calib\\nothere\\..\\IT8FILE.IT8", nullptr},
      {"qiv.ln", nullptr},
      {"", nullptr},
      {".", nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PfFindFileNoCase(root_.c_str(), c.name), c.found ? root_ + c.found : std::string()) << c.name;
  }
}

TEST_F(FindFileNoCase, AcceptsWindowsStyleFolderAndAbsoluteNames) {
  std::string windowsFolder = "C:" + root_;
  for (char& ch : windowsFolder) {
    if (ch == '/') ch = '\\';
  }
  EXPECT_EQ(PfFindFileNoCase(windowsFolder.c_str(), "Qiv.Lng"), root_ + "/qiv.lng");
  // With a null folder the name itself is searched as an absolute path.
  EXPECT_EQ(PfFindFileNoCase(nullptr, (root_ + "/CALIB/it8file.it8").c_str()), root_ + "/Calib/IT8FILE.IT8");
  EXPECT_EQ(PfFindFileNoCase((root_ + "/").c_str(), "QIV.LNG"), root_ + "/qiv.lng");
  EXPECT_EQ(PfFindFileNoCase((root_ + "/absent").c_str(), "QIV.LNG"), "");
}

}  // namespace
