// CalComp raster (CCRF) plotter writer (CI_TYPE_CCRF): bilevel packed lines
// as fixed rows of the CCRF encoder (ccrf.h), scaled by the common print
// scale.
#pragma once

#include "channel/ci_channel.h"

// Writer entry. Option words (ci_ioctl type CI_TYPE_CCRF): 1 spool (1: the
// stream is made in a temporary file and copied to the output at the close;
// when no temporary file can be made the word becomes 0), 2 resolution
// (geometry queries only), 3 copies (the "COPIES" line of the stream's
// header).
//
// The first line sets the row length: its bytes, scaled. The environment
// variable "CCRF" caps it when it holds a whole number above 0 and below
// that length; any other value is ignored. Rows are coded black = 1, an
// all-white row as one skipped line. Raw lines (kind 8) go to the output
// unchanged, and then nothing else is written.
//
// 1 for a line (the bytes taken for a raw one), 0 for the closing call (an
// empty line, which ends the job);
// core errors: CI_E_MAX_LINES (7) at 2147483647 lines, CI_E_MEMORY (17) when memory is short,
// CI_E_COMPLEX (19) for a row longer than the stream's 16-bit units-per-line field, CI_E_DISK_FULL (23) when the output
// or the spool does not take every byte (including the encoder's own
// writes), CI_E_JOB_ID (16) for a line after the job was closed. A print
// scale of 0 or less is taken as 100 %.
int ccfr_write(ci_io* io);
