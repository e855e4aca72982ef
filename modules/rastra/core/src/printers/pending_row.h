// The pending row of the plotter writers (Graphtec, Versatec, LTX, CCRF,
// Océ). Input line n falls on output row ci_print_row(n) of the common
// print scale; the lines that fall on one row are merged into the pending
// row, which goes out once for every output row up to the row of the next
// line (so a row the scale skips repeats the one before) and once more at
// the close.
//
// PendingRow keeps that count of rows; PackedRow adds the row itself as
// packed bits (black = 1), for every writer but Graphtec, which holds its
// row as runs.
#pragma once

#include <cstdint>

#include "channel/ci_channel.h"
#include "channel/ci_dispatch.h"

namespace plotter {

// The print scale that leaves a line as it is (100 %).
inline constexpr int32_t kUnscaled = 10000;

// The byte that ends a file for some spoolers and plotters, and the byte
// the Versatec and LTX rows send in its place.
inline constexpr uint8_t kEndOfFileByte = 0x1A;
inline constexpr uint8_t kEndOfFileStand = 0x18;

// A writer's step that sends its pending row until `target` output rows
// are written (through PendingRow::Repeat): 0, or an error.
using EmitRows = int (*)(int64_t target);

class PendingRow {
 public:
  // A job at `scale`: no row written yet.
  void Start(int32_t scale) {
    scale_ = scale;
    rows_written_ = 0;
    lines_in_row_ = 0;
  }

  int32_t scale() const { return scale_; }

  // Before input line `index` is merged: when it falls on a later output
  // row than those written, the pending row goes out up to that row
  // (emit), and the line starts a fresh row, which clear() empties. 0, or
  // the error of emit; after an error the next line starts a fresh row.
  template <class Clear>
  int Next(int64_t index, EmitRows emit, Clear&& clear) {
    const int64_t target = ci_print_row(index, scale_);
    if (target > rows_written_) {
      lines_in_row_ = 0;
      const int emitted = emit(target);
      if (emitted < 0) return emitted;
    }
    if (lines_in_row_ == 0) {
      clear();
      rows_written_ = target;
    }
    ++lines_in_row_;
    return 0;
  }

  // The closing call: the pending row goes out once more when lines were
  // merged into it since it last went out. 0, or the error of emit.
  int Last(EmitRows emit) { return lines_in_row_ > 0 ? emit(rows_written_ + 1) : 0; }

  // Whether rows are still to be written before `target` are.
  bool Behind(int64_t target) const { return rows_written_ < target; }

  // Calls put() once for each row until `target` rows are written: 0, or
  // the first error of put, which ends the rows there.
  template <class Put>
  int Repeat(int64_t target, Put&& put) {
    for (; rows_written_ < target; ++rows_written_) {
      const int r = put();
      if (r < 0) return r;
    }
    return 0;
  }

 private:
  int32_t scale_ = kUnscaled;
  int64_t rows_written_ = 0;
  int lines_in_row_ = 0;  // input lines merged since the row last went out
};

// The pending row as packed bits, black = 1: each line is cut to the first
// line's bytes and scaled into it by rlc_scale_packed, black pixels set.
// The row may have bytes of the writer's own in front of it (LTX keeps the
// row's length there, so that the row goes out in one write).
class PackedRow : public PendingRow {
 public:
  // The bytes a line of `length` bytes paints at `scale`: the length at
  // 100 %, else its pixels scaled and rounded up to whole bytes.
  static int64_t ScaledBytes(int32_t length, int32_t scale);

  // Starts a job at `scale` whose first line has `first_length` bytes (0
  // or less: none): the row holds the scaled line or `least` bytes,
  // whichever is more, with `lead` bytes in front, all zero. 0, or error 19
  // for a row beyond 32-bit sizes, 17 when memory is short.
  int Start(int32_t scale, int32_t first_length, int64_t least = 0, int64_t lead = 0);

  // Merges a packed line that is input line `index` into the row, after
  // the row went out up to the line's output row (emit). 1, or an error.
  int Merge(const ci_line& line, int64_t index, EmitRows emit);

  // Sends `kEndOfFileStand` in place of every `kEndOfFileByte` among the
  // row's first `count` bytes.
  void AvoidEndOfFile(int64_t count);

  // The row (behind the lead), and the lead.
  uint8_t* bytes() { return buffer_.data + lead_; }
  uint8_t* lead() { return buffer_.data; }
  // Bytes of the row painted since it was last cleared; every byte behind
  // them is zero.
  int64_t used() const { return used_; }
  int32_t first_length() const { return first_length_; }
  // The row's buffer, which a writer may take for other data at the close.
  ci_buf& buffer() { return buffer_; }
  void Free() { ci_buf_free(buffer_); }

 private:
  void Clear();

  ci_buf buffer_;
  int64_t lead_ = 0;
  int64_t room_ = 0;  // bytes the row holds behind the lead
  int64_t used_ = 0;
  int32_t first_length_ = 0;  // bytes a line is cut to
};

}  // namespace plotter
