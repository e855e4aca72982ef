// SCN raster writer (CI_TYPE_SCN): a 128-byte header, byte-coded bilevel
// lines and, at the end, the table of the offsets where the lines begin.
#pragma once

#include "channel/ci_channel.h"

// Writer entry: the first call writes the header (bytes per line from the
// first line, the line's resolution), every call with a line codes it and
// returns its length, the empty call appends the line table, puts the
// table's offset and the line count into the header and rewrites it (0).
// Lines are packed bilevel (1 = white). Core errors: CI_E_MAX_LINES (7) for the 65536th line
// (the header counts lines in 16 bits), CI_E_COMPLEX (19) for a first line longer than
// 65535 bytes or a file that grows past the 32-bit offsets, CI_E_DISK_FULL (23) on a short
// write.
int scn_write(ci_io* io);

// Codes `count` packed bytes into `out` (room for 2 x count bytes); the
// number of bytes written.
int scn_encode(const uint8_t* in, int count, uint8_t* out);
