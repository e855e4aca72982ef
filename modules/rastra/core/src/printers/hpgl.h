// HP-GL writer (CI_TYPE_HPGL_PLOTTER): a bilevel image drawn on a pen
// plotter, one pen stroke per black run, one plotter unit per pixel.
#pragma once

#include <cstdint>

#include "channel/ci_channel.h"

// Writer entry. Option words of CI_TYPE_HPGL_PLOTTER: 1 plotter model (0 to
// 8), 2 paper (0 to 9), 3 not read. Lines are scaled by the common print
// scale (0 or less: 100 %); rows run along the plotter's x axis from the
// model's and paper's origin offset (hpgl_origin), columns along its y axis.
//
// The first call sends the device-control and initialisation commands,
// every line call answers 1, the empty closing call draws the last row,
// puts the pen away and answers 0. A raw image (kind 8) goes out unchanged,
// each call answering its byte count (1 for an empty line). Core errors: CI_E_MAX_LINES (7)
// at INT32_MAX lines, CI_E_MEMORY (17) when memory is short, CI_E_COMPLEX (19) for rows too wide to hold
// or a row position beyond 32 bits, CI_E_DISK_FULL (23) on a short write (the closing call
// included).
int hpgl_write(ci_io* io);

// The row offset in plotter units of a model (0 to 8) and paper (0 to 9):
// 0 where the plotter's origin is at the paper's corner, else minus half
// the plotted extent; 0 for any other pair.
int32_t hpgl_origin(int model, int paper);
