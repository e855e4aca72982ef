// Decoding side of the bilevel line codec: a bit source over memory or a
// file, the T.6 (Group 4) and T.4 one-dimensional line decoders that the
// CALS, tiled CALS, GTX and TIFF readers share; the CALS header parse; and
// the CALS type 1 reader (CI_TYPE_CAL).
#pragma once

#include <cstdint>
#include <cstdio>

#include "codecs/grp4.h"

// Coded bits, most significant first (bytes mirrored on loading when `lsb`),
// from a memory block or from a file region.
struct g4_source {
  const uint8_t* cur = nullptr;
  const uint8_t* end = nullptr;
  uint64_t acc = 0;  // `count` bits, most significant first
  int count = 0;
  bool lsb = false;
  // File regions: the stream, the file offset of the chunk's first byte and
  // the end of the region (-1: the end of the file). Memory blocks have no
  // file.
  std::FILE* file = nullptr;
  int64_t chunk_offset = 0;
  int64_t region_end = -1;
  uint8_t* chunk = nullptr;
  const uint8_t* base = nullptr;  // memory: the block's first byte
};
// The length of the file under a stream (-1 when it cannot be told).
int64_t g4_stream_size(std::FILE* file);

void g4_source_memory(g4_source& src, const uint8_t* data, int64_t size, bool lsb);
// Reads the file from `offset` on, at most `limit` bytes (-1: no limit).
// False when memory is short or the file cannot be positioned.
bool g4_source_file(g4_source& src, std::FILE* file, int64_t offset, int64_t limit, bool lsb);
void g4_source_free(g4_source& src);
// The position of the next bit: bits from the start of the memory block, or
// from the start of the file.
int64_t g4_source_tell(const g4_source& src);
// Moves to a position that g4_source_tell gave (a file region keeps its
// end). False when the file cannot be positioned.
bool g4_source_seek(g4_source& src, int64_t bit);
// Skips to the next byte boundary.
void g4_source_align(g4_source& src);
// Skips bits up to and including an end-of-line code (a 1 bit after at
// least eleven 0 bits): 0, or -1 when the data ends first.
int g4_source_find_eol(g4_source& src);

// T.6 decoding of one line of `width` pixels against the reference line
// (same width) into `line`: 0; -1 at an end-of-line code (the end of the
// facsimile block) or when the data ends inside a code; ci_err(CI_E_RUNLENGTH)
// for a bad code or a changing element left of a0; ci_err(CI_E_MEMORY).
// Runs are cut at the width.
int g4_decode_2d(g4_source& src, const g4_line& reference, g4_line& line, int width);
// T.4 one-dimensional decoding of one line: runs from white until they fill
// the width; an end-of-line code in place of a run ends the line (the rest
// white) or, with `skipEol`, is passed over. Results as g4_decode_2d.
int g4_decode_1d(g4_source& src, g4_line& line, int width, bool skipEol);

// One Group 4 decoder: the bit source, the reference line and the line.
struct g4_decoder {
  g4_source src;
  g4_line reference;
  g4_line line;
  int32_t width = 0;
};
// Starts on a white reference line. False when memory is short.
bool g4_decoder_start(g4_decoder& dec, int width);
// Decodes the next line into dec.line, which becomes the reference line.
int g4_decoder_line(g4_decoder& dec);
void g4_decoder_free(g4_decoder& dec);

// Checkpoints of a Group 4 stream decoded from a file: the state before
// every 256th line (bit position and reference line), kept as lines are
// decoded, so that a forward seek decodes at most 255 lines past the nearest
// one. The store grows with the lines actually decoded.
struct g4_checkpoint {
  int64_t bit = 0;
  g4_line reference;
  bool stored = false;
};
struct g4_checkpoints {
  g4_checkpoint* slots = nullptr;
  int32_t count = 0;
};
// Stores the state before line `line` (a multiple of 256) unless present.
void g4_checkpoints_store(g4_checkpoints& table, int line, const g4_decoder& dec);
// Restores the checkpoint of line `line` (a multiple of 256); false when it
// was not stored.
bool g4_checkpoints_restore(const g4_checkpoints& table, int line, g4_decoder& dec);
void g4_checkpoints_free(g4_checkpoints& table);

// The descriptor of a bilevel run-length line.
void g4_runs_desc(ci_pixdesc& desc);
// Hands out the decoder's last decoded line (its reference line) as run
// bytes into the line record: the length, or a negative error code when the
// buffer cannot take it.
int g4_hand_out_line(const g4_decoder& dec, ci_rline* line);
// The open result of a bilevel run-length image: size, resolution (known),
// image class bilevel and the descriptor.
void g4_runs_info(o_i* request, int width, int height, int resolution);

// ---------------------------------------------------------------------------
// CALS header.

struct cals_info {
  bool valid = false;  // every expected key was found
  int32_t rtype = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t resolution = 0;
};
// Reads the eleven records of a CALS header from the start of the file and
// positions it at byte 2048. `moduleOrder` admits the second record order
// (third record "moduleid: "). A negative error code when the file cannot be
// read at all, else 0 with info.valid telling whether the keys matched.
int cals_read_header(std::FILE* file, bool moduleOrder, cals_info& info);

// ---------------------------------------------------------------------------
// CALS type 1 reader (CI_TYPE_CAL).

int grp4fr_open(std::FILE* file);
int grp4fr_valid();
void grp4fr_info(o_i* request);
int grp4fr_line(ci_io* io);
int grp4fr_seek(ci_io* io, int current, int target);
void grp4fr_free();

// The line and seek steps of a Group 4 image in a file, shared by the CALS
// type 1, tiled CALS type 1 and GTX Group 4 readers: the stream starts at
// `offset`; `height` lines of `width` pixels.
struct g4_file_reader {
  g4_decoder dec;
  g4_checkpoints checkpoints;
  int64_t offset = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t lines = 0;  // lines decoded
  bool lsb = false;
  bool ready = false;
};
// Back to line 0 (after an open or a rewind); checkpoints stay.
void g4_file_reset(g4_file_reader& r, std::FILE* file, int64_t offset, int width, int height, bool lsb);
// The next line as run bytes into the line record: its length, -1 past the
// last line, or a negative error code (core error CI_E_CORRUPT (8) when the coded data ends
// or ends its block before the last line).
int g4_file_line(g4_file_reader& r, ci_rline* line);
int g4_file_seek(g4_file_reader& r, ci_rline* line, int current, int target);
void g4_file_free(g4_file_reader& r);
