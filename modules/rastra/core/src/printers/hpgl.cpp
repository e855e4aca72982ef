// HP-GL writer: a bilevel image drawn with the pen, row by row. Every
// black run of a row is one stroke along the plotter's y axis; the row is
// the x position, offset by the origin of the plotter model and paper.
//
// Rows follow the common print scale: input line n goes to output row
// ci_print_row(n), lines that reach one row are merged (black wins), a row
// the scale skips repeats the one before. The pending row is sized at the
// first line from its scaled width (a later, longer line is cut to the
// first one's bytes); commands are gathered in a fixed buffer and written
// when it fills.
#include "printers/hpgl.h"

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>

#include "channel/ci_dispatch.h"
#include "printers/printer_rows.h"
#include "rastra_im.h"

CI_MODULE_ID("hpgl.cpp 1.0");

namespace {

// Device control: escape sequences of the plotter's serial interface
// (handshake and turnaround settings), then initialise, default scaling,
// pen 1, solid lines.
constexpr char kHeader[] = "\x1B.(;\x1B.I81;;17:\x1B.N;19:IN;SC;PU;SP1;LT;PU;";
constexpr char kTrailer[] = "SP;";

// Commands are written when this many bytes are gathered.
constexpr int64_t kTextFlush = 64 * 1024;
constexpr int64_t kCommandMost = 64;  // one run's commands at most
// The widest row held, in bytes (64 Mi): its columns count in 32 bits.
constexpr int64_t kMostRow = int64_t{1} << 26;

// ---------------------------------------------------------------------------
// Origin offsets.

// Papers by number, sides in tenths of a millimetre: the ANSI sizes A to E,
// then ISO A4 to A0.
struct Paper {
  int32_t short_side;
  int32_t long_side;
};
constexpr Paper kPapers[10] = {{2159, 2794}, {2794, 4318}, {4318, 5588}, {5588, 8636}, {8636, 11176},
                               {2100, 2970}, {2970, 4200}, {4200, 5940}, {5940, 8410}, {8410, 11890}};

// Models by number: whether the origin lies in the middle of the plot (for
// every paper, or only for papers larger than A3 and B), the width of paper
// the plotter takes and its margin, in tenths of a millimetre.
enum class Origin { Corner, CentreLarge, Centre };
struct Model {
  Origin origin;
  int32_t width;
  int32_t margin;
};
constexpr Model kModels[9] = {
    {Origin::Corner, 0, 0},           {Origin::Corner, 0, 0},           {Origin::Corner, 0, 0},
    {Origin::CentreLarge, 6096, 150}, {Origin::CentreLarge, 9144, 150}, {Origin::Centre, 6096, 150},
    {Origin::Centre, 9144, 150},      {Origin::Centre, 6096, 160},      {Origin::Centre, 9144, 160},
};
// The small model's own offsets for papers A and B.
constexpr int32_t kSmallModelOffsets[2] = {-100, -333};
constexpr int32_t kUnitsPerTenthMm = 4;  // 40 plotter units a millimetre

constexpr bool IsSmallPaper(int paper) { return paper == 0 || paper == 1 || paper == 5 || paper == 6; }

// Minus half the plotted extent across the plotter: the paper lies with its
// long side across when the plotter is that wide, else with its short side
// (at most the plotter's width); the margins are not plotted.
constexpr int32_t CentredOffset(const Model& m, const Paper& p) {
  const int32_t across = p.long_side <= m.width ? p.long_side : std::min(p.short_side, m.width);
  return -(across - 2 * m.margin) * kUnitsPerTenthMm / 2;
}

struct OriginTable {
  int32_t rows[9][10] = {};
  constexpr OriginTable() {
    rows[0][0] = kSmallModelOffsets[0];
    rows[0][1] = kSmallModelOffsets[1];
    for (int model = 0; model < 9; ++model)
      for (int paper = 0; paper < 10; ++paper) {
        const Model& m = kModels[model];
        if (m.origin == Origin::Corner || (m.origin == Origin::CentreLarge && IsSmallPaper(paper))) continue;
        rows[model][paper] = CentredOffset(m, kPapers[paper]);
      }
  }
};
constexpr OriginTable kOrigins;
static_assert(kOrigins.rows[6][0] == -4988 && kOrigins.rows[8][9] == -16180, "the table's known rows");

// ---------------------------------------------------------------------------

struct Writer {
  bool active = false;
  bool raw = false;
  std::FILE* stream = nullptr;
  int32_t origin = 0;
  int32_t scale = 10000;
  int32_t first_length = 0;
  int64_t lines = 0;
  int64_t emitted = 0;
  int merged = 0;
  ci_buf pending;  // packed bits, 1 = white
  int64_t pending_room = 0;
  int64_t pending_length = 0;
  ci_buf convert;
  ci_buf text;
  int64_t text_length = 0;
};

Writer g_hpgl;

int Put(const void* bytes, int64_t count) { return prn::put(g_hpgl.stream, bytes, count); }

int FlushText() {
  Writer& w = g_hpgl;
  const int r = Put(w.text.data, w.text_length);
  w.text_length = 0;
  return r;
}

int Append(const char* bytes, int64_t count) {
  Writer& w = g_hpgl;
  if (w.text_length + count > kTextFlush) {
    const int r = FlushText();
    if (r < 0) return r;
  }
  std::memcpy(w.text.data + w.text_length, bytes, static_cast<size_t>(count));
  w.text_length += count;
  return 0;
}

void Free() {
  Writer& w = g_hpgl;
  ci_buf_free(w.pending);
  ci_buf_free(w.convert);
  ci_buf_free(w.text);
  w = Writer{};
}

bool White(const uint8_t* bits, int64_t x) { return (bits[x >> 3] >> (7 - (x & 7))) & 1; }

// hpgl_row: the strokes of row `row` (before the origin offset).
int Row(int64_t row) {
  Writer& w = g_hpgl;
  const int64_t at = row + w.origin;
  const uint8_t* bits = w.pending.data;
  const int64_t total = w.pending_length * 8;
  bool first = true;
  int64_t pen = 0;  // the column of the pen, the last run's last pixel
  int64_t x = 0;
  while (x < total) {
    // White is skipped a byte at a time where whole bytes are white.
    if ((x & 7) == 0 && bits[x >> 3] == 0xFF) {
      x += 8;
      continue;
    }
    if (White(bits, x)) {
      ++x;
      continue;
    }
    const int64_t d = x;
    while (x < total) {
      if ((x & 7) == 0 && bits[x >> 3] == 0x00) {
        x += 8;
        continue;
      }
      if (White(bits, x)) break;
      ++x;
    }
    const int64_t f = std::min(x, total);
    char command[kCommandMost];
    int n = 0;
    if (first) {
      if (at < INT32_MIN || at > INT32_MAX) return ci_err(CI_E_COMPLEX);
      n = std::snprintf(command, sizeof command, "PU;PA%" PRId32 ",%" PRId32 ";", static_cast<int32_t>(at),
                        static_cast<int32_t>(d));
      first = false;
    } else if (d == pen) {
      n = std::snprintf(command, sizeof command, "PU;");
    } else {
      n = std::snprintf(command, sizeof command, "PU;PR0,%" PRId32 ";", static_cast<int32_t>(d - pen));
    }
    if (f - d == 1)
      n += std::snprintf(command + n, sizeof command - static_cast<size_t>(n), "PD;");
    else
      n += std::snprintf(command + n, sizeof command - static_cast<size_t>(n), "PD;PR0,%" PRId32 ";",
                         static_cast<int32_t>(f - d - 1));
    const int r = Append(command, n);
    if (r < 0) return r;
    pen = f - 1;
  }
  return 0;
}

int Emit(int64_t upTo) {
  Writer& w = g_hpgl;
  for (; w.emitted < upTo; ++w.emitted) {
    const int r = Row(w.emitted);
    if (r < 0) return r;
  }
  return 0;
}

// hpgl_line: input line `index` into the rows.
int TakeLine(const ci_line& line, int64_t index) {
  Writer& w = g_hpgl;
  const int64_t row = ci_print_row(index, w.scale);
  if (w.emitted < row) {
    const int r = Emit(row);
    if (r < 0) return r;
    std::memset(w.pending.data, 0xFF, static_cast<size_t>(w.pending_length));
    w.pending_length = 0;
    w.merged = 0;
  }
  if (line.length > 0) {
    // Merged with white = 1: black wins.
    const int length =
        rlc_scale_packed(w.pending.data, static_cast<int>(w.pending_room), line.buffer, line.length, w.scale, 3);
    if (length < 0) return length;
    w.pending_length = std::max<int64_t>(w.pending_length, length);
  }
  ++w.merged;
  return 0;
}

int Close() {
  Writer& w = g_hpgl;
  if (!w.active) return 0;
  int r = 0;
  if (!w.raw) {
    if (w.merged > 0) r = Emit(w.emitted + 1);
    if (r == 0) r = Append(kTrailer, sizeof kTrailer - 1);
    if (r == 0) r = FlushText();
  }
  r = prn::flush_end(w.stream, r);
  Free();
  return r;
}

// hpgl_raw: the line's bytes as they are; the byte count, 1 for an empty line.
int Raw(const ci_line& line) { return prn::raw_counted(g_hpgl.stream, line, g_hpgl.lines); }

// Every line as packed bits, cut to the first line's bytes.
int Fit(ci_line& line) {
  if (line.length <= 0) return 0;
  if (line.pixdesc.kind != CI_KIND_BILEVEL || line.pixdesc.form != CI_FORM_PACKED) {
    const int n = prn::convert_to(line, prn::plain(CI_KIND_BILEVEL, CI_FORM_PACKED), g_hpgl.convert);
    if (n < 0) return n;
  }
  if (g_hpgl.first_length > 0) line.length = std::min(line.length, g_hpgl.first_length);
  return 0;
}

int Start(ci_io* io, ci_line& line) {
  Writer& w = g_hpgl;
  const int32_t* words = ci_options(CI_TYPE_HPGL_PLOTTER);
  w.active = true;
  w.stream = io->chan->stream;
  w.scale = ci_print_scale();
  if (line.pixdesc.kind == CI_KIND_RAW) {
    w.raw = true;
    return Raw(line);
  }
  const int kind = line.pixdesc.kind;
  if (kind != CI_KIND_BILEVEL && kind != CI_KIND_GREY && kind != CI_KIND_COLOUR) return ci_err(CI_E_FORMAT);
  if (line.length <= 0) return ci_err(CI_E_COMPLEX);
  int r = Fit(line);
  if (r < 0) return r;
  w.first_length = line.length;
  // Held rows are at most kMostRow bytes; a longer first line would only
  // grow with the scale.
  if (w.first_length > kMostRow) return ci_err(CI_E_COMPLEX);
  w.pending_room = (ci_print_row(int64_t{line.length} * 8, w.scale) + 7) / 8 + 1;
  if (w.pending_room > kMostRow) return ci_err(CI_E_COMPLEX);
  if (!ci_buf_reserve(w.pending, static_cast<size_t>(w.pending_room)) ||
      !ci_buf_reserve(w.text, static_cast<size_t>(kTextFlush + kCommandMost)))
    return ci_err(CI_E_MEMORY);
  std::memset(w.pending.data, 0xFF, w.pending.size);
  w.origin = hpgl_origin(words[0], words[1]);
  r = Put(kHeader, sizeof kHeader - 1);
  if (r < 0) return r;
  r = TakeLine(line, 0);
  if (r < 0) return r;
  w.lines = 1;
  return 1;
}

}  // namespace

int32_t hpgl_origin(int model, int paper) {
  if (model < 0 || model > 8 || paper < 0 || paper > 9) return 0;
  return kOrigins.rows[model][paper];
}

int hpgl_write(ci_io* io) {
  const auto start = [io](ci_line& line) { return Start(io, line); };
  const auto next = [io](ci_line& line) {
    Writer& w = g_hpgl;
    if (!w.active) return ci_err(CI_E_FORMAT);
    if (w.raw) return Raw(line);
    int r = Fit(line);
    if (r >= 0) r = TakeLine(line, io->chan->lines_done);
    if (r < 0) return r;
    ++w.lines;
    return 1;
  };
  return prn::write_call(io, Close, Free, start, next);
}
