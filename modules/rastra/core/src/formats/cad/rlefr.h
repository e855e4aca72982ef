// Intergraph RLE reader (CI_TYPE_RLE): the 1024-byte Intergraph header and
// one record of 16-bit little-endian run words a line, taken in file order.
#pragma once

#include "channel/ci_channel.h"

// Reads both header blocks and goes to the data start: the data start, or
// core error CI_E_CORRUPT (8) when the blocks are not there.
int rlefr_open(std::FILE* stream);
// 1 when the data type code is 9 and the first block's last byte 2 or 3.
int rlefr_valid();
// Size, lines and resolution of the header (a resolution word giving 0 dpi
// reads as 300, not known); bilevel run-length lines.
void rlefr_info(o_i* request);
// The next record as a run-length line: black for the pixel offset, the
// runs alternating from white, white up to the width rounded up to a
// multiple of 8. Its byte count; -1 after the header's lines (at once for a
// width of 0); core error CI_E_CORRUPT (8) for a record cut short, a words-to-follow below
// 2, or an offset and runs past the width; CI_E_COMPLEX (19) when the line does not fit the
// caller's buffer. With `skip` the record is read and checked but not built,
// and the result is (width + 7) / 8.
int rlefr_line(ci_io* io, int skip);
// Reads records up to line `target`: 0, -1 when the image ends first (an
// image of width 0 has no lines), or the error of the record that failed.
int rlefr_seek(ci_io* io, int linesDone, int target);
void rlefr_free();
