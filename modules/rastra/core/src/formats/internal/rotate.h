// Rotation spool in a file (CI_TYPE_ROT, ".rot"): the lines written to a
// channel of type 69 are stored unchanged, for the reader of the type to
// turn by the angle of the open request. Works on the channel's file.
//
// File: the descriptor of the first line (kind, form and palette kind as
// 32-bit numbers, then 256 palette entries of three bytes: 780 bytes), the
// resolution, the number of lines, the width in pixels and the rotation word
// (32 bits each, 0 until the close), then one record a line: its byte
// length (32 bits) and its bytes. Numbers are little-endian.
#pragma once

#include <cstdint>
#include <cstdio>

#include "channel/ci_channel.h"

inline constexpr int rotate_desc_size = 780;
inline constexpr int rotate_head_size = 796;
// The head's layout, shared with the reader: the descriptor's kind, form and
// palette kind, its palette, then the four numbers.
inline constexpr int rotate_kind_at = 0;
inline constexpr int rotate_form_at = 4;
inline constexpr int rotate_palkind_at = 8;
inline constexpr int rotate_palette_at = 12;
inline constexpr int rotate_resolution_at = rotate_desc_size;
inline constexpr int rotate_lines_at = rotate_desc_size + 4;
inline constexpr int rotate_width_at = rotate_desc_size + 8;
inline constexpr int rotate_rotation_at = rotate_desc_size + 12;
// A line record: its byte length (32 bits), then its bytes.
inline constexpr int rotate_record_head = 4;

// Writes the head of a spool at offset `start` of the stream and goes back
// to its end: 796, or ci_err(CI_E_DISK_FULL).
int rotate_header(std::FILE* stream, int64_t start, const ci_pixdesc& desc, int resolution, int lines, int width,
                  int rotation);

// The writer entry: the line's length (a line of 0 bytes is not stored and
// answers 0), 0 for the closing call. Core errors: CI_E_MAX_LINES (7) at 2147483647 lines, CI_E_SEEK (21)
// without a file, CI_E_DISK_FULL (23) on a short write.
int rotate_write(ci_io* io, int rotation);
