// Sun raster writer (CI_TYPE_RAS).
#pragma once

#include "channel/ci_channel.h"

// Writer entry: the first call writes the header (and the colour map of a
// palette image), every call with a line writes one row (its length in the
// file, padding included, is returned), the empty call rewrites the header
// with the line count and the length of the row data (0). The header's
// width is ci_image_width of the first line. Core errors: CI_E_MAX_LINES (7) at the line
// limit, CI_E_MEMORY (17) when memory is short, CI_E_COMPLEX (19) for a first line without a pixel, CI_E_DISK_FULL (23)
// on a short write.
int sunras_write(ci_io* io);

// Byte-encodes one row (the file's bytes) into `out`, which has room for
// 2 x count bytes; the number of bytes written.
int sunras_encode(const uint8_t* in, int count, uint8_t* out);
