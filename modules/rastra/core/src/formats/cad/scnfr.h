// SCN raster reader (CI_TYPE_SCN): a 128-byte header, byte-coded bilevel
// lines and a table of line offsets at the end of the file.
#pragma once

#include "channel/ci_channel.h"

// Reads the 128-byte header; 128, or core error CI_E_HEADER (1) for a shorter file.
int scnfr_open(std::FILE* stream);
// Copies the line table into a temporary file (one of the reader's own is
// reused) and reads its first entry; 0, or core error CI_E_TMPFILE (4) when no temporary
// file can be made. The dispatcher calls it after a successful open.
int scnfr_index(std::FILE* stream);
// 1: the format has no signature.
int scnfr_valid();
void scnfr_info(o_i* request);
// The next line, padded with 0x00 or cut to the bytes per line: its
// length; -1 past the header's last line; core error CI_E_CORRUPT (8) when the table has
// no entry for the line, its codes lie outside the file (the file ends
// inside the line) or run past the line's end, CI_E_MEMORY (17) when memory is short, CI_E_COMPLEX (19)
// when the caller's buffer is too small.
int scnfr_line(ci_io* io);
int scnfr_seek(ci_io* io, int linesDone, int target);
// Closes and deletes the temporary table file.
void scnfr_free();
