// Adaptive palettes by recursive box splitting over the colour cells: the
// box of highest priority is cut in halves at the midpoint of its longest
// axis until enough boxes exist; the palette colours are the boxes'
// pixel-weighted mean colours.
#include "colorhist_internal.h"

#include <algorithm>

namespace huekit {
namespace {

// Pixel counts, sums and variances are 64-bit: a 14400 x 10000 scan gives
// sums far beyond 32 bits. Priorities take the product of two of them.
using Priority = unsigned __int128;

// A box of cells in reduced units; the upper bounds are exclusive.
struct ColourBox {
  int lower[3];  // red, green, blue
  int upper[3];
  std::int64_t volume;
  std::int64_t cells;  // cells with pixels
  int mean[3];
  std::int64_t pixels;
  std::uint64_t variance;
  Priority priority;
};

constexpr int kMaxBoxes = kEntries;

struct BoxTable {
  ColourBox boxes[kMaxBoxes];
  int count = 0;

  // Behind every box of strictly higher priority, ahead of its equals; a full
  // table drops its last box.
  void insert(const ColourBox& box) {
    int pos = 0;
    while (pos < count && boxes[pos].priority > box.priority) ++pos;
    if (pos == kMaxBoxes) return;
    const int last = std::min(count, kMaxBoxes - 1);
    for (int i = last; i > pos; --i) boxes[i] = boxes[i - 1];
    boxes[pos] = box;
    if (count < kMaxBoxes) ++count;
  }

  void removeFirst() {
    for (int i = 1; i < count; ++i) boxes[i - 1] = boxes[i];
    --count;
  }
};

std::int64_t volumeOf(const ColourBox& box) {
  return std::int64_t{box.upper[1] - box.lower[1]} * (box.upper[2] - box.lower[2]) * (box.upper[0] - box.lower[0]);
}

Priority priorityOf(const ColourBox& box, int kind) {
  const auto volume = static_cast<Priority>(box.volume);
  const auto pixels = static_cast<Priority>(box.pixels);
  switch (kind) {
    case 1: return volume;
    case 2: return box.variance;
    case 3: return pixels;
    case 4: return static_cast<Priority>(box.variance) * pixels;
    case 5: return box.volume > 0 ? (volume - 1) * pixels : 0;
    case 6: return box.volume <= 1 ? 1 : pixels;
    case 7: return static_cast<Priority>(box.cells);
    case 8: return volume * static_cast<Priority>(box.cells);
    default: return 0;
  }
}

// Calls fn(r, g, b, count) for every cell of the box with pixels, red
// outermost, blue innermost.
template <typename Fn>
void forEachCell(const ColorHist& h, const ColourBox& box, Fn fn) {
  const int gShift = h.bits[0], bShift = h.bits[0] + h.bits[1];
  for (int r = box.lower[0]; r < box.upper[0]; ++r) {
    for (int g = box.lower[1]; g < box.upper[1]; ++g) {
      const int base = r | (g << gShift);
      for (int b = box.lower[2]; b < box.upper[2]; ++b) {
        const std::int32_t c = h.counts[base | (b << bShift)];
        if (c > 0) fn(r, g, b, c);
      }
    }
  }
}

void measure(const ColorHist& h, ColourBox& box, int kind) {
  std::uint64_t sum[3] = {};
  std::int64_t pixels = 0, cells = 0;
  int lo[3] = {box.upper[0], box.upper[1], box.upper[2]};
  int hi[3] = {box.lower[0] - 1, box.lower[1] - 1, box.lower[2] - 1};
  forEachCell(h, box, [&](int r, int g, int b, std::int32_t c) {
    ++cells;
    const int coord[3] = {r, g, b};
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], coord[k]);
      hi[k] = std::max(hi[k], coord[k]);
      sum[k] += static_cast<std::uint64_t>(c) * static_cast<std::uint64_t>(coord[k] + 1);
    }
    pixels += c;
  });
  box.cells = cells;
  box.pixels = pixels;
  if (pixels != 0) {
    const auto t = static_cast<std::uint64_t>(pixels);
    for (int k = 0; k < 3; ++k) {
      box.lower[k] = lo[k];
      box.upper[k] = hi[k] + 1;
      // The +1 per coordinate and the half subtracted round the mean; a box
      // of one pixel would come out one too high (outside the cube at the
      // top), so the mean is kept inside the box.
      const auto mean = static_cast<int>((sum[k] - t / 2) / t);
      box.mean[k] = std::clamp(mean, lo[k], hi[k]);
    }
  } else {
    box.mean[0] = box.mean[1] = box.mean[2] = 0;
  }
  box.volume = volumeOf(box);
  box.variance = 0;
  if (pixels != 0 && (kind == 2 || kind == 4)) {
    forEachCell(h, box, [&](int r, int g, int b, std::int32_t c) {
      const std::int64_t dr = box.mean[0] - r, dg = box.mean[1] - g, db = box.mean[2] - b;
      box.variance += static_cast<std::uint64_t>(c) * static_cast<std::uint64_t>(dr * dr + dg * dg + db * db);
    });
  }
  box.priority = priorityOf(box, kind);
}

// Cuts the longest axis (ties to red, then green) at its midpoint: `box`
// keeps the lower half, `second` gets the upper half.
void cut(ColourBox& box, ColourBox& second) {
  for (int k = 0; k < 3; ++k)
    if (box.lower[k] > box.upper[k]) std::swap(box.lower[k], box.upper[k]);
  const int eR = box.upper[0] - box.lower[0], eG = box.upper[1] - box.lower[1], eB = box.upper[2] - box.lower[2];
  const int axis = (eR >= eG && eR >= eB) ? 0 : (eG >= eB ? 1 : 2);
  const int m = (box.lower[axis] + box.upper[axis]) >> 1;
  second = box;
  box.upper[axis] = m;
  second.lower[axis] = m;
}

}  // namespace

int adaptivePalette(ColorHist& h, int kind, int n) {
  n = std::min(n, kEntries);
  BoxTable table;
  if (n > 0) {
    ColourBox whole{};
    for (int k = 0; k < 3; ++k) whole.upper[k] = 1 << h.bits[k];
    measure(h, whole, kind);
    table.insert(whole);
  }
  while (table.count < n && table.count >= 1 && table.boxes[0].volume > 1) {
    ColourBox lowerHalf = table.boxes[0], upperHalf{};
    cut(lowerHalf, upperHalf);
    measure(h, lowerHalf, kind);
    measure(h, upperHalf, kind);
    table.removeFirst();
    if (lowerHalf.pixels != 0) table.insert(lowerHalf);
    if (upperHalf.pixels != 0) table.insert(upperHalf);
  }
  for (int e = 0; e < n; ++e) {
    int rgb[3] = {0, 0, 0};
    if (e < table.count)
      for (int k = 0; k < 3; ++k) rgb[k] = widen(table.boxes[e].mean[k], h.bits[k]);
    ColorHistSetIndexRgb(&h, rgb[0], rgb[1], rgb[2], e);
  }
  remapColors(h, -1, 0, 1);
  return 1;
}

}  // namespace huekit

extern "C" {

int DibAdaptivePalEx(ColorHist* h, int kind, int n) {
  if (!h) return 0;
  return huekit::adaptivePalette(*h, kind, n);
}

int DibAdaptivePal(ColorHist* h, int kind) { return DibAdaptivePalEx(h, kind, kEntries); }

int ColorHistQuantisize(ColorHist* h, int mode, int kind, int n) {
  if (!h) return 0;
  for (int e = std::max(n, 0); e < kEntries; ++e) ColorHistSetRemovePalColor(h, e, 1);
  if (n < kEntries) h->flags &= ~COLORHIST_QUANTISED;
  if (mode == 0) {
    if (kind == 0) kind = 6;
  } else if (mode == 1) {
    kind = 1;
  } else {
    return 0;
  }
  h->flags |= COLORHIST_QUANTISED;
  return DibAdaptivePalEx(h, kind, n);
}

}  // extern "C"
