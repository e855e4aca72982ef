// What the run-length plot writers (CALS plot, Zmkp) share: taking a line
// as run bytes, its width, and merging scaled lines into the pending row
// that stands for one output row.
#pragma once

#include <cstdint>

#include "channel/ci_channel.h"
#include "rastra_im.h"

namespace plotruns {

// The longest run one run byte holds.
inline constexpr int kLongestRun = 127;

// The run bytes of a line, with its terminator after them.
struct RunLine {
  const uint8_t* bytes;
  int length;
};

// A run-length line as it is, an empty line of any kind as a white one;
// false for any other line.
inline bool runs_of(const ci_line* line, RunLine& runs) {
  static const uint8_t kEmpty[1] = {0};
  if (line->length <= 0) {
    runs = {kEmpty, 0};
    return true;
  }
  if (line->pixdesc.kind != CI_KIND_BILEVEL || line->pixdesc.form != CI_FORM_RUNS) return false;
  runs = {line->buffer, line->length};
  return true;
}

// The pixels a run line covers.
inline int64_t run_width(const RunLine& runs) {
  ci_pixdesc desc{};
  desc.kind = CI_KIND_BILEVEL;
  desc.form = CI_FORM_RUNS;
  return im_width(runs.bytes, runs.length, &desc);
}

// Merges a line, scaled by `scale`, into the pending row (black wins); the
// first line of a row (`merged` 0) starts it afresh. `span` is the widest
// the merged row can be in pixels. Room for the merged runs: a run of either
// row becomes at most one run, each run grows by one pixel at most, and long
// runs take a byte for each 127 pixels. 0, or error CI_E_COMPLEX (19) for a row beyond
// 32-bit sizes, CI_E_MEMORY (17) when memory is short, or the scaler's error.
inline int merge_scaled(ci_slot& pending, ci_buf& work, const RunLine& line, int32_t scale, int32_t merged,
                        int64_t span) {
  const int64_t runs = int64_t(merged > 0 ? pending.length : 0) + line.length;
  const int64_t room = runs + (span + runs) / kLongestRun + 16;
  if (room > INT32_MAX) return ci_err(CI_E_COMPLEX);
  if (!ci_buf_reserve(pending.buf, size_t(room)) || !ci_buf_reserve(work, size_t(room))) return ci_err(CI_E_MEMORY);
  if (merged == 0) pending.buf.data[0] = 0;
  const int n = rlc_scale_merge(pending.buf.data, int(pending.buf.size), line.bytes, work.data, int(work.size), scale,
                                merged > 0 ? 1 : 0);
  if (n < 0) return n;
  pending.length = n;
  return 0;
}

}  // namespace plotruns
