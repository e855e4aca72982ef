/*
 * Pure functions behind the validated edit fields. A keystroke is first turned into the text it
 * would leave, and that candidate is then tested for length, characters and value. Character tests
 * decide what may be typed at all, while range tests accept or reject the parsed value. Formatting
 * and grid snapping share ClampDigits, so both work with the same number of decimals.
 */
#include "edit_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "c_numbers.h"

namespace basekit {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Picks the sequence length from the size of the code point: 0xE9 takes the two-byte branch and
// gives C3 A9. Values from 0x110000 up add nothing.
void AppendUtf8(std::string& text, unsigned c) {
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x110000) {
    text += static_cast<char>(0xF0 | (c >> 18));
    text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string EditCandidate(std::string_view text, int selStart, int selEnd, EditKey key, unsigned character,
                          int repeat) {
  const int length = static_cast<int>(text.size());
  int start = std::clamp(std::min(selStart, selEnd), 0, length);
  int end = std::clamp(std::max(selStart, selEnd), 0, length);
  // Only an empty selection is widened by a key; otherwise the selection itself is what goes. In
  // "1234" with the caret at 2, Backspace makes the range 1 to 2 and leaves "134", while Delete
  // makes it 2 to 3 and leaves "124".
  if (start == end) {
    if (key == EditKey::Backspace) {
      if (start == 0) return std::string(text);
      --start;
    } else if (key == EditKey::Delete && end < length) {
      ++end;
    }
  }
  std::string candidate(text.substr(0, static_cast<std::size_t>(start)));
  if (key == EditKey::Character) {
    for (int i = 0; i < repeat; ++i) AppendUtf8(candidate, character);
  }
  candidate += text.substr(static_cast<std::size_t>(end));
  return candidate;
}

bool ExceedsMaxChars(std::string_view text, int maxChars) {
  if (maxChars <= 0 || text.empty()) return false;
  // Counts the bytes that do not continue a UTF-8 sequence, which gives characters rather than
  // bytes. With maxChars 3, "-123" has 4 characters against a limit of 3 + 1 and fits.
  const auto characters = std::count_if(text.begin(), text.end(),
                                        [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
  return characters > maxChars + (text.front() == '-' ? 1 : 0);
}

bool IntCharactersValid(std::string_view text, int minimum) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsDigit(text[i])) continue;
    // A lone "-" passes, as does the empty text, so that a negative number can be typed from its
    // first character on.
    if (text[i] == '-' && i == 0 && minimum < 0) continue;
    return false;
  }
  return true;
}

bool RealCharactersValid(std::string_view text, double minimum) {
  bool point = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsDigit(text[i])) continue;
    if (text[i] == '.' && !point) {
      point = true;
      continue;
    }
    if (text[i] == '-' && i == 0 && minimum < 0) continue;
    return false;
  }
  return true;
}

bool IntTextInRange(std::string_view text, int minimum, int maximum) {
  const int value = ParseInt(std::string(text).c_str());
  return value >= minimum && value <= maximum;
}

bool RealTextInRange(std::string_view text, double minimum, double maximum) {
  const double value = ParseReal(std::string(text).c_str());
  return value >= minimum && value <= maximum;
}

double SnapToDecimalGrid(double x, int digits) {
  const double p = std::pow(10.0, ClampDigits(digits));
  const double px = p * x;
  // The upper grid step is tried first. With 2 digits, 1.2999 gives px = 129.99 and becomes 1.3;
  // 0.2505 gives 25.05 and becomes 0.25; 1.234 gives 123.4, is near neither step and stays.
  if (std::ceil(px) - px < 0.1) return std::ceil(px) / p;
  if (px - std::floor(px) < 0.1) return std::floor(px) / p;
  return x;
}

std::string FormatFixed(double value, int digits) {
  // Fixed notation of DBL_MAX has 309 digits before the point.
  char buffer[400];
  // Sign, 309 digits, point and at most 15 decimals make 326 characters, so the conversion fits
  // the buffer and its error code needs no check.
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, ClampDigits(digits));
  return std::string(buffer, result.ptr);
}

int ClampDigits(int digits) { return std::clamp(digits, 0, 15); }

EditColours ChooseEditColours(bool hasFocus, bool outsideRange, bool flashing) {
  if (!hasFocus) return EditColours::Normal;
  // Tested before the range, so a refused key flashes even while the value is already invalid.
  if (flashing) return EditColours::Flash;
  if (outsideRange) return EditColours::Invalid;
  return EditColours::Normal;
}

COLORREF DefaultInvalidTextColour(COLORREF windowColour) {
  constexpr COLORREF kRed = 0x0000FF;
  constexpr COLORREF kBlue = 0xFF0000;
  return windowColour == kRed ? kBlue : kRed;
}

}  // namespace basekit
