// ABB Group 4 writer (CI_TYPE_GR4): bilevel TIFF with CCITT T.6 coding, one
// T.6 stream per strip of 512 lines, each starting on a white reference line
// and ending with EOFB; the image data from offset 270, the strip arrays
// behind the data.
#pragma once

#include "channel/ci_channel.h"

// Lines per strip.
inline constexpr int tif4_strip_lines = 512;
// Where the image data begin.
inline constexpr int tif4_data_offset = 270;

// The writer entry (run-length bilevel lines): the line's byte length, 0 for
// the closing call, or a negative error code. It works on the channel's file
// (ci_call_writer_needs_file).
int tif4_write(ci_io* io);
