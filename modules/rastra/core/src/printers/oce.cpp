// Océ plotter writer: the lines go through the common print scale into one
// pending row (black = 1), written once per output row with exactly the row
// length of option word 2: input line n goes to row ci_print_row(n); lines
// that reach one row are merged, and a row the scale skips repeats the one
// before.
//
// The pending row holds the row length or the first line's scaled bytes,
// whichever is more; a later, longer line is cut to the first one's bytes.
// The rows go through the sink, or through a temporary file that is copied
// to it row by row at the close.
#include "printers/oce.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "channel/ci_dispatch.h"
#include "printers/plotter_entry.h"
#include "rastra_im.h"

CI_MODULE_ID("oce.cpp 1.0");

namespace {

// Option words.
constexpr int kWordRowLength = 1;
constexpr int kWordSpool = 2;
constexpr int kUnscaled = 10000;
// rlc_scale_packed flags: keep the row's contents, set black pixels.
constexpr int kMergeBlackOne = 1;

struct Writer {
  bool active = false;
  bool raw = false;
  std::FILE* spool = nullptr;
  char spool_name[4096] = {};
  int32_t scale = kUnscaled;
  int64_t row_length = 0;    // bytes of every row written
  int32_t first_length = 0;  // bytes a line is cut to
  int64_t rows_written = 0;
  int lines_in_row = 0;
  int64_t used = 0;  // bytes of the pending row painted so far
  int64_t room = 0;  // bytes the pending row holds
  ci_buf row;
};

Writer g_oce;

void Release() {
  Writer& w = g_oce;
  if (w.spool) ci_tmpclose(w.spool, w.spool_name);
  ci_buf_free(w.row);
  w = Writer{};
}

// One row, to the spool or the output.
int PutRow(std::FILE* out) {
  Writer& w = g_oce;
  if (w.row_length <= 0) return 0;
  const size_t n = static_cast<size_t>(w.row_length);
  const bool whole = w.spool ? std::fwrite(w.row.data, 1, n, w.spool) == n
                             : ci_fwrite(w.row.data, 1, w.row_length, out) == w.row_length;
  return whole ? 0 : ci_err(CI_E_DISK_FULL);
}

int Start(ci_io* io) {
  Writer& w = g_oce;
  const ci_line* line = io->line;
  w.raw = line->pixdesc.kind == CI_KIND_RAW;
  if (w.raw) {
    w.active = true;
    return 0;
  }
  w.scale = ci_print_scale();
  int32_t* words = ci_options(CI_TYPE_OCE);
  w.row_length = std::max(words[kWordRowLength], 0);
  w.first_length = std::max(line->length, 0);
  const int64_t scaled =
      w.scale == kUnscaled ? w.first_length : (ci_print_row(int64_t{w.first_length} * 8, w.scale) + 7) / 8;
  w.room = std::max(w.row_length, scaled) + 1;
  if (w.room > INT32_MAX) return ci_err(CI_E_COMPLEX);
  if (!ci_buf_reserve(w.row, static_cast<size_t>(w.room))) return ci_err(CI_E_MEMORY);
  std::memset(w.row.data, 0, static_cast<size_t>(w.room));
  if (words[kWordSpool] == 1) {
    w.spool = ci_tmpfile(w.spool_name, sizeof w.spool_name);
    if (!w.spool) words[kWordSpool] = 0;
  }
  w.active = true;
  return 0;
}

// Writes the pending row until `target` rows are done.
int Emit(std::FILE* out, int64_t target) {
  Writer& w = g_oce;
  for (; w.rows_written < target; ++w.rows_written) {
    const int put = PutRow(out);
    if (put < 0) return put;
  }
  return 0;
}

int Merge(ci_io* io) {
  Writer& w = g_oce;
  const ci_line* line = io->line;
  const int64_t target = ci_print_row(io->chan->lines_done, w.scale);
  if (target > w.rows_written) {
    w.lines_in_row = 0;
    const int emitted = Emit(io->chan->stream, target);
    if (emitted < 0) return emitted;
  }
  if (w.lines_in_row == 0) {
    std::memset(w.row.data, 0, static_cast<size_t>(w.used));
    w.used = 0;
    w.rows_written = target;
  }
  ++w.lines_in_row;
  const int n = rlc_scale_packed(w.row.data, static_cast<int>(w.room), line->buffer,
                                 std::min(line->length, w.first_length), w.scale, kMergeBlackOne);
  if (n < 0) return n;
  w.used = std::max<int64_t>(w.used, n);
  return 1;
}

// Reads the spool back in rows of the row length, each written to the
// output.
int ReplaySpool(std::FILE* out) {
  Writer& w = g_oce;
  if (std::fflush(w.spool) != 0 || fseeko(w.spool, 0, SEEK_SET) != 0) return ci_err(CI_E_DISK_FULL);
  if (w.row_length <= 0) return 0;
  const size_t length = static_cast<size_t>(w.row_length);
  for (;;) {
    const size_t n = std::fread(w.row.data, 1, length, w.spool);
    if (n > 0 && ci_fwrite(w.row.data, 1, static_cast<int64_t>(n), out) != static_cast<int64_t>(n))
      return ci_err(CI_E_DISK_FULL);
    if (n < length) break;
  }
  return std::ferror(w.spool) ? ci_err(CI_E_DISK_FULL) : 0;
}

int Close(ci_io* io) {
  Writer& w = g_oce;
  int result = 0;
  if (!w.raw) {
    if (w.lines_in_row > 0) result = Emit(io->chan->stream, w.rows_written + 1);
    if (result == 0 && w.spool) result = ReplaySpool(io->chan->stream);
  }
  Release();
  return result < 0 ? result : 0;
}

}  // namespace

int oce_write(ci_io* io) {
  return plotter::write_call(
      g_oce, io, [] { Release(); }, [&] { return Start(io); }, [&] { return Close(io); }, [&] { return Merge(io); });
}
