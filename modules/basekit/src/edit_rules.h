// The rules of the validated edit fields, apart from any window: what a
// keystroke makes of the text, which characters and values a field accepts,
// how its bounds are put on the decimal grid, and which colours it shows.
#pragma once

#include <string>
#include <string_view>

#include "pf/win_types.h"

namespace basekit {

// How a key changes the text.
enum class EditKey {
  Character,  // typed character(s) replace the selection
  Backspace,  // deletes the selection, or the character before the caret
  Delete,     // deletes the selection, or the character after the caret
};

// The text that a key would leave: the part before the selection (for a
// backspace with an empty selection, before the character left of the
// caret), then the typed character `repeat` times, then the part from the
// selection's end (for Delete with an empty selection, after the character
// right of the caret). Positions are byte offsets, limited to the text. A
// backspace at the start with an empty selection leaves the text as it is.
// `character` is a code point, added in UTF-8.
std::string EditCandidate(std::string_view text, int selStart, int selEnd, EditKey key, unsigned character = 0,
                          int repeat = 1);

// True when the text is longer than `maxChars` (a leading minus sign not
// counted); `maxChars` 0 is no limit, and the empty text always fits.
bool ExceedsMaxChars(std::string_view text, int maxChars);

// Integer fields: digits only, and a minus sign as the first character when
// the minimum is below 0.
bool IntCharactersValid(std::string_view text, int minimum);
// Real fields: digits, at most one '.', and a minus sign as the first
// character when the minimum is below 0.
bool RealCharactersValid(std::string_view text, double minimum);

// The text's value (the runtime's conversion: leading digits, 0 for none)
// lies within [minimum, maximum].
bool IntTextInRange(std::string_view text, int minimum, int maximum);
bool RealTextInRange(std::string_view text, double minimum, double maximum);

// A bound put on the grid of `digits` decimals when it lies within 0.1 of a
// grid step: with p = 10^digits, ceil(p*x)/p when ceil(p*x) - p*x < 0.1,
// else floor(p*x)/p when p*x - floor(p*x) < 0.1, else x unchanged.
double SnapToDecimalGrid(double x, int digits);

// A real with `digits` decimals ("%.*f" in the C locale).
std::string FormatFixed(double value, int digits);

// Decimals are kept within what a double shows (0 to 15).
int ClampDigits(int digits);

// Which colours a field shows: without the focus its normal ones; with it,
// the flash colours while flashing, else the invalid ones while the value is
// outside its range, else the normal ones.
enum class EditColours { Normal, Invalid, Flash };
EditColours ChooseEditColours(bool hasFocus, bool outsideRange, bool flashing);

// The default colour of invalid text: red, or blue on a red window.
COLORREF DefaultInvalidTextColour(COLORREF windowColour);

}  // namespace basekit
