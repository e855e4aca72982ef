// Intergraph CIT reader (CI_TYPE_CIT): the 1024-byte Intergraph header and
// one CCITT T.6 stream, least significant bit first, decoded line by line
// into run-length lines.
#pragma once

#include "channel/ci_channel.h"

// Reads both header blocks and goes to the data start: the data start, or
// core error CI_E_CORRUPT (8) when the blocks are not there.
int citfr_open(std::FILE* stream);
// 1 when the data type code is 24 and the first block's last byte 2 or 3.
int citfr_valid();
// Size, lines and resolution of the header (a resolution word giving 0 dpi
// reads as 300, not known); bilevel run-length lines.
void citfr_info(o_i* request);
// The next line as run bytes: their count, -1 after the header's lines or
// at an end-of-line code in place of a mode code (the image ends there);
// core error CI_E_RUNLENGTH (2) for bits that are no code, CI_E_CORRUPT (8) when the data ends inside the
// image, CI_E_COMPLEX (19) when the line does not fit the caller's buffer, CI_E_MEMORY (17) when memory
// is short. After a failure every further call gives the same failure.
int citfr_line(ci_io* io);
// Decodes lines up to line `target` (from the nearest line of a multiple of
// 256 decoded before): 0, -1 when the image ends first, or the error of the
// line that failed.
int citfr_seek(ci_io* io, int linesDone, int target);
void citfr_free();
