// Reader of the rotation spool in memory strips (CI_TYPE_ROT as rotmem.h
// writes it): the rows are stored turned already and come out as they are,
// bilevel rows as run-length lines (widened with white to the turned width),
// grey rows a byte a pixel, colour rows red, green and blue interleaved from
// the three coded planes.
#pragma once

#include <cstdio>

#include "channel/ci_channel.h"

// Reads the 28-byte header: 28, or core error CI_E_CORRUPT (8) for a file shorter than it.
int rotmemfr_open(std::FILE* stream);
// 1 for a header of kind 0 (bilevel), 1 (grey) or 3 (colour) with a width
// above 0 whose rows fit the core's line sizes and a row count not below 0.
int rotmemfr_valid();
// Width, height, resolution (300, not stated, when the spool holds 0 or
// less); grey: class 0, one byte a pixel; colour: class 2, RGB; bilevel:
// class 1, run-length.
void rotmemfr_info(o_i* request);
// The next row: its length (a run-length row's terminator written behind
// it), -1 after the last one, or a core error: CI_E_CORRUPT (8) when the data end before
// the row does, a bilevel record runs past the end of the file or its runs
// past the width, or a coded run past the end of its plane (every later
// read fails the same way until the image is rewound); CI_E_COMPLEX (19) when the row does
// not fit the caller's buffer (the next call tries it again); CI_E_MEMORY (17) when
// memory is short.
int rotmemfr_line(ci_io* io);
// Reads rows forward up to the target: 0, -1 past the image, or an error.
int rotmemfr_seek(ci_io* io, int linesDone, int target);
void rotmemfr_free();
