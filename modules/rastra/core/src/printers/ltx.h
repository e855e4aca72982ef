// LTX raster plotter writer (CI_TYPE_LTX): length-prefixed rows of packed
// bits between a 10-byte header and a trailer word, scaled by the common
// print scale.
#pragma once

#include "channel/ci_channel.h"

// Writer entry; `width` and `height` are the open request's pixels and
// lines (a width of 0 or less: the first line's bytes x 8). Option word 1 (ci_ioctl type CI_TYPE_LTX): the model, 0 to 3.
//
// Header, 16-bit little-endian words: 0x8001, 1, the height, the width, 0;
// height and width scaled, rounded up to a multiple of 8 and limited by the
// model (0: 7088 and 9322, 1: 6656 and 9432, 2: 4792 and 6882, 3: 4672 and
// 6648). Row: its length in bytes (16-bit little-endian) and the bytes,
// black = 1, without trailing zero bytes, the byte 26 sent as 24, at most
// the model's row (0: 886 bytes, 1: 832, 2: 599, 3: 584). Trailer: the word
// 0x8002. Later lines are cut to the first line's bytes. Raw lines (kind 8)
// go to the output unchanged, and then nothing else is written.
//
// 1 for a line (the bytes taken for a raw one), 0 for the closing call (an
// empty line, which ends the job);
// core errors: CI_E_MAX_LINES (7) at 2147483647 lines, CI_E_CORRUPT (8) at the
// first line for a model outside 0 to 3, CI_E_MEMORY (17) when memory is short,
// CI_E_COMPLEX (19) for a row the buffers cannot hold, CI_E_DISK_FULL (23) when
// the output does not take every byte, CI_E_JOB_ID (16) for a line after the
// job was closed. A print scale of 0 or less is taken as 100 %.
int ltx_write(ci_io* io, int width, int height);
