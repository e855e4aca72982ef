// Opening the next batch file: counter names, the counter's limit, the
// question before overwriting, card names inside the folder and their
// fallback, and what each writes into the batch log.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "batch_scan_log.h"
#include "scan_batch_file.h"
#include "scan_road_resource.h"
#include "scan_resource.h"
#include "temp_folder.h"

namespace {

// Stands in for the scan control: tests set its answers beforehand and read back what was asked,
// created and logged. No image file is written, and a created path is not added to `existing`, so
// a second Open does not find the first one's file.
class FakeBatchOwner : public CBatchFileOwner {
 public:
  bool cardRead = true;
  std::string card;
  std::set<std::string> existing;
  bool answerOk = true;
  bool createFails = false;
  std::vector<std::string> asked;
  std::vector<std::string> created;
  std::vector<int> formats;
  std::map<int, std::string> log;

  bool ReadHollerith(std::string& text) override {
    text = card;
    return cardRead;
  }
  // Joins id and argument as "id:argument", so a test can check both without loading resources; a
  // text without an argument ends in the colon.
  std::string FormatText(int stringId, const std::string& argument) override {
    return std::to_string(stringId) + ":" + argument;
  }
  bool AskWarning(const std::string& text) override {
    asked.push_back(text);
    return answerOk;
  }
  bool FileExists(const std::string& path) override { return existing.count(path) != 0; }
  bool CreateOutputFile(const std::string& path, int format) override {
    if (createFails) return false;
    created.push_back(path);
    formats.push_back(format);
    return true;
  }
  // Keeps the last text of each column, so a later Open overwrites what an earlier one logged
  // there.
  void LogColumn(int column, const std::string& text) override { log[column] = text; }
};

// Starts each test with counter naming and logging switched on. The batch format 31 differs from
// the card format, so a test can tell which one reached the owner.
class BatchFileTest : public ::testing::Test {
 protected:
  BatchFileTest() {
    settings.baseName = "scan.tif";
    settings.batchFormat = 31;
    settings.cardFormat = 0;
    settings.cardFolder = folder.path();
    settings.logToFile = true;
    settings.logFileName = true;
  }
  suite_test::TempFolder folder{"batch"};
  FakeBatchOwner owner;
  BatchFileSettings settings;
  // Declared after the owner because it is constructed from it.
  CBatchFileOpener opener{owner};
};

// The counter goes in before the extension with three digits, so 7 turns scan.tif into
// scan007.tif. A plain success asks nothing and logs both the name and the status.
TEST_F(BatchFileTest, CounterNamesTheFile) {
  EXPECT_EQ(opener.Open(settings, 7), 1);
  ASSERT_EQ(owner.created, std::vector<std::string>{"scan007.tif"});
  EXPECT_EQ(owner.formats[0], 31);
  EXPECT_EQ(owner.log[kLogFileName], "scan007.tif");
  EXPECT_EQ(owner.log[kLogFileStatus], std::to_string(IDS_LOG_SCAN_OK) + ":");
  EXPECT_TRUE(owner.asked.empty());
}

// 999 is the last number that fits three digits. At 1000 the batch stops although the warning is
// answered with OK, and the same text goes to the scan status column.
TEST_F(BatchFileTest, CounterPastTheLimitStopsWith999) {
  EXPECT_EQ(opener.Open(settings, 1000), 0);
  const std::string text = std::to_string(IDS_ROAD_BATCH_COUNT_LIMIT) + ":999";
  EXPECT_EQ(owner.asked, std::vector<std::string>{text});
  EXPECT_EQ(owner.log[kLogScanStatus], text);
  EXPECT_TRUE(owner.created.empty());
}

// Covers three runs on the same name: a refusal stops the batch, an OK overwrites and logs that,
// and the overwrite setting skips the question.
TEST_F(BatchFileTest, ExistingFileIsOverwrittenOnlyOnOk) {
  owner.existing = {"scan003.tif"};
  owner.answerOk = false;
  EXPECT_EQ(opener.Open(settings, 3), 0);
  EXPECT_EQ(owner.log[kLogScanStatus], std::to_string(IDS_ROAD_BATCH_NOT_OVERWRITTEN) + ":");
  owner.answerOk = true;
  EXPECT_EQ(opener.Open(settings, 3), 1);
  EXPECT_EQ(owner.log[kLogFileStatus], std::to_string(IDS_ROAD_FILE_OVERWRITTEN) + ":");
  // Cleared so that the check below sees only questions from the run with overwriting set.
  owner.asked.clear();
  settings.overwrite = true;
  EXPECT_EQ(opener.Open(settings, 3), 1);
  EXPECT_TRUE(owner.asked.empty());
}

// The OK answer does not help here: a failed creation still returns 0, and the warning text is
// logged as the file status.
TEST_F(BatchFileTest, FileThatCannotBeMadeStopsTheBatch) {
  owner.createFails = true;
  EXPECT_EQ(opener.Open(settings, 1), 0);
  const std::string text = std::to_string(IDS_ROAD_CANNOT_CREATE_FILE) + ":scan001.tif";
  EXPECT_EQ(owner.asked, std::vector<std::string>{text});
  EXPECT_EQ(owner.log[kLogFileStatus], text);
}

// "#03" stands for the card's third character, so "A#03B" with XYZW gives AZB. A slash read from
// the card becomes an underscore, while the template's own backslash separates folders. A folder
// part that comes out as ".." is replaced by an underscore, which keeps the path under the card
// folder.
TEST_F(BatchFileTest, CardNamesStayInsideTheFolder) {
  settings.cardNaming = true;
  settings.cardFormat = 20;
  struct Case {
    const char* nameTemplate;
    const char* card;
    const char* relative;
  };
  const Case cases[] = {
      {"A#03B", "XYZW", "AZB"},
      {"#01#02#03#04", "../x", ".._x"},
      {"#01#02\\#04.tif", "../x", "_/x.tif"},
      {"#01#02#03", "a/b", "a_b"},
  };
  for (const Case& c : cases) {
    owner.card = c.card;
    settings.cardTemplate = c.nameTemplate;
    // Emptied for each case, so the size check below counts one file per Open.
    owner.created.clear();
    ASSERT_EQ(opener.Open(settings, 0), 1) << c.nameTemplate;
    ASSERT_EQ(owner.created.size(), 1u);
    EXPECT_EQ(owner.created[0], folder.path() + "/" + c.relative);
    EXPECT_EQ(owner.formats.back(), 20);
  }
}

// XYZ fills the template as XY/ImgZ.tif, and the missing folders are made on the way. When the
// card cannot be read, the fallback name goes straight into the card folder, which is made as
// well.
TEST_F(BatchFileTest, ATemplatesMissingFolderIsMadeForTheCardAndForItsFallback) {
  settings.cardNaming = true;
  settings.cardFolder = folder.path() + "/missing/cards";
  settings.cardTemplate = "#01#02/Img#03.tif";
  owner.card = "XYZ";
  ASSERT_EQ(opener.Open(settings, 0), 1);
  EXPECT_EQ(owner.created, std::vector<std::string>{folder.path() + "/missing/cards/XY/ImgZ.tif"});
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() + "/missing/cards/XY"));
  EXPECT_TRUE(owner.asked.empty());
  owner.cardRead = false;
  settings.cardFolder = folder.path() + "/other";
  ASSERT_EQ(opener.Open(settings, 0), 1);
  EXPECT_EQ(owner.created.back(), folder.path() + "/other/File000.bmp");
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() + "/other"));
}

// The template asks for a fifth character that XYZW lacks, so no name results. File000.bmp is
// taken, and the fallback moves on to File001.bmp.
TEST_F(BatchFileTest, CardWithoutUsableTextTakesTheFirstFreeFallbackName) {
  settings.cardNaming = true;
  settings.cardTemplate = "#05";
  owner.card = "XYZW";
  owner.existing = {folder.path() + "/File000.bmp"};
  ASSERT_EQ(opener.Open(settings, 0), 1);
  EXPECT_EQ(owner.created[0], folder.path() + "/File001.bmp");
  EXPECT_EQ(owner.log[kLogFileStatus], std::to_string(IDS_LOG_SCAN_OK) + ":");
  owner.cardRead = false;
  owner.log.clear();
  // With the name column switched off, the status column reports the fallback together with its
  // path instead of the plain success text.
  settings.logFileName = false;
  ASSERT_EQ(opener.Open(settings, 0), 1);
  EXPECT_EQ(owner.log[kLogFileStatus], std::to_string(IDS_ROAD_CARD_NAME_FALLBACK) + ":" + folder.path() + "/File001.bmp");
}

// All fallback names from 000 to 999 are taken, so the search runs out and the batch stops with
// one warning, which is also logged.
TEST_F(BatchFileTest, NoFreeFallbackNameStopsTheBatch) {
  settings.cardNaming = true;
  owner.cardRead = false;
  for (int i = 0; i <= 999; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/File%03d.bmp", i);
    owner.existing.insert(folder.path() + name);
  }
  EXPECT_EQ(opener.Open(settings, 0), 0);
  EXPECT_TRUE(owner.created.empty());
  ASSERT_EQ(owner.asked.size(), 1u);
  // A result of 0 from rfind means the text starts with this id; the argument after the colon is
  // left unchecked.
  EXPECT_EQ(owner.asked[0].rfind(std::to_string(IDS_ROAD_CANNOT_CREATE_FILE) + ":", 0), 0u);
  EXPECT_EQ(owner.log[kLogFileStatus], owner.asked[0]);
}

}  // namespace
