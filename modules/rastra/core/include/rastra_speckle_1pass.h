// The speckle removal module: removes small black specks from a bilevel line
// stream and fills small white holes, in one pass. It holds a delay line of
// the last n lines (n the speckle size, the largest speck or hole side in
// pixels) and changes them before they are handed out.
//
// A black run of the oldest held line is a speck when a window one pixel
// wider on each side, widened step by step while its inside is at most n
// pixels wide, is white on the line above, encloses the black of each line
// below it strictly (neither window edge pixel black), and a white line over
// the whole window follows within n lines: its black is then made white on
// those lines (whole runs). Holes are the same with the colours exchanged. A
// speck that starts at pixel 0 is never removed; pixels beyond a line's end
// count as white.
//
// One image at a time in a process (module state), from one thread.
#pragma once

#include <cstdint>

#include "rastra_ci.h"
#include "rastra_export.h"

// Flag bits of speckle_line.
enum : int {
  SPECKLE_REMOVE = 1,  // black specks become white
  SPECKLE_FILL = 2,    // white holes become black
};

// Calling protocol: one call per image line with the line, then calls
// without a line (null or a length of 0 or less) until the result is not
// above 0. Line k of the image is handed out by the call that receives line
// k + n + 1, and the last n + 1 lines by the calls without a line (all of an
// image shorter than that: each such call hands out a line while one is
// held). The call after the last line is handed out answers -1.
//
// `line` is a bilevel line of `length` bytes, packed or run-length (a
// run-length line's length without its terminator); it may lie in `out`.
// The line handed out goes into `out` (`capacity` bytes) in the form of the
// last line given (packed, or run-length with its terminator) and its length
// is returned; 0 when the call hands out no line yet; -1 when nothing more is
// held. The size and the line width are taken from the first line of an
// image; a larger size during the image lengthens the delay line.
//
// With neither flag set the line is copied to `out` without delay (a
// run-length line with its terminator) and its length returned.
//
// Errors: ci_err(CI_E_MEMORY) when the state cannot be had at the first line
// (the module stays empty) or a buffer cannot grow; ci_err(CI_E_COMPLEX) when
// a line does not fit the delay line's storage (max(64 KiB, n x 4096) bytes
// as run-length lines) or the line handed out does not fit `capacity`;
// ci_err(CI_E_HEADER) for a line that is not bilevel; ci_err(CI_E_RUNLENGTH)
// for a run-length line of no pixels. After an error the
// held lines are as they were before the call; the caller ends the image and
// resets the module (im_filters_reset with bit 0x01).
RASTRA_API int speckle_line(uint8_t* out, int capacity, const uint8_t* line, const ci_pixdesc* desc, int length,
                            int size, int flags);

// Bit 0x01 of im_filters_reset and im_filters_close: the held lines and the
// module's buffers released; the next line starts a new image.
void speckle_release();
