// DXB trace reader (CI_TYPE_DXB), and the trace window that it shares
// with the DXF reader: traces are indexed in a control file when the file
// is opened and turned back into run-length lines, a window of at most
// 1024 traces at a time.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>

#include "channel/ci_channel.h"

struct trace_reader;
// Reads the x values of the four corners of the trace whose values begin
// at `offset` of the drawing file: top right, top left, bottom right,
// bottom left. False when they cannot be read.
using trace_fetch = bool (*)(trace_reader& r, ci_chan* chan, int64_t offset, int32_t x[4]);

struct trace_window_entry {
  int32_t top_right, y1, top_left, bottom_right, y3, bottom_left;  // y1, y3 in line order
};

// A reader's index and window state.
struct trace_reader {
  // The control file: one record {offset, y1, y3} a trace, in file order.
  std::FILE* ctl = nullptr;
  char ctl_name[1024] = {};
  // What the index was built from, so that a rewind keeps it and another
  // file does not.
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  int64_t mtime_ns = 0;
  int64_t records = 0;
  int32_t max_x = -1;
  int32_t max_y = 0;
  trace_fetch fetch = nullptr;
  // Reading.
  int32_t line = 0;        // lines delivered
  int32_t top = 0;         // T: smallest y1 loaded
  int32_t bottom = 0;      // B: last line the loaded set serves
  int64_t resume = 0;      // R: first record a reload looks at
  int loaded = 0;
  trace_window_entry table[1024] = {};
  // Bytes of the drawing file read ahead for the fetches.
  int64_t cache_at = 0;
  size_t cache_len = 0;
};

// True when the reader's index was built from the file open on `stream`;
// the stream is then rewound and the reading state reset.
bool trace_reader_reuse(trace_reader& r, std::FILE* stream);
// Releases the index, then creates a new, empty control file for the file
// open on `stream`; 0, or core error CI_E_TMPFILE (4).
int trace_reader_begin(trace_reader& r, std::FILE* stream, trace_fetch fetch);
// Appends a control record and tracks the extent (the corners' x values and
// `top`, the trace's largest y); false when it cannot be written.
bool trace_reader_add(trace_reader& r, int64_t offset, const int32_t x[4], int32_t y1, int32_t y3, int32_t top);
// Ends the index: rewinds the control file and the drawing file.
void trace_reader_finish(trace_reader& r, std::FILE* stream);
// Closes and deletes the control file.
void trace_reader_free(trace_reader& r);
// Width (largest x + 1) and height (largest y - 1) of the traced image.
void trace_reader_info(const trace_reader& r, o_i* request);
int trace_reader_line(trace_reader& r, ci_io* io);
int trace_reader_seek(trace_reader& r, int linesDone, int target);
// Up to `count` bytes of the drawing file at `offset` through the read
// cache (the channel's work buffer); the number of bytes available there,
// 0 at the end of the file.
size_t trace_reader_bytes(trace_reader& r, ci_chan* chan, int64_t offset, size_t count, const uint8_t** bytes);

int dxbfr_open(std::FILE* stream);
int dxbfr_valid();
void dxbfr_info(o_i* request);
int dxbfr_line(ci_io* io);
int dxbfr_seek(ci_io* io, int linesDone, int target);
void dxbfr_free();
