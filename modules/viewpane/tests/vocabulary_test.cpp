// The viewer's vocabulary: every name gives its number, byte for byte, and
// nothing else gives a number.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "method_vocabulary.h"

// Checks the name-to-number table by round trip and TranslateMethodName with near misses, which
// must give 0. Of the 65 distinct names two share number 10, "Tools pick lut color" and "Tools lut
// select current", which leaves 64 distinct numbers. A new entry changes these counts.
TEST(Vocabulary, HoldsSixtyFiveNamesForSixtyFourNumbers) {
  std::set<std::string> names;
  std::set<std::int32_t> numbers;
  for (const MethodName& entry : MethodNames()) {
    names.insert(entry.name);
    numbers.insert(entry.id);
    EXPECT_EQ(TranslateMethodName(entry.name), entry.id) << entry.name;
  }
  EXPECT_EQ(MethodNames().size(), 65u);
  EXPECT_EQ(names.size(), 65u);
  EXPECT_EQ(numbers.size(), 64u);
}

TEST(Vocabulary, ComparesTheWholeTextByteForByte) {
  struct Case {
    const char* name;
    std::int32_t id;
  };
  for (const Case& c : {Case{"Tools move", 1}, Case{"tools move", 0}, Case{"Tools move ", 0}, Case{" Tools move", 0},
                        Case{"Tools mov", 0}, Case{"", 0}, Case{nullptr, 0}, Case{"Tools pick lut color", 10},
                        Case{"Tools lut select current", 10}, Case{"View outlook", 40}, Case{"View zoom in", 41},
                        Case{"UIM_FLAG_D1", 65}, Case{"Flag select", 70}, Case{"Decrease colors 8-bit", 56}}) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    EXPECT_EQ(TranslateMethodName(c.name), c.id);
  }
}

TEST(Vocabulary, NoNameGivesTheControlsOwnNumbers) {
  // Goes over the whole table, so a new entry that takes one of these six numbers fails here under
  // its own name.
  for (const MethodName& entry : MethodNames())
    for (std::int32_t unnamed : {6, 59, 61, 63, 67, 68}) EXPECT_NE(entry.id, unnamed) << entry.name;
}
