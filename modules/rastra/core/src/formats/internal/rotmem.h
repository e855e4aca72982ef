// Rotation spool in memory strips (CI_TYPE_ROT while the memory-strip flag
// is set): the lines are turned by the rotation angle as they arrive,
// through a ring of rows in memory, and the turned rows are stored. Works on
// the channel's file.
//
// The angle is in thousandths of a degree, counter-clockwise: a turned point
// lies at u = x cos a + y sin a + x offset, v = y cos a - x sin a - y offset
// (x along the line, y down the image), the offsets moving the turned image
// to 0, 0.
//
// File (numbers 32-bit little-endian): a 28-byte header of turned width
// (bilevel: a multiple of 8), turned height (the rows stored), resolution, x
// offset, y offset, angle and kind (0 bilevel, 1 grey, 3 colour); then one
// record a turned row:
// - bilevel: the byte length of the row as runs, its pixel count, the run
//   bytes (without the terminating 0);
// - grey: the row in the byte code of rotmem_code_plane;
// - colour: its red, green and blue bytes as three such coded planes.
#pragma once

#include <cstdint>

#include "channel/ci_channel.h"

inline constexpr int rotmem_header_size = 28;
// The header's layout, shared with the reader: the index of each 32-bit
// number.
enum rotmem_header_word : int {
  rotmem_turned_width = 0,
  rotmem_turned_height,
  rotmem_resolution,
  rotmem_x_offset,
  rotmem_y_offset,
  rotmem_angle,
  rotmem_kind,
  rotmem_header_words
};
static_assert(rotmem_header_words * 4 == rotmem_header_size, "the header is seven 32-bit numbers");
// The pixel kinds of the header.
inline constexpr int rotmem_kind_bilevel = 0;
inline constexpr int rotmem_kind_grey = 1;
inline constexpr int rotmem_kind_colour = 3;
// A bilevel row's record: its run bytes' count and its pixel count (32 bits
// each), then the run bytes.
inline constexpr int rotmem_record_head = 8;
// The byte code of grey and colour rows: a byte with both top bits set is a
// repeat count (its low 6 bits) for the byte after it.
inline constexpr uint8_t rotmem_run_mark = 0xC0;
inline constexpr int rotmem_longest_run = 63;

// The writer entry, with the rotation word and the expected number of
// lines: the line's length (a line of 0 bytes is not taken and answers 0),
// 0 for the closing call. Core errors: CI_E_MAX_LINES (7) at 2147483647 lines, CI_E_MEMORY (17) when the
// image cannot be turned in memory (no expected height, a line that is not
// bilevel, grey or colour, or strips too large; the spool then goes to a
// file), CI_E_SEEK (21) without a file, CI_E_DISK_FULL (23) on a short write.
int rotmem_write(ci_io* io, int rotation, int lines);
// Releases the ring and the writer's state.
void rotmem_free();

// Closes the holes that turning leaves: a white sample (255) between two
// that are not nearly white (below 224) takes their average. A colour pixel
// is white with all three samples 255, nearly white with none below 224.
void rotmem_smooth_grey(uint8_t* row, int count);
void rotmem_smooth_colour(uint8_t* row, int count);
// Codes `count` samples, `stride` bytes apart: a run of n equal samples
// (2 to 63) as 0xC0 + n and the value, a single sample below 192 as itself,
// a single one of 192 or more as 0xC1 and the value. The bytes written
// (at most 2 x count).
int rotmem_code_plane(const uint8_t* samples, int count, int stride, uint8_t* out);
