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
#include <cstdlib>

#include "channel/ci_dispatch.h"
#include "printers/ccrf.h"
#include "printers/pending_row.h"
#include "printers/plotter_entry.h"
#include "printers/plotter_spool.h"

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
constexpr const char* kCapVariable = "CCRF";

struct Writer : plotter::Job {
  plotter::Spool spool;
  int64_t row_bytes = 0;  // units every row is coded with
  plotter::PackedRow row;
};

Writer g_ccfr;

int64_t SinkPut(const void* bytes, int64_t count, std::FILE* file) { return ci_fwrite(bytes, 1, count, file); }

int EncoderResult() { return ccrf_write_failed() ? ci_err(CI_E_DISK_FULL) : 0; }

void Release() {
  Writer& w = g_ccfr;
  w.spool.Close();
  w.row.Free();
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
  if (w.StartRaw(io)) return 0;
  const int32_t scale = ci_print_scale();
  w.row_bytes = Capped(plotter::PackedRow::ScaledBytes(std::max(line->length, 0), scale));
  if (w.row_bytes > kMostUnits) return ci_err(CI_E_COMPLEX);
  const int sized = w.row.Start(scale, line->length);
  if (sized < 0) return sized;

  int32_t* words = ci_options(CI_TYPE_CCRF);
  if (words[kWordSpool] == 1 && !w.spool.Open()) words[kWordSpool] = 0;
  ccrf_reset();
  ccrf_set_put(w.spool.is_open() ? nullptr : SinkPut);
  ccrf_set_copies(words[kWordCopies]);
  ccrf_begin_plot(w.spool.is_open() ? w.spool.file() : io->chan->stream, kTransfer8, kUnitBits,
                  static_cast<int>(w.row_bytes), kDataKind, kPlotFlag, kPlotParameter, kPlotType, 0);
  ccrf_begin_image(kImageType, 0);
  w.active = true;
  return EncoderResult();
}

// Codes the pending row until `target` rows are done: an all-white row as a
// skipped line.
int Emit(int64_t target) {
  Writer& w = g_ccfr;
  if (!w.row.Behind(target)) return 0;
  const uint8_t* row = w.row.bytes();
  const int64_t inked = std::min(w.row.used(), w.row_bytes);
  const bool blank = std::all_of(row, row + inked, [](uint8_t b) { return b == 0; });
  w.row.Repeat(target, [&] {
    if (blank)
      ccrf_skip_lines(1);
    else
      ccrf_line(row, static_cast<int>(w.row_bytes));
    return 0;
  });
  return EncoderResult();
}

int Close(ci_io* io) {
  Writer& w = g_ccfr;
  int result = 0;
  if (!w.raw) {
    result = w.row.Last(Emit);
    ccrf_end_image();
    ccrf_end();
    if (result == 0) result = EncoderResult();
    if (result == 0 && w.spool.is_open()) result = w.spool.CopyTo(io->chan->stream, w.row.buffer(), kCopyBlock);
  }
  Release();
  return result < 0 ? result : 0;
}

}  // namespace

int ccfr_write(ci_io* io) {
  return plotter::write_call(
      g_ccfr, io, [] { Release(); }, [&] { return Start(io); }, [&] { return Close(io); },
      [&] { return g_ccfr.row.Merge(*io->line, io->chan->lines_done, Emit); });
}
