// Zmkp plot file reader (CI_TYPE_ZMKP, ".bxn"): the suite's own run-length
// plot file as its writer (zmkp.h) makes it: a 48-byte header, then the rows
// as run-length lines, each closed by its 0 byte.
//
// A row is widened with white to the base width (the header's pixels a row,
// rounded up to a multiple of 8); rows that go on past it (the writer keeps
// the scaled runs of rows wider than the widest row it states) are cut
// there. When the image's resolution differs from the plotter's base
// resolution, the row is scaled horizontally by resolution x 10000 / base
// resolution and cut or widened to the image width, rounded up to a multiple
// of 8. The image width is pixels a row x resolution / base resolution.
#pragma once

#include <cstdio>

#include "channel/ci_channel.h"

// Reads the header: 48, or core error CI_E_CORRUPT (8) for a file shorter than the header.
int zmkpfr_open(std::FILE* stream);
// 1 for the header of a plot file with sizes the reader can use: the magic,
// "BRIXAL" and its closing 0, a flag byte of 0 or 1, the header size 48, the
// unit 100, base resolution, resolution and pixels a row above 0, rows not
// below 0, and a scale and widths that fit the core's line sizes.
int zmkpfr_valid();
// Resolution in dots per inch (stated), width, height, bilevel run-length.
void zmkpfr_info(o_i* request);
// The next row as a run-length line (its 0 written behind it): its length,
// -1 after the last row, or a core error: CI_E_CORRUPT (8) when the data end before the
// row's 0 byte (every later read fails the same way until the image is
// rewound), CI_E_COMPLEX (19) when the row does not fit the caller's buffer (the row is
// kept and the next call delivers it), CI_E_MEMORY (17) when memory is short. With `skip`
// the row is passed over without being delivered (the result is then 1).
int zmkpfr_line(ci_io* io, int skip);
// Passes over rows up to the target: 0, -1 for a target past the image, or
// core error CI_E_CORRUPT (8).
int zmkpfr_seek(ci_io* io, int linesDone, int target);
// Forgets the image (the work lines are the channel's).
void zmkpfr_free();
