// LTX raster plotter writer: the lines go through the common print scale
// into one pending row (black = 1), sent once per output row with its
// length in front: input line n goes to row ci_print_row(n); lines that
// reach one row are merged, and a row the scale skips repeats the one
// before.
//
// The pending row is sized from the first line's scaled bytes, with two
// bytes in front for the length, so that a row goes out in one write; a
// later, longer line is cut to the first one's bytes.
#include "printers/ltx.h"

#include <algorithm>
#include <climits>

#include "channel/ci_dispatch.h"
#include "channel/raster_bytes.h"
#include "printers/pending_row.h"
#include "printers/plotter_entry.h"
#include "printers/printer_rows.h"

CI_MODULE_ID("ltx.cpp 1.0");

namespace {

constexpr int kWordModel = 0;
constexpr int kModels = 4;
// Per model: the most lines and pixels of the header, the most bytes of a row.
constexpr int64_t kMostHeight[kModels] = {7088, 6656, 4792, 4672};
constexpr int64_t kMostWidth[kModels] = {9322, 9432, 6882, 6648};
constexpr int64_t kMostRow[kModels] = {886, 832, 599, 584};

constexpr uint16_t kStart = 0x8001;
constexpr uint16_t kVersion = 1;
constexpr uint16_t kEnd = 0x8002;
constexpr int kLengthBytes = 2;

struct Writer : plotter::Job {
  int model = 0;
  plotter::PackedRow row;  // the row's length in its lead, then the row
};

Writer g_ltx;

void Release() {
  Writer& w = g_ltx;
  w.row.Free();
  w = Writer{};
}

int Put(const void* bytes, int64_t count) { return prn::put(g_ltx.out, bytes, count); }

// A header size: scaled, rounded up to a multiple of 8, within the limit.
uint32_t HeaderSize(int value, int32_t scale, int64_t most) {
  const int64_t scaled = (std::max<int64_t>(ci_print_row(value, scale), 0) + 7) / 8 * 8;
  return static_cast<uint32_t>(std::min(scaled, most));
}

int Start(ci_io* io, int width, int height) {
  Writer& w = g_ltx;
  if (w.StartRaw(io)) return 0;
  const ci_line* line = io->line;
  w.model = ci_options(CI_TYPE_LTX)[kWordModel];
  if (w.model < 0 || w.model >= kModels) return ci_err(CI_E_CORRUPT);
  const int sized = w.row.Start(ci_print_scale(), line->length, 0, kLengthBytes);
  if (sized < 0) return sized;
  w.active = true;

  // An open request without a width (the class layer's output devices
  // learn the width only from the first line) takes the first line's.
  if (width <= 0) width = static_cast<int>(std::min<int64_t>(int64_t{w.row.first_length()} * 8, INT32_MAX));

  uint8_t header[10];
  raster::put_le16(header, kStart);
  raster::put_le16(header + 2, kVersion);
  raster::put_le16(header + 4, HeaderSize(height, w.row.scale(), kMostHeight[w.model]));
  raster::put_le16(header + 6, HeaderSize(width, w.row.scale(), kMostWidth[w.model]));
  raster::put_le16(header + 8, 0);
  return Put(header, sizeof header);
}

// Sends the pending row, without its trailing zero bytes, 26 as 24, at most
// the model's bytes, until `target` rows are done.
int Emit(int64_t target) {
  Writer& w = g_ltx;
  if (!w.row.Behind(target)) return 0;
  const uint8_t* row = w.row.bytes();
  int64_t n = w.row.used();
  while (n > 0 && row[n - 1] == 0) --n;
  w.row.AvoidEndOfFile(n);
  n = std::min(n, kMostRow[w.model]);
  raster::put_le16(w.row.lead(), static_cast<uint32_t>(n));
  return w.row.Repeat(target, [&] { return Put(w.row.lead(), kLengthBytes + n); });
}

int Close() {
  Writer& w = g_ltx;
  int result = 0;
  if (!w.raw) {
    result = w.row.Last(Emit);
    uint8_t trailer[kLengthBytes];
    raster::put_le16(trailer, kEnd);
    const int put = Put(trailer, sizeof trailer);
    if (result == 0) result = put;
  }
  Release();
  return result < 0 ? result : 0;
}

}  // namespace

int ltx_write(ci_io* io, int width, int height) {
  return plotter::write_call(
      g_ltx, io, [] { Release(); }, [&] { return Start(io, width, height); }, [&] { return Close(); },
      [&] { return g_ltx.row.Merge(*io->line, io->chan->lines_done, Emit); });
}
