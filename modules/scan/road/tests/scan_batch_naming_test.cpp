// Batch file names: the counter before the extension, the card template, and
// card text that tries to leave the batch folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "scan_batch_naming.h"
#include "temp_folder.h"

namespace {

// Tables of inputs and expected results drive the functions that name a batch's output files.
// SplitCardTemplate cuts a stored template into a folder and a name template, FillCardTemplate
// puts the card's columns into the name, CardPathInFolder turns the filled text into a path below
// the folder, and CreateCardFolders makes the directories which that path needs. CounterBatchName
// and FallbackCardPath build numbered names without a card. The functions that can refuse return
// an optional or a bool, so a test asserts success before it uses the result.
TEST(BatchCounterName, CounterGoesBeforeTheFileNamesExtension) {
  struct Case {
    const char* base;
    int counter;
    const char* name;
  };
  // The counter, padded to three digits, goes before the last dot of the file name: "a.b.tif" with
  // 12 gives "a.b012.tif". A dot in a folder name does not count, whichever slash follows it, so
  // "my.dir/scan" gets its counter at the end. A trailing dot counts as an empty extension.
  const Case cases[] = {
      {"scan.tif", 7, "scan007.tif"},
      {"scan", 7, "scan007"},
      {"a.b.tif", 12, "a.b012.tif"},
      {"/data/my.dir/scan", 999, "/data/my.dir/scan999"},
      {"C:\\my.dir\\scan", 1, "C:\\my.dir\\scan001"},
      {"scan.", 0, "scan000."},
  };
  for (const Case& c : cases) {
    const auto name = CounterBatchName(c.base, c.counter);
    ASSERT_TRUE(name.has_value()) << c.base;
    EXPECT_EQ(*name, c.name) << c.base;
  }
}

TEST(BatchCounterName, CounterAboveTheLimitStopsTheBatch) {
  // 999 is the last counter that fits three digits. The next one yields no name at all instead of
  // a four-digit one.
  EXPECT_FALSE(CounterBatchName("scan.tif", 1000).has_value());
  EXPECT_EQ(kBatchCounterLimit, 999);
}

TEST(CardTemplate, ColumnsOfTheCardFillTheTemplate) {
  struct Case {
    const char* nameTemplate;
    const char* card;
    const char* name;  // null: the template fails
  };
  // A '#' needs two digits after it, the card column counted from 1: "#03" on "XYZW" takes Z.
  // Column 00, a column past the card's end or fewer than two digits fails the whole template
  // instead of leaving a gap. Without a '#' even an empty card will do.
  const Case cases[] = {
      {"A#03B", "XYZW", "AZB"},
      {"#00", "XYZW", nullptr},
      {"#05", "XYZW", nullptr},
      {"#04", "XYZW", "W"},
      {"Image.bmp", "", "Image.bmp"},
      {"A#", "XYZW", nullptr},
      {"A#1", "XYZW", nullptr},
      {"A#1x", "XYZW", nullptr},
      {"#01#02.tif", "XY", "XY.tif"},
  };
  for (const Case& c : cases) {
    const auto name = FillCardTemplate(c.nameTemplate, c.card);
    if (!c.name) {
      EXPECT_FALSE(name.has_value()) << c.nameTemplate;
    } else {
      ASSERT_TRUE(name.has_value()) << c.nameTemplate;
      EXPECT_EQ(*name, c.name) << c.nameTemplate;
    }
  }
}

TEST(CardTemplate, CardCharactersThatAPathReadsBecomeUnderscores) {
  // The control characters are appended one by one: inside one literal, \x7f would take the
  // following 'a' as another hex digit.
  const std::string card = std::string("/\\:*?\"<>|") + '\x01' + '\x7f' + "a.";
  std::string nameTemplate;
  // Builds "#01#02" and so on up to "#13", so each card character passes through a column of its
  // own. Column 12, for example, gives '1' and '2'.
  for (std::size_t column = 1; column <= card.size(); ++column) {
    nameTemplate += '#';
    nameTemplate += static_cast<char>('0' + column / 10);
    nameTemplate += static_cast<char>('0' + column % 10);
  }
  const auto name = FillCardTemplate(nameTemplate, card);
  ASSERT_TRUE(name.has_value());
  EXPECT_EQ(*name, "___________a.");
}

TEST(CardPath, HostileCardTextStaysInsideTheFolder) {
  struct Case {
    const char* nameTemplate;
    const char* card;
    const char* relative;
  };
  // Card "../x": every character from the card, the dots become one part.
  const Case cases[] = {
      {"#01#02#03#04", "../x", ".._x"},
      {"#01#02/#04", "../x", "_/x"},
      {"#01#02\\#04", "../x", "_/x"},
      {"#01/#02", "a/b", "a/_"},
      {"out\\#01#02#03", "a/b", "out/a_b"},
      {"/abs/#01", "q", "abs/q"},
      {"..\\..\\#01", "q", "_/_/q"},
      {"C:\\#01", "q", "C_/q"},
  };
  for (const Case& c : cases) {
    const auto filled = FillCardTemplate(c.nameTemplate, c.card);
    ASSERT_TRUE(filled.has_value()) << c.nameTemplate;
    // Filling has already turned a slash from the card into an underscore, so only the template's
    // own slashes of either kind split the name here. A part made of dots alone becomes "_", while
    // ".._x" keeps its dots because other characters follow. A leading slash is dropped, so
    // "/abs/q" still lands below /batch.
    const auto path = CardPathInFolder("/batch", *filled);
    ASSERT_TRUE(path.has_value()) << c.nameTemplate;
    EXPECT_EQ(*path, std::string("/batch/") + c.relative) << c.nameTemplate;
  }
  // Separators alone leave no part to name a file, so there is no path, rather than the folder
  // itself.
  EXPECT_FALSE(CardPathInFolder("/batch", "//\\").has_value());
}

TEST(CardPath, FoldersOfTheNameAreMadeInsideTheBatchFolder) {
  suite_test::TempFolder folder("card");
  const auto path = CardPathInFolder(folder.path(), "a\\b\\c.tif");
  ASSERT_TRUE(path.has_value());
  ASSERT_TRUE(CreateCardFolders(folder.path(), *path));
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() + "/a/b"));
  EXPECT_TRUE(CreateCardFolders(folder.path(), *path)) << "existing folders count as made";
  // A link where a folder belongs is not followed.
  ASSERT_EQ(::symlink("/", (folder.path() + "/l").c_str()), 0);
  // The link leads to the root, so following it would put x.tif outside the batch folder.
  EXPECT_FALSE(CreateCardFolders(folder.path(), folder.path() + "/l/x.tif"));
  EXPECT_FALSE(CreateCardFolders(folder.path(), "/elsewhere/x.tif"));
}

TEST(CardPath, TheStoredTemplatesFolderEndsBeforeItsFirstColumn) {
  struct Case {
    const char* stored;
    const char* folder;
    const char* nameTemplate;
  };
  // The folder ends at the last slash before the first '#', or before the file name when there is
  // no '#'. "Img#01.tif" therefore keeps its "Img" in the name part. Backslashes become slashes in
  // the folder but stay in the name template. With no slash ahead the folder is ".", and a lone
  // leading slash stays as "/".
  const Case cases[] = {
      {"Image.bmp", ".", "Image.bmp"},
      {"/scans/cards/Img#01.tif", "/scans/cards", "Img#01.tif"},
      {"/scans/#01#02/Img#03.tif", "/scans", "#01#02/Img#03.tif"},
      {"/scans\\new\\#01\\done\\#02.tif", "/scans/new", "#01\\done\\#02.tif"},
      {"/scans/cards/Image.tif", "/scans/cards", "Image.tif"},
      {"/#01.tif", "/", "#01.tif"},
      {"#01/x.tif", ".", "#01/x.tif"},
      {"out//#01", "out", "#01"},
      {"C:\\cards\\#01", "C:/cards", "#01"},
  };
  for (const Case& c : cases) {
    const CardTemplateParts parts = SplitCardTemplate(c.stored);
    EXPECT_EQ(parts.folder, c.folder) << c.stored;
    EXPECT_EQ(parts.nameTemplate, c.nameTemplate) << c.stored;
  }
}

TEST(CardPath, TheTemplatesMissingFoldersAreMadeWithTheCardsOwn) {
  suite_test::TempFolder folder("card");
  const CardTemplateParts parts = SplitCardTemplate(folder.path() + "/new/deep/#01#02/Img#03.tif");
  EXPECT_EQ(parts.folder, folder.path() + "/new/deep");
  const auto filled = FillCardTemplate(parts.nameTemplate, "AB/");
  ASSERT_TRUE(filled.has_value());
  const auto path = CardPathInFolder(parts.folder, *filled);
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(*path, folder.path() + "/new/deep/AB/Img_.tif");
  // Neither new nor deep exists yet, so this one call has to make the template's folder as well as
  // the card's AB below it.
  ASSERT_TRUE(CreateCardFolders(parts.folder, *path));
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() + "/new/deep/AB"));
  EXPECT_TRUE(CreateBatchFolder(folder.path() + "/new/deep")) << "an existing folder is made";
  // A file where the operator's folder belongs cannot become one.
  std::ofstream(folder.path() + "/file") << "x";
  EXPECT_FALSE(CreateBatchFolder(folder.path() + "/file"));
  EXPECT_FALSE(CreateBatchFolder(folder.path() + "/file/sub"));
}

TEST(CardPath, FallbackNameIsTheFirstFreeOne) {
  std::set<std::string> existing = {"/b/File000.bmp", "/b/File001.bmp"};
  const auto exists = [&](const std::string& path) { return existing.count(path) != 0; };
  // Numbers are tried upwards from 000; 000 and 001 are taken, which leaves 002.
  EXPECT_EQ(FallbackCardPath("/b", "bmp", exists).value_or(""), "/b/File002.bmp");
  // The extension is cleaned like card text: the slash in "../x" becomes an underscore, and
  // "File000." plus ".._x" gives the three dots.
  EXPECT_EQ(FallbackCardPath("/b", "../x", [](const std::string&) { return false; }).value_or(""),
            "/b/File000..._x");
  // With every candidate taken the search ends without a path instead of running on.
  EXPECT_FALSE(FallbackCardPath("/b", "bmp", [](const std::string&) { return true; }).has_value());
}

}  // namespace
