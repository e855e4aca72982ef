// The crop module: passes a rectangle of an image, line by line.
#pragma once

#include <cstdint>

#include "rastra_ci.h"
#include "rastra_export.h"

// Counts every call (from 0). A line numbered from `firstLine` on, and
// before firstLine + `count` when count is not 0, is copied to `out`
// (`capacity` bytes) and cut with im_window from pixel x to x + width (the
// pixels kept by form as im_window keeps them); *pass is 1 and the new
// length is returned. A line outside the rectangle gives 0 and a call
// without a line (null or a length of 0 or less) -1, both with *pass 0.
// ci_err(CI_E_COMPLEX) when the line, or its cut form, does not fit
// `capacity`; the call is then not counted. im_filters_reset with bit 0x80
// starts the count again.
RASTRA_API int cropfil_line(uint8_t* out, int capacity, const uint8_t* line, const ci_pixdesc* desc, int length,
                            int* pass, int x, int firstLine, int width, int count);

// Bit 0x80 of im_filters_reset and im_filters_close.
void cropfil_reset();
