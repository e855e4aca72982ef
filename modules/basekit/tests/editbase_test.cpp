/*
 * Table-driven checks of the plain functions behind the edit fields, run without a window. The
 * first test gives EditCandidate a text, a selection and a key, and compares the text the key
 * would produce. The others cover the length limit for a text and the choice of colours, including
 * the default text colour for invalid values on a given window colour.
 */
#include <gtest/gtest.h>

#include <string>

#include "edit_rules.h"

namespace {

using basekit::EditCandidate;
using basekit::EditColours;
using basekit::EditKey;

TEST(EditRules, CandidateTextOfAKey) {
  struct Case {
    const char* text;
    int start, end;
    EditKey key;
    unsigned character;
    int repeat;
    const char* candidate;
  };
  // Equal positions are a caret: Backspace takes the character before it and Delete the one after
  // it. A real selection is what either key removes. With "123", 1..2 and '7', the "2" goes and
  // "7" takes its place, giving "173".
  const Case cases[] = {
      {"123", 3, 3, EditKey::Character, '4', 1, "1234"},
      {"123", 0, 3, EditKey::Character, '9', 1, "9"},
      {"123", 1, 2, EditKey::Character, '7', 1, "173"},
      {"123", 2, 1, EditKey::Character, '7', 1, "173"},     // selection given end first
      {"1", 1, 1, EditKey::Character, '5', 3, "1555"},      // repeat count
      {"123", 3, 3, EditKey::Backspace, 0, 1, "12"},
      {"123", 0, 0, EditKey::Backspace, 0, 1, "123"},       // nothing before the caret
      {"123", 1, 3, EditKey::Backspace, 0, 1, "1"},
      {"123", 0, 0, EditKey::Delete, 0, 1, "23"},
      {"123", 3, 3, EditKey::Delete, 0, 1, "123"},          // nothing after the caret
      {"123", 0, 2, EditKey::Delete, 0, 1, "3"},
      {"123", 3, 3, EditKey::Backspace, 0, 4, "12"},        // no repeat for deletions
      {"123", -5, 99, EditKey::Character, '0', 1, "0"},     // positions limited to the text
      {"", 0, 0, EditKey::Character, 0xE9, 1, "\xC3\xA9"},  // a character beyond ASCII in UTF-8
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EditCandidate(c.text, c.start, c.end, c.key, c.character, c.repeat), c.candidate)
        << c.text << " " << c.start << ".." << c.end;
  }
}

TEST(EditRules, MaximumLengthDoesNotCountALeadingMinus) {
  EXPECT_FALSE(basekit::ExceedsMaxChars("-123", 3));
  EXPECT_TRUE(basekit::ExceedsMaxChars("1234", 3));
  EXPECT_TRUE(basekit::ExceedsMaxChars("-1234", 3));
  EXPECT_FALSE(basekit::ExceedsMaxChars("", 3));
  EXPECT_FALSE(basekit::ExceedsMaxChars("123456789", 0)) << "0 is no limit";
  // Six bytes make two UTF-8 characters of three bytes each, so a limit of 2 is just met.
  EXPECT_FALSE(basekit::ExceedsMaxChars("\xE8\xA8\xAD\xE5\xAE\x9A", 2)) << "characters, not bytes";
}

TEST(EditRules, ColoursOfTheField) {
  struct Case {
    bool focus, outside, flashing;
    EditColours colours;
  };
  // Without the focus the colours stay normal even if both other flags are set. With it, flashing
  // wins over being outside the range.
  const Case cases[] = {
      {false, true, true, EditColours::Normal},   {true, false, false, EditColours::Normal},
      {true, true, false, EditColours::Invalid},  {true, false, true, EditColours::Flash},
      {true, true, true, EditColours::Flash},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(basekit::ChooseEditColours(c.focus, c.outside, c.flashing), c.colours)
        << c.focus << c.outside << c.flashing;
  }
  // A COLORREF holds red in its lowest byte: 0x0000FF is red and 0xFF0000 is blue. Red text would
  // vanish on a red window.
  EXPECT_EQ(basekit::DefaultInvalidTextColour(0xFFFFFF), 0x0000FFu);
  EXPECT_EQ(basekit::DefaultInvalidTextColour(0x0000FF), 0xFF0000u) << "blue on a red window";
}

}  // namespace
