// Wicks & Wilson WPF reader (CI_TYPE_WPF).
#pragma once

#include "channel/ci_channel.h"

// Reads the header lines (each at most 255 characters) and positions at the
// data; the data offset, 0 for a file whose header is cut or too long (not
// valid: core error CI_E_HEADER (1)), or core error CI_E_CORRUPT (8) for a header of the format whose
// numbers cannot describe an image.
int wpffr_open(std::FILE* stream);
// 1 when lines 1, 2 and 8 begin as the format's do.
int wpffr_valid();
void wpffr_info(o_i* request);
// Reads the next row, inverted to the core's packed bits; its byte count,
// -1 after the header's number of lines, core error CI_E_CORRUPT (8) when the data end
// before it, CI_E_COMPLEX (19) when the row does not fit the caller's buffer.
int wpffr_line(ci_io* io, int skip);
// Moves to the target row directly; 0, or -1 for a target past the image.
int wpffr_seek(ci_io* io, int linesDone, int target);
void wpffr_free();
