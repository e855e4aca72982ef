// Image Systems grey reader (CI_TYPE_IGS): the 4-byte head (lines, pixels
// per line), one packet sequence per line placed from the line's right end
// leftwards, and the resolution from the description block when the file
// ends in a directory (300 dpi, not known, when it does not).
#pragma once

#include <cstdio>

#include "channel/ci_channel.h"

// Reads the directory when there is one and the head: 4, or core error CI_E_CORRUPT (8)
// when the head is short or states lines of no pixels.
int igsfr_open(std::FILE* file);
int igsfr_valid();
void igsfr_info(o_i* request);
// The next line, grey, one byte a pixel: the width; -1 after the last line;
// core error CI_E_CORRUPT (8) when a packet is cut short by the end of the image data or
// places pixels past the line's left end (nothing is written outside the
// line); core error CI_E_COMPLEX (19) when the line does not fit the buffer. With `skip`
// the packets are read and checked without placing.
int igsfr_line(ci_io* io, int skip);
// Reads lines forward with `skip` until `target`: 0, -1 when the image ends
// first, or a line's error.
int igsfr_seek(ci_io* io, int linesDone, int target);
void igsfr_free();
