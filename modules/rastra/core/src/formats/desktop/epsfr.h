// Encapsulated PostScript reader (CI_TYPE_EPS): files of our writer's layout.
#pragma once

#include "channel/ci_channel.h"

// Reads the 14 header lines (each at most 255 characters); the characters
// read, 0 for a file whose header is cut, too long or not the writer's (not
// valid: core error CI_E_HEADER (1)), or core error CI_E_CORRUPT (8) for a header whose numbers cannot
// describe an image (a width of 0 or less, a row size other than the width
// needs).
int epsfr_open(std::FILE* stream);
int epsfr_valid();
void epsfr_info(o_i* request);
// Reads the next text line: exactly two hexadecimal digits (either case) for
// each byte of a row, then CR LF or LF; the row's byte count, -1 after the
// header's number of lines, core error CI_E_CORRUPT (8) for a line that is anything else
// or data that end before that line, CI_E_COMPLEX (19) when the row does not fit the
// caller's buffer; after the last row, error CI_E_CORRUPT (8) unless "grestore" and
// "showpage" follow it.
int epsfr_line(ci_io* io, int skip);
// Reads lines without keeping them up to the target; 0, -1 for a target
// past the image, or the error of the line that failed.
int epsfr_seek(ci_io* io, int linesDone, int target);
void epsfr_free();
