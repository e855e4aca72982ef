// The texts of the scanner's error keys.
#include <gtest/gtest.h>

#include "plexor_messages.h"

namespace {

TEST(PlexorErrorMessageTest, KnownAndUnknownKeys) {
  const struct Case {
    // The result cannot be told from the text: key 0x9001 is known, yet its message reads "Unknown
    // error".
    unsigned short key;
    int known;
    const char* text;
  } cases[] = {
      {0x3B09, 1, "Read past end of medium"},
      {0x3B0B, 0, "Unknown error"},
      {0x9001, 1, "Unknown error"},  // string 1818, a known key
      {0x0000, 1, "Illegal request"},
      {0x3A85, 1, "Media is present, but it must be manually reloaded because of the selected paper handling mode"},
      {0x2900, 1, "Power on or reset occured"},
      {0x9101, 1, "上方向へのＡカメラ調整不能 ERROR 30"},
      {0x9125, 1, "EとFカメラの横方向の調整不能 ERROR 32"},
      {0xD002, 1, "Scan process aborted"},
      {0x1100, 1, "Unrecovered read error: the scanner's lines do not fit the scan window"},
      {0xFFFF, 0, "Unknown error"},
  };
  for (const Case& c : cases) {
    // The string starts with old content to show that an unknown key overwrites it too, and does
    // not leave the previous message standing.
    CString text("stale");
    EXPECT_EQ(GetPlexorErrorMessage(c.key, &text), c.known) << std::hex << c.key;
    EXPECT_STREQ(text, c.text) << std::hex << c.key;
  }
  // The text is optional: with a null pointer the call only tells whether the key is known.
  EXPECT_EQ(GetPlexorErrorMessage(0x3B09, nullptr), 1);
}

}  // namespace
