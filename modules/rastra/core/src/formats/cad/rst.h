// Indigo raster writer (CI_TYPE_RST): bilevel lines coded in groups of a
// flag byte and three items (white or black byte runs, literal bytes and
// repeats of the last literal).
#pragma once

#include "channel/ci_channel.h"

// Writer entry: the first call writes the 8-byte header (the width and 0
// lines), every call with a line codes it with the first line's byte
// length (a shorter line is padded white, a longer one cut) and returns
// the line's length; the empty call appends the end-of-image group and
// rewrites the line count. Core errors: CI_E_MAX_LINES (7) past 65534 lines, CI_E_MEMORY (17) when
// memory is short, CI_E_COMPLEX (19) for a first line whose width the header cannot
// hold, CI_E_DISK_FULL (23) on a short write.
int rst_write(ci_io* io);

// Codes one packed line of `count` bytes into `out` (room for
// rst_coded_bytes(count)); the number of bytes written.
int64_t rst_encode(const uint8_t* in, int64_t count, uint8_t* out);
// The most bytes rst_encode writes for a line of `count` bytes.
inline int64_t rst_coded_bytes(int64_t count) { return (count + 2) / 3 * 4 + 4; }
