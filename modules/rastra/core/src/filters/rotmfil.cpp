// Alignment by any angle through a ring of output lines.
//
// Geometry: the input image of W x H pixels turned by a (counter-clockwise)
// lies in a box of OW x OH pixels. Pixel x of line y, taken at its centre,
// goes to output row floor((y + 1/2) cos a - (x + 1/2) sin a + T) and column
// floor((x + 1/2) cos a + (y + 1/2) sin a + R), where R and T move the
// turned image's corner into the box:
//   a <= 90:       R = 0,                  T = W sin a
//   90 < a <= 180: R = -W cos a,           T = W sin a - H cos a
//   180 < a <= 270: R = -W cos a - H sin a, T = -H cos a
//   a > 270:       R = -H sin a,           T = 0.
// Rows and columns are computed in fixed point (24 fraction bits) from a
// base per line and a step per pixel, so multiples of 90 degrees map exactly.
//
// The ring holds floor(|sin a| W) + 2 output lines, the whole output between
// 90 and 270 degrees (where later lines reach earlier rows); a row that would
// lie beyond it makes it grow rather than be lost. While lines go down the
// output (cos a > 0) the oldest row is handed out as soon as the next line's
// highest row lies below it; the rest come out of the flush.
#include "filters/rotmfil.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "channel/ci_channel.h"
#include "filters/rotfil_lines.h"

CI_MODULE_ID("rotmfil.cpp 1.0");

using rotfil::Block;
using rotfil::Form;
using rotfil::Layout;

namespace {

constexpr int kFraction = 24;
constexpr double kOne = static_cast<double>(int64_t{1} << kFraction);
constexpr int kFullTurn = 360000;
constexpr int kQuarter = 90000;
// Output lines the ring gains beyond the row that made it grow.
constexpr int64_t kGrowth = 16;
// Hole filling: a white pixel between neighbours darker than this.
constexpr int kHoleNeighbour = 224;
// A span's end moves this far when it meets black already painted.
constexpr int64_t kSpanWiden = 2;

enum class Phase { Idle, Lines, Flushing };

struct Module {
  Phase phase = Phase::Idle;
  int angle = 0;  // 0 to 359999
  double cs = 1, sn = 0;
  bool quarter = false;  // a multiple of 90 degrees: no holes to fill
  ci_pixdesc desc{};
  Layout layout;
  bool bits = false;
  int64_t width = 0, height = 0;
  int64_t out_width = 0, out_height = 0;
  int64_t ring_lines = 0, line_bytes = 0;
  double r_shift = 0, t_shift = 0;
  int64_t cos_step = 0, sin_step = 0;  // cos a and sin a in fixed point
  Block ring;
  int64_t head = 0;    // ring slot of output row `handed`
  int64_t handed = 0;  // output rows handed out
  int64_t lines = 0;   // input lines taken
  Block conv, work;
  rotmfil_info info{};
};

Module g;

void Release() {
  const rotmfil_info info = g.info;
  g = Module();
  g.info = info;
}

// The fixed-point row and column of pixel 0 of line y.
int64_t RowBase(int64_t y) {
  return std::llround(((static_cast<double>(y) + 0.5) * g.cs - 0.5 * g.sn + g.t_shift) * kOne);
}
int64_t ColumnBase(int64_t y) {
  return std::llround(((static_cast<double>(y) + 0.5) * g.sn + 0.5 * g.cs + g.r_shift) * kOne);
}
int64_t RowOf(int64_t base, int64_t x) { return (base - x * g.sin_step) >> kFraction; }
int64_t ColumnOf(int64_t base, int64_t x) {
  return std::clamp<int64_t>((base + x * g.cos_step) >> kFraction, 0, g.out_width);
}

uint8_t* RingRow(int64_t row) { return g.ring.get() + ((g.head + (row - g.handed)) % g.ring_lines) * g.line_bytes; }

// Makes the ring reach `row`, keeping its lines in order.
bool Grow(int64_t row) {
  const int64_t lines = row - g.handed + 1 + kGrowth;
  if (lines > rotfil::kMostBlock / g.line_bytes) return false;
  Block bigger;
  if (!bigger.Reserve(lines * g.line_bytes)) return false;
  for (int64_t i = 0; i < g.ring_lines; ++i)
    std::memcpy(bigger.get() + i * g.line_bytes, RingRow(g.handed + i), static_cast<size_t>(g.line_bytes));
  std::memset(bigger.get() + g.ring_lines * g.line_bytes, 0xFF,
              static_cast<size_t>((lines - g.ring_lines) * g.line_bytes));
  g.ring = std::move(bigger);
  g.ring_lines = lines;
  g.head = 0;
  g.info.ring_lines = lines;
  return true;
}

// The ring line of an output row that a line paints: null for a row already
// handed out or below the output, or when the ring cannot grow to it
// (`failed` then set).
uint8_t* Target(int64_t row, bool& failed) {
  if (row < g.handed || (g.height > 0 && row >= g.out_height)) return nullptr;
  if (row - g.handed >= g.ring_lines && !Grow(row)) {
    failed = true;
    return nullptr;
  }
  return RingRow(row);
}

// Paints columns c0 to c1 of a row black. Each end moves two pixels out when
// the pixel there is black already, closing the one-pixel gap that the
// rotation leaves between the spans of neighbouring lines (at multiples of
// 90 degrees there are none).
void PaintSpan(uint8_t* line, int64_t c0, int64_t c1) {
  int64_t left = std::min(c0, c1), right = std::max(c0, c1);
  if (!g.quarter) {
    if (left - kSpanWiden >= 0 && !rotfil::BitOf(line, left - kSpanWiden)) left -= kSpanWiden;
    if (right + kSpanWiden <= g.out_width && !rotfil::BitOf(line, right + kSpanWiden)) right += kSpanWiden;
  }
  rotfil::ClearBits(line, left, right + 1);
}

// Maps the black pixels [a, e) of a line into the ring, one span per row.
bool PaintRun(int64_t a, int64_t e, int64_t rowBase, int64_t columnBase) {
  bool failed = false;
  int64_t spanRow = 0, first = 0, last = 0;
  bool open = false;
  auto close = [&] {
    if (!open) return;
    if (uint8_t* line = Target(spanRow, failed)) PaintSpan(line, first, last);
  };
  for (int64_t x = a; x < e && !failed; ++x) {
    const int64_t row = RowOf(rowBase, x);
    const int64_t column = ColumnOf(columnBase, x);
    if (!open || row != spanRow) {
      close();
      spanRow = row;
      first = column;
      open = true;
    }
    last = column;
  }
  if (!failed) close();
  return !failed;
}

// Maps the working line (W pixels) of the next input line into the ring.
int MapLine(const uint8_t* src) {
  const int64_t rowBase = RowBase(g.lines), columnBase = ColumnBase(g.lines);
  bool ok = true;
  switch (g.layout.form) {
    case Form::Packed: {
      int64_t x = 0;
      rotfil::ForEachBitRun(src, 0, g.width, [&](bool white, int64_t count) {
        if (!white && ok) ok = PaintRun(x, x + count, rowBase, columnBase);
        x += count;
      });
      break;
    }
    case Form::Runs:
      rotfil::ForEachRunIn(src, 0, g.width, [&](bool white, int64_t lo, int64_t hi) {
        if (!white && ok) ok = PaintRun(lo, hi, rowBase, columnBase);
      });
      break;
    case Form::Nibbles:
    case Form::Bytes: {
      const int b = g.layout.bytes;
      bool failed = false;
      for (int64_t x = 0; x < g.width && !failed; ++x) {
        uint8_t* line = Target(RowOf(rowBase, x), failed);
        if (line) std::memcpy(line + ColumnOf(columnBase, x) * b, src + x * b, static_cast<size_t>(b));
      }
      ok = !failed;
      break;
    }
  }
  return ok ? 0 : ci_err(CI_E_MEMORY);
}

// Fills the holes of a grey, palette or colour ring line.
void FillHoles(uint8_t* p) {
  const int64_t w = g.out_width;
  const bool palette = g.desc.palkind != CI_PAL_NONE;
  if (g.layout.bytes == 3) {
    auto dark = [](const uint8_t* q) {
      return q[0] < kHoleNeighbour || q[1] < kHoleNeighbour || q[2] < kHoleNeighbour;
    };
    for (int64_t i = 1; i + 1 < w; ++i) {
      uint8_t* q = p + 3 * i;
      if (q[0] == 255 && q[1] == 255 && q[2] == 255 && dark(q - 3) && dark(q + 3))
        for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>((q[c - 3] + q[c + 3]) / 2);
    }
  } else if (palette) {
    for (int64_t i = 1; i + 1 < w; ++i)
      if (p[i] == 255 && p[i - 1] != 255 && p[i + 1] != 255) p[i] = p[i - 1];
  } else {
    for (int64_t i = 1; i + 1 < w; ++i)
      if (p[i] == 255 && p[i - 1] < kHoleNeighbour && p[i + 1] < kHoleNeighbour)
        p[i] = static_cast<uint8_t>((p[i - 1] + p[i + 1]) / 2);
  }
}

// Hands out the oldest ring line into the caller's form and clears it.
int HandOut(uint8_t* out, int capacity) {
  uint8_t* p = RingRow(g.handed);
  const int64_t w = g.out_width;
  int n;
  if (g.layout.form == Form::Runs) {
    n = ci_lines::BitsToRuns(out, capacity, p, w);
  } else {
    if (rotfil::OutBytes(g.layout, w) > capacity) return ci_err(CI_E_COMPLEX);
    switch (g.layout.form) {
      case Form::Packed:
        // Column OW, where pixels past the right edge are drawn, is not part
        // of the line.
        rotfil::WhitenTail(p, w);
        n = rotfil::CopyOut(out, capacity, p, (w + 7) / 8);
        break;
      case Form::Nibbles:
        if (!g.quarter) FillHoles(p);
        n = rotfil::PackNibbles(out, capacity, p, w);
        break;
      default:
        if (!g.quarter) FillHoles(p);
        n = rotfil::CopyOut(out, capacity, p, w * g.layout.bytes);
        break;
    }
  }
  if (n < 0) return n;
  std::memset(p, 0xFF, static_cast<size_t>(g.line_bytes));
  g.head = (g.head + 1) % g.ring_lines;
  ++g.handed;
  ++g.info.lines_out;
  return n;
}

// The angle taken modulo a full turn, and its cosine and sine (exact at
// right angles).
int Turn(int angle, double& cs, double& sn) {
  const int a = ((angle % kFullTurn) + kFullTurn) % kFullTurn;
  switch (a) {
    case 0: cs = 1, sn = 0; break;
    case kQuarter: cs = 0, sn = 1; break;
    case 2 * kQuarter: cs = -1, sn = 0; break;
    case 3 * kQuarter: cs = 0, sn = -1; break;
    default: {
      const double radians = a / 1000.0 * std::numbers::pi / 180.0;
      cs = std::cos(radians);
      sn = std::sin(radians);
    }
  }
  return a;
}

// OW and OH, before they are limited.
void OutSize(double cs, double sn, double w, int height, double& outWidth, double& outHeight) {
  const double h = static_cast<double>(std::max(height, 0));
  outWidth = height <= 0 ? w : std::floor(std::fabs(sn * h) + std::fabs(cs * w));
  outHeight = std::floor(std::fabs(cs * h) + std::fabs(sn * w));
}

int Start(const uint8_t* line, int length, const ci_pixdesc& desc, int angle, int height) {
  Layout layout;
  if (!rotfil::LayoutOf(desc, layout)) return ci_err(CI_E_FORMAT);
  const int64_t pixels = std::max<int64_t>(rotfil::LinePixels(line, length, layout), 1);
  if (pixels > rotfil::kMostPixels) return ci_err(CI_E_COMPLEX);
  Release();
  g.info = rotmfil_info{};
  g.angle = Turn(angle, g.cs, g.sn);
  g.quarter = g.angle % kQuarter == 0;
  g.desc = desc;
  g.layout = layout;
  g.bits = layout.form == Form::Packed || layout.form == Form::Runs;
  const double w = static_cast<double>(pixels), h = static_cast<double>(std::max(height, 0));
  g.width = pixels;
  g.height = std::max(height, 0);
  double outWidth, outHeight;
  OutSize(g.cs, g.sn, w, g.height, outWidth, outHeight);
  if (outWidth > static_cast<double>(rotfil::kMostPixels)) return ci_err(CI_E_COMPLEX);
  g.out_width = std::max<int64_t>(static_cast<int64_t>(outWidth), 1);
  g.out_height = static_cast<int64_t>(std::min(outHeight, static_cast<double>(INT64_MAX / 4)));
  const bool backwards = g.angle > kQuarter && g.angle < 3 * kQuarter;
  g.ring_lines = std::max<int64_t>(backwards ? g.out_height : static_cast<int64_t>(std::fabs(g.sn * w)) + 2, 2);
  g.line_bytes = g.bits ? (g.out_width + 7) / 8 + 1 : layout.bytes * (g.out_width + 1);
  if (g.angle <= kQuarter) {
    g.r_shift = 0, g.t_shift = g.sn * w;
  } else if (g.angle <= 2 * kQuarter) {
    g.r_shift = -g.cs * w, g.t_shift = g.sn * w - g.cs * h;
  } else if (g.angle <= 3 * kQuarter) {
    g.r_shift = -g.cs * w - g.sn * h, g.t_shift = -g.cs * h;
  } else {
    g.r_shift = -g.sn * h, g.t_shift = 0;
  }
  g.cos_step = std::llround(g.cs * kOne);
  g.sin_step = std::llround(g.sn * kOne);
  g.info.ring_lines = g.ring_lines;
  g.info.out_width = g.out_width;
  g.info.out_height = g.out_height;
  if (g.ring_lines > rotfil::kMostBlock / g.line_bytes || !g.ring.Reserve(g.ring_lines * g.line_bytes)) {
    Release();
    return ci_err(CI_E_MEMORY);
  }
  std::memset(g.ring.get(), 0xFF, static_cast<size_t>(g.ring_lines * g.line_bytes));
  g.phase = Phase::Lines;
  return 0;
}

int AddLine(uint8_t* out, int capacity, const uint8_t* line, int length, const ci_pixdesc& desc) {
  if (g.lines >= INT32_MAX) return ci_err(CI_E_MAX_LINES);
  const int64_t n = rotfil::TakeLine(line, length, desc, g.desc, g.layout, g.width, g.conv, g.work);
  if (n < 0) return static_cast<int>(n);
  if (const int r = MapLine(g.work.get()); r < 0) {
    Release();
    return r;
  }
  ++g.lines;
  ++g.info.lines_in;
  if (g.cs <= 0) return 0;
  // The next line's highest row (the one of its right end for a > 0).
  const int64_t rowBase = RowBase(g.lines);
  const int64_t reach = std::min(RowOf(rowBase, 0), RowOf(rowBase, g.width - 1));
  if (g.handed >= reach || (g.height > 0 && g.handed >= g.out_height)) return 0;
  return HandOut(out, capacity);
}

}  // namespace

int rotmfil_line(uint8_t* out, int capacity, const uint8_t* line, const ci_pixdesc* desc, int length, int angle,
                 int height) {
  if (!out) capacity = 0;
  if (line && length > 0) {
    if (!desc) return ci_err(CI_E_FORMAT);
    if (g.phase != Phase::Lines) {
      if (const int r = Start(line, length, *desc, angle, height); r < 0) return r;
    }
    return AddLine(out, capacity, line, length, *desc);
  }
  switch (g.phase) {
    case Phase::Idle: return -1;
    case Phase::Lines:
      g.phase = Phase::Flushing;
      if (g.height == 0)
        g.out_height = static_cast<int64_t>(std::floor(std::fabs(g.cs) * static_cast<double>(g.lines) +
                                                       std::fabs(g.sn) * static_cast<double>(g.width)));
      g.info.out_height = g.out_height;
      break;
    case Phase::Flushing: break;
  }
  if (g.handed >= g.out_height) {
    Release();
    return 0;
  }
  return HandOut(out, capacity);
}

void rotmfil_size(int angle, int64_t width, int height, int64_t* outWidth, int64_t* outHeight) {
  double cs, sn, ow, oh;
  Turn(angle, cs, sn);
  OutSize(cs, sn, static_cast<double>(std::max<int64_t>(width, 1)), height, ow, oh);
  const double most = static_cast<double>(INT64_MAX / 4);
  if (outWidth) *outWidth = std::max<int64_t>(static_cast<int64_t>(std::min(ow, most)), 1);
  if (outHeight) *outHeight = static_cast<int64_t>(std::min(oh, most));
}

void rotmfil_reset() { Release(); }

void rotmfil_status(rotmfil_info* info) {
  if (info) *info = g.info;
}
