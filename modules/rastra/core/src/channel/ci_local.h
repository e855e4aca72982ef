// Bit writers that append variable-length code words to a byte buffer,
// most significant bit first or least significant bit first.
#pragma once

#include <cstdint>

#include "codecs/data.h"

// Bit cursor of a byte buffer: the number of bits written so far and the
// byte that holds the last written bit (at count 0 the first byte). When the
// count is a positive multiple of 8, the next write first moves to the next
// byte.
struct ci_bitcur {
  int32_t bits;
  uint8_t* byte;
};

// Appends the code most significant bit first: its leading bit goes into the
// highest free bit of the current byte; the free bits of the current byte
// are cleared first. A code of length 0 or less writes nothing.
ci_bitcur* ci_putcode(ci_bitcur* cursor, ci_code code);
// Appends the code's bits, leading bit first, each into the next free bit of
// the current byte counted from its least significant bit (stream bit k is
// byte bit k mod 8: fill order 2). Each bit is set or cleared; a code of
// length 0 or less writes nothing.
ci_bitcur* ci_putcode_lsb(ci_bitcur* cursor, ci_code code);
