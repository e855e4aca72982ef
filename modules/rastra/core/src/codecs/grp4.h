// The bilevel line codec of the conversion core: ITU-T T.6 (Group 4) and
// T.4 one-dimensional (Modified Huffman) coding of run-length lines, shared
// by the CCITT encoder, the TIFF, CALS, tiled CALS and GTX writers; and the
// CALS type 1 writer (CI_TYPE_CAL) with the CALS header that CI_TYPE_RIF shares.
//
// Lines are coded from their changing elements, found by one walk over the
// run bytes; no line is unpacked into pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "channel/ci_channel.h"
#include "codecs/data.h"

// The changing elements of a bilevel line of `width` pixels: the end of
// every run, runs alternating from white (the first white run may be empty,
// then pos[0] is 0). The positions rise strictly and the last one is the
// width; three more copies of the width follow as sentinels.
struct g4_line {
  int32_t* pos = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
  int32_t width = 0;
};
void g4_line_free(g4_line& line);
// An all-white line; false when memory is short.
bool g4_line_white(g4_line& line, int width);
// The changing elements of a run-length line (one byte a run, bit 7 white,
// bits 0 to 6 the length; `length` bytes, a 0 byte also ends it). Runs of one
// colour are joined, empty runs dropped, runs past the width cut and a short
// line completed with white. False when memory is short.
bool g4_line_from_runs(g4_line& line, const uint8_t* runs, int length, int width);
bool g4_line_copy(g4_line& to, const g4_line& from);
// The piece of `width` pixels of a line from pixel `from` on, completed with
// white past the line's end. False when memory is short.
bool g4_line_slice(g4_line& piece, const g4_line& line, int from, int width);
// Appends a piece (its own changing elements) at pixel x0 to a line being
// built with g4_line_push, cut at that line's width. False when memory is
// short.
bool g4_line_append(g4_line& line, const g4_line& piece, int64_t x0);
// Ends a line built from pieces: white from `end` (where the pieces ended)
// to the width, the sentinels after it. False when memory is short.
bool g4_line_finish(g4_line& line, int64_t end);
// Makes room for `entries` positions (sentinels included).
bool g4_line_reserve(g4_line& line, int64_t entries);
// Appends a changing element at x (not left of the last one); an element at
// the last one's position takes both away (an empty run joins its
// neighbours). The caller reserves room first.
inline void g4_line_push(g4_line& line, int32_t x) {
  if (line.count > 0 && line.pos[line.count - 1] == x)
    --line.count;
  else
    line.pos[line.count++] = x;
}
// Ends a line built with g4_line_push: the last run reaches the width and
// the sentinels follow. The caller reserves room for 4 more entries.
void g4_line_close(g4_line& line);
// The run bytes of a line with `pad` more white pixels at its end, and the
// terminating 0: the length without the terminator, or ci_err(CI_E_COMPLEX)
// when more than `capacity` bytes (terminator included) would be needed.
int g4_line_runs(const g4_line& line, int pad, uint8_t* out, int capacity);

// The line as packed bits (8 pixels a byte, first pixel in the most
// significant bit, 1 white) into `bytes` bytes; pixels past the line white.
void g4_line_packed(const g4_line& line, uint8_t* out, size_t bytes);
// The same straight from run bytes (`length` bytes, a 0 byte also ends
// them).
void g4_runs_packed(const uint8_t* runs, int length, uint8_t* out, size_t bytes);
// The changing elements of packed bits (`width` pixels). False when memory
// is short.
bool g4_line_from_packed(g4_line& line, const uint8_t* packed, int width);

// How a run of 2560 pixels or more is coded (both are valid T.4):
// G4_LONG_2560: a run above 2623 takes (run - 64) / 2560 make-up codes of
// 2560 and continues with (run - 64) mod 2560 + 64; G4_LONG_2496: a run of
// 2560 or more takes (run - 64) / 2496 make-up codes of 2496 and continues
// with (run - 64) mod 2496 + 64. Then a make-up and a terminating code.
enum g4_longrun : int { G4_LONG_2560 = 0, G4_LONG_2496 = 1 };

// Coded bits, most significant first, gathered in a growable byte buffer:
// `size` whole bytes in `data`, then `pending` bits (fewer than 32 between
// calls) in the low end of `acc`.
struct g4_bits {
  uint8_t* data = nullptr;
  size_t size = 0;
  size_t capacity = 0;
  uint64_t acc = 0;
  int pending = 0;
};
void g4_bits_free(g4_bits& bits);
// Room for `bytes` more whole bytes; false when memory is short.
bool g4_bits_reserve(g4_bits& bits, size_t bytes);
// Appends a code; the caller has reserved room.
inline void g4_put(g4_bits& bits, ci_code code) {
  bits.acc = (bits.acc << code.bits) | code.value;
  bits.pending += code.bits;
  if (bits.pending >= 32) {
    bits.pending -= 32;
    const uint32_t word = uint32_t(bits.acc >> bits.pending);
    uint8_t* p = bits.data + bits.size;
    p[0] = uint8_t(word >> 24);
    p[1] = uint8_t(word >> 16);
    p[2] = uint8_t(word >> 8);
    p[3] = uint8_t(word);
    bits.size += 4;
  }
}
// Moves the whole bytes of the pending bits into the buffer (fewer than 8
// bits stay pending).
void g4_bits_drain(g4_bits& bits);
// Completes the last byte with 0 bits and drains.
void g4_bits_align(g4_bits& bits);
// Hands the whole bytes over: drains and empties the buffer, keeping the
// incomplete last byte pending; returns the number of bytes now in `data`
// for the caller to write before its next code.
size_t g4_bits_take(g4_bits& bits);
// Mirrors the bits of every whole byte from `from` on (least significant
// bit first order).
void g4_bits_reverse(g4_bits& bits, size_t from);

// One run of a colour (white when `white`): make-up codes by the rule, then
// the terminating code. The caller has reserved room.
void g4_put_run(g4_bits& bits, bool white, int64_t run, g4_longrun rule);
// Bytes that coding one line with these many changing elements of this
// width may take at most.
size_t g4_line_bound(const g4_line& line);

// T.4 one-dimensional coding of one line: its runs from white (an empty
// white run when it begins black). No end of line, no alignment. False when
// memory is short.
bool g4_encode_1d(g4_bits& bits, const g4_line& line, g4_longrun rule);
// T.6 coding of one line against its reference line (same width). False
// when memory is short.
bool g4_encode_2d(g4_bits& bits, const g4_line& reference, const g4_line& line, g4_longrun rule);
// End of facsimile block (two end-of-line codes) and zero fill to the byte.
bool g4_encode_eofb(g4_bits& bits);

// One Group 4 coder: the reference line and the coded bits of a stream.
struct g4_coder {
  g4_line reference;
  g4_line line;
  g4_bits bits;
  int32_t width = 0;
};
// Starts a stream of this width on a white reference line.
bool g4_coder_start(g4_coder& coder, int width);
// Codes a run-length line against the reference line, which it becomes.
// 0, or ci_err(CI_E_MEMORY).
int g4_coder_line(g4_coder& coder, const uint8_t* runs, int length, g4_longrun rule);
void g4_coder_free(g4_coder& coder);

// Writes n bytes to a file stream: 0, or ci_err(CI_E_DISK_FULL) when not all
// of them were taken.
int g4_write_all(std::FILE* f, const void* data, size_t n);
// Where an image begins in its file: the stream's position when its first
// bytes are about to be written (past a job-control header written before
// it), 0 when the stream cannot tell. Headers completed at the close go
// back there.
int64_t g4_image_start(std::FILE* f);

// ---------------------------------------------------------------------------
// CALS raster header: sixteen 128-byte records.

inline constexpr int cals_header_size = 2048;
// The header as written: rtype 1 or 2, orientation 0 to 3 (any other value
// as 0), pixels per line, lines and resolution.
void cals_header(uint8_t out[cals_header_size], int rtype, int orientation, int width, int lines, int resolution);

// ---------------------------------------------------------------------------
// CALS type 1 writer (CI_TYPE_CAL).

// The writer entry: the line's byte length, 0 for the closing call, or a
// negative error code. It works on the channel's file, which the channel
// layer opens for it on files only (ci_call_writer_needs_file). The header
// states the image's own width (ci_image_width of the first line).
int grp4_write(ci_io* io);
// The same writer with the orientation given (tiled CALS type 1 files).
int cals1_write(ci_io* io, int orientation);
