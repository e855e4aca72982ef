// Windows bitmap reader (CI_TYPE_BMP): uncompressed bitmaps of 1, 4, 8
// and 24 bits a pixel, delivered from the top of the image down.
#pragma once

#include "channel/ci_channel.h"

// Parses the file and information headers and the palette; the bytes read,
// or core error CI_E_CORRUPT (8) for a bitmap header with impossible sizes.
int bmpfr_open(std::FILE* stream);
// 1 for "BM", a 40-byte information header, 1, 4, 8 or 24 bits a pixel and
// no compression.
int bmpfr_valid();
void bmpfr_info(o_i* request);
// The next row without its padding: its length, -1 after the last row, or
// core error CI_E_CORRUPT (8) (file too short), CI_E_MEMORY (17) (memory) or CI_E_COMPLEX (19) (buffer too small).
// With `skip` set the line's palette and length are left alone.
int bmpfr_line(ci_io* io, int skip);
// Skips rows forward; 0.
int bmpfr_seek(ci_io* io, int linesDone, int target);
