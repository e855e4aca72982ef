// Counting and cutting UTF-8 text by characters.
#include <gtest/gtest.h>

#include <string>

#include "pf/utf8.h"

namespace {

struct Utf8Case {
  std::string text;
  std::size_t length;
  std::size_t count;
  std::string prefix;
};

TEST(Utf8, CountsAndCutsWholeCharacters) {
  const Utf8Case cases[] = {
      {"", 0, 3, ""},
      {"abc", 3, 2, "ab"},
      {"abc", 3, 9, "abc"},
      {"a\xC3\xA9z", 3, 2, "a\xC3\xA9"},                               // é is two bytes
      {"\xE6\x97\xA5\xE6\x9C\xAC", 2, 1, "\xE6\x97\xA5"},               // two Japanese characters
      {"\xF0\x9F\x93\xB7x", 2, 1, "\xF0\x9F\x93\xB7"},                  // a four-byte character
      {"\xE6\x97", 1, 1, "\xE6\x97"},                                   // a truncated sequence stays one
      {"\x80\x80" "a", 2, 1, "\x80\x80"},                               // leading continuation bytes
  };
  for (const Utf8Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(PfUtf8Length(c.text), c.length);
    EXPECT_EQ(std::string(PfUtf8Prefix(c.text, c.count)), c.prefix);
  }
}

}  // namespace
