// Image Systems Group 4 reader (CI_TYPE_IG4): the directory at the end of
// the file locates the description block (lines, pixels per line,
// resolution) and the strip index (lines per strip and up to 256 strip
// offsets); each strip is a T.6 stream of its own, bits taken from the least
// significant one of each byte, starting from a white reference line.
#pragma once

#include <cstdio>

#include "channel/ci_channel.h"

// Reads the directory, the description block and the strip index: 4 (where
// the image data begin), or core error CI_E_CORRUPT (8) when the file cannot be read where
// the directory points, when it states lines per strip of 0 for an image
// with lines, when its lines need more strips than the 256 offsets hold, or
// when it states lines of no pixels.
int ig4fr_open(std::FILE* file);
// 1 when the directory and its image, description and strip index entries
// are those of the format, else 0.
int ig4fr_valid();
void ig4fr_info(o_i* request);
// The next line as run bytes: its length; -1 after the last line or at an
// end-of-line code in place of a mode code; core error CI_E_RUNLENGTH (2) for data that do
// not decode, core error CI_E_CORRUPT (8) when a strip's offset lies outside the image
// data or its data end before its lines, core error CI_E_COMPLEX (19) when the line does
// not fit the buffer.
int ig4fr_line(ci_io* io);
// Moves to line `target` (from the line after `linesDone`): whole strips are
// passed over by their offsets, the lines of the target's strip decoded.
// 0, -1 when the image ends first, or a line's error.
int ig4fr_seek(ci_io* io, int linesDone, int target);
void ig4fr_free();
