// Decoding the punched text of an aperture card from the raw column samples
// the scanner delivers: 16-bit little-endian sample words, one bit per card
// row.
#pragma once

#include <string>

constexpr int kHollerithColumns = 80;
// The most raw bytes a decoding looks at.
constexpr int kHollerithRawBytes = 1200;

// The character of a 12-bit column code (bit 0 row 0, bits 1 to 9 rows 1 to
// 9, bit 10 row 11, bit 11 row 12); "~" for a code that is no character.
char HollerithCharacter(unsigned code);

// The column code of a sample word. flag not 0: the word as it is; flag 0:
// the low byte in reverse row order and the high nibble with its bit pairs
// swapped (word bits 8, 9, 10, 11 are code bits 10, 11, 8, 9).
unsigned HollerithColumnCode(unsigned word, int flag);

// Older firmware: one sample word per column; the first 80 words. `text`
// receives 80 characters and a terminating 0. Bytes past `length` read as 0.
void DecodeHollerithColumns(const unsigned char* raw, int length, int flag, char* text);

// Newer firmware: the card oversampled, about six sample words a column;
// the text is rebuilt from runs of equal samples. When `listing` is given,
// the decoded runs are appended to it as text (the "hollerit.err" listing).
void DecodeHollerithSamples(const unsigned char* raw, int length, int flag, char* text,
                            std::string* listing);
