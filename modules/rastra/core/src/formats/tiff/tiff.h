// TIFF writer (CI_TYPE_TIFF and CI_TYPE_TIFF_PRINT): one single-image TIFF
// 6.0 file, little- or big-endian, in strips or tiles, for bilevel, grey, RGB
// and palette images, uncompressed or with CCITT Modified Huffman, CCITT
// T.6, PackBits or LZW.
// On a file it fills in the strip or tile tables at the end and writes the
// directory again; on a printer queue or SCSI printer it writes one strip in
// one pass.
#pragma once

#include <cstdint>

#include "channel/ci_channel.h"

// TIFF tags written and read.
enum : uint16_t {
  TIFF_NEW_SUBFILE_TYPE = 254,
  TIFF_SUBFILE_TYPE = 255,
  TIFF_IMAGE_WIDTH = 256,
  TIFF_IMAGE_LENGTH = 257,
  TIFF_BITS_PER_SAMPLE = 258,
  TIFF_COMPRESSION = 259,
  TIFF_PHOTOMETRIC = 262,
  TIFF_THRESHHOLDING = 263,
  TIFF_FILL_ORDER = 266,
  TIFF_STRIP_OFFSETS = 273,
  TIFF_ORIENTATION = 274,
  TIFF_SAMPLES_PER_PIXEL = 277,
  TIFF_ROWS_PER_STRIP = 278,
  TIFF_STRIP_BYTE_COUNTS = 279,
  TIFF_MIN_SAMPLE_VALUE = 280,
  TIFF_MAX_SAMPLE_VALUE = 281,
  TIFF_X_RESOLUTION = 282,
  TIFF_Y_RESOLUTION = 283,
  TIFF_PLANAR_CONFIG = 284,
  TIFF_T4_OPTIONS = 292,
  TIFF_RESOLUTION_UNIT = 296,
  TIFF_PREDICTOR = 317,
  TIFF_COLOR_MAP = 320,
  TIFF_TILE_WIDTH = 322,
  TIFF_TILE_LENGTH = 323,
  TIFF_TILE_OFFSETS = 324,
  TIFF_TILE_BYTE_COUNTS = 325,
};

// The writer entry, with the channel's expected line count: the line's
// byte length, 0 for the closing call, or a negative error code.
int tiff_write(ci_io* io, int height);

// PackBits of one line or tile piece, appended to `out` (at most
// 2 + n + n / 128 bytes); the number of bytes appended.
size_t tiff_packbits(const uint8_t* in, size_t n, uint8_t* out);
