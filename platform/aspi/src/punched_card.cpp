// The punched-card coding of the aperture-card scanner: the rows punched for
// each printable character, and the samples of a whole card.
#include <algorithm>

#include "pf/aspi_simbus.h"

namespace pf::aspi {

namespace {

// The rows punched for a printable character: a zone (none, 12, 11, 0, or
// two of them) and a digit row, or row 8 with a second digit row.
WORD CardCode(char c) {
  constexpr WORD r12 = 0x800, r11 = 0x400, r0 = 0x001, r8 = 0x100;
  struct Block {
    WORD zone;
    const char* digits;  // characters for no digit, then rows 1 to 9
  };
  static const Block blocks[] = {
      {0, " 123456789"},       {r12, "&ABCDEFGHI"},      {r11, "-JKLMNOPQR"},       {r0, "0/STUVWXYZ"},
      {r12 | r0, "{abcdefghi"}, {r12 | r11, "|jklmnopqr"}, {r11 | r0, "}~stuvwxyz"},
  };
  for (const Block& b : blocks)
    for (int d = 0; d <= 9; ++d)
      if (b.digits[d] == c) return static_cast<WORD>(b.zone | (d ? 1u << d : 0u));
  struct Eight {
    WORD zone;
    const char* digits;  // rows 1 to 7 with row 8; \x01 where no character lies
  };
  static const Eight eights[] = {{0, "`:#@'=\""}, {r12, "\x01[.<(+!"}, {r11, "\x01]$*);^"}, {r0, "\x01\\,%_>?"}};
  for (const Eight& e : eights)
    for (int d = 1; d <= 7; ++d)
      if (e.digits[d - 1] == c) return static_cast<WORD>(e.zone | r8 | (1u << d));
  return 0;
}

// The scanner's raw word for a column code.
WORD RawCardWord(WORD code) {
  WORD raw = 0;
  for (int row = 0; row < 8; ++row)
    if (code & (1u << row)) raw |= static_cast<WORD>(1u << (7 - row));
  if (code & 0x400) raw |= 0x100;
  if (code & 0x800) raw |= 0x200;
  if (code & 0x100) raw |= 0x400;
  if (code & 0x200) raw |= 0x800;
  return raw;
}

}  // namespace

std::vector<BYTE> PunchedCardSamples(const std::string& text, int samplesPerColumn, bool rawRowOrder) {
  constexpr int kColumns = 80, kMargin = 18, kOversampledWords = 510;
  std::vector<WORD> words;
  if (samplesPerColumn > 1) words.assign(kMargin, 0);
  const int per = std::max(samplesPerColumn, 1);
  for (int column = 0; column < kColumns; ++column) {
    const char c = column < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(column)] : ' ';
    const WORD code = CardCode(c);
    for (int i = 0; i < per; ++i) words.push_back(rawRowOrder ? RawCardWord(code) : code);
  }
  if (samplesPerColumn > 1 && words.size() < kOversampledWords) words.resize(kOversampledWords, 0);
  std::vector<BYTE> bytes;
  for (WORD w : words) {
    bytes.push_back(static_cast<BYTE>(w));
    bytes.push_back(static_cast<BYTE>(w >> 8));
  }
  return bytes;
}

}  // namespace pf::aspi
