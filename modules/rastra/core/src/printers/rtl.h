// Raster transfer language writer (CI_TYPE_RTL) for wide-format inkjet
// plotters, framed by HP-GL/2 commands.
#pragma once

#include <cstdint>

#include "channel/ci_channel.h"

// Writer entry. Option words of CI_TYPE_RTL: 1 bytes per line (for the page
// fit only), 2 resolution in dots per inch (0 or less: 300), 3 compression
// method (0 none, 1 run-length, 2 PackBits, 3 delta row, 8 CCITT Group 4 in
// one block; any other number is sent as 0 and its rows unchanged), 4 render
// algorithm (-1: colour is screened here into four planes at the resolution
// of word 2), 5 print quality (0 none, 1 draft, 2 normal, else best).
// Lines are scaled by the common print scale (0 or less: 100 %).
//
// The first call sends the header, every line call answers 1, the empty
// closing call sends the last row and the trailer and answers 0. Core
// errors: CI_E_MAX_LINES (7) at INT32_MAX lines, CI_E_MEMORY (17) when memory is short,
// CI_E_COMPLEX (19) for a first line that has no pixel after scaling or rows too wide to hold,
// CI_E_TMPFILE (4) when the CCITT spool file cannot be made, CI_E_DISK_FULL (23) on a short
// write (the closing call included).
int rtl_write(ci_io* io, int height);

// The row coders of compression methods 1 to 3. Each codes `count` bytes of
// `row` into `out`, which holds rtl_coded_room(count) bytes, and answers the
// number of bytes coded. None of them ever puts the byte 26 into its output:
// the byte 26 of the data is sent as 24 (methods 1, 3) or 25 (method 2), and
// a count, command or offset byte that would be 26 is coded another way.
inline constexpr int64_t rtl_coded_room(int64_t count) { return 2 * count + 16; }
// Method 1: pairs {repeat count - 1, byte}.
int rtl_rle(const uint8_t* row, int count, uint8_t* out);
// Method 2: PackBits groups, literal {count - 1, bytes} and repeat
// {1 - count, byte}, at most 128 bytes each.
int rtl_packbits(const uint8_t* row, int count, uint8_t* out);
// Method 3: the changes of `row` against `seed` (also `count` bytes), which
// becomes the row as the printer will hold it.
int rtl_delta(const uint8_t* row, uint8_t* seed, int count, uint8_t* out);
