// HRF raster writer (CI_TYPE_HRF): a 2520-byte header, bilevel tiles of
// 400 x 320 pixels coded line by line with a byte run code, a tile
// directory and an end record.
#pragma once

#include "channel/ci_channel.h"

// Writer entry: the first call writes the header (width 8 x the first
// line's bytes, the line's resolution, the date from the platform clock);
// every call with a line keeps it in the pending tile row and returns its
// length, and every 320th line writes that row's tiles; the empty call
// fills the last tile row with lines of 0x00, appends the directory and
// the end record and rewrites the header (0). Lines are packed bilevel
// (1 = white); a shorter line is taken as white to the width, a longer one
// is cut. Core errors: CI_E_TMPFILE (4) when the directory's temporary file cannot be
// made, CI_E_MAX_LINES (7) past the 32-bit line count, CI_E_MEMORY (17) when the tile row cannot be
// allocated, CI_E_COMPLEX (19) for an image of more tiles than the directory's 16-bit
// length holds (10921) or a file past the 32-bit offsets, CI_E_DISK_FULL (23) on a short
// write.
int hrf_write(ci_io* io);

// Codes one tile segment of `count` bytes into `out` (room for 2 x count
// + 2 bytes); the number of bytes written.
int hrf_encode(const uint8_t* in, int count, uint8_t* out);
