// Graphtec raster plotter writer: run-length lines go through the common
// print scale into one pending run-length row (black wins), whose black
// segments are written once per output row: input line n goes to row
// ci_print_row(n); lines that reach one row are merged, and a row the scale
// skips repeats the one before.
//
// The header's 16-bit fields are checked at the first line instead of being
// cut, and every line is cut to the first line's pixels, so that no segment
// position lies outside the stated width. The buffers are sized from that
// width.
#include "printers/graphtec.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "channel/ci_dispatch.h"
#include "channel/raster_bytes.h"
#include "printers/pending_row.h"
#include "printers/plotter_entry.h"
#include "printers/printer_rows.h"
#include "rastra_im.h"

CI_MODULE_ID("graphtec.cpp 1.0");

namespace {

constexpr uint8_t kMagic[8] = {'G', 'R', 'A', 'P', 'H', 'T', 'E', 'C'};
constexpr int kHeaderBytes = 20;
constexpr uint8_t kHeaderMark = 16;
constexpr int64_t kMostField = 0xFFFF;
// rlc_scale_merge flags: keep the row's runs.
constexpr int kMergeKeep = 1;
// Room of a run-length row beyond one byte a pixel: a black run that
// shrinks to nothing may keep a pixel, and the terminator.
constexpr int64_t kRowSlack = 16;
constexpr uint8_t kWhite = 0x80;
constexpr uint8_t kRunLength = 0x7F;

struct Writer : plotter::Job {
  plotter::PendingRow rows;
  int64_t width = 0;         // pixels of a row, a multiple of 8
  int64_t first_pixels = 0;  // pixels a line is cut to
  int64_t row_room = 0;
  int64_t cut_room = 0;
  ci_buf row;     // the pending row, run-length
  ci_buf work;    // the merge's output
  ci_buf cut;     // the line, cut
  ci_buf record;  // the row's record
};

Writer g_gra;

void Release() {
  Writer& w = g_gra;
  for (ci_buf* b : {&w.row, &w.work, &w.cut, &w.record}) ci_buf_free(*b);
  w = Writer{};
}

int Put(const void* bytes, int64_t count) { return prn::put(g_gra.out, bytes, count); }

// Pixels of the run bytes of a line: up to its length or its terminator.
int64_t LinePixels(const uint8_t* runs, int length) {
  int64_t pixels = 0;
  for (int i = 0; i < length && runs[i] != 0; ++i) pixels += runs[i] & kRunLength;
  return pixels;
}

// Copies the runs of a line into the cut buffer, at most the first line's
// pixels, without runs of no pixels; the terminator after them.
void CutLine(const uint8_t* runs, int length) {
  Writer& w = g_gra;
  uint8_t* out = w.cut.data;
  int64_t x = 0;
  for (int i = 0; i < length && runs[i] != 0 && x < w.first_pixels; ++i) {
    int64_t n = runs[i] & kRunLength;
    if (n == 0) continue;
    n = std::min(n, w.first_pixels - x);
    *out++ = static_cast<uint8_t>((runs[i] & kWhite) | n);
    x += n;
  }
  *out = 0;
}

bool Reserve(ci_buf& b, int64_t bytes) { return bytes <= INT32_MAX && ci_buf_reserve(b, static_cast<size_t>(bytes)); }

int Start(ci_io* io, int height) {
  Writer& w = g_gra;
  if (w.StartRaw(io)) return 0;
  const ci_line* line = io->line;
  w.rows.Start(ci_print_scale());
  w.first_pixels = ci_image_width(io, LinePixels(line->buffer, std::max(line->length, 0)));
  w.width = (ci_print_row(w.first_pixels, w.rows.scale()) + 7) / 8 * 8;
  const int64_t rows = ci_print_row(height, w.rows.scale());
  if (w.width > kMostField || rows < 0 || rows > kMostField) return ci_err(CI_E_COMPLEX);
  w.row_room = w.width + kRowSlack;
  w.cut_room = w.first_pixels + 1;
  // The count, and two positions a segment; segments are apart by a pixel.
  const int64_t recordRoom = 2 + 4 * (w.width / 2 + 1);
  if (!Reserve(w.row, w.row_room) || !Reserve(w.work, w.row_room) || !Reserve(w.cut, w.cut_room) ||
      !Reserve(w.record, recordRoom))
    return ci_err(w.cut_room > INT32_MAX ? CI_E_COMPLEX : CI_E_MEMORY);
  w.row.data[0] = 0;
  w.active = true;

  uint8_t header[kHeaderBytes] = {};
  std::memcpy(header, kMagic, sizeof kMagic);
  header[9] = kHeaderMark;
  raster::put_be16(header + 10, static_cast<uint32_t>(rows));
  raster::put_be16(header + 12, static_cast<uint32_t>(w.width));
  raster::put_be16(header + 16, static_cast<uint32_t>(rows));
  raster::put_be16(header + 18, static_cast<uint32_t>(w.width));
  return Put(header, sizeof header);
}

// The record of the pending row: its black segments (adjacent black runs
// joined), cut at the width, listed from the right edge. Its length.
int64_t Record() {
  Writer& w = g_gra;
  uint8_t* segment = w.record.data + 2;
  int64_t count = 0;
  int64_t x = 0;
  int64_t start = -1;
  auto close = [&](int64_t end) {
    if (start >= 0 && start < w.width) {
      end = std::min(end, w.width);
      raster::put_be16(segment + 4 * count, static_cast<uint32_t>(w.width - end));
      raster::put_be16(segment + 4 * count + 2, static_cast<uint32_t>(w.width - start));
      ++count;
    }
    start = -1;
  };
  for (const uint8_t* p = w.row.data; *p != 0 && x < w.width; ++p) {
    const bool white = (*p & kWhite) != 0;
    if (white && start >= 0) close(x);
    if (!white && start < 0) start = x;
    x += *p & kRunLength;
  }
  close(x);
  // Rightmost first.
  for (int64_t i = 0, j = count - 1; i < j; ++i, --j)
    std::swap_ranges(segment + 4 * i, segment + 4 * i + 4, segment + 4 * j);
  raster::put_be16(w.record.data, static_cast<uint32_t>(count));
  return 2 + 4 * count;
}

int Emit(int64_t target) {
  Writer& w = g_gra;
  if (!w.rows.Behind(target)) return 0;
  const int64_t length = Record();
  return w.rows.Repeat(target, [&, length] { return Put(w.record.data, length); });
}

int Merge(ci_io* io) {
  Writer& w = g_gra;
  const ci_line* line = io->line;
  const int next = w.rows.Next(io->chan->lines_done, Emit, [&] { w.row.data[0] = 0; });
  if (next < 0) return next;
  CutLine(line->buffer, line->length);
  const int n = rlc_scale_merge(w.row.data, static_cast<int>(w.row_room), w.cut.data, w.work.data,
                                static_cast<int>(w.row_room), w.rows.scale(), kMergeKeep);
  return n < 0 ? n : 1;
}

int Close() {
  Writer& w = g_gra;
  const int result = w.raw ? 0 : w.rows.Last(Emit);
  Release();
  return result < 0 ? result : 0;
}

}  // namespace

int graphtec_write(ci_io* io, int height) {
  return plotter::write_call(
      g_gra, io, [] { Release(); }, [&] { return Start(io, height); }, [&] { return Close(); },
      [&] { return Merge(io); });
}
