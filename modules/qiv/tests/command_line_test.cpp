// qiv's command-line options, file list and argument walk.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "startup/command_line.h"

namespace {

using qiv::ArgumentEntry;
using qiv::CArgumentList;

// Returns what the parser put into the list, as pairs that can be compared. `words` is taken by
// value and outlives the parse, so the pointers in argv stay valid.
std::vector<std::pair<UINT, std::string>> Walk(std::vector<std::string> words) {
  // The walk starts behind the program's name, so argv needs one in front.
  std::vector<const char*> argv = {"qiv"};
  for (const std::string& word : words) argv.push_back(word.c_str());
  CArgumentList list;
  qiv::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), &list);
  std::vector<std::pair<UINT, std::string>> entries;
  while (const ArgumentEntry* entry = list.Next()) entries.emplace_back(entry->command, entry->fileName);
  return entries;
}

TEST(CommandLineOptions, TableHoldsThreeOptionsInSixtyFourRows) {
  const auto& rows = qiv::CommandLineOptions();
  ASSERT_EQ(rows.size(), 64u);
  EXPECT_EQ(rows[0].name, "print");
  EXPECT_EQ(rows[0].command, 57607u);
  EXPECT_EQ(rows[1].name, "scan");
  EXPECT_EQ(rows[1].command, 3081u);
  EXPECT_EQ(rows[2].name, "view");
  EXPECT_EQ(rows[2].command, 57601u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(rows[i].argumentCount, 2);
  // The unused rows must be wholly empty: a search for the empty word stops at the first of them
  // and yields command 0.
  for (std::size_t i = 3; i < rows.size(); ++i) {
    EXPECT_TRUE(rows[i].name.empty() && rows[i].command == 0 && rows[i].argumentCount == 0) << "row " << i;
  }
}

TEST(CommandLineOptions, FindComparesWithoutCase) {
  struct Case {
    const char* word;
    bool found;
    UINT command;
  };
  // Whole words are compared, so neither the shorter "vie" nor the longer "views" finds "view".
  const Case cases[] = {
      {"VIEW", true, qiv::kCommandLineView}, {"View", true, qiv::kCommandLineView},
      {"print", true, qiv::kCommandLinePrint}, {"sCaN", true, qiv::kCommandLineScan},
      {"", true, 0},  // the first empty row
      {"views", false, 0}, {"vie", false, 0}, {"open", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const auto option = qiv::FindCommandLineOption(c.word);
    // Stops here on a mismatch, so a case that should be found is not read without a value.
    ASSERT_EQ(option.has_value(), c.found);
    if (option) {
      EXPECT_EQ(option->command, c.command);
    }
  }
}

// The list holds 64 entries, and a refused Add leaves the count as it was. Next keeps returning
// null at the end; Reset moves back to the first entry without dropping any, so the second call
// after it gives f1.
TEST(ArgumentList, HoldsSixtyFourEntriesAndReplaysThemAfterAReset) {
  CArgumentList list;
  for (int i = 0; i < 64; ++i) EXPECT_TRUE(list.Add(qiv::kCommandLineView, "f" + std::to_string(i)));
  EXPECT_FALSE(list.Add(qiv::kCommandLineView, "f64"));
  EXPECT_EQ(list.GetCount(), 64u);
  int seen = 0;
  while (const ArgumentEntry* entry = list.Next()) EXPECT_EQ(entry->fileName, "f" + std::to_string(seen++));
  EXPECT_EQ(seen, 64);
  EXPECT_EQ(list.Next(), nullptr);
  list.Reset();
  ASSERT_NE(list.Next(), nullptr);
  EXPECT_EQ(list.Next()->fileName, "f1");
}

// A leading dash or slash marks an option, in either case of letters, and the word behind it
// becomes its file unread. Words that belong to no known option add nothing.
TEST(CommandLineWalk, OptionsTakeTheirFilesInOrder) {
  using Entries = std::vector<std::pair<UINT, std::string>>;
  struct Case {
    std::vector<std::string> words;
    Entries entries;
  };
  // 310 characters in all, to show that a long path arrives uncut.
  const std::string longPath = "/data/" + std::string(300, 'p') + ".tif";
  const std::string odd = "my \"scan\" 'one'.tif";
  const Case cases[] = {
      {{"-VIEW", "a.tif", "/view", "b.tif"}, {{57601, "a.tif"}, {57601, "b.tif"}}},
      {{"-view", "a.tif", "-view"}, {{57601, "a.tif"}}},  // the last word takes no file
      {{"-print", "x"}, {{57607, "x"}}},
      {{"-scan", "x"}, {{3081, "x"}}},
      {{"-open", "a.tif"}, {}},  // unknown option: its next word stays a plain word
      {{"a.tif", "b.tif"}, {}},
      {{"-", "a.tif", "/"}, {}},
      {{"-view", "-print", "x"}, {{57601, "-print"}}},  // the next word is the file, whatever it holds
      {{"-view", longPath}, {{57601, longPath}}},
      {{"-view", odd}, {{57601, odd}}},
      {{"-view", ""}, {{57601, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    EXPECT_EQ(Walk(c.words), c.entries);
  }
}

// 65 options with a file each make 130 words. The list is full after f63.tif, so f64.tif is left
// out and the earlier entries stay.
TEST(CommandLineWalk, DropsTheSixtyFifthFile) {
  std::vector<std::string> words;
  for (int i = 0; i < 65; ++i) {
    words.push_back("-view");
    words.push_back("f" + std::to_string(i) + ".tif");
  }
  const auto entries = Walk(words);
  ASSERT_EQ(entries.size(), 64u);
  EXPECT_EQ(entries.back().second, "f63.tif");
}

// One list serves all the calls, so its count of 0 at the end covers each of them: no arguments at
// all, the program's name alone, and an option followed by a null word.
TEST(CommandLineWalk, ToleratesMissingArguments) {
  CArgumentList list;
  qiv::ParseCommandLine(0, nullptr, &list);
  const char* onlyProgram[] = {"qiv"};
  qiv::ParseCommandLine(1, onlyProgram, &list);
  const char* withNull[] = {"qiv", "-view", nullptr};
  qiv::ParseCommandLine(3, withNull, &list);
  // A null list is accepted as well; the call just has to return.
  qiv::ParseCommandLine(3, withNull, nullptr);
  EXPECT_EQ(list.GetCount(), 0u);
}

}  // namespace
