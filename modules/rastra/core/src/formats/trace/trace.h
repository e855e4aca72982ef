// The raster tracer of the DXB and DXF writers: turns the black areas of a
// bilevel image, line by line, into filled trapezoids, one per stretch of
// lines whose black runs continue each other along straight edges.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

#include "rastra_ci.h"

// An open trapezoid. x values are inclusive pixel positions; the top y is
// the line index before the segment's first line, the bottom y the index of
// its last line. The sums add up how far the edges stray from straight.
struct trace_segment {
  int32_t top_right, top_y, top_left;
  int32_t bottom_right, bottom_y, bottom_left;
  int32_t left_sum, right_sum;
};

// Writes one finished trapezoid; false when the output failed.
using trace_emit = bool (*)(const trace_segment& segment, void* context);

inline constexpr int trace_max_open = 1024;
// Both the segment table and the close-time rewrite buffer of the writers.
inline constexpr int trace_block_bytes = 32768;
// Trace coordinates are stored in 16 signed bits.
inline constexpr int trace_max_coordinate = 32767;

struct trace_state {
  uint8_t* block = nullptr;  // trace_block_bytes bytes, the open segments first
  int open = 0;
  int speckle = 4;
  int error = 4;
  trace_emit emit = nullptr;
  void* context = nullptr;
};

// Allocates the block and takes the Speckle and Error settings; false when
// memory is short.
bool trace_begin(trace_state& t, int speckle, int error, trace_emit emit, void* context);
// Traces one run-length line of `length` run bytes with line index y.
// 0, ci_err(CI_E_COMPLEX) for a line wider than 32767 pixels, or
// ci_err(CI_E_DISK_FULL) when a trapezoid could not be written.
int trace_line(trace_state& t, const uint8_t* runs, int length, int y);
// Closes every open segment (the Speckle rule included); false when a
// trapezoid could not be written.
bool trace_close_all(trace_state& t);
// Frees the block.
void trace_end(trace_state& t);

// The most lines the writers take (core error CI_E_COMPLEX (19) for the next): the top
// edge of a trapezoid on the first line lies at y = lines + 1 once the
// coordinates are turned, and that must fit 16 signed bits too.
inline constexpr int trace_max_lines = trace_max_coordinate - 1;

// In-place rewrite of a writer's finished file: bytes read in order from
// `at` on are handed back, changed or not, and are written where they came
// from whenever more than 15360 have gathered in the block, and at the end.
struct trace_rewrite {
  std::FILE* file = nullptr;
  uint8_t* block = nullptr;
  size_t gathered = 0;
  int64_t gather_at = 0;
  bool ok = true;
};
// Positions the file at `at`; false when it cannot.
bool trace_rewrite_begin(trace_rewrite& rw, std::FILE* file, uint8_t* block, int64_t at);
bool trace_rewrite_put(trace_rewrite& rw, const void* bytes, size_t count);
// Writes the rest and leaves the file at its end; false when any write or
// seek failed.
bool trace_rewrite_finish(trace_rewrite& rw);

// The writers' completing call: closes the open segments, writes `tail`,
// runs `rewrite` (false when it failed) and frees the block. 0, core error
// CI_E_MEMORY (17) when the block was never had, CI_E_DISK_FULL (23) when writing failed.
int trace_complete(trace_state& t, std::FILE* file, const void* tail, size_t bytes,
                   const std::function<bool()>& rewrite);

// The writers' common entry: checks the line limits and traces a line; 0,
// or a core error.
int trace_write_line(trace_state& t, const ci_line& line, int linesDone);
