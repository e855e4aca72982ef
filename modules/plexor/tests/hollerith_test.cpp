// Decoding punched-card text: the code table and both methods, checked
// against cards punched by the emulated card scanner's sample builder.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "hollerith.h"
#include "pf/aspi_simbus.h"

namespace {

std::string Padded(std::string text) {
  text.resize(kHollerithColumns, ' ');
  return text;
}

std::string Columns(const std::vector<BYTE>& raw, int flag) {
  char text[kHollerithColumns + 1];
  DecodeHollerithColumns(raw.data(), static_cast<int>(raw.size()), flag, text);
  return text;
}

std::string Samples(const std::vector<BYTE>& raw, int flag, std::string* listing = nullptr) {
  char text[kHollerithColumns + 1];
  DecodeHollerithSamples(raw.data(), static_cast<int>(raw.size()), flag, text, listing);
  return text;
}

std::vector<BYTE> Words(const std::vector<unsigned>& words) {
  std::vector<BYTE> raw;
  for (unsigned w : words) {
    raw.push_back(static_cast<BYTE>(w));
    raw.push_back(static_cast<BYTE>(w >> 8));
  }
  return raw;
}

// Every printable character has exactly one punch combination.
TEST(HollerithTest, CodeTableCoversThePrintableCharacters) {
  std::map<char, int> codes;
  for (unsigned code = 0; code < 4096; ++code) {
    const char c = HollerithCharacter(code);
    if (c != '~') ++codes[c];
  }
  codes['~'] = HollerithCharacter(0x403) == '~' ? 1 : 0;  // rows 11, 0 and 1
  ASSERT_EQ(codes.size(), 95u);
  for (const auto& [c, count] : codes) {
    EXPECT_GE(c, 0x20);
    EXPECT_LE(c, 0x7E);
    EXPECT_EQ(count, 1) << c;
  }
  EXPECT_EQ(HollerithCharacter(0x0802), 'A');
  EXPECT_EQ(HollerithCharacter(0x0C00), '|');
  EXPECT_EQ(HollerithCharacter(0x0006), '~');  // rows 1 and 2 mean nothing
  EXPECT_EQ(HollerithCharacter(0x1000), '~');  // beyond the 12 rows
}

TEST(HollerithTest, RowOrderOfTheFlag) {
  EXPECT_EQ(HollerithColumnCode(0x0802, 1), 0x0802u);
  EXPECT_EQ(HollerithCharacter(HollerithColumnCode(0x01, 0)), '7');
  EXPECT_EQ(HollerithCharacter(HollerithColumnCode(0x80, 0)), '0');
  // High nibble: word bits 8, 9, 10, 11 are rows 11, 12, 8, 9.
  EXPECT_EQ(HollerithColumnCode(0x0100, 0), 0x400u);
  EXPECT_EQ(HollerithColumnCode(0x0200, 0), 0x800u);
  EXPECT_EQ(HollerithColumnCode(0x0400, 0), 0x100u);
  EXPECT_EQ(HollerithColumnCode(0x0800, 0), 0x200u);
  EXPECT_EQ(HollerithColumnCode(0xF000, 0), 0u);
}

TEST(HollerithTest, OneWordPerColumn) {
  EXPECT_EQ(Columns(Words({0x0802, 0x0C00}), 1), Padded("A|"));
  EXPECT_EQ(Columns(Words({0x0006, 0x0002}), 1), Padded("~1"));
  EXPECT_EQ(Columns({}, 1), Padded(""));

  const std::string text = "JOB 17/3 {ok} PART-NO.4711 $X@Y";
  EXPECT_EQ(Columns(pf::aspi::PunchedCardSamples(text, 1), 1), Padded(text));
  EXPECT_EQ(Columns(pf::aspi::PunchedCardSamples(text, 1, true), 0), Padded(text));
}

TEST(HollerithTest, OversampledCards) {
  const struct {
    std::string text;
    bool raw;
  } cases[] = {
      {"BRIXAL DEMO 0042", false},
      {"BRIXAL DEMO 0042", true},
      {"AABBB  C", false},
      {"DWG 4711-03 SHEET 2 OF 7 REV C", false},
      {"x", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Samples(pf::aspi::PunchedCardSamples(c.text, 6, c.raw), c.raw ? 0 : 1), Padded(c.text))
        << c.text;
  EXPECT_EQ(Samples(std::vector<BYTE>(1020, 0), 1), Padded(""));
  EXPECT_EQ(Samples({}, 1), Padded(""));
}

// A single sample that reads wrong inside a column does not change the text.
TEST(HollerithTest, SingleSampleGlitchIsIgnored) {
  const std::string text = "DWG 4711 REV C";
  const std::vector<BYTE> clean = pf::aspi::PunchedCardSamples(text, 6);
  for (int word : {18 + 6 * 1 + 2, 18 + 6 * 5 + 3, 18 + 6 * 9 + 5}) {
    std::vector<BYTE> card = clean;
    card[2 * word] ^= 0x04;  // one row more or less in one sample
    EXPECT_EQ(Samples(card, 1), Padded(text)) << word;
  }
}

TEST(HollerithTest, ListingOfTheRuns) {
  std::string listing;
  Samples(pf::aspi::PunchedCardSamples("AB", 6), 1, &listing);
  // The left edge, A and B; the right edge is not listed.
  EXPECT_EQ(listing.rfind("Hollerith Text= tot=3\n", 0), 0u) << listing;
  EXPECT_NE(listing.find("Start= 18, Count= 6, Bound=YES:00:1 ,AAAAAA,\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("Start= 24, Count= 6, Bound=YES:01:1 ,BBBBBB,\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("Bound= NO:00:"), std::string::npos) << listing;
}

}  // namespace
