// Debug dump reader (CI_TYPE_BXL_DEBUG, ".bxd"): the records its writer
// (bxldf.h) makes, each line as the core held it.
//
// The open scans every record: the lines are the line records ('B' packed,
// 'R' run-length, 'G' grey, 'C' colour) that hold bytes, the width is the
// widest of them (or the 'W' record's when there is none), the descriptor is
// the last line record's, the resolution the last 'D' record's (stated) or
// 'E' record's (not stated) when it is above 0, else 300. A record whose
// length runs past the end of the file is where the data end: a line there
// counts, and reading it is core error CI_E_CORRUPT (8).
//
// With the option PadPixels (word 1 of the type's option block) set, a line
// narrower than the widest is widened to it with a checkerboard: pixel x of
// line y is white when x + y is even (packed bytes 0xAA on even lines and
// 0x55 on odd ones, one-pixel runs, grey 255 and 0, white and black colour
// pixels).
#pragma once

#include <cstdio>

#include "channel/ci_channel.h"

// Scans the file and goes back to its start: 0, or core error CI_E_MEMORY (17) when
// memory is short.
int bxldffr_open(std::FILE* stream);
// 1 when the scan went through every record: any other tag, or a width
// beyond the core's line sizes, rejects the file.
int bxldffr_valid();
void bxldffr_info(o_i* request);
// The next line: its length (a run-length line's terminator written behind
// it), -1 after the last one, or a core error: CI_E_CORRUPT (8) when its record runs past
// the end of the file, CI_E_COMPLEX (19) when the line does not fit the caller's buffer
// (the next call tries it again).
int bxldffr_line(ci_io* io, int skip);
// Passes over line records up to the target: 0, -1 for a target past the
// image, or core error CI_E_CORRUPT (8).
int bxldffr_seek(ci_io* io, int linesDone, int target);
void bxldffr_free();
