// The wide preview renderer (ocBxlPVWClass) for paper of unknown length and
// its stored lines (ocPVLineClass).
//
// The paper width is fitted to the window; scan lines are reduced by 2^s in
// both directions, a band of 2^s lines summed into an accumulator and kept as
// one line object (a child of the renderer) when the band is finished. Band
// k (counted from an origin that moves as lines are scrolled away) covers
// window rows F(k) - F(origin) up to F(k + 1) - F(origin), with
// F(k) = floor(k * 2^s * D / paper width) and D the displayed width
// (min(screen width, window width)); a scroll therefore moves the remaining
// bands by exactly the rows it reports to the host, and a strip handed back
// for a band is the same as a repaint of its rows.
//
// Every entry point takes the renderer's own recursive lock.
#include <cstring>
#include <deque>
#include <new>
#include <vector>

#include "band_sums.h"
#include "class_table.h"
#include "packed_bit_band.h"
#include "preview_internal.h"
#include "run_length_band.h"
#include "vengine_palette.h"

namespace {

using vengine_preview::FloorDiv;
using vengine_preview::Hold;
using vengine_preview::ObjectLock;

constexpr const char* kWideName = "ocBxlPVWClass";
constexpr const char* kLineName = "ocPVLineClass";

// ---------------------------------------------------------------- lines

struct LineRecord {
  std::uint32_t background;  // COLORREF
  std::int32_t bytes;        // 3 * width
  std::int32_t width;
  std::int32_t shift;
  std::uint8_t* pixels;  // blue, green, red per pixel; follows the record
};

LineRecord* LineRec(OCHANDLE line) {
  return vengine_classes::DataOfClass<LineRecord>(line, kLineName);
}
std::uint8_t* LinePixels(LineRecord* r) { return reinterpret_cast<std::uint8_t*>(r + 1); }

std::int32_t LineNotify(OCHANDLE line, std::uint32_t code, OCPARAM) {
  // The byte copy of a copied line points into its source's block.
  if (code == OCN_COPIED)
    if (LineRecord* r = LineRec(line)) r->pixels = LinePixels(r);
  return 1;
}

std::int32_t LineWrite(OCHANDLE line, const std::int32_t* acc) {
  LineRecord* r = LineRec(line);
  if (!r || !acc) return 0;
  const int down = 2 * r->shift;
  for (std::int32_t i = 0; i < r->width; ++i)
    for (int c = 0; c < 3; ++c)
      r->pixels[3 * i + c] = static_cast<std::uint8_t>(std::clamp(acc[3 * i + c] >> down, 0, 255));
  return 1;
}

OCHANDLE LineCreate(OCHANDLE cls, std::int32_t width, const std::int32_t* acc, std::int32_t shift) {
  if (width < 1 || width > (1 << 24) || shift < 0 || shift > 15) return nullptr;
  // The core hands out a zeroed block: no initial bytes are copied in.
  const std::size_t size = sizeof(LineRecord) + 3 * static_cast<std::size_t>(width);
  OCHANDLE line = ocCreate(cls, size, nullptr);
  LineRecord* r = LineRec(line);
  if (!r) {
    if (line) ocDestroy(line);
    return nullptr;
  }
  r->bytes = 3 * width;
  r->width = width;
  r->shift = shift;
  r->pixels = LinePixels(r);
  if (acc) LineWrite(line, acc);
  return line;
}

std::int32_t LineRead(OCHANDLE line, std::int32_t first, std::int32_t count, std::int32_t step, std::uint8_t* red,
                      std::uint8_t* green, std::uint8_t* blue) {
  LineRecord* r = LineRec(line);
  if (!r || !red || !green || !blue || first < 0) return 0;
  const std::int64_t n = std::min<std::int64_t>(count, static_cast<std::int64_t>(r->width) - first);
  for (std::int64_t i = 0; i < n; ++i) {
    const std::uint8_t* p = r->pixels + 3 * (first + i);
    const std::size_t at = static_cast<std::size_t>(i) * static_cast<std::size_t>(step);
    blue[at] = p[0];
    green[at] = p[1];
    red[at] = p[2];
  }
  return 1;
}

// Scales sourceWidth pixels of the line to outputWidth and writes count of
// them from output pixel `first` on: an output pixel is the mean of the
// source pixels it covers (at least the one it falls on).
std::int32_t LineReadEx(OCHANDLE line, std::int32_t first, std::int32_t sourceWidth, std::int32_t outputWidth,
                        std::int32_t count, std::int32_t step, std::uint8_t* red, std::uint8_t* green,
                        std::uint8_t* blue) {
  LineRecord* r = LineRec(line);
  if (!r || !red || !green || !blue || first < 0 || outputWidth < 1 || count < 0) return 0;
  const std::int64_t src = std::clamp<std::int64_t>(sourceWidth, 0, r->width);
  if (src < 1) return 0;
  for (std::int64_t i = 0; i < count; ++i) {
    const std::int64_t o = first + i;
    std::int64_t a = o * src / outputWidth, b = (o + 1) * src / outputWidth;
    a = std::min(a, src - 1);
    b = std::clamp(b, a + 1, src);
    std::int64_t sum[3] = {0, 0, 0};
    for (std::int64_t k = a; k < b; ++k)
      for (int c = 0; c < 3; ++c) sum[c] += r->pixels[3 * k + c];
    const std::size_t at = static_cast<std::size_t>(i) * static_cast<std::size_t>(step);
    blue[at] = static_cast<std::uint8_t>(sum[0] / (b - a));
    green[at] = static_cast<std::uint8_t>(sum[1] / (b - a));
    red[at] = static_cast<std::uint8_t>(sum[2] / (b - a));
  }
  return 1;
}

std::int32_t LineSetBackground(OCHANDLE line, std::int32_t red, std::int32_t green, std::int32_t blue) {
  LineRecord* r = LineRec(line);
  if (!r) return 0;
  r->background = RGB(red & 0xff, green & 0xff, blue & 0xff);
  return 1;
}

OCHANDLE InitLineClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mNotify", &LineNotify),
      ocMethodRow("mCreate", &LineCreate),
      ocMethodRow("mWrite", &LineWrite),
      ocMethodRow("mRead", &LineRead),
      ocMethodRow("mReadEx", &LineReadEx),
      ocMethodRow("mSetBackground", &LineSetBackground),
      ocMethodEnd(),
  };
  return vengine_classes::RegisterClass(kLineName, OC_TYPE_PVLINE, kMethods);
}

// ---------------------------------------------------------------- renderer

// What the renderer keeps outside its data block: the lock, the stored lines
// (also its children, first band first) and the accumulator and line buffers.
struct WideState {
  ObjectLock lock;
  std::deque<OCHANDLE> lines;
  std::vector<std::int32_t> acc;  // accumulator entries of blue, green and red sums
  vengine_preview::RunLengthBand runs;  // run-length lines not yet in acc
  vengine_preview::PackedBitBand bits;  // whole groups of bit lines not yet in acc
  bool geometry = false;
};

struct WideRecord {
  WideState* state;
  OCHANDLE lineClass;
  std::uint32_t background;  // COLORREF
  std::int32_t windowWidth, windowHeight;
  std::int32_t paperLine;  // the paper line of the next inserted line
  std::int32_t top;        // paper lines from the first stored band to the current paper line
  std::int32_t lastRow;
  std::int32_t screenWidth;
  std::int32_t paperWidth;
  std::int32_t shift;
  std::int32_t direction;
  std::int32_t reposition;
  std::int32_t format;
  std::int32_t displayWidth;  // min(screen width, window width)
  std::int32_t groups;        // reduced pixels of a full line: ceil(paper width / 2^s)
  std::int64_t origin;        // band index of the first stored line
  double scale;               // window pixels per paper pixel
  std::uint8_t palette[256][3];  // blue, green, red
};

WideRecord* Rec(OCHANDLE renderer) {
  WideRecord* r = vengine_classes::DataOfClass<WideRecord>(renderer, kWideName);
  return r && r->state ? r : nullptr;
}

// F(k): the window row where band k starts, before the origin is taken off.
std::int64_t BandEdge(const WideRecord* r, std::int64_t k) {
  return FloorDiv(k * (static_cast<std::int64_t>(r->displayWidth) << r->shift), r->paperWidth);
}
// The window row where stored band j starts.
std::int32_t BandRow(const WideRecord* r, std::int64_t j) {
  if (r->paperWidth <= 0) return 0;
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(BandEdge(r, r->origin + j) - BandEdge(r, r->origin), INT32_MIN, INT32_MAX));
}
std::int32_t BandOf(std::int32_t top, std::int32_t shift) { return top >> shift; }

// The accumulator with the run-length and bit lines noted so far in it.
std::vector<std::int32_t>& FoldedAcc(WideRecord* r) {
  r->state->runs.FoldInto(r->state->acc.data(), r->shift);
  r->state->bits.FoldInto(r->state->acc.data(), r->palette);
  return r->state->acc;
}

// Geometry: the shift, the displayed width, the scale and the buffers.
void Prepare(WideRecord* r) {
  FoldedAcc(r);
  r->windowWidth = std::max(r->windowWidth, 1);
  r->windowHeight = std::max(r->windowHeight, 1);
  r->displayWidth = std::max(1, std::min(r->screenWidth, r->windowWidth));
  if (r->paperWidth <= 0) {
    r->scale = 1.0;
    r->state->geometry = false;
    return;
  }
  std::int32_t s = 0;
  while ((r->paperWidth >> s) > r->screenWidth && s < 30) ++s;
  const std::int32_t groups = static_cast<std::int32_t>((static_cast<std::int64_t>(r->paperWidth) + (1 << s) - 1) >> s);
  const std::size_t entries = static_cast<std::size_t>(std::max(r->screenWidth, groups));
  if (s != r->shift || r->state->acc.size() != 3 * entries) r->state->acc.assign(3 * entries, 0);
  r->state->runs.Reset(r->paperWidth);
  r->state->bits.Reset(r->paperWidth);
  r->shift = s;
  r->groups = groups;
  r->scale = static_cast<double>(r->displayWidth) / r->paperWidth;
  r->state->geometry = true;
}

void ClearAcc(WideRecord* r) {
  std::fill(r->state->acc.begin(), r->state->acc.end(), 0);
  r->state->runs.Clear();
  r->state->bits.Clear();
}

void DropLines(OCHANDLE renderer, WideRecord* r) {
  for (OCHANDLE line : r->state->lines) ocDestroy(line);
  r->state->lines.clear();
  (void)renderer;
}

OCHANDLE NewLine(WideRecord* r, bool fromAcc) {
  return LineCreate(r->lineClass, std::max(r->groups, 1), fromAcc ? r->state->acc.data() : nullptr, r->shift);
}

// Stores the finished band j: written into its line when it has one, else
// appended (with empty lines for any gap).
void StoreBand(OCHANDLE renderer, WideRecord* r, std::int64_t j, bool overwrite) {
  auto& lines = r->state->lines;
  if (j < 0) return;
  FoldedAcc(r);
  if (j < static_cast<std::int64_t>(lines.size())) {
    if (overwrite) LineWrite(lines[static_cast<std::size_t>(j)], r->state->acc.data());
  } else {
    while (static_cast<std::int64_t>(lines.size()) <= j) {
      OCHANDLE line = NewLine(r, static_cast<std::int64_t>(lines.size()) == j);
      if (!line) break;
      if (lines.empty())
        ocLinkAsChild(renderer, line);
      else
        ocLinkAsNext(lines.back(), line);
      lines.push_back(line);
    }
  }
  ClearAcc(r);
}

// Tells the parent preview to scroll the window content by dy rows.
void TellScroll(OCHANDLE renderer, std::int32_t dy) {
  if (dy == 0) return;
  OCHANDLE parent = ocFindParent(renderer);
  if (parent) ocMethodAs<OcPvScrollFn>(parent, "nScroll")(parent, 0, dy);
}

std::int32_t ScrollStep(const WideRecord* r) { return std::max(1, r->windowHeight * 30 / 100); }

// The most lines kept: a window much narrower than the screen maps many
// bands to one row, and the lines above the window are scrolled away sooner.
constexpr std::size_t kMostLines = 1 << 14;

// Removes n bands from the top; answers the rows the rest moved up.
std::int32_t RemoveTop(WideRecord* r, std::int64_t n) {
  auto& lines = r->state->lines;
  n = std::min<std::int64_t>(n, static_cast<std::int64_t>(lines.size()));
  if (n <= 0) return 0;
  const std::int32_t shift = BandRow(r, n);
  for (std::int64_t i = 0; i < n; ++i) {
    ocDestroy(lines.front());
    lines.pop_front();
  }
  r->origin += n;
  r->top -= static_cast<std::int32_t>(n << r->shift);
  r->lastRow -= shift;
  return shift;
}

// Forward: scrolls up by 30 percent steps until band j ends inside the window
// (never removing band j itself).
void KeepBandVisible(OCHANDLE renderer, WideRecord* r, std::int64_t& j) {
  while (j > 0 && (BandRow(r, j + 1) > r->windowHeight || r->state->lines.size() > kMostLines)) {
    const std::int32_t want = ScrollStep(r);
    std::int64_t n = 1;
    while (n < j && BandRow(r, n) < want) ++n;
    const std::int32_t moved = RemoveTop(r, n);
    j -= n;
    TellScroll(renderer, -moved);
  }
}

// Backward: adds empty bands at the top (30 percent steps) until the top
// offset is not negative, and drops bands that fall below the window.
void MakeRoomAbove(OCHANDLE renderer, WideRecord* r, std::int32_t& old) {
  auto& lines = r->state->lines;
  while (r->top < 0) {
    const std::int32_t want = ScrollStep(r);
    std::int64_t n = 1;
    while (BandEdge(r, r->origin) - BandEdge(r, r->origin - n) < want && n < static_cast<std::int64_t>(kMostLines) / 4)
      ++n;
    const std::int64_t need = FloorDiv(-static_cast<std::int64_t>(r->top) + (1 << r->shift) - 1, 1 << r->shift);
    n = std::max(n, need);
    const std::int32_t moved = static_cast<std::int32_t>(BandEdge(r, r->origin) - BandEdge(r, r->origin - n));
    for (std::int64_t i = 0; i < n; ++i) {
      OCHANDLE line = NewLine(r, false);
      if (!line) break;
      if (lines.empty())
        ocLinkAsChild(renderer, line);
      else
        ocLinkAsPrev(lines.front(), line);
      lines.push_front(line);
    }
    r->origin -= n;
    r->top += static_cast<std::int32_t>(n << r->shift);
    old += static_cast<std::int32_t>(n << r->shift);
    r->lastRow += moved;
    TellScroll(renderer, moved);
  }
  const std::int64_t keep = BandOf(old, r->shift) + 1;
  while (static_cast<std::int64_t>(lines.size()) > keep && BandRow(r, static_cast<std::int64_t>(lines.size()) - 1) >= r->windowHeight) {
    ocDestroy(lines.back());
    lines.pop_back();
  }
}

// Fills bitmap rows [y, y + height) of columns [x, x + width) from the lines.
void PaintRows(WideRecord* r, OCHANDLE bitmap, std::int32_t x, std::int32_t y, std::int32_t width,
               std::int32_t height) {
  const auto& lines = r->state->lines;
  if (lines.empty() || r->paperWidth <= 0) return;
  const std::int32_t count = std::min(width, r->displayWidth - x);
  if (count <= 0) return;
  // The first band whose rows reach y.
  const std::int64_t per = static_cast<std::int64_t>(r->displayWidth) << r->shift;
  std::int64_t j = std::max<std::int64_t>(0, FloorDiv((y + BandEdge(r, r->origin)) * r->paperWidth, per) - r->origin - 1);
  const std::int64_t size = static_cast<std::int64_t>(lines.size());
  // The source pixels of each output column, as "mReadEx" takes them,
  // worked out once for all rows.
  std::vector<std::int32_t> from(static_cast<std::size_t>(count)), to(static_cast<std::size_t>(count));
  const std::int64_t src = r->groups, out = r->displayWidth;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int64_t o = x + i;
    const std::int64_t a = std::min(o * src / out, src - 1);
    from[i] = static_cast<std::int32_t>(a);
    to[i] = static_cast<std::int32_t>(std::clamp((o + 1) * src / out, a + 1, src));
  }
  for (std::int32_t row = y; row < y + height; ++row) {
    while (j < size && BandRow(r, j + 1) <= row) ++j;
    if (j >= size) break;
    if (BandRow(r, j) > row) continue;
    std::uint8_t* p = vengine_preview::Scanline(bitmap, row - y);
    const LineRecord* line = LineRec(lines[static_cast<std::size_t>(j)]);
    if (!p || !line || line->width < src) continue;
    for (std::int32_t i = 0; i < count; ++i, p += 4) {
      const std::uint8_t* q = line->pixels + 3 * static_cast<std::size_t>(from[i]);
      const std::int32_t n = to[i] - from[i];
      if (n == 1) {
        p[0] = q[0];
        p[1] = q[1];
        p[2] = q[2];
        continue;
      }
      std::int32_t sum[3] = {0, 0, 0};
      for (std::int32_t k = 0; k < n; ++k, q += 3) {
        sum[0] += q[0];
        sum[1] += q[1];
        sum[2] += q[2];
      }
      p[0] = static_cast<std::uint8_t>(sum[0] / n);
      p[1] = static_cast<std::uint8_t>(sum[1] / n);
      p[2] = static_cast<std::uint8_t>(sum[2] / n);
    }
  }
}

OCHANDLE UpdatePartialLocked(WideRecord* r, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  const vengine_preview::Clip c = vengine_preview::ClipToWindow(x, y, width, height, r->windowWidth, r->windowHeight);
  if (c.Empty()) return nullptr;
  OCHANDLE bitmap = vengine_preview::NewBitmap(32, c.width, c.height);
  if (!bitmap) return nullptr;
  vengine_preview::EraseBitmap(bitmap, GetRValue(r->background), GetGValue(r->background), GetBValue(r->background));
  PaintRows(r, bitmap, c.x, c.y, c.width, c.height);
  return bitmap;
}

// The strip of band j's rows, or null when they are empty or outside the window.
OCHANDLE BandStrip(WideRecord* r, std::int64_t j, std::int32_t* rowOut) {
  const std::int32_t y0 = BandRow(r, j), y1 = BandRow(r, j + 1);
  if (y1 <= y0) return nullptr;
  const vengine_preview::Clip c = vengine_preview::ClipToWindow(0, y0, r->windowWidth, y1 - y0, r->windowWidth,
                                                                r->windowHeight);
  if (c.Empty()) return nullptr;
  OCHANDLE bitmap = UpdatePartialLocked(r, 0, c.y, c.width, c.height);
  if (bitmap && rowOut) *rowOut = c.y;
  return bitmap;
}

OCHANDLE Forward(OCHANDLE renderer, WideRecord* r, std::int32_t* rowOut) {
  const std::int32_t old = r->top;
  ++r->top;
  ++r->paperLine;
  if (BandOf(old, r->shift) == BandOf(r->top, r->shift)) return nullptr;
  std::int64_t j = BandOf(old, r->shift);
  StoreBand(renderer, r, j, true);
  KeepBandVisible(renderer, r, j);
  r->lastRow = BandRow(r, j + 1);
  return BandStrip(r, j, rowOut);
}

OCHANDLE Backward(OCHANDLE renderer, WideRecord* r, std::int32_t* rowOut) {
  std::int32_t old = r->top;
  --r->top;
  --r->paperLine;
  MakeRoomAbove(renderer, r, old);
  if (BandOf(old, r->shift) == BandOf(r->top, r->shift)) return nullptr;
  const std::int64_t j = BandOf(old, r->shift);
  StoreBand(renderer, r, j, true);
  r->lastRow = BandRow(r, j);
  return BandStrip(r, j, rowOut);
}

// Whether a line can be taken: a run-length line always (it ends itself at
// the paper width), other lines of 1 .. paper width pixels with their planes.
bool Acceptable(const WideRecord* r, std::int32_t width, const std::uint8_t* p1, const std::uint8_t* p2,
                const std::uint8_t* p3) {
  if (r->format == PVF_RLC) return true;
  if (r->format != PVF_BIT && r->format != PVF_BYTE && r->format != PVF_RGB) return false;
  if (width < 1 || width > r->paperWidth || !p1) return false;
  return r->format != PVF_RGB || (p2 && p3);
}

// Adds an acceptable line's group sums to the accumulator.
void AddLine(WideRecord* r, std::int32_t width, std::int32_t step, const std::uint8_t* p1, const std::uint8_t* p2,
             const std::uint8_t* p3) {
  std::int32_t* acc = r->state->acc.data();
  const std::size_t st = static_cast<std::size_t>(std::max(step, 0));
  switch (r->format) {
    case PVF_RLC: r->state->runs.AddLine(acc, r->shift, p1); break;
    case PVF_BIT: r->state->bits.AddLine(acc, r->shift, p1, width, r->palette); break;
    case PVF_BYTE: vengine_preview::AddByteSums(acc, r->shift, p1, width, st, r->palette); break;
    default: vengine_preview::AddRgbSums(acc, r->shift, p1, p2, p3, width, st); break;
  }
}

OCHANDLE InsertLocked(OCHANDLE renderer, WideRecord* r, std::int32_t* rowOut, std::int32_t width, std::int32_t step,
                      const std::uint8_t* p1, const std::uint8_t* p2, const std::uint8_t* p3) {
  if (!r->state->geometry) Prepare(r);
  if (!r->state->geometry) return nullptr;
  if (!Acceptable(r, width, p1, p2, p3)) return nullptr;
  if (r->reposition) ClearAcc(r);
  AddLine(r, width, step, p1, p2, p3);
  if (r->reposition) {
    r->reposition = 0;
    const std::int32_t weight = (r->top & ((1 << r->shift) - 1)) + 1;
    for (std::int32_t& v : FoldedAcc(r)) v *= weight;
  }
  return r->direction == 0 ? Forward(renderer, r, rowOut) : Backward(renderer, r, rowOut);
}

void ResetLocked(OCHANDLE renderer, WideRecord* r) {
  r->paperLine = 0;
  r->top = 0;
  r->lastRow = 0;
  r->origin = 0;
  r->direction = 0;
  r->reposition = 0;
  DropLines(renderer, r);
  Prepare(r);
  ClearAcc(r);
}

// ---- methods

std::int32_t WideNotify(OCHANDLE renderer, std::uint32_t code, OCPARAM) {
  if (!vengine_classes::IsOfClass(renderer, kWideName)) return 0;
  auto* r = static_cast<WideRecord*>(ocGetData(renderer));
  if (code == OCN_CREATED) {
    // Also a copy's first notification: its block still names the source's state.
    r->state = new (std::nothrow) WideState;
  } else if (code == OCN_COPIED && r->state) {
    // The copy comes out reset: the lines copied with it go.
    for (OCHANDLE c = ocFindChild(renderer); c; c = ocFindChild(renderer)) ocDestroy(c);
    r->state->lines.clear();
    ResetLocked(renderer, r);
  } else if (code == OCN_DESTROYING) {
    vengine_preview::AssertNoInsertion(r->state ? &r->state->lock : nullptr);
    delete r->state;
    r->state = nullptr;
  }
  return 1;
}

OCHANDLE WideCreate(OCHANDLE cls, std::int32_t screenWidth, std::int32_t) {
  if (screenWidth < 1) return nullptr;
  OCHANDLE lineClass = InitLineClass();
  WideRecord init{};
  OCHANDLE renderer = ocCreate(cls, sizeof(WideRecord), &init);
  WideRecord* r = Rec(renderer);
  if (!r) {
    if (renderer) ocDestroy(renderer);
    return nullptr;
  }
  r->lineClass = lineClass;
  r->screenWidth = screenWidth;
  r->windowWidth = 1;
  r->windowHeight = 1;
  r->scale = 1.0;
  ResetLocked(renderer, r);
  return renderer;
}

OCHANDLE WideUpdatePartial(OCHANDLE renderer, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  WideRecord* r = Rec(renderer);
  if (!r) return nullptr;
  Hold hold(r->state->lock.mutex);
  return UpdatePartialLocked(r, x, y, width, height);
}

std::int32_t WideExpose(OCHANDLE renderer, HDC dc, std::int32_t x, std::int32_t y, std::int32_t width,
                        std::int32_t height) {
  WideRecord* r = Rec(renderer);
  if (!r) return 0;
  Hold hold(r->state->lock.mutex);
  const vengine_preview::Clip c = vengine_preview::ClipToWindow(x, y, width, height, r->windowWidth, r->windowHeight);
  if (c.Empty()) return 1;
  OCHANDLE bitmap = UpdatePartialLocked(r, c.x, c.y, c.width, c.height);
  if (!bitmap) return 1;
  vengine_preview::ExposeBitmap(bitmap, dc, c.x, c.y, c.width, c.height, 0, 0);
  ocDestroy(bitmap);
  return 1;
}

std::int32_t WideSetPaperSize(OCHANDLE renderer, std::int32_t width, std::int32_t) {
  WideRecord* r = Rec(renderer);
  if (!r || width <= 0) return 0;
  Hold hold(r->state->lock.mutex);
  // Stored lines of another width cannot be shown: a new width starts afresh.
  r->paperWidth = width;
  ResetLocked(renderer, r);
  return 1;
}

std::int32_t WideSetWindow(OCHANDLE renderer, std::int32_t width, std::int32_t height) {
  WideRecord* r = Rec(renderer);
  if (!r) return 0;
  Hold hold(r->state->lock.mutex);
  r->windowWidth = std::max(width, 1);
  r->windowHeight = std::max(height, 1);
  Prepare(r);
  auto& lines = r->state->lines;
  if (r->direction == 0) {
    // Drop bands from the top until the current line shows.
    while (!lines.empty() && BandOf(r->top, r->shift) > 0 && BandRow(r, BandOf(r->top, r->shift)) > r->windowHeight)
      RemoveTop(r, 1);
  } else {
    while (static_cast<std::int64_t>(lines.size()) > BandOf(r->top, r->shift) + 1 &&
           BandRow(r, static_cast<std::int64_t>(lines.size()) - 1) >= r->windowHeight) {
      ocDestroy(lines.back());
      lines.pop_back();
    }
  }
  r->lastRow = BandRow(r, BandOf(r->top, r->shift));
  return 1;
}

std::int32_t WideSetPalette(OCHANDLE renderer, OCHANDLE palette) {
  WideRecord* r = Rec(renderer);
  if (!r || !palette) return 0;
  Hold hold(r->state->lock.mutex);
  // Noted bit lines take the colours they came in.
  FoldedAcc(r);
  vengine_preview::CopyPaletteEntries(palette, r->palette);
  return 1;
}

OCHANDLE WideInsert(OCHANDLE renderer, std::int32_t* row, std::int32_t width, std::int32_t step,
                    const std::uint8_t* p1, const std::uint8_t* p2, const std::uint8_t* p3) {
  WideRecord* r = Rec(renderer);
  if (!r) return nullptr;
  Hold hold(r->state->lock.mutex);
  vengine_preview::Inserting counting(&r->state->lock);
  return InsertLocked(renderer, r, row, width, step, p1, p2, p3);
}

std::int32_t WideReset(OCHANDLE renderer) {
  WideRecord* r = Rec(renderer);
  if (!r) return 0;
  vengine_preview::AssertNoInsertion(&r->state->lock);
  Hold hold(r->state->lock.mutex);
  ResetLocked(renderer, r);
  return 1;
}

std::int32_t WideDirection(OCHANDLE renderer, std::int32_t direction) {
  WideRecord* r = Rec(renderer);
  if (!r) return 0;
  Hold hold(r->state->lock.mutex);
  r->direction = direction == 0 ? 0 : 1;
  return 1;
}

std::int32_t WidePointToPaper(OCHANDLE renderer, std::int32_t x, std::int32_t y, std::int32_t* px, std::int32_t* py) {
  WideRecord* r = Rec(renderer);
  if (!r) return 0;
  Hold hold(r->state->lock.mutex);
  const double scale = r->scale > 0 ? r->scale : 1.0;
  if (px) *px = static_cast<std::int32_t>(std::clamp(x / scale, -2e9, 2e9));
  if (py) *py = static_cast<std::int32_t>(std::clamp((r->paperLine - r->top) + y / scale, -2e9, 2e9));
  return 1;
}

std::int32_t WidePaperToPoint(OCHANDLE renderer, std::int32_t x, std::int32_t y, std::int32_t* wx, std::int32_t* wy) {
  WideRecord* r = Rec(renderer);
  if (!r) return 0;
  Hold hold(r->state->lock.mutex);
  if (wx) *wx = static_cast<std::int32_t>(std::clamp(x * r->scale, -2e9, 2e9));
  if (wy)
    *wy = static_cast<std::int32_t>(
        std::clamp((static_cast<double>(y) - (static_cast<double>(r->paperLine) - r->top)) * r->scale, -2e9, 2e9));
  return 1;
}

std::int32_t WideGetCurPaperLineNo(OCHANDLE renderer) {
  WideRecord* r = Rec(renderer);
  if (!r) return 0;
  Hold hold(r->state->lock.mutex);
  return r->paperLine;
}

std::int32_t WideSetLinePos(OCHANDLE renderer, std::int32_t line) {
  WideRecord* r = Rec(renderer);
  if (!r) return 0;
  Hold hold(r->state->lock.mutex);
  if (!r->state->geometry) Prepare(r);
  line = std::max(line, 0);
  if (line != r->paperLine) r->reposition = 1;
  while (r->paperLine < line) {
    const std::int32_t old = r->top;
    ++r->top;
    ++r->paperLine;
    if (r->state->geometry && BandOf(old, r->shift) != BandOf(r->top, r->shift)) {
      std::int64_t j = BandOf(old, r->shift);
      StoreBand(renderer, r, j, false);
      KeepBandVisible(renderer, r, j);
    }
  }
  while (r->paperLine > line) {
    std::int32_t old = r->top;
    --r->top;
    --r->paperLine;
    if (r->state->geometry) {
      MakeRoomAbove(renderer, r, old);
      if (BandOf(old, r->shift) != BandOf(r->top, r->shift)) StoreBand(renderer, r, BandOf(old, r->shift), false);
    } else {
      r->top = std::max(r->top, 0);
    }
  }
  r->lastRow = BandRow(r, BandOf(r->top, r->shift));
  return 1;
}

std::int32_t WideInFormat(OCHANDLE renderer, std::int32_t format) {
  WideRecord* r = Rec(renderer);
  if (!r) return 0;
  Hold hold(r->state->lock.mutex);
  r->format = format;
  return 1;
}

std::int32_t WideMoveToTop(OCHANDLE renderer) {
  WideRecord* r = Rec(renderer);
  if (!r) return 0;
  Hold hold(r->state->lock.mutex);
  const std::int64_t n = BandOf(r->top, r->shift);
  if (n > 0 && r->paperWidth > 0) TellScroll(renderer, -RemoveTop(r, n));
  return 1;
}

std::int32_t WideSetBackground(OCHANDLE renderer, std::int32_t red, std::int32_t green, std::int32_t blue) {
  WideRecord* r = Rec(renderer);
  if (!r) return 0;
  Hold hold(r->state->lock.mutex);
  r->background = RGB(red & 0xff, green & 0xff, blue & 0xff);
  return 1;
}

}  // namespace

OCHANDLE ocInitPVWClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mNotify", &WideNotify),
      ocMethodRow("mCreate", &WideCreate),
      ocMethodRow("mExpose", &WideExpose),
      ocMethodRow("mUpdatePartial", &WideUpdatePartial),
      ocMethodRow("mSetPaperSize", &WideSetPaperSize),
      ocMethodRow("mSetWindow", &WideSetWindow),
      ocMethodRow("mSetPalette", &WideSetPalette),
      ocMethodRow("mInsert", &WideInsert),
      ocMethodRow("mReset", &WideReset),
      ocMethodRow("mDirection", &WideDirection),
      ocMethodRow("mPointToPaper", &WidePointToPaper),
      ocMethodRow("mPaperToPoint", &WidePaperToPoint),
      ocMethodRow("mGetCurPaperLineNo", &WideGetCurPaperLineNo),
      ocMethodRow("mSetLinePos", &WideSetLinePos),
      ocMethodRow("mInFormat", &WideInFormat),
      ocMethodRow("mMoveToTop", &WideMoveToTop),
      ocMethodRow("mSetBackground", &WideSetBackground),
      ocMethodEnd(),
  };
  InitLineClass();
  return vengine_classes::RegisterClass(kWideName, OC_TYPE_PVW, kMethods);
}
