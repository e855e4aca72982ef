// JEDMICS C4 reader (CI_TYPE_JEDMICS): the main image of a tiled file
// (layout in jedmic_format.h), decoded tile row by tile row with the shared
// T.6 decoder; raw tiles are taken as 512 rows of 64 bytes. The overview is
// not read.
#pragma once

#include "channel/ci_channel.h"

// Reads the 128-byte header and the main image's tile index (its tile count
// from the header's count byte, or from the lines and bytes per line when
// that byte is 0); the bytes read. A header that is not the format's (too
// short, an index before byte 128, no big-endian 1 at 28, a kind other than
// 4 or 6) is read but not valid. Core error CI_E_CORRUPT (8) for a valid header whose image
// has no lines or bytes, whose count byte disagrees with its tile grid, or
// whose index lies past the end of the file; CI_E_MEMORY (17) when memory is short.
int jedmicfr_open(std::FILE* stream);
int jedmicfr_valid();
// Width 8 x bytes per line, lines, resolution (0: 300, not known),
// bilevel run-length lines.
void jedmicfr_info(o_i* request);
// The next line as run bytes: its length, -1 past the last line, or core
// error CI_E_CORRUPT (8) for a tile past the end of the file, a raw tile of another length
// than 32768 or a coded tile whose data ends before the line, CI_E_RUNLENGTH (2) for a bad
// code, CI_E_MEMORY (17) when memory is short, CI_E_COMPLEX (19) when the caller's buffer is too small.
int jedmicfr_line(ci_io* io, int skip);
// Moves forward to line `target` (the channel rewinds and reopens for a move
// back); tile rows before the target's are passed over without decoding.
int jedmicfr_seek(ci_io* io, int linesDone, int target);
void jedmicfr_free();
