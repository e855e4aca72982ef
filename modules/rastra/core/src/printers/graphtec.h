// Graphtec raster plotter writer (CI_TYPE_GRAPHTEC): each output row as the
// list of its black segments, counted from the right edge, after a 20-byte
// header; scaled by the common print scale.
#pragma once

#include "channel/ci_channel.h"

// Writer entry; `height` is the number of lines the open request expects.
// Option word 1 (ci_ioctl type CI_TYPE_GRAPHTEC) chooses the plotter for
// the geometry queries; the writer does not read it.
//
// Header, numbers 16-bit big-endian: "GRAPHTEC", 0, 16, the scaled height,
// the width, 0, 0, the height and the width once more. The width is the
// first line's pixels, scaled and rounded up to a multiple of 8; later lines
// are cut to the first one's pixels. Row record: the number of black
// segments, then (width - end, width - start) of each, the rightmost first.
// Raw lines (kind 8) go to the output unchanged, and then nothing else is
// written.
//
// 1 for a line (the bytes taken for a raw one), 0 for the closing call (an
// empty line, which ends the job);
// core errors: CI_E_MAX_LINES (7) at 2147483647 lines, CI_E_MEMORY (17) when memory is short, CI_E_COMPLEX (19) at the
// first line when the scaled height or the width do not fit their 16-bit
// fields (or a row cannot be held), CI_E_DISK_FULL (23) when the output does
// not take every byte, CI_E_JOB_ID (16) for a line after the job was closed. A
// print scale of 0 or less is taken as 100 %.
int graphtec_write(ci_io* io, int height);
