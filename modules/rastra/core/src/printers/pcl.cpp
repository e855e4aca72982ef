// PCL 5 raster writer: a raster job of uncompressed rows, scaled by the
// common print scale, cut at a left margin and started below a top margin.
//
// Rows follow the common print scale as in the raster transfer language
// writer: input line n goes to output row ci_print_row(n), lines that reach
// one row are merged, a row the scale skips repeats the one before. The
// pending row and the row sent are sized at the first line from its scaled
// width (a later, longer line is cut to the first one's bytes).
//
// Bilevel rows are held with 1 = black, as the printer takes them.
#include "printers/pcl.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "channel/ci_dispatch.h"
#include "printers/printer_rows.h"
#include "rastra_im.h"

CI_MODULE_ID("pcl.cpp 1.0");

namespace {

constexpr char kFormFeed = '\x0C';
// The byte 26 ends a file for some spoolers; rows send 24 in its place.
constexpr uint8_t kEofByte = 26;
constexpr uint8_t kEofStand = 24;
constexpr int kUnknownResolution = 300;
constexpr int64_t kMarginUnits = 1200;  // margins are in 1/1200 inch
// The widest row held, in bytes (64 Mi); a grey row goes out three times as
// wide.
constexpr int64_t kMostRow = int64_t{1} << 26;

using prn::RowKind;

// Module state: one image is written at a time.
struct Writer {
  bool active = false;
  bool raw = false;
  std::FILE* stream = nullptr;
  RowKind kind = RowKind::Packed;
  int resolution = kUnknownResolution;
  int32_t scale = 10000;
  int64_t top_rows = 0;     // rows above the top margin, not sent
  int64_t left_pixels = 0;  // pixels cut from the start of every row
  int32_t first_length = 0;
  int64_t lines = 0;
  int64_t emitted = 0;
  int merged = 0;
  ci_buf pending;
  int64_t pending_room = 0;
  int64_t pending_length = 0;  // bytes (pixels for grey)
  ci_buf convert[2];
  ci_buf out;  // the row as sent
};

Writer g_pcl;

int Put(const void* bytes, int64_t count) { return prn::put(g_pcl.stream, bytes, count); }
int Put(const std::string& text) { return prn::put(g_pcl.stream, text); }
using prn::esc;
using prn::format;

void Free() {
  Writer& w = g_pcl;
  for (ci_buf* b : {&w.pending, &w.convert[0], &w.convert[1], &w.out}) ci_buf_free(*b);
  w = Writer{};
}

// The plain form of a line's kind: packed bits, grey bytes without a value
// table, red-green-blue.
RowKind KindOf(const ci_pixdesc& d) {
  return d.kind == CI_KIND_BILEVEL ? RowKind::Packed : d.kind == CI_KIND_GREY ? RowKind::Grey : RowKind::Rgb;
}

// A line in the rows' form, cut to the first line's bytes.
int Fit(ci_line& line) {
  const ci_pixdesc want = prn::row_desc(g_pcl.kind);
  if (!prn::same_form(line.pixdesc, want)) {
    const int n = prn::convert_to(line, want, g_pcl.convert[0]);
    if (n < 0) return n;
  }
  if (g_pcl.first_length > 0) line.length = std::min(line.length, g_pcl.first_length);
  if (g_pcl.kind == RowKind::Rgb) line.length -= line.length % 3;
  return 0;
}

// Prepares the pending row as it is sent: cut at the left margin, a
// bilevel row without its trailing zero bytes, 26 replaced, a grey row
// widened to three bytes a pixel. Its length.
int64_t Prepare() {
  Writer& w = g_pcl;
  const uint8_t* row = w.pending.data;
  uint8_t* out = w.out.data;
  const int64_t m = w.left_pixels;
  int64_t n = 0;
  switch (w.kind) {
    case RowKind::Packed: {
      const int64_t pixels = w.pending_length * 8 - m;
      if (pixels <= 0) break;
      n = (pixels + 7) / 8;
      const int64_t q = m / 8;
      const int r = static_cast<int>(m % 8);
      if (r == 0) {
        std::memcpy(out, row + q, static_cast<size_t>(n));
      } else {
        for (int64_t i = 0; i < n; ++i) {
          const int64_t at = q + i;
          const uint8_t next = at + 1 < w.pending_length ? row[at + 1] : 0;
          out[i] = static_cast<uint8_t>((row[at] << r) | (next >> (8 - r)));
        }
      }
      while (n > 0 && out[n - 1] == 0) --n;
      for (int64_t i = 0; i < n; ++i)
        if (out[i] == kEofByte) out[i] = kEofStand;
      break;
    }
    case RowKind::Grey: {
      const int64_t pixels = w.pending_length - m;
      for (int64_t x = 0; x < pixels; ++x) {
        const uint8_t v = row[m + x] == kEofByte ? kEofStand : row[m + x];
        out[n++] = v;
        out[n++] = v;
        out[n++] = v;
      }
      break;
    }
    case RowKind::Rgb: {
      const int64_t bytes = w.pending_length - 3 * m;
      for (int64_t i = 0; i < bytes; ++i) out[n++] = row[3 * m + i] == kEofByte ? kEofStand : row[3 * m + i];
      break;
    }
    case RowKind::Runs: break;  // PCL rows are never runs
  }
  return n;
}

// pcl_emit: sends the pending row until `upTo` rows are done; rows above
// the top margin only count.
int Emit(int64_t upTo) {
  Writer& w = g_pcl;
  if (upTo <= w.emitted) return 0;
  if (upTo > w.top_rows) {
    const int64_t n = Prepare();
    const std::string head = format("\x1B*b%lldW", n);
    for (int64_t row = std::max(w.emitted, w.top_rows); row < upTo; ++row) {
      int r = Put(head);
      if (r == 0) r = Put(w.out.data, n);
      if (r < 0) return r;
    }
  }
  w.emitted = upTo;
  return 0;
}

// pcl_line: input line `index` into the rows.
int TakeLine(const ci_line& line, int64_t index) {
  Writer& w = g_pcl;
  const int64_t row = ci_print_row(index, w.scale);
  if (w.emitted < row) {
    const int r = Emit(row);
    if (r < 0) return r;
    std::memset(w.pending.data, 0, static_cast<size_t>(w.pending_length));
    w.pending_length = 0;
    w.merged = 0;
  }
  int64_t length = 0;
  if (line.length > 0) {
    length = prn::scale_into(w.kind, w.pending.data, static_cast<int>(w.pending_room), line, w.scale);
    if (length < 0) return static_cast<int>(length);
  }
  w.pending_length = std::max(w.pending_length, length);
  ++w.merged;
  return 0;
}

int Close() {
  Writer& w = g_pcl;
  if (!w.active) return 0;
  int r = 0;
  if (!w.raw) {
    if (w.merged > 0) r = Emit(w.emitted + 1);
    if (r == 0 && w.lines > 0) r = Put(esc("*rB") + kFormFeed + esc("*E"));
  }
  r = prn::flush_end(w.stream, r);
  Free();
  return r;
}

// pcl_raw: the line's bytes as they are; the byte count, 1 for an empty line.
int Raw(const ci_line& line) { return prn::raw_counted(g_pcl.stream, line, g_pcl.lines); }

int Start(ci_io* io, ci_line& line) {
  Writer& w = g_pcl;
  const int32_t* words = ci_options(CI_TYPE_PCL);
  w.active = true;
  w.stream = io->chan->stream;
  w.resolution = words[4] > 0 ? words[4] : kUnknownResolution;
  w.scale = ci_print_scale();
  w.left_pixels = std::max<int64_t>(0, int64_t{w.resolution} * words[1] / kMarginUnits);
  w.top_rows = std::max<int64_t>(0, int64_t{w.resolution} * words[2] / kMarginUnits);
  if (line.pixdesc.kind == CI_KIND_RAW) {
    w.raw = true;
    return Raw(line);
  }
  const int kind = line.pixdesc.kind;
  if (kind != CI_KIND_BILEVEL && kind != CI_KIND_GREY && kind != CI_KIND_COLOUR) return ci_err(CI_E_FORMAT);
  if (line.length <= 0) return ci_err(CI_E_COMPLEX);
  w.kind = KindOf(line.pixdesc);
  int r = Fit(line);
  if (r < 0) return r;
  w.first_length = line.length;
  // Held rows are at most kMostRow bytes; a longer first line would only
  // grow with the scale.
  if (w.first_length <= 0 || w.first_length > kMostRow) return ci_err(CI_E_COMPLEX);

  // Rows sized from the scaled first line.
  int64_t pixels = 0;
  switch (w.kind) {
    case RowKind::Packed: w.pending_room = (ci_print_row(int64_t{line.length} * 8, w.scale) + 7) / 8 + 1; break;
    case RowKind::Grey:
      pixels = prn::scaled_averaged(ci_image_width(io, line.length), w.scale);
      w.pending_room = prn::scaled_averaged(line.length, w.scale);
      break;
    case RowKind::Rgb:
      pixels = prn::scaled_averaged(ci_image_width(io, line.length / 3), w.scale);
      w.pending_room = 3 * prn::scaled_averaged(line.length / 3, w.scale);
      break;
    case RowKind::Runs: break;
  }
  if (w.pending_room > kMostRow) return ci_err(CI_E_COMPLEX);
  const int64_t sent = w.kind == RowKind::Grey ? 3 * w.pending_room : w.pending_room;
  if (!ci_buf_reserve(w.pending, static_cast<size_t>(w.pending_room + 1)) ||
      !ci_buf_reserve(w.out, static_cast<size_t>(sent + 1)))
    return ci_err(CI_E_MEMORY);
  std::memset(w.pending.data, 0, w.pending.size);

  std::string h =
      esc("E") + esc("&l0O") + esc("&l0E") + esc("*p0X") + esc("*p60Y") + format("\x1B*t%lldR", w.resolution);
  if (w.kind != RowKind::Packed) {
    h += format("\x1B*r%lldS", pixels) + esc("*v6W");
    const uint8_t config[6] = {0, 3, 0, 8, 8, 8};
    h.append(reinterpret_cast<const char*>(config), sizeof config);
  }
  h += esc("*r0A");
  r = Put(h);
  if (r < 0) return r;
  r = TakeLine(line, 0);
  if (r < 0) return r;
  w.lines = 1;
  return 1;
}

// The steps every line takes first: packed bits for run-length lines, the
// palette applied.
int Expand(ci_line& line) {
  if (line.length <= 0) return 0;
  if (line.pixdesc.kind == CI_KIND_BILEVEL && line.pixdesc.form != CI_FORM_PACKED)
    return prn::convert_to(line, prn::plain(CI_KIND_BILEVEL, CI_FORM_PACKED), g_pcl.convert[1]);
  if (prn::is_palette_line(line.pixdesc) || (line.pixdesc.kind == CI_KIND_COLOUR && line.pixdesc.form != CI_FORM_RGB))
    return prn::convert_to(line, prn::row_desc(KindOf(line.pixdesc)), g_pcl.convert[1]);
  return 0;
}

}  // namespace

int pcl_write(ci_io* io) {
  const auto start = [io](ci_line& line) {
    const int r = Expand(line);
    return r < 0 ? r : Start(io, line);
  };
  const auto next = [io](ci_line& line) {
    Writer& w = g_pcl;
    if (!w.active) return ci_err(CI_E_FORMAT);
    if (w.raw) return Raw(line);
    int r = Expand(line);
    if (r >= 0 && line.length > 0) r = Fit(line);
    if (r >= 0) r = TakeLine(line, io->chan->lines_done);
    if (r < 0) return r;
    ++w.lines;
    return 1;
  };
  return prn::write_call(io, Close, Free, start, next);
}
