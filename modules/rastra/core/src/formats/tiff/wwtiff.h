// Wicks & Wilson TIFF writer (CI_TYPE_TIFF_WW): uncompressed bilevel TIFF in
// strips of 100 lines with fixed description, make and model texts; the
// image data from offset 278, the strip arrays behind the data.
#pragma once

#include "channel/ci_channel.h"

// Lines per strip.
inline constexpr int wwtiff_strip_lines = 100;
// Where the image data begin.
inline constexpr int wwtiff_data_offset = 278;

// The writer entry (packed bilevel lines, written as given; a line of
// another byte length than the first fails with ci_err(CI_E_WIDTH)): the
// line's byte length, 0 for the closing call, or a negative error code. It works on the
// channel's file (ci_call_writer_needs_file).
int wwtiff_write(ci_io* io);
