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
#include <cerrno>
#include <climits>
#include <cstring>

#include "channel/ci_dispatch.h"
#include "printers/plotter_entry.h"
#include "channel/raster_bytes.h"
#include "rastra_im.h"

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
// The byte 26 ends a file for some spoolers; rows send 24 in its place.
constexpr uint8_t kEofByte = 26;
constexpr uint8_t kEofStand = 24;
constexpr int kUnscaled = 10000;
// rlc_scale_packed flags: keep the row's contents, set black pixels.
constexpr int kMergeBlackOne = 1;

struct Writer {
  bool active = false;
  bool raw = false;
  std::FILE* out = nullptr;
  int32_t scale = kUnscaled;
  int model = 0;
  int32_t first_length = 0;  // bytes a line is cut to
  int64_t rows_written = 0;
  int lines_in_row = 0;
  int64_t used = 0;  // bytes of the pending row painted so far
  int64_t room = 0;  // bytes the pending row holds
  ci_buf row;        // the row's length, then the row
};

Writer g_ltx;

uint8_t* Row() { return g_ltx.row.data + kLengthBytes; }

void Release() {
  Writer& w = g_ltx;
  ci_buf_free(w.row);
  w = Writer{};
}

int Put(const void* bytes, int64_t count) {
  if (count <= 0) return 0;
  return ci_fwrite(bytes, 1, count, g_ltx.out) == count ? 0 : ci_err(CI_E_DISK_FULL);
}

// A header size: scaled, rounded up to a multiple of 8, within the limit.
uint32_t HeaderSize(int value, int32_t scale, int64_t most) {
  const int64_t scaled = (std::max<int64_t>(ci_print_row(value, scale), 0) + 7) / 8 * 8;
  return static_cast<uint32_t>(std::min(scaled, most));
}

int Start(ci_io* io, int width, int height) {
  Writer& w = g_ltx;
  const ci_line* line = io->line;
  w.out = io->chan->stream;
  w.raw = line->pixdesc.kind == CI_KIND_RAW;
  if (w.raw) {
    w.active = true;
    return 0;
  }
  w.model = ci_options(CI_TYPE_LTX)[kWordModel];
  if (w.model < 0 || w.model >= kModels) return -EINVAL;
  w.scale = ci_print_scale();
  w.first_length = std::max(line->length, 0);
  const int64_t scaled =
      w.scale == kUnscaled ? w.first_length : (ci_print_row(int64_t{w.first_length} * 8, w.scale) + 7) / 8;
  w.room = scaled + 1;
  if (w.room + kLengthBytes > INT32_MAX) return ci_err(CI_E_COMPLEX);
  if (!ci_buf_reserve(w.row, static_cast<size_t>(w.room + kLengthBytes))) return ci_err(CI_E_MEMORY);
  std::memset(w.row.data, 0, static_cast<size_t>(w.room + kLengthBytes));
  w.active = true;

  // An open request without a width (the class layer's output devices
  // learn the width only from the first line) takes the first line's.
  if (width <= 0) width = static_cast<int>(std::min<int64_t>(int64_t{w.first_length} * 8, INT32_MAX));

  uint8_t header[10];
  raster::put_le16(header, kStart);
  raster::put_le16(header + 2, kVersion);
  raster::put_le16(header + 4, HeaderSize(height, w.scale, kMostHeight[w.model]));
  raster::put_le16(header + 6, HeaderSize(width, w.scale, kMostWidth[w.model]));
  raster::put_le16(header + 8, 0);
  return Put(header, sizeof header);
}

// Sends the pending row, without its trailing zero bytes, 26 as 24, at most
// the model's bytes, until `target` rows are done.
int Emit(int64_t target) {
  Writer& w = g_ltx;
  if (target <= w.rows_written) return 0;
  uint8_t* row = Row();
  int64_t n = w.used;
  while (n > 0 && row[n - 1] == 0) --n;
  for (int64_t i = 0; i < n; ++i)
    if (row[i] == kEofByte) row[i] = kEofStand;
  n = std::min(n, kMostRow[w.model]);
  raster::put_le16(w.row.data, static_cast<uint32_t>(n));
  for (; w.rows_written < target; ++w.rows_written) {
    const int put = Put(w.row.data, kLengthBytes + n);
    if (put < 0) return put;
  }
  return 0;
}

int Merge(ci_io* io) {
  Writer& w = g_ltx;
  const ci_line* line = io->line;
  const int64_t target = ci_print_row(io->chan->lines_done, w.scale);
  if (target > w.rows_written) {
    w.lines_in_row = 0;
    const int emitted = Emit(target);
    if (emitted < 0) return emitted;
  }
  if (w.lines_in_row == 0) {
    std::memset(Row(), 0, static_cast<size_t>(w.used));
    w.used = 0;
    w.rows_written = target;
  }
  ++w.lines_in_row;
  const int n = rlc_scale_packed(Row(), static_cast<int>(w.room), line->buffer, std::min(line->length, w.first_length),
                                 w.scale, kMergeBlackOne);
  if (n < 0) return n;
  w.used = std::max<int64_t>(w.used, n);
  return 1;
}

int Close() {
  Writer& w = g_ltx;
  int result = 0;
  if (!w.raw) {
    if (w.lines_in_row > 0) result = Emit(w.rows_written + 1);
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
      [&] { return Merge(io); });
}
