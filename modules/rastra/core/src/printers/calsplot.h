// CALS plot writer (CI_TYPE_CALS_PLOT): a CALS type 1 raster file (the
// 2048-byte header and one T.6 bit stream) for plotters that print CALS
// files. Every byte goes through the output sink, so the job can go to a
// printer queue or follow a job-control header; the image is scaled by the
// common print scale, and the plotter receives exactly the rows the header
// announces: lines beyond the expected height are dropped, missing rows are
// white.
#pragma once

#include <cstdint>

#include "channel/ci_channel.h"

// The writer entry, with the channel's expected line count (0 or less:
// unknown, the header then announces 999999 rows). 1 per line; 0 for the
// closing call. An empty line of any kind is a white row; when the first
// line is raw bytes every line goes out unchanged. Core errors: CI_E_MAX_LINES (7) at
// 2147483647 lines or for a row count that does not fit the header, CI_E_CORRUPT (8) for a
// print scale of 0 or less, CI_E_MEMORY (17) when memory is short, CI_E_COMPLEX (19) for a scaled width
// beyond 32 bits, CI_E_DISK_FULL (23) on a short write, CI_E_FORMAT (27) for a line that is neither
// run-length nor empty.
int calsplot_write(ci_io* io, int height);

// The all-white reference row the coder starts from, as run bytes: width /
// 127 runs of 127, one run of width mod 127 (an empty run 0x80 when the width
// is a multiple of 127), the sentinel 0x80 and the terminating 0. Its size
// in bytes, terminator included.
int64_t calsplot_refrow_size(int64_t width);
// Writes the row into `out` (capacity bytes); the bytes written, terminator
// included, or ci_err(CI_E_COMPLEX) when they do not fit.
int calsplot_refrow(uint8_t* out, int64_t capacity, int64_t width);
