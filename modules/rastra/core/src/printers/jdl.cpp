// JDL writer. The lines that fall on one output row are merged (black wins)
// into the pending row, 1 bits black, scaled horizontally; the pending row
// is sent once for every output row it covers when the next row begins, and
// then cleared over all the bytes it used, so that no byte of an earlier row
// prints again. The byte 26 never goes out in a count or as row data: such
// data bytes become 24 and such counts are made one smaller.
#include "printers/jdl.h"

#include <algorithm>
#include <cstring>

#include "channel/ci_dispatch.h"
#include "channel/ci_sinks.h"
#include "rastra_im.h"

CI_MODULE_ID("jdl.cpp 1.0");

namespace {

constexpr int32_t kFullScale = 10000;
constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kFormFeed = 0x0C;
// The byte that never goes out in row data or a count, and what it becomes.
constexpr uint8_t kAvoided = 26;
constexpr uint8_t kInstead = 24;
// Packed rows: a stretch of zero bytes longer than this is skipped, one of
// 0xFF bytes longer than kLongestFill is drawn.
constexpr int kLongestGap = 10;
constexpr int kLongestFill = 20;
// High density: the horizontal scale times 203 / 406.
constexpr int kDenseNumerator = 203;
constexpr int kDenseDenominator = 406;
// Run-length rows of the "*" family: a pair counts up to 256 bytes.
constexpr int kLongestPair = 256;

enum Family : int { kFamilyG = 0, kFamilyStar = 1 };

// Module state: one JDL job is written at a time.
struct Writer {
  bool raw = false;        // the first line was raw bytes: every line goes out unchanged
  int family = kFamilyG;
  bool dense = false;      // word 1
  bool raw_rows = false;   // word 2
  int32_t scale = kFullScale;
  int32_t hscale = kFullScale;  // horizontal scale
  int64_t rows = 0;        // output rows sent
  int32_t merged = 0;      // input lines in the pending row
  int32_t length = 0;      // bytes of the pending row that go out (at most jdl_row_limit)
  int32_t used = 0;        // bytes of the pending row that hold black bits
  ci_buf out;              // one coded row
};

Writer g_w;

void jdl_release() {
  ci_buf_free(g_w.out);
  g_w = Writer{};
}

int SinkWrite(const void* data, int64_t n) {
  if (n <= 0) return 0;
  return ci_fwrite(data, 1, n, ci_output_state().stream) < n ? ci_err(CI_E_DISK_FULL) : 0;
}

inline uint8_t Safe(uint8_t b) { return b == kAvoided ? kInstead : b; }

// Builds a coded row in g_w.out.
class RowOut {
 public:
  explicit RowOut(uint8_t* at) : begin_(at), p_(at) {}
  void Byte(uint8_t b) { *p_++ = b; }
  void Bytes(std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) *p_++ = b;
  }
  void Data(const uint8_t* row, int n) {
    for (int i = 0; i < n; ++i) *p_++ = Safe(row[i]);
  }
  int64_t size() const { return p_ - begin_; }
  const uint8_t* data() const { return begin_; }

 private:
  uint8_t* begin_;
  uint8_t* p_;
};

int TrimmedLength(const uint8_t* row, int n) {
  while (n > 0 && row[n - 1] == 0) --n;
  return n;
}

// "g" family, raw rows.
void jdl_rows_g_raw(RowOut& out, const uint8_t* row, int length) {
  int n = TrimmedLength(row, length);
  if ((n & 0xFF) == kAvoided) --n;
  if (n > 0) {
    out.Bytes({kEsc, 'g', 'I', 1, uint8_t(n & 0xFF), uint8_t(n >> 8)});
    out.Data(row, n);
  }
  out.Bytes({kEsc, 'v', kCarriageReturn});
}

// "g" family, packed rows: literal segments, skips over zero bytes and
// drawn stretches of 0xFF bytes.
void jdl_rows_g_packed(RowOut& out, const uint8_t* row, int length) {
  const int n = TrimmedLength(row, length);
  auto literal = [&](int from, int to) {
    while (from < to) {
      int count = to - from;
      if ((count & 0xFF) == kAvoided) --count;  // the rest goes in the next segment
      out.Bytes({kEsc, 'g', 'I', 1, uint8_t(count & 0xFF), uint8_t(count >> 8)});
      out.Data(row + from, count);
      from += count;
    }
  };
  int start = 0;  // of the literal segment being gathered
  int i = 0;
  while (i < n) {
    const uint8_t b = row[i];
    if (b != 0 && b != 0xFF) {
      ++i;
      continue;
    }
    int j = i;
    while (j < n && row[j] == b) ++j;
    const int stretch = j - i;
    // Trailing zero bytes are gone, so a zero stretch has data after it.
    if (b == 0 && stretch > kLongestGap) {
      literal(start, i);
      const int dots = stretch * 8;
      out.Bytes({kEsc, 'g', 'R', uint8_t(dots & 0xFF), uint8_t(dots >> 8)});
      start = j;
    } else if (b == 0xFF && stretch > kLongestFill) {
      literal(start, i);
      const int dots = stretch * 8;
      out.Bytes({kEsc, 'g', 'D', 1, uint8_t(dots & 0xFF), uint8_t(dots >> 8), 128, 0, 0});
      start = j;
    }
    i = j;
  }
  literal(start, n);
  out.Bytes({kEsc, 'v', kCarriageReturn});
}

// "*" family, raw rows.
void jdl_rows_star_raw(RowOut& out, const uint8_t* row, int length) {
  out.Bytes({kEsc, '*', 'P'});
  out.Data(row, length);
}

// "*" family, run-length rows: {count - 1, byte} pairs.
void jdl_rows_star_rle(RowOut& out, const uint8_t* row, int length) {
  out.Bytes({kEsc, '*', 'P'});
  int i = 0;
  while (i < length) {
    const uint8_t b = row[i];
    int j = i;
    while (j < length && row[j] == b) ++j;
    int run = j - i;
    while (run > 0) {
      int count = std::min(run, kLongestPair);
      if (count - 1 == kAvoided) --count;  // one byte left for the next pair
      out.Bytes({uint8_t(count - 1), Safe(b)});
      run -= count;
    }
    i = j;
  }
}

// Sends the pending row `count` times.
int jdl_emit(const uint8_t* row, int64_t count) {
  if (count <= 0) return 0;
  // Every coded form takes at most two bytes a row byte and a few commands.
  const int64_t room = int64_t(g_w.length) * 2 + 64;
  if (!ci_buf_reserve(g_w.out, size_t(room))) return ci_err(CI_E_MEMORY);
  RowOut out(g_w.out.data);
  if (g_w.family == kFamilyG) {
    if (g_w.raw_rows)
      jdl_rows_g_raw(out, row, g_w.length);
    else
      jdl_rows_g_packed(out, row, g_w.length);
  } else {
    if (g_w.raw_rows)
      jdl_rows_star_raw(out, row, g_w.length);
    else
      jdl_rows_star_rle(out, row, g_w.length);
  }
  for (int64_t k = 0; k < count; ++k) {
    const int result = SinkWrite(out.data(), out.size());
    if (result < 0) return result;
    ++g_w.rows;
  }
  return 0;
}

int jdl_raw(const ci_line* line) {
  if (line->length <= 0) return 0;
  const int64_t n = ci_fwrite(line->buffer, 1, line->length, ci_output_state().stream);
  return n > 0 ? int(std::min<int64_t>(n, line->length)) : ci_err(CI_E_DISK_FULL);
}

// The bytes a line takes in the pending row once scaled.
int64_t ScaledBytes(int length) { return (ci_print_row(int64_t(length) * 8, g_w.hscale) + 7) / 8; }

// Makes room for a scaled line in the pending row; new bytes are zero.
int Room(ci_slot& pending, int length) {
  const int64_t need = std::max<int64_t>(ScaledBytes(length), 1);
  if (need > INT32_MAX) return ci_err(CI_E_COMPLEX);
  const size_t before = pending.buf.size;
  if (!ci_buf_reserve(pending.buf, size_t(need))) return ci_err(CI_E_MEMORY);
  if (pending.buf.size > before) std::memset(pending.buf.data + before, 0, pending.buf.size - before);
  return 0;
}

int jdl_start(ci_io* io) {
  const ci_line* line = io->line;
  const int32_t* options = ci_options(CI_TYPE_JDL);
  jdl_release();
  g_w.family = options[2];
  if (g_w.family != kFamilyG && g_w.family != kFamilyStar) return ci_err(CI_E_CORRUPT);
  g_w.raw = line->pixdesc.kind == CI_KIND_RAW;
  if (g_w.raw) return 0;
  g_w.dense = options[0] != 0;
  g_w.raw_rows = options[1] != 0;
  g_w.scale = ci_print_scale();
  g_w.hscale = g_w.dense ? int32_t(int64_t(g_w.scale) * kDenseNumerator / kDenseDenominator) : g_w.scale;
  ci_slot& pending = io->chan->slot_b;
  pending.length = 0;
  ci_buf_free(pending.buf);
  const int result = Room(pending, line->length);
  if (result < 0) return result;
  uint8_t header[16];
  int n = 0;
  auto put = [&](std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) header[n++] = b;
  };
  if (g_w.family == kFamilyStar) {
    const int64_t length = line->length;
    put({kEsc, '*', '@', kEsc, '*', 'H', uint8_t((length * 8) & 0xFF), uint8_t((length / 32) & 0xFF)});
    put({kEsc, '*', 'E', uint8_t(options[1])});
  } else {
    put({kEsc, 'z', 'M', '1', kEsc, 'g', 'Z', 2});
    if (g_w.dense) put({kEsc, 'z', 'G', '1', kEsc, 'g', 'Z', '2'});
  }
  return SinkWrite(header, n);
}

int jdl_line(ci_io* io) {
  const ci_line* line = io->line;
  ci_slot& pending = io->chan->slot_b;
  const int64_t target = ci_print_row(io->chan->lines_done, g_w.scale);
  if (g_w.merged > 0 && g_w.rows < target) {
    const int result = jdl_emit(pending.buf.data, target - g_w.rows);
    if (result < 0) return result;
    // A new row: clear every byte the sent one used (the scaler may set one
    // bit past the length it reports).
    std::memset(pending.buf.data, 0, std::min(size_t(g_w.used) + 1, pending.buf.size));
    g_w.used = 0;
    g_w.merged = 0;
  }
  int result = Room(pending, line->length);
  if (result < 0) return result;
  result = rlc_scale_packed(pending.buf.data, int(pending.buf.size), line->buffer, line->length, g_w.hscale, 1);
  if (result < 0) return result;
  g_w.used = std::max(g_w.used, result);
  g_w.length = std::max(g_w.length, std::min(result, jdl_row_limit));
  ++g_w.merged;
  return 1;
}

int jdl_finish(ci_io* io) {
  int result = g_w.merged > 0 ? jdl_emit(io->chan->slot_b.buf.data, 1) : 0;
  if (result == 0) {
    static const uint8_t kTrailerG[] = {kFormFeed};
    static const uint8_t kTrailerStar[] = {kEsc, '*', 'Z'};
    result = g_w.family == kFamilyG ? SinkWrite(kTrailerG, sizeof kTrailerG)
                                    : SinkWrite(kTrailerStar, sizeof kTrailerStar);
  }
  std::FILE* stream = ci_output_state().stream;
  if (result == 0 && stream && (std::fflush(stream) != 0 || std::ferror(stream))) result = ci_err(CI_E_DISK_FULL);
  return result;
}

}  // namespace

int jdl_write(ci_io* io) {
  ci_chan* chan = io->chan;
  const ci_line* line = io->line;
  if (!line->buffer) {
    // Closing call.
    const int result = g_w.raw ? 0 : jdl_finish(io);
    jdl_release();
    return result;
  }
  if (chan->lines_done >= INT32_MAX) return ci_err(CI_E_MAX_LINES);
  if (chan->lines_done <= 0) {
    const int result = jdl_start(io);
    if (result < 0) {
      jdl_release();
      return result;
    }
  }
  return g_w.raw ? jdl_raw(line) : jdl_line(io);
}
