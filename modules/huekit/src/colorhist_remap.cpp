// Remapping the colour cells of a histogram to their nearest palette entry,
// moving one entry's cells into another, and splitting an entry into two or
// more colours by cutting the colour box of its cells.
#include "colorhist_internal.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace huekit {
namespace {

// ---- Nearest entry ----

// Coordinates of a colour in the space a search measures in.
struct Point {
  std::int32_t a, b, c;
};

Point rgbPoint(int r, int g, int b) { return {r, g, b}; }

// The HSV-like coordinates: a hue plane (x, y) and the value.
Point hsvPoint(int r, int g, int b) {
  const int x = static_cast<int>((g - r) * 0.866);
  const int y = b - ((r + g) >> 1);
  const int v = std::max(r, std::max(g, b));
  return {x, y, v};
}

// The entries a search may choose (free bit clear), in index order, as
// columns so that the distance loop runs over plain arrays. The distance and
// the entry index are folded into one key, distance << 8 | index, whose
// minimum is the nearest entry with the lowest index on ties: the result of
// a plain first-strictly-nearer walk over the entries.
struct Candidates {
  int n = 0;
  alignas(32) std::int32_t a[kEntries];
  alignas(32) std::int32_t b[kEntries];
  alignas(32) std::int32_t c[kEntries];
  alignas(32) std::int32_t index[kEntries];

  Candidates(const ColorHist& h, bool hsv) {
    for (int e = 0; e < kEntries; ++e) {
      if (h.entryFlags[e] & COLORHIST_ENTRY_FREE) continue;
      const std::uint8_t* colour = h.palette[e];
      const Point p = hsv ? hsvPoint(colour[kRed], colour[kGreen], colour[kBlue])
                          : rgbPoint(colour[kRed], colour[kGreen], colour[kBlue]);
      a[n] = p.a;
      b[n] = p.b;
      c[n] = p.c;
      index[n] = e;
      ++n;
    }
  }

  // Squared distances stay below 2^20 in both spaces, so the key fits.
  int nearest(Point p) const {
    if (n == 0) return 0;
    std::int32_t best = INT32_MAX;
    for (int j = 0; j < n; ++j) {
      const std::int32_t da = a[j] - p.a, db = b[j] - p.b, dc = c[j] - p.c;
      const std::int32_t key = ((da * da + db * db + dc * dc) << 8) | index[j];
      best = std::min(best, key);
    }
    return best & 0xFF;
  }
};

int nearestEntry(const ColorHist& h, int r, int g, int b, bool hsv) {
  const Candidates candidates(h, hsv);
  return candidates.nearest(hsv ? hsvPoint(r, g, b) : rgbPoint(r, g, b));
}

// ---- Entry boxes ----

// One cell of an entry with its 8-bit colour and pixel count.
struct EntryCell {
  int rgb[3];  // red, green, blue
  std::int64_t count;
};

// Working record of the splitting operations: bounds are 8-bit values, both
// ends inclusive.
struct EntryBox {
  int lower[3];
  int upper[3];
  double mean[3];      // pixel-weighted, rounded up by about one half
  int cellMean[3];
  std::int64_t cells;
  std::int64_t pixels;
  std::int64_t volume;
  bool done;
};

std::vector<EntryCell> cellsOfEntry(const ColorHist& h, int entry) {
  std::vector<EntryCell> cells;
  const int n = cellCount(h);
  for (int cell = 0; cell < n; ++cell) {
    if (h.map[cell] != entry || h.counts[cell] <= 0) continue;
    EntryCell ec;
    cellColor(h, cell, &ec.rgb[0], &ec.rgb[1], &ec.rgb[2]);
    ec.count = h.counts[cell];
    cells.push_back(ec);
  }
  return cells;
}

bool inside(const EntryBox& box, const EntryCell& cell) {
  for (int k = 0; k < 3; ++k)
    if (cell.rgb[k] < box.lower[k] || cell.rgb[k] > box.upper[k]) return false;
  return true;
}

// Measures the cells inside the box (all of them when `whole`), shrinking the
// bounds to the cells found. Returns false, with the box unchanged, when no
// pixel is found.
bool measure(EntryBox& box, const std::vector<EntryCell>& cells, bool whole) {
  std::int64_t sum[3] = {}, cellSum[3] = {}, pixels = 0, n = 0;
  int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
  for (const EntryCell& cell : cells) {
    if (!whole && !inside(box, cell)) continue;
    ++n;
    pixels += cell.count;
    for (int k = 0; k < 3; ++k) {
      const int v = cell.rgb[k];
      lo[k] = std::min(lo[k], v);
      hi[k] = std::max(hi[k], v);
      sum[k] += cell.count * (v + 1);
      cellSum[k] += v + 1;
    }
  }
  if (pixels == 0) return false;
  for (int k = 0; k < 3; ++k) {
    box.lower[k] = lo[k];
    box.upper[k] = hi[k];
    // The +1 per value and the half subtracted make the later truncation
    // round; a box of one pixel would come out one too high, so each mean is
    // kept inside the box.
    const double mean = static_cast<double>(sum[k] - pixels / 2) / static_cast<double>(pixels);
    box.mean[k] = std::clamp(mean, static_cast<double>(lo[k]), static_cast<double>(hi[k]));
    box.cellMean[k] = std::clamp(static_cast<int>((cellSum[k] - n / 2) / n), lo[k], hi[k]);
  }
  box.cells = n;
  box.pixels = pixels;
  box.volume = std::int64_t{box.upper[0] - box.lower[0]} * (box.upper[1] - box.lower[1]) *
               (box.upper[2] - box.lower[2]);
  box.done = false;
  return true;
}

// Cuts the box at the pixel-weighted mean of its longest axis: `box` keeps the
// lower part, `second` gets the upper part. False when the mean sits on a
// bound.
bool cut(EntryBox& box, EntryBox& second) {
  int axis = 0;
  for (int k = 1; k < 3; ++k)
    if (box.upper[k] - box.lower[k] > box.upper[axis] - box.lower[axis]) axis = k;
  const double m = box.mean[axis];
  if (m == box.lower[axis] || m == box.upper[axis]) return false;
  second = box;
  box.upper[axis] = static_cast<int>(m);
  second.lower[axis] = static_cast<int>(m) + 1;
  return true;
}

void writeQuad(std::uint8_t* out, const EntryBox& box) {
  out[0] = static_cast<std::uint8_t>(static_cast<int>(box.mean[2]));
  out[1] = static_cast<std::uint8_t>(static_cast<int>(box.mean[1]));
  out[2] = static_cast<std::uint8_t>(static_cast<int>(box.mean[0]));
  out[3] = 0;
}

}  // namespace

int remapColors(ColorHist& h, int hsv, int mode, int freeUnused) {
  const int cells = cellCount(h);
  if (hsv < 0) hsv = (h.flags & COLORHIST_HSV) ? 1 : 0;
  const bool useHsv = hsv != 0;

  std::int64_t sums[kEntries];
  for (int e = 0; e < kEntries; ++e) sums[e] = (h.entryFlags[e] & COLORHIST_ENTRY_LOCKED) ? h.entryCounts[e] : 0;

  const Candidates candidates(h, useHsv);
  int widened[3][32];
  for (int k = 0; k < 3; ++k)
    for (int v = 0; v < 32; ++v) widened[k][v] = widen(v, h.bits[k]);
  const int mr = channelMask(h.bits[0]), mg = channelMask(h.bits[1]), mb = channelMask(h.bits[2]);
  const int sg = h.bits[0], sb = h.bits[0] + h.bits[1];

  int remapped = 0;
  for (int cell = 0; cell < cells; ++cell) {
    if (mode == 1) {
      if (h.counts[cell] != 0) continue;
    } else if (h.entryFlags[h.map[cell]] & COLORHIST_ENTRY_LOCKED) {
      continue;
    }
    const int r = widened[0][cell & mr], g = widened[1][(cell >> sg) & mg], b = widened[2][(cell >> sb) & mb];
    const int e = candidates.nearest(useHsv ? hsvPoint(r, g, b) : rgbPoint(r, g, b));
    h.map[cell] = static_cast<std::uint8_t>(e);
    if (mode != 1) sums[e] += h.counts[cell];
    ++remapped;
  }

  for (int e = 0; e < kEntries; ++e) h.entryCounts[e] = saturate(sums[e]);
  if (freeUnused) {
    for (int e = 0; e < kEntries; ++e)
      if (h.entryCounts[e] == 0) ColorHistRemoveIndexColor(&h, e);
  }
  h.flags |= COLORHIST_QUANTISED;
  return remapped;
}

}  // namespace huekit

using namespace huekit;

extern "C" {

int ColorHistGetNearestIndex(ColorHist* h, int r, int g, int b) { return nearestEntry(*h, r, g, b, false); }

int ColorHistGetNearestIndexHsv(ColorHist* h, int r, int g, int b) { return nearestEntry(*h, r, g, b, true); }

int ColorHistRemapColors(ColorHist* h, int hsv, int mode, int freeUnused) {
  return remapColors(*h, hsv, mode, freeUnused);
}

int ColorHistRemapColorsEx(ColorHist* h, int hsv, int mode) { return remapColors(*h, hsv, mode, 1); }

int ColorHistReplaceColorMap(ColorHist* h, int target, int source) {
  if (!validEntry(target) || !validEntry(source) || target == source) return 0;
  if (h->entryFlags[source] & COLORHIST_ENTRY_LOCKED) return 0;
  const int cells = cellCount(*h);
  for (int cell = 0; cell < cells; ++cell)
    if (h->counts[cell] != 0 && h->map[cell] == source) h->map[cell] = static_cast<std::uint8_t>(target);
  h->entryCounts[target] = saturate(std::int64_t{h->entryCounts[target]} + h->entryCounts[source]);
  h->entryCounts[source] = 0;
  ColorHistRemoveIndexColor(h, source);
  return 1;
}

int ColorHistSplitPalColor(ColorHist* h, int entry, void* outQuads) {
  if (!validEntry(entry) || h->entryCounts[entry] <= 1) return 0;
  const std::vector<EntryCell> cells = cellsOfEntry(*h, entry);
  EntryBox first{}, second{};
  if (!measure(first, cells, true) || !cut(first, second)) return 0;
  measure(first, cells, false);
  measure(second, cells, false);
  auto* out = static_cast<std::uint8_t*>(outQuads);
  writeQuad(out, first);
  writeQuad(out + 4, second);
  return 1;
}

int ColorHistExplodePalColor(ColorHist* h, int entry, int n, void* outQuads) {
  // At most one box per palette entry.
  n = std::min(n, kEntries);
  if (!validEntry(entry) || n < 2 || n >= h->entryCounts[entry]) return 0;
  const std::vector<EntryCell> cells = cellsOfEntry(*h, entry);
  std::vector<EntryBox> boxes(1);
  if (!measure(boxes[0], cells, true)) return 0;
  while (static_cast<int>(boxes.size()) < n) {
    int chosen = -1;
    for (int i = 0; i < static_cast<int>(boxes.size()); ++i)
      if (!boxes[i].done && (chosen < 0 || boxes[i].cells > boxes[chosen].cells)) chosen = i;
    if (chosen < 0) break;
    EntryBox second{};
    if (!cut(boxes[chosen], second)) {
      boxes[chosen].done = true;
      continue;
    }
    measure(boxes[chosen], cells, false);
    measure(second, cells, false);
    boxes.push_back(second);
  }
  auto* out = static_cast<std::uint8_t*>(outQuads);
  for (const EntryBox& box : boxes) {
    writeQuad(out, box);
    out += 4;
  }
  return static_cast<int>(boxes.size());
}

}  // extern "C"
