// Skew detection: tracers follow the edges that are new in each line and
// leave straight segments, whose angles are averaged with their weights.
//
// Rows are indexed by position p from -2 to W + 1 (cell p + 2). Marks are
// made at -1 to W only, so the outer cells stay unmarked and a tracer at -1
// or W reads an unmarked neighbour instead of a cell past its row. Tracers
// keep a row per kind, so a kind-1 and a kind-2 tracer may stand on the same
// position; "a tracer" (moved there, standing there) is one of either kind.
// So the tracer that has run along the new part of an edge in a line keeps
// the tracers started on that part from running along it again, in either
// direction, and an edge leaves one segment rather than one and a row of
// short flat ones.
//
// Weights (dx^2) are 64-bit and the sums of weight x angle are kept in 128
// bits, which no width a row can be allocated for overflows.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>

#include "channel/ci_channel.h"
#include "filters/filter_probe.h"
#include "rastra_im.h"
#include "rastra_skewdtct.h"

CI_MODULE_ID("skewdtct.cpp 1.0");

namespace {

constexpr uint8_t kMark = 3;        // a mark lasts three lines: 3, 2, 1
constexpr int kGreyStep = 21;       // grey difference above which a pixel marks
constexpr int kColourStep = 64;     // |dR| + |dG| + |dB| above which a pixel marks
constexpr int64_t kShortest = 20;   // narrower segments weigh nothing
constexpr double kSteepest = 5.0;   // degrees; steeper segments weigh nothing
constexpr int kMostSegments = 100;  // segments a list keeps
constexpr int kResult = 100;
constexpr double kMilliDegrees = 180000.0 / std::numbers::pi;

using Wide = __int128;

enum : uint8_t { kNone = 0, kDownRight = 1, kDownLeft = 2 };

struct Tracer {
  uint8_t kind;  // kNone, kDownRight or kDownLeft
  bool moved;    // a tracer of this row moved onto the position in this line
  int start;     // position where it started
  int64_t line;  // line where it started
};

struct Segment {
  int x_start, x_end;
  int64_t line_start, line_end;
  int64_t weight;
};

// Segments by ascending weight; a new one goes in front of those of its own
// weight, so that of equal segments the one found first counts as heavier.
struct SegmentList {
  Segment items[kMostSegments + 1];
  int count = 0;

  void Add(const Segment& s) {
    int at = 0;
    while (at < count && items[at].weight < s.weight) ++at;
    std::memmove(items + at + 1, items + at, sizeof(Segment) * static_cast<size_t>(count - at));
    items[at] = s;
    if (++count > kMostSegments) {
      std::memmove(items, items + 1, sizeof(Segment) * static_cast<size_t>(kMostSegments));
      count = kMostSegments;
    }
  }
};

// Module state: one image at a time.
struct Skew {
  int64_t lines = 0;                      // lines taken; 0: the next line starts an image
  int width = 0;                          // W
  std::unique_ptr<uint8_t[]> previous;    // the previous line, three values a pixel
  std::unique_ptr<uint8_t[]> mark_cells;  // three rows of W + 4
  uint8_t* prev = nullptr;
  uint8_t* cur = nullptr;
  uint8_t* next = nullptr;
  std::unique_ptr<Tracer[]> tracer_cells;  // two rows of W + 4
  Tracer* right = nullptr;                 // kind 1: down to the right
  Tracer* left = nullptr;                  // kind 2: down to the left
  SegmentList lists[2];                    // 0: down to the right, 1: down to the left
};

Skew g_skew;

int64_t RowCells(int width) { return int64_t{width} + 4; }

void Release(Skew& s) {
  s.previous.reset();
  s.mark_cells.reset();
  s.tracer_cells.reset();
  s.prev = s.cur = s.next = nullptr;
  s.right = s.left = nullptr;
  s.lists[0].count = s.lists[1].count = 0;
  s.width = 0;
  s.lines = 0;
}

// The rows of an image of `width` pixels; false when memory is short (the
// module is then empty).
bool Start(Skew& s, int width) {
  Release(s);
  const auto cells = static_cast<std::size_t>(RowCells(width));
  auto previous = filter_probe::Allocate<uint8_t>(static_cast<std::size_t>(width) * 3 + 1);
  if (!previous) return false;
  auto marks = filter_probe::Allocate<uint8_t>(3 * cells);
  if (!marks) return false;
  auto tracers = filter_probe::Allocate<Tracer>(2 * cells);
  if (!tracers) return false;
  s.previous = std::move(previous);
  s.mark_cells = std::move(marks);
  s.tracer_cells = std::move(tracers);
  // Pointers at position 0: p[-2] and p[width + 1] are the outer cells.
  s.prev = s.mark_cells.get() + 2;
  s.cur = s.prev + cells;
  s.next = s.cur + cells;
  s.right = s.tracer_cells.get() + 2;
  s.left = s.right + cells;
  s.width = width;
  return true;
}

// Where a line's pixels are read from.
struct Pixels {
  const uint8_t* line;
  const ci_pixdesc* d;
  int count;  // pixels taken: min(width, W)

  enum Kind { kBlackBits, kBlackRuns, kGrey, kColour, kUnmarked } kind;
  int length;
};

Pixels Describe(const uint8_t* line, const ci_pixdesc* d, int length, int count) {
  Pixels p{line, d, count, Pixels::kUnmarked, length};
  if (!line || !d || count <= 0) return p;
  switch (d->kind) {
    case CI_KIND_BILEVEL: p.kind = d->form == CI_FORM_RUNS ? Pixels::kBlackRuns : Pixels::kBlackBits; break;
    case CI_KIND_GREY: p.kind = Pixels::kGrey; break;
    case CI_KIND_COLOUR:
      if (d->palkind != CI_PAL_16) p.kind = Pixels::kColour;
      break;
    default: break;
  }
  return p;
}

uint8_t GreyAt(const Pixels& p, int i) {
  const uint8_t* table = &p.d->palette[0][0];
  switch (p.d->palkind) {
    case CI_PAL_256: return table[p.line[i]];
    case CI_PAL_16: {
      const uint8_t b = p.line[i >> 1];
      return table[(i & 1) ? (b & 0x0F) : (b >> 4)];
    }
    default: return p.line[i];
  }
}

const uint8_t* ColourAt(const Pixels& p, int i) {
  return p.d->palkind == CI_PAL_NONE ? p.line + 3 * static_cast<int64_t>(i) : p.d->palette[p.line[i]];
}

// The line's values as the previous line of the next one.
void KeepAsPrevious(Skew& s, const Pixels& p) {
  uint8_t* out = s.previous.get();
  if (p.kind == Pixels::kGrey) {
    for (int i = 0; i < p.count; ++i) std::memset(out + 3 * static_cast<int64_t>(i), GreyAt(p, i), 3);
  } else if (p.kind == Pixels::kColour) {
    for (int i = 0; i < p.count; ++i) std::memcpy(out + 3 * static_cast<int64_t>(i), ColourAt(p, i), 3);
  }
}

void MarkAround(uint8_t* row, int64_t from, int64_t to) {
  // Positions from - 1 to to + 1, all within -1 .. W.
  std::memset(row + from - 1, kMark, static_cast<std::size_t>(to - from + 3));
}

// Step 2: the next row gets the marks of this line.
void MarkLine(Skew& s, const Pixels& p) {
  uint8_t* next = s.next;
  const uint8_t* prev = s.previous.get();
  switch (p.kind) {
    case Pixels::kBlackBits:
      for (int i = 0; i < p.count; ++i) {
        if ((i & 7) == 0 && p.line[i >> 3] == 0xFF) {
          i += 7;
          continue;
        }
        if (!((p.line[i >> 3] >> (7 - (i & 7))) & 1)) MarkAround(next, i, i);
      }
      break;
    case Pixels::kBlackRuns: {
      int64_t x = 0;
      for (int k = 0; k < p.length && p.line[k] && x < p.count; ++k) {
        const int n = p.line[k] & 0x7F;
        if (!(p.line[k] & 0x80)) MarkAround(next, x, std::min<int64_t>(x + n, p.count) - 1);
        x += n;
      }
      break;
    }
    case Pixels::kGrey:
      for (int i = 0; i < p.count; ++i) {
        if (std::abs(GreyAt(p, i) - prev[3 * static_cast<int64_t>(i)]) > kGreyStep) MarkAround(next, i, i);
      }
      break;
    case Pixels::kColour:
      for (int i = 0; i < p.count; ++i) {
        const uint8_t* c = ColourAt(p, i);
        const uint8_t* q = prev + 3 * static_cast<int64_t>(i);
        if (std::abs(c[0] - q[0]) + std::abs(c[1] - q[1]) + std::abs(c[2] - q[2]) > kColourStep) MarkAround(next, i, i);
      }
      break;
    case Pixels::kUnmarked: break;
  }
}

// A tracer of either kind moved onto p in this line.
bool MovedOnto(const Skew& s, int p) { return s.right[p].moved || s.left[p].moved; }

// Steps 3 and 4: a tracer moves onto the neighbour in its direction while
// the current row is marked there, the previous row is not, and no tracer
// moved there in this line.
void Move(Skew& s) {
  const int w = s.width;
  for (int p = -1; p <= w; ++p) {
    Tracer& t = s.right[p];
    Tracer& to = s.right[p + 1];
    if (t.kind && s.cur[p + 1] && !s.prev[p + 1] && !MovedOnto(s, p + 1)) {
      to = t;
      to.moved = true;
      t.kind = kNone;
    }
  }
  for (int p = w; p >= -1; --p) {
    Tracer& t = s.left[p];
    Tracer& to = s.left[p - 1];
    if (t.kind && s.cur[p - 1] && !s.prev[p - 1] && !MovedOnto(s, p - 1)) {
      to = t;
      to.moved = true;
      t.kind = kNone;
    }
  }
}

// A kind-1 and a kind-2 tracer start where no tracer stands, the current
// row is marked and the previous row is unmarked on either side.
void StartTracers(Skew& s) {
  for (int p = 0; p < s.width; ++p) {
    if (s.right[p].kind || s.left[p].kind) continue;
    if (!s.cur[p] || s.prev[p - 1] || s.prev[p] || s.prev[p + 1]) continue;
    s.right[p] = {kDownRight, s.right[p].moved, p, s.lines};
    s.left[p] = {kDownLeft, s.left[p].moved, p, s.lines};
  }
}

// A segment's weight: dx^2, or 0 when it is narrower than 20 pixels or
// steeper than 5 degrees.
int64_t Weight(int64_t dx, int64_t dy) {
  if (std::llabs(dx) < kShortest) return 0;
  const double degrees =
      std::acos(std::fabs(static_cast<double>(dx)) / std::hypot(double(dx), double(dy))) * 180.0 / std::numbers::pi;
  return degrees > kSteepest ? 0 : dx * dx;
}

void End(Skew& s, Tracer& t, int p, int list) {
  const int64_t weight = Weight(int64_t{p} - t.start, s.lines - t.line);
  if (weight > 0) s.lists[list].Add({t.start, p, t.line, s.lines, weight});
  t.kind = kNone;
}

// Step 5: a tracer ends when the previous row is marked ahead of it, the next
// row is not, or a tracer moved there.
void EndTracers(Skew& s) {
  for (int p = -1; p <= s.width; ++p) {
    Tracer& r = s.right[p];
    if (r.kind && (s.prev[p + 1] || !s.next[p + 1] || MovedOnto(s, p + 1))) End(s, r, p, 0);
    Tracer& l = s.left[p];
    if (l.kind && (s.prev[p - 1] || !s.next[p - 1] || MovedOnto(s, p - 1))) End(s, l, p, 1);
  }
}

// Step 6: the moved flags cleared, the mark rows shifted; a mark fades by one
// a line.
void Shift(Skew& s) {
  const int64_t cells = RowCells(s.width);
  for (int64_t c = 0; c < cells; ++c) {
    s.right[c - 2].moved = false;
    s.left[c - 2].moved = false;
  }
  uint8_t* spare = s.prev;
  s.prev = s.cur;
  s.cur = s.next;
  s.next = spare;
  for (int64_t c = 0; c < cells; ++c) {
    const uint8_t v = s.cur[c - 2];
    s.next[c - 2] = v ? static_cast<uint8_t>(v - 1) : 0;
  }
}

// The segment's angle to the horizontal in 1/1000 degree, truncated.
int64_t Angle(const Segment& g) {
  const double dx = std::fabs(double(g.x_end) - double(g.x_start));
  const double dy = double(g.line_end - g.line_start);
  return static_cast<int64_t>(std::acos(dx / std::hypot(dx, dy)) * kMilliDegrees);
}

int Clamp(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

int skewdtct_clear() {
  g_skew.lines = 0;
  return 1;
}

void skewdtct_free() { Release(g_skew); }

int skewdtct_put(const uint8_t* line, const ci_pixdesc* desc, int length) {
  Skew& s = g_skew;
  if (!line || !desc || length < 0) length = 0;
  const int width = length > 0 ? im_width(line, length, desc) : 0;
  if (s.lines == 0) {
    if (!Start(s, width)) {
      Release(s);
      return 0;
    }
    KeepAsPrevious(s, Describe(line, desc, length, width));
  }
  const Pixels p = Describe(line, desc, length, std::min(width, s.width));
  MarkLine(s, p);
  if (p.kind == Pixels::kGrey || (p.kind == Pixels::kColour && desc->palkind == CI_PAL_NONE)) KeepAsPrevious(s, p);

  ++s.lines;
  Move(s);
  StartTracers(s);
  Move(s);
  EndTracers(s);
  Shift(s);
  return Clamp(s.lines);
}

int skewdtct_skew(int* skew, int* x1, int* y1, int* x2, int* y2) {
  const Skew& s = g_skew;
  int* outs[] = {skew, x1, y1, x2, y2};
  for (int* o : outs)
    if (o) *o = 0;
  const SegmentList& down_right = s.lists[0];
  const SegmentList& down_left = s.lists[1];
  if (down_right.count == 0 && down_left.count == 0) return 0;

  Wide sums[2] = {0, 0};
  Wide weights = 0;
  for (int l = 0; l < 2; ++l) {
    for (int k = 0; k < s.lists[l].count; ++k) {
      const Segment& g = s.lists[l].items[k];
      sums[l] += Wide{g.weight} * Angle(g);
      weights += g.weight;
    }
  }
  const int angle = static_cast<int>((sums[1] - sums[0]) / (2 + weights));

  // The heaviest segment, down-right on a tie.
  const Segment* heaviest = nullptr;
  if (down_right.count) heaviest = &down_right.items[down_right.count - 1];
  if (down_left.count && (!heaviest || down_left.items[down_left.count - 1].weight > heaviest->weight))
    heaviest = &down_left.items[down_left.count - 1];
  const bool startLeft = heaviest->x_start <= heaviest->x_end;
  const int64_t a = startLeft ? heaviest->x_start : heaviest->x_end;
  const int64_t b = startLeft ? heaviest->x_end : heaviest->x_start;
  int64_t ya = startLeft ? heaviest->line_start : heaviest->line_end;
  const double rise = std::floor(std::tan(angle / kMilliDegrees) * double(b - a));
  int64_t yb = ya - static_cast<int64_t>(rise);
  const int64_t low = std::min(ya, yb);
  if (low < 0) ya -= low, yb -= low;

  if (skew) *skew = angle;
  if (x1) *x1 = Clamp(a);
  if (y1) *y1 = Clamp(ya);
  if (x2) *x2 = Clamp(b);
  if (y2) *y2 = Clamp(yb);
  return kResult;
}
