// The error-diffusion dither module: turns grey lines into packed bilevel
// lines by error diffusion with the Floyd-Steinberg weights, walking
// alternate lines in opposite directions (the first left to right). An
// optional mask line forces pixels to white and calms the error around them.
//
// Values are darkness in 1/16 grey steps (0 white, 4080 black; grey v has
// the darkness 4080 - 16 v); a pixel whose darkness with the error carried to
// it is below 2048 is white. Its error e goes 7e/16 to the pixel ahead, 3e/16
// to the pixel behind on the next line and 5e/16 to the one below (each
// truncated toward zero), and e >> 4 (rounded down) is the start of the next
// line's pixel ahead.
//
// The module keeps one image at a time (process-wide state, not locked): the
// width W of its first line, two error rows and the walking direction. Bit
// 0x40 of im_filters_reset and im_filters_close releases it (dithfil_release).
#pragma once

#include <cstdint>

#include "rastra_ci.h"
#include "rastra_export.h"

// Dithers one line (`length` bytes described by `desc`; a line that is not
// grey without a palette is first converted with im_convert to grey without
// a palette) into `out` as a packed line of (W + 7) / 8 bytes, the bits past
// W white; the result is that byte count.
//
// The first line fixes W. A later line of another width gives its first
// min(width, W) pixels; the pixels past its end are taken as white (grey
// 255) and the output keeps W pixels. `mask`, when not null, holds one byte
// for each pixel of the line; a nonzero byte makes its pixel white and sets
// the error around it to 160 (ten grey steps).
//
// Without a line (null, or a length of 0 or less): -1, nothing changes. A
// line that gives no grey pixels (bilevel, raw or no kind): 0, nothing
// changes. Errors, after which nothing has changed either:
// ci_err(CI_E_COMPLEX) when `capacity` is below (W + 7) / 8;
// ci_err(CI_E_MEMORY) when the rows of the first line or the grey copy of a
// line cannot be had (the module then holds no image).
RASTRA_API int dithfil_line(uint8_t* out, int capacity, const uint8_t* line, const ci_pixdesc* desc, int length,
                            const uint8_t* mask);

// Frees the module's rows; the next line starts a new image.
RASTRA_API void dithfil_release();
