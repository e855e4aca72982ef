// CALS plot writer: the CALS type 1 file of the CALS raster writer, sent
// through the output sink in one pass, scaled by the common print scale and
// held to the number of rows its header announces.
//
// Rows are coded in T.6 against the previous row, the first against an
// all-white reference row of the scaled width. At full scale a line is coded
// as it comes; otherwise the lines that fall on one output row are merged
// (black wins) into the pending row, which is coded once for every output
// row it covers when the next row begins. The coded bytes go out in batches;
// the incomplete last byte waits for the next row.
#include "printers/calsplot.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "channel/ci_dispatch.h"
#include "printers/plot_runs.h"
#include "channel/ci_sinks.h"
#include "codecs/grp4.h"
#include "rastra_im.h"

CI_MODULE_ID("calsplot.cpp 1.0");

namespace {

constexpr int32_t kFullScale = 10000;
// The row count of the header when the expected height is not known.
constexpr int64_t kUnknownRows = 999999;
using plotruns::kLongestRun;
constexpr uint8_t kWhite = 0x80;
// Coded bytes are handed to the sink once this many have gathered.
constexpr size_t kBatch = size_t(64) << 10;

// Module state: one CALS plot is written at a time.
struct Writer {
  bool raw = false;           // the first line was raw bytes: every line goes out unchanged
  int32_t scale = kFullScale;
  int64_t width = 0;          // scaled width W
  int32_t height = 0;         // expected input lines, 0 when not known
  int64_t rows_total = -1;    // rows the header announces, -1 when not known
  int64_t rows = 0;           // rows coded
  int32_t merged = 0;         // input lines merged into the pending row
  g4_line reference;          // the previous coded row
  g4_line row;                // the row being coded
  g4_bits bits;               // coded bits not yet sent
  ci_buf refrow;              // the starting reference row as run bytes
  ci_buf work;                // merging work row
};

Writer g_w;

void calsplot_release() {
  g4_line_free(g_w.reference);
  g4_line_free(g_w.row);
  g4_bits_free(g_w.bits);
  ci_buf_free(g_w.refrow);
  ci_buf_free(g_w.work);
  g_w = Writer{};
}

int SinkWrite(const void* data, size_t n) {
  if (n == 0) return 0;
  return ci_fwrite(data, 1, int64_t(n), ci_output_state().stream) < int64_t(n) ? ci_err(CI_E_DISK_FULL) : 0;
}

// Sends the whole bytes coded so far (all of them when `all`, else once a
// batch has gathered).
int SendBits(bool all) {
  g4_bits_drain(g_w.bits);
  if (!all && g_w.bits.size < kBatch) return 0;
  return SinkWrite(g_w.bits.data, g4_bits_take(g_w.bits));
}

// Codes one row (run bytes) against the reference row, which it becomes.
int calsplot_code_row(const uint8_t* runs, int length) {
  if (!g4_line_from_runs(g_w.row, runs, length, int(g_w.width)) ||
      !g4_encode_2d(g_w.bits, g_w.reference, g_w.row, G4_LONG_2496))
    return ci_err(CI_E_MEMORY);
  std::swap(g_w.reference, g_w.row);
  ++g_w.rows;
  return SendBits(false);
}

int calsplot_code_white() {
  if (!g4_line_white(g_w.row, int(g_w.width)) || !g4_encode_2d(g_w.bits, g_w.reference, g_w.row, G4_LONG_2496))
    return ci_err(CI_E_MEMORY);
  std::swap(g_w.reference, g_w.row);
  ++g_w.rows;
  return SendBits(false);
}

bool RowsLeft() { return g_w.rows_total < 0 || g_w.rows < g_w.rows_total; }

using plotruns::RunLine;

// Raw bytes go out unchanged: their count, or error 23 when none went.
int calsplot_raw(const ci_line* line) {
  if (line->length <= 0) return 0;
  const int64_t n = ci_fwrite(line->buffer, 1, line->length, ci_output_state().stream);
  return n > 0 ? int(std::min<int64_t>(n, line->length)) : ci_err(CI_E_DISK_FULL);
}

// First line: scaled size, header, starting reference row.
int calsplot_header(ci_io* io, int height, const RunLine* runs) {
  const ci_line* line = io->line;
  calsplot_release();
  g_w.raw = line->pixdesc.kind == CI_KIND_RAW;
  if (g_w.raw) return 0;
  if (!runs) return ci_err(CI_E_FORMAT);
  g_w.scale = ci_print_scale();
  const int64_t width = ci_print_row(ci_image_width(io, plotruns::run_width(*runs)), g_w.scale);
  if (width > INT32_MAX - 8) return ci_err(CI_E_COMPLEX);
  g_w.width = width;
  g_w.height = height > 0 ? height : 0;
  if (height > 0) {
    g_w.rows_total = ci_print_row(height, g_w.scale);
    if (g_w.rows_total > INT32_MAX) return ci_err(CI_E_MAX_LINES);
  }
  const int32_t* options = ci_options(CI_TYPE_CALS_PLOT);
  uint8_t header[cals_header_size];
  cals_header(header, 1, options[0], int(width), int(g_w.rows_total >= 0 ? g_w.rows_total : kUnknownRows),
              line->resolution);
  int result = SinkWrite(header, sizeof header);
  if (result != 0) return result;
  const int64_t size = calsplot_refrow_size(width);
  if (!ci_buf_reserve(g_w.refrow, size_t(size))) return ci_err(CI_E_MEMORY);
  result = calsplot_refrow(g_w.refrow.data, int64_t(g_w.refrow.size), width);
  if (result < 0) return result;
  if (!g4_line_from_runs(g_w.reference, g_w.refrow.data, result - 1, int(width)) ||
      !g4_bits_reserve(g_w.bits, kBatch))
    return ci_err(CI_E_MEMORY);
  ci_slot& pending = io->chan->slot_b;
  pending.length = 0;
  // The pending row holds a scaled line's runs: about one byte a run of the
  // line and one for each 127 pixels of the scaled width.
  if (g_w.scale != kFullScale) {
    const int64_t room = int64_t(runs->length) * 2 + width / kLongestRun + 16;
    if (room > INT32_MAX || !ci_buf_reserve(pending.buf, size_t(room)) || !ci_buf_reserve(g_w.work, size_t(room)))
      return ci_err(CI_E_MEMORY);
  }
  return 0;
}

// Merges a line, scaled, into the pending row.
int calsplot_put(ci_slot& pending, const RunLine& line) {
  // The merged row is at least as wide as the header states.
  const int64_t scaled = ci_print_row(plotruns::run_width(line), g_w.scale);
  const int r = plotruns::merge_scaled(pending, g_w.work, line, g_w.scale, g_w.merged, std::max(scaled, g_w.width));
  if (r < 0) return r;
  ++g_w.merged;
  return 0;
}

// One input line: coded at once at full scale, else into the pending row.
int calsplot_line(ci_io* io, const RunLine& line) {
  const int64_t index = io->chan->lines_done;
  if (g_w.height > 0 && index >= g_w.height) return 1;  // beyond the announced height: dropped
  if (g_w.scale == kFullScale) {
    if (!RowsLeft()) return 1;
    const int result = calsplot_code_row(line.bytes, line.length);
    return result < 0 ? result : 1;
  }
  ci_slot& pending = io->chan->slot_b;
  const int64_t target = ci_print_row(index, g_w.scale);
  bool emitted = false;
  while (g_w.merged > 0 && g_w.rows < target && RowsLeft()) {
    const int result = calsplot_code_row(pending.buf.data, pending.length);
    if (result < 0) return result;
    emitted = true;
  }
  // A new output row begins once the pending one went out.
  if (emitted) g_w.merged = 0;
  const int result = calsplot_put(pending, line);
  return result < 0 ? result : 1;
}

// Closing call: the pending row, white rows up to the announced count, the
// end of the block.
int calsplot_finish(ci_io* io) {
  int result = 0;
  const ci_slot& pending = io->chan->slot_b;
  if (g_w.scale != kFullScale && g_w.merged > 0 && RowsLeft()) result = calsplot_code_row(pending.buf.data, pending.length);
  while (result == 0 && g_w.rows_total >= 0 && g_w.rows < g_w.rows_total) result = calsplot_code_white();
  if (result == 0) result = g4_encode_eofb(g_w.bits) ? 0 : ci_err(CI_E_MEMORY);
  if (result == 0) result = SendBits(true);
  std::FILE* stream = ci_output_state().stream;
  if (result == 0 && stream && (std::fflush(stream) != 0 || std::ferror(stream))) result = ci_err(CI_E_DISK_FULL);
  return result;
}

}  // namespace

int64_t calsplot_refrow_size(int64_t width) { return (width > 0 ? width : 0) / kLongestRun + 3; }

int calsplot_refrow(uint8_t* out, int64_t capacity, int64_t width) {
  if (width < 0) width = 0;
  const int64_t size = calsplot_refrow_size(width);
  if (!out || size > capacity || size > INT32_MAX) return ci_err(CI_E_COMPLEX);
  const int64_t whole = width / kLongestRun;
  std::memset(out, kWhite | kLongestRun, size_t(whole));
  out[whole] = uint8_t(kWhite | (width % kLongestRun));
  out[whole + 1] = kWhite;  // the sentinel: an empty white run
  out[whole + 2] = 0;
  return int(whole + 3);
}

int calsplot_write(ci_io* io, int height) {
  ci_chan* chan = io->chan;
  const ci_line* line = io->line;
  if (!line->buffer) {
    // Closing call.
    const int result = g_w.raw ? 0 : calsplot_finish(io);
    calsplot_release();
    return result;
  }
  if (chan->lines_done >= INT32_MAX) return ci_err(CI_E_MAX_LINES);
  RunLine runs;
  const bool usable = plotruns::runs_of(line, runs);
  if (chan->lines_done <= 0) {
    const int result = calsplot_header(io, height, usable ? &runs : nullptr);
    if (result < 0) {
      calsplot_release();
      return result;
    }
  }
  if (g_w.raw) return calsplot_raw(line);
  return usable ? calsplot_line(io, runs) : ci_err(CI_E_FORMAT);
}
