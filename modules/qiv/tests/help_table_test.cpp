// qiv's Help menu entries from the registry.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "qiv_settings_fixture.h"
#include "startup/help_table.h"

namespace {

// Tests fill the registry through StoreEntry and the work folder through MakeFile, then load. An
// entry needs both halves: a registry key alone, with no file behind its path, does not give a
// menu entry.
class HelpTable : public qiv_test::SettingsTest {
 protected:
  // The index becomes the name of the entry's subkey, so a test makes a gap in the table by
  // leaving a number out.
  static void StoreEntry(int index, const std::string& text, const std::string& path) {
    const std::string key = "Software\\Bxl\\Qiv\\Help\\" + std::to_string(index);
    StoreText(key.c_str(), "MenuText", text);
    StoreText(key.c_str(), "Path", path);
  }
  // The stream is a temporary that closes at the end of the statement, so the file is complete on
  // disk before a test loads the table.
  void MakeFile(const std::string& name) const { std::ofstream(WorkFolder() + "/" + name) << "help"; }
};

std::vector<std::string> Texts(const std::vector<qiv::HelpEntry>& entries) {
  std::vector<std::string> texts;
  for (const auto& entry : entries) texts.push_back(entry.menuText);
  return texts;
}

using Texts_ = std::vector<std::string>;

TEST_F(HelpTable, TakesTheGapFreeRunFromKeyZero) {
  MakeFile("qiv_help.chm");
  MakeFile("tasks.chm");
  StoreEntry(0, "&Handbook", ".\\QIV_HELP.CHM");  // backslashes and another case
  StoreEntry(1, "&Tasks", "tasks.chm");
  StoreEntry(3, "&Later", "tasks.chm");  // after the gap at 2
  const auto entries = qiv::LoadHelpEntries();
  EXPECT_EQ(Texts(entries), (Texts_{"&Handbook", "&Tasks"}));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].path, ".\\QIV_HELP.CHM");
  // The stored path stays as written, while the file is the name really on disk: .\QIV_HELP.CHM
  // resolves to qiv_help.chm in the work folder.
  EXPECT_EQ(entries[0].file, WorkFolder() + "/qiv_help.chm");
}

TEST_F(HelpTable, KeyZeroUnusableGivesTheDefaultsEvenWithKeyOne) {
  MakeFile("tasks.chm");
  // With only key 1 stored the run from key 0 is empty, so both defaults come back and &Tasks does
  // not, although its file exists. The default help files are not created here, so the defaults do
  // not depend on them.
  StoreEntry(1, "&Tasks", "tasks.chm");
  const auto entries = qiv::HelpEntriesOrDefaults();
  EXPECT_EQ(Texts(entries), (Texts_{"&Contents", "&Scanning Tasks"}));
  EXPECT_EQ(entries[0].path, ".\\QIV_HELP.CHM");
  EXPECT_EQ(entries[1].path, ".\\QIV_TASK.CHM");
}

TEST_F(HelpTable, EachRuleOfAnEntryEndsTheTable) {
  MakeFile("tasks.chm");
  std::filesystem::create_directory(WorkFolder() + "/folder.chm");
  struct Case {
    const char* what;
    std::string text;
    std::string path;
  };
  const Case cases[] = {
      {"a menu text of 3 characters", "&Ab", "tasks.chm"},
      {"a path of 5 characters", "&Tasks", "a.chm"},
      {"a missing file", "&Tasks", "missing.chm"},
      {"a folder", "&Tasks", "folder.chm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StoreEntry(0, "&First", "tasks.chm");
    // The bad entry stands between two good ones. Getting &First alone shows that it ends the
    // table; were it merely skipped, &Third would follow.
    StoreEntry(1, c.text, c.path);
    StoreEntry(2, "&Third", "tasks.chm");
    EXPECT_EQ(Texts(qiv::LoadHelpEntries()), Texts_{"&First"});
  }
}

TEST_F(HelpTable, KeepsLongTextsAndPathsWholeAndLooksInTheProgramFolder) {
  // A path of more than 260 characters, in two folders (a single name has at most 255 bytes).
  const std::string first(150, 'a');
  const std::string second(100, 'b');
  std::filesystem::create_directories(WorkFolder() + "/" + first + "/" + second);
  MakeFile(first + "/" + second + "/" + std::string(50, 'h') + ".chm");
  // The stored path has 150 + 1 + 100 + 1 + 50 + 4 = 306 characters.
  const std::string longName = first + "\\" + second + "\\" + std::string(50, 'h') + ".chm";
  const std::string longText = "&" + std::string(300, 't');
  StoreEntry(0, longText, longName);
  const std::string programFolder = WorkFolder() + "/program";
  std::filesystem::create_directory(programFolder);
  std::ofstream(programFolder + "/beside.chm") << "help";
  // This file exists only in the program folder and the long one only in the work folder, so two
  // entries mean that both places are searched.
  StoreEntry(1, "&Beside", "beside.chm");
  const auto entries = qiv::LoadHelpEntries(programFolder);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].menuText, longText);
  EXPECT_EQ(entries[0].path, longName);
  EXPECT_EQ(entries[1].file, programFolder + "/beside.chm");
}

TEST_F(HelpTable, TakesAtMostTenEntries) {
  MakeFile("tasks.chm");
  // Keys 0 to 10 make eleven usable entries without a gap, so only the limit can drop the last
  // one.
  for (int i = 0; i < 11; ++i) StoreEntry(i, "&Entry" + std::to_string(i), "tasks.chm");
  const auto entries = qiv::LoadHelpEntries();
  ASSERT_EQ(entries.size(), 10u);
  EXPECT_EQ(entries.back().menuText, "&Entry9");
}

}  // namespace
