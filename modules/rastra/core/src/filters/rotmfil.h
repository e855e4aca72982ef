// Alignment of a line stream by any angle (in practice the small skew
// angles the skew detector measures), counter-clockwise for positive
// angles, without interpolation.
//
// Every pixel of a line is mapped into a ring of output lines held in
// memory; an output line is handed out as soon as no later input line can
// reach it. Bilevel lines are painted as horizontal black spans, widened by
// two pixels where they meet black already painted (so the rotation leaves no
// one-pixel gaps); grey, palette and colour pixels are copied, and the holes
// the rotation leaves are filled when the line is handed out. At multiples of
// 90 degrees the mapping leaves no holes and the lines are handed out as
// painted.
//
// The state is process-wide: one alignment at a time, from one thread.
#pragma once

#include <cstdint>

#include "rastra_ci.h"
#include "rastra_export.h"

// One call per input line with the line (`length` bytes in `line`, a
// run-length line without its terminator), then calls without a line (null
// or length <= 0) until the result is not above 0. `out` receives a
// handed-out line and holds `capacity` bytes; it may be the input line's
// buffer, which is read before anything is written.
//
// `angle` is in 1/1000 degree (taken modulo 360 degrees) and `height` is
// the number of input lines (0 when unknown); both, the descriptor and the
// width W are fixed by the first line (later lines of another kind or form
// are converted to it; pixels past W are not used). The output is
// OW = floor(|sin a| x height + |cos a| x W) pixels wide (W when the height
// is unknown) and OH = floor(|cos a| x height + |sin a| x W) lines high,
// with the height counted from the lines taken when it was unknown; pixels
// mapped left or right of the output are drawn at its edge. Handed-out
// lines have the first line's form (4-bit pixels are held one a byte and
// packed again).
//
// Results: the length of a handed-out line (a run-length line's terminator
// written after it), 0 when no line is ready (and once, after the last
// line of the flush, when the module has released the image), -1 for a call
// without a line when no image is in progress, or a core error:
//   ci_err(CI_E_MEMORY) (17)     no memory for the ring (nothing started,
//                                 or the image released);
//   ci_err(CI_E_MAX_LINES) (7)   the line counter at its largest;
//   ci_err(CI_E_COMPLEX) (19)    a handed-out line longer than `capacity`
//                                 (the next call tries the same line
//                                 again), or an image wider than the module
//                                 takes;
//   ci_err(CI_E_FORMAT) (27)     a line without pixels (kind none or raw),
//                                 or one that cannot be converted to the
//                                 first line's descriptor (refused).
// A line given after the flush began starts a new image.
RASTRA_API int rotmfil_line(uint8_t* out, int capacity, const uint8_t* line, const ci_pixdesc* desc, int length,
                            int angle, int height);

// The output size OW x OH of an image of `width` pixels (as the module takes
// them from the first line: a packed line 8 pixels a byte, a 4-bit one 2)
// and `height` lines (0 when unknown) turned by `angle`: what rotmfil_status
// reports once such an image has begun.
RASTRA_API void rotmfil_size(int angle, int64_t width, int height, int64_t* outWidth, int64_t* outHeight);

// Ends an alignment early and releases the ring (the filters' reset and
// release, mask bit 0x02).
RASTRA_API void rotmfil_reset();

// The geometry of the current alignment, or of the last one once it ended.
struct rotmfil_info {
  int64_t ring_lines;  // output lines the ring holds
  int64_t out_width;   // OW
  int64_t out_height;  // OH (from the lines taken once the flush began, when the height was unknown)
  int64_t lines_in;    // lines taken
  int64_t lines_out;   // lines handed out
};
RASTRA_API void rotmfil_status(rotmfil_info* info);
