// Versatec raster writer (CI_TYPE_VERSATEC): bilevel packed lines as rows of
// a fixed length, in Versatec records (a 44-byte header, one record a row, a
// 12-byte trailer) or as raw rows, scaled by the common print scale.
#pragma once

#include "channel/ci_channel.h"

// Writer entry. Option words (ci_ioctl type CI_TYPE_VERSATEC): 1 device (not
// used), 2 bytes per line (an odd value is raised by one when a job starts,
// and stays so in the words), 3 spool (1: the job is made in a temporary
// file and copied to the output at the close), 4 resolution (in the
// header), 5 data format (1 Versatec records, any other value raw rows).
//
// Every row has exactly bytes-per-line bytes, black = 1, padded with zero
// bytes or cut; the byte 0x1A is sent as 0x18. Raw lines (kind 8) go to the
// output unchanged, and then nothing else is written.
//
// 1 for a line (the bytes taken for a raw one), 0 for the closing call (an
// empty line, which ends the job);
// core errors: CI_E_TMPFILE (4) when the spool cannot be made, CI_E_MAX_LINES (7) at 2147483647 lines, CI_E_MEMORY (17)
// when memory is short, CI_E_COMPLEX (19) at the first line when bytes per line or the
// resolution do not fit the records' 16-bit fields (bytes per line above
// 65532, resolution outside 0 to 65535) or a row cannot be held,
// CI_E_DISK_FULL (23) when the output or the spool does not take every byte,
// CI_E_JOB_ID (16) for a line after the job was closed, CI_E_CORRUPT (8) at the
// first line for negative bytes per line (in either format). A print scale of
// 0 or less is taken as 100 %.
int versatec_write(ci_io* io);
