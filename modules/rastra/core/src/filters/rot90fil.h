// Turns of a line stream by 90, 180 and 270 degrees, counter-clockwise:
// at 90 degrees the last pixel of every line becomes the first output line,
// at 270 the first pixel does, at 180 the lines come out last first, each
// mirrored.
//
// The module collects the whole image, then hands the turned lines out.
// At 90 and 270 degrees it places every line as a column of a band of
// output rows held in memory; the part of a line that belongs to later
// bands goes to a temporary file (two files used in turn, one pass over
// them per band). At 180 degrees it keeps the mirrored lines in memory and
// spills the ones that do not fit to one temporary file in chunks. The
// memory budget follows the machine's memory (GlobalMemoryStatus): an image
// that fits in it is turned in memory and no temporary file is made, and
// its lines are placed in the band by a worker thread of the module's own
// while the caller goes on (a call with a line only copies it).
//
// The state is process-wide: one turn at a time, from one thread.
#pragma once

#include <cstdint>

#include "rastra_ci.h"
#include "rastra_export.h"

// The angles the module turns by (1/1000 degree).
inline constexpr int ROT90FIL_90 = 90000;
inline constexpr int ROT90FIL_180 = 180000;
inline constexpr int ROT90FIL_270 = 270000;

// One call per input line with the line (`length` bytes in `line`, a
// run-length line without its terminator), then calls without a line (null
// or length <= 0) until the result is not above 0. `out` receives a
// handed-out line and holds `capacity` bytes; it may be the input line's
// buffer, which is read before anything is written.
//
// The first line fixes the image: its descriptor (later lines of another
// kind or form are converted to it), its width in pixels (`width` when
// above 0, else the line's own: a packed line is 8 pixels a byte, a 4-bit
// one 2; later lines are cut or filled with white to it), the angle and the
// line count `lines` (0 when unknown). Handed-out lines have the first
// line's form; a packed line ends with white padding bits, a 4-bit line of
// an odd width with the index 0xF.
//
// At 90 and 270 degrees the output lines are as many as the input width and
// `lines` pixels wide, or 1.42 x the input width when the count is unknown;
// input line k becomes column k at 90 degrees and column width - 1 - k at
// 270 (the columns that no line reaches stay white). At 180 degrees the
// output lines are the input lines.
//
// Results: 0 while lines are collected, the length of a handed-out line
// (a run-length line's terminator written after it), -1 when every line is
// out (the module is then released), or a core error:
//   ci_err(CI_E_DISK_FULL) (23)  an angle other than 90, 180 or 270 degrees
//                                 (nothing started), or a temporary file
//                                 that cannot be written;
//   ci_err(CI_E_TMPFILE) (4)     a temporary file that cannot be made or
//                                 read back;
//   ci_err(CI_E_MEMORY) (17)     no memory for the band (nothing started);
//   ci_err(CI_E_MAX_LINES) (7)   at 90 and 270 degrees, a line past the
//                                 output width (the line is refused, the
//                                 lines before it stay);
//   ci_err(CI_E_COMPLEX) (19)    a handed-out line longer than `capacity`
//                                 (nothing written; the next call tries the
//                                 same line again), or an image wider than
//                                 the module takes;
//   ci_err(CI_E_FORMAT) (27)     a line without pixels (kind none or raw),
//                                 or one that cannot be converted to the
//                                 first line's descriptor (refused).
// Temporary-file failures release the module. A line given after the
// hand-out began starts a new image.
RASTRA_API int rot90fil_line(uint8_t* out, int capacity, const uint8_t* line, const ci_pixdesc* desc, int length,
                             int angle, int lines, int width);

// Ends a turn early: releases the memory and closes and deletes the
// temporary files (the filters' reset and release, mask bit 0x04).
RASTRA_API void rot90fil_reset();

// What the module did with the current image, or with the last one once it
// ended.
struct rot90fil_info {
  int64_t budget;     // memory budget in bytes
  int64_t band_rows;  // output rows a band holds (90, 270 degrees)
  int64_t out_width;  // pixels of an output line (90, 270 degrees)
  int64_t lines_in;   // lines taken
  int64_t lines_out;  // lines handed out
  int64_t memory;     // bytes the module held at most
  int64_t tmp_bytes;  // bytes written to temporary files
  int32_t bands;      // bands filled so far (90, 270 degrees); chunks spilled (180)
  int32_t tmp_files;  // temporary files made
};
RASTRA_API void rot90fil_status(rot90fil_info* info);

// Tests and benchmarks: a memory budget of `bytes` instead of the one the
// machine's memory gives (0 goes back to that), so that small images can be
// turned in bands of a few rows. Read when an image begins.
RASTRA_API void rot90fil_set_budget(int64_t bytes);
