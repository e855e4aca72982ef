// Océ plotter writer (CI_TYPE_OCE): bilevel packed lines as rows of a fixed
// length, scaled by the common print scale.
#pragma once

#include "channel/ci_channel.h"

// Writer entry. Option words (ci_ioctl type CI_TYPE_OCE): 1 device selector
// (not used: the rows go to the channel's output), 2 row length in bytes
// (every row is written with exactly that many: a shorter one is padded with
// zero bytes, a longer one cut; 0 or less writes empty rows), 3 spool (1: the
// rows are gathered in a temporary file and copied to the output in rows of
// that length at the close; when no temporary file can be made the word
// becomes 0), 4 resolution (geometry queries only).
//
// Rows hold black = 1. Raw lines (kind 8) go to the output unchanged, and
// then nothing else is written.
//
// 1 for a line (the bytes taken for a raw one), 0 for the closing call (an
// empty line, which ends the job);
// core errors: CI_E_MAX_LINES (7) at 2147483647 lines, CI_E_MEMORY (17) when
// memory is short, CI_E_COMPLEX (19) for a row the buffers cannot hold,
// CI_E_DISK_FULL (23) when the output or the spool does not take every byte,
// CI_E_JOB_ID (16) for a line after the job was closed. A print scale of 0 or
// less is taken as 100 %.
int oce_write(ci_io* io);
