// CalComp raster (CCRF) plotter writer: the lines go through the common
// print scale into one pending row (black = 1), which the CCRF encoder codes
// once per output row: input line n goes to row ci_print_row(n); lines that
// reach one row are merged, and a row the scale skips repeats the one
// before.
//
// The pending row is sized from the first line's scaled bytes; a later,
// longer line is cut to the first one's bytes. Everything reaches the
// output through the sink, or through a temporary file that is copied to it
// at the close.
#include "printers/ccfr.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "printers/ccrf.h"
#include "channel/ci_dispatch.h"
#include "printers/plotter_entry.h"
#include "rastra_im.h"

CI_MODULE_ID("ccfr.cpp 1.0");

namespace {

// Option words.
constexpr int kWordSpool = 0;
constexpr int kWordCopies = 2;
// What the driver asks of the encoder: 8-bit transfer of 8-bit units, data
// kind 1, plot flag 0, parameter 99, plot type 0; image type 1 of no length.
constexpr int kTransfer8 = 8;
constexpr int kUnitBits = 8;
constexpr int kDataKind = 1;
constexpr int kPlotFlag = 0;
constexpr int kPlotParameter = 99;
constexpr int kPlotType = 0;
constexpr int kImageType = 1;
// The stream states the units per line in 16 bits.
constexpr int64_t kMostUnits = 0xFFFF;
constexpr int64_t kCopyBlock = 128 * 1024;
constexpr int kUnscaled = 10000;
// rlc_scale_packed flags: keep the row's contents, set black pixels.
constexpr int kMergeBlackOne = 1;
constexpr const char* kCapVariable = "CCRF";

struct Writer {
  bool active = false;
  bool raw = false;
  std::FILE* spool = nullptr;
  char spool_name[4096] = {};
  int32_t scale = kUnscaled;
  int64_t row_bytes = 0;     // units every row is coded with
  int32_t first_length = 0;  // bytes a line is cut to
  int64_t rows_written = 0;
  int lines_in_row = 0;
  int64_t used = 0;  // bytes of the pending row painted so far
  int64_t room = 0;  // bytes the pending row holds
  ci_buf row;
};

Writer g_ccfr;

int64_t SinkPut(const void* bytes, int64_t count, std::FILE* file) { return ci_fwrite(bytes, 1, count, file); }

int EncoderResult() { return ccrf_write_failed() ? ci_err(CI_E_DISK_FULL) : 0; }

void Release() {
  Writer& w = g_ccfr;
  if (w.spool) ci_tmpclose(w.spool, w.spool_name);
  ci_buf_free(w.row);
  w = Writer{};
}

// The row length after the cap of the environment: a whole number above 0
// and below the length, else the length.
int64_t Capped(int64_t rowBytes) {
  const char* text = std::getenv(kCapVariable);
  if (!text) return rowBytes;
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  if (end == text || errno == ERANGE) return rowBytes;
  while (std::isspace(static_cast<unsigned char>(*end))) ++end;
  if (*end != '\0') return rowBytes;
  return value > 0 && value < rowBytes ? value : rowBytes;
}

int Start(ci_io* io) {
  Writer& w = g_ccfr;
  const ci_line* line = io->line;
  io->chan->slot_b.desc = line->pixdesc;
  w.raw = line->pixdesc.kind == CI_KIND_RAW;
  if (w.raw) {
    w.active = true;
    return 0;
  }
  w.scale = ci_print_scale();
  w.first_length = std::max(line->length, 0);
  const int64_t scaled =
      w.scale == kUnscaled ? w.first_length : (ci_print_row(int64_t{w.first_length} * 8, w.scale) + 7) / 8;
  w.row_bytes = Capped(scaled);
  if (w.row_bytes > kMostUnits) return ci_err(CI_E_COMPLEX);
  w.room = scaled + 1;
  if (w.room > INT32_MAX) return ci_err(CI_E_COMPLEX);
  if (!ci_buf_reserve(w.row, static_cast<size_t>(w.room))) return ci_err(CI_E_MEMORY);
  std::memset(w.row.data, 0, static_cast<size_t>(w.room));

  int32_t* words = ci_options(CI_TYPE_CCRF);
  if (words[kWordSpool] == 1) {
    w.spool = ci_tmpfile(w.spool_name, sizeof w.spool_name);
    if (!w.spool) words[kWordSpool] = 0;
  }
  ccrf_reset();
  ccrf_set_put(w.spool ? nullptr : SinkPut);
  ccrf_set_copies(words[kWordCopies]);
  ccrf_begin_plot(w.spool ? w.spool : io->chan->stream, kTransfer8, kUnitBits, static_cast<int>(w.row_bytes), kDataKind,
                  kPlotFlag, kPlotParameter, kPlotType, 0);
  ccrf_begin_image(kImageType, 0);
  w.active = true;
  return EncoderResult();
}

// Codes the pending row until `target` rows are done: an all-white row as a
// skipped line.
int Emit(int64_t target) {
  Writer& w = g_ccfr;
  if (target <= w.rows_written) return 0;
  const int64_t inked = std::min(w.used, w.row_bytes);
  const bool blank = std::all_of(w.row.data, w.row.data + inked, [](uint8_t b) { return b == 0; });
  for (; w.rows_written < target; ++w.rows_written) {
    if (blank)
      ccrf_skip_lines(1);
    else
      ccrf_line(w.row.data, static_cast<int>(w.row_bytes));
  }
  return EncoderResult();
}

int Merge(ci_io* io) {
  Writer& w = g_ccfr;
  const ci_line* line = io->line;
  const int64_t target = ci_print_row(io->chan->lines_done, w.scale);
  if (target > w.rows_written) {
    w.lines_in_row = 0;
    const int emitted = Emit(target);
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

int CopySpool(std::FILE* out) {
  Writer& w = g_ccfr;
  if (std::fflush(w.spool) != 0 || fseeko(w.spool, 0, SEEK_SET) != 0) return ci_err(CI_E_DISK_FULL);
  if (!ci_buf_reserve(w.row, static_cast<size_t>(kCopyBlock))) return ci_err(CI_E_MEMORY);
  for (;;) {
    const size_t n = std::fread(w.row.data, 1, static_cast<size_t>(kCopyBlock), w.spool);
    if (n > 0 && ci_fwrite(w.row.data, 1, static_cast<int64_t>(n), out) != static_cast<int64_t>(n))
      return ci_err(CI_E_DISK_FULL);
    if (n < static_cast<size_t>(kCopyBlock)) break;
  }
  return std::ferror(w.spool) ? ci_err(CI_E_DISK_FULL) : 0;
}

int Close(ci_io* io) {
  Writer& w = g_ccfr;
  int result = 0;
  if (!w.raw) {
    if (w.lines_in_row > 0) result = Emit(w.rows_written + 1);
    ccrf_end_image();
    ccrf_end();
    if (result == 0) result = EncoderResult();
    if (result == 0 && w.spool) result = CopySpool(io->chan->stream);
  }
  Release();
  return result < 0 ? result : 0;
}

}  // namespace

int ccfr_write(ci_io* io) {
  return plotter::write_call(
      g_ccfr, io, [] { Release(); }, [&] { return Start(io); }, [&] { return Close(io); }, [&] { return Merge(io); });
}
