// HALO CUT writer (CI_TYPE_CUT): bilevel run-length records behind a
// 6-byte little-endian header.
#pragma once

#include "channel/ci_channel.h"

// Writer entry on run-length lines. The first call writes the header (width
// from the first line, height 0), every line one record, the empty call
// rewrites the header with the lines written. The line's length, 0 for the
// closing call, or core error CI_E_MAX_LINES (7) at line 65536 (the header's height has 16
// bits), CI_E_COMPLEX (19) for a first line wider than 65535 pixels or empty, or a record
// longer than its 16-bit count holds, CI_E_MEMORY (17) when memory is short, CI_E_DISK_FULL (23) on a
// short write.
int cut_write(ci_io* io);

// The record of one run-length line (`length` run bytes, cut at `width`
// pixels) into `out`, which holds 2 x length + 3 bytes: count, packets and
// end mark. Its length.
int cut_record(const uint8_t* runs, int length, int width, uint8_t* out);
