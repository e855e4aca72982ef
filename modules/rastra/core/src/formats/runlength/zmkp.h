// Zmkp plot file writer (CI_TYPE_ZMKP, ".bxn"): the suite's own run-length
// plot file, a 48-byte header and the rows as run-length lines, each with
// its closing 0 byte. Rows are scaled by the common print scale and to the
// plotter's 2032 dots per 10 inches. Works on the channel's file, whose
// header it completes at the close.
//
// Option words (ci_ioctl type 57): 2 and 3 copied into the header, 4 = 1
// for the plotter's high resolution (400 dots per inch instead of 200).
#pragma once

#include <cstdint>
#include <cstdio>

#include "channel/ci_channel.h"

inline constexpr int zmkp_header_size = 48;
// The header's layout, shared with the reader: four bytes 0x80, the word
// "BRIXAL" closed by a 0 byte, a byte 0 (or 1), then 32-bit little-endian
// numbers at the offsets below.
inline constexpr uint8_t zmkp_magic_byte = 0x80;
inline constexpr int zmkp_magic_size = 4;
inline constexpr char zmkp_signature[] = "BRIXAL";
inline constexpr int zmkp_signature_at = 4;
inline constexpr int zmkp_flag_at = 11;  // 0 or 1
inline constexpr int zmkp_size_at = 12;  // the header's size, 48
inline constexpr int zmkp_unit_at = 16;  // 100: resolutions in 1/100 dpi
inline constexpr uint32_t zmkp_unit = 100;
inline constexpr int zmkp_base_resolution_at = 20;  // the plotter's dots per inch x 100
inline constexpr int zmkp_resolution_at = 24;       // the image's dots per inch x 100
inline constexpr int zmkp_width_at = 28;            // pixels a row at the base resolution
inline constexpr int zmkp_rows_at = 32;             // 0 until the file is complete
inline constexpr int zmkp_one_at = 36;
inline constexpr int zmkp_word2_at = 40;  // option words 2 and 3
inline constexpr int zmkp_word3_at = 44;
// The widest row the header states; wider rows keep their runs.
inline constexpr int zmkp_width_limit = 10560;

// Writes the header of an image of `width` pixels and `rows` rows
// (little-endian numbers, with the option words as they are set) at offset
// `start` of the stream and goes back to its end: 48, or
// ci_err(CI_E_DISK_FULL).
int zmkp_header(std::FILE* stream, int64_t start, int width, int rows);

// The writer entry: 1 per line, 0 for the closing call. An empty line of
// any kind is a white row. Core errors: CI_E_MAX_LINES (7) at 2147483647 lines or rows, CI_E_CORRUPT (8) for
// a print scale of 0 or less, CI_E_MEMORY (17) when memory is short, CI_E_COMPLEX (19) for a scaled row
// beyond 32-bit sizes, CI_E_SEEK (21) without a file, CI_E_DISK_FULL (23) on a short write, CI_E_FORMAT (27) for a
// line that is neither run-length nor empty.
int zmkp_write(ci_io* io);
