// CAD Camera image reader (CI_TYPE_IMG_CC).
#pragma once

#include "channel/ci_channel.h"

// Reads the 38-byte header: the bytes read.
int imgccfr_open(std::FILE* stream);
// 1 when the word at 32 is 0, the bytes 34 to 37 are 1, 2, 0, 1 and the
// width is above 0.
int imgccfr_valid();
// Resolution 300, not known. Packed lines.
void imgccfr_info(o_i* request);
// The next line, (width + 7) / 8 packed bytes filled with 0x00 after its
// codes: its length; -1 after the header's height; core error CI_E_CORRUPT (8) when the
// codes reach past the line or the data (or the end of image code) end
// before the height; CI_E_COMPLEX (19) when it does not fit the caller's buffer.
int imgccfr_line(ci_io* io);
int imgccfr_seek(ci_io* io, int linesDone, int target);
void imgccfr_free();
