// The fit and border modules: the fit module pads or cuts every line of an
// image to a fixed width and pads or cuts the image to a fixed height; the
// border module adds borders of a colour on the four sides. Both work on
// lines of every form.
//
// Fill colour: three bytes red, green, blue (null: white). A bilevel fill is
// white when the first byte is not 0; grey and palette fills take the first
// byte as their pixel value (a 4-bit palette byte holds two pixels); RGB
// fills all three bytes, in the line's component order.
//
// A fill line of n pixels: packed ceil(n / 8) bytes (the bits past n white);
// run-length n pixels of runs (length without the terminator, which
// follows); grey and 8-bit palette n bytes; 4-bit palette (n + 1) / 2 bytes;
// RGB 3 x n bytes.
//
// The width of a line is the width its caller gives, but no more than the
// line holds.
#pragma once

#include <cstdint>

#include "rastra_ci.h"
#include "rastra_export.h"

// Fits one line, in place in `line` (`capacity` bytes), to `targetWidth`
// pixels (0: as it comes): a narrower line gets fill pixels on the right, a
// wider one is cut to exactly targetWidth pixels. With `targetHeight` above
// 0 the module counts the lines and refuses those beyond it with -1; a call
// without a line (a length of 0 or less) then makes a fill line of
// targetWidth pixels in `line`, until targetHeight lines are done (-1
// after). The first call of an image takes its descriptor (for the fill
// lines) and colour. Returns the new length (run-length: without the
// terminator, which is written), -1, or ci_err(CI_E_COMPLEX) when the line
// does not fit `capacity` (the line is then not counted), ci_err(CI_E_MEMORY)
// when the fill buffer cannot be had. im_filters_reset with bit 0x10 starts
// a new image.
RASTRA_API int fitfil_line(uint8_t* line, int capacity, const ci_pixdesc* desc, int length, int width, int targetWidth,
                           int targetHeight, const uint8_t* colour);

// Border slots: slot 0 is shared (bit 0x20 of im_filters_reset/close puts it
// back), slot 1 is reserved, slots 2 to 9 are handed out.
inline constexpr int fitfil_border_slots = 10;

// A free slot 2 to 9, or -1 when every one is in use.
RASTRA_API int fitfil_border_open();
// Hands a slot back and frees its held line: 0, or -1 for a slot that is not
// 1 to 9 or not in use.
RASTRA_API int fitfil_border_close(int slot);

// Borders top, left, bottom and right (pixels) around an image of the width
// W of its first line, one line behind: each line is held until the next
// call. The first line of an image gives a fill line of left + W + right
// pixels with *repeat = top (the top border; 0 passes nothing on); each
// later line gives the held line with its side borders (cut or filled to W
// pixels), *repeat 1. Calls without a line (null or a length of 0 or less):
// the held line with its sides, then a fill line with *repeat = bottom, then
// -1 with *repeat 0. After the bottom the next line starts a new image.
//
// The line handed out goes into `out` (`capacity` bytes) and its length is
// returned. Errors: ci_err(CI_E_JOB_ID) for a slot that is not 0 or handed
// out; ci_err(CI_E_HEADER) for a first line of a kind without a fill (raw or
// none); ci_err(CI_E_COMPLEX) when the line does not fit `capacity` (nothing
// changes); ci_err(CI_E_MEMORY) when the held line cannot be had (at the
// first line the slot is then left empty; later nothing changes).
RASTRA_API int fitfil_border_line(uint8_t* out, int capacity, const uint8_t* line, const ci_pixdesc* desc, int length,
                                  int width, int* repeat, int top, int left, int bottom, int right,
                                  const uint8_t* colour, int slot);

// Bits 0x10 and 0x20 of im_filters_reset and im_filters_close: the fit
// module's line count and fill buffer, border slot 0.
void fitfil_reset();
void fitfil_border_reset_shared();
