// LUT editing: the editing vocabulary of the LUT controls, the viewer and the
// scan control, on a colour histogram. Each function checks its handle
// before it touches the record.
#include "colorhist_internal.h"

#include "huekit_color.h"
#include "huekit_lut.h"

#include <algorithm>
#include <cstring>

namespace huekit {
namespace {

// Edits the palette entries of a colour histogram through their flags, their counts and one
// current entry. Callers first mark entries as selected, then lock, remove, copy or merge them;
// those last three skip entries that are locked. The exported functions check the handle and the
// internal helpers rely on that. Operations that change several colours postpone remapColors to a
// single call after the last change.
bool isSet(const ColorHist& h, int e, std::uint32_t flag) { return (h.entryFlags[e] & flag) != 0; }

void colourOf(const ColorHist& h, int e, int* r, int* g, int* b) {
  const std::uint8_t* colour = h.palette[e];
  *r = colour[kRed];
  *g = colour[kGreen];
  *b = colour[kBlue];
}

// Emptiness is judged by the count here, not by the FREE flag; addColor requires both an entry
// with a zero count and one with the flag.
int zeroCountEntries(const ColorHist& h) {
  int n = 0;
  for (std::int32_t count : h.entryCounts)
    if (count == 0) ++n;
  return n;
}

// The next selected entry after `previous`, other than the current one; its
// colour (through the merge table) is written where a pointer is given.
int nextSelected(ColorHist& h, int* r, int* g, int* b, int previous) {
  if (h.current < 0) return -1;
  // A `previous` of -1 or lower starts the walk at entry 0.
  for (int e = std::max(previous + 1, 0); e < kEntries; ++e) {
    if (e == h.current || !isSet(h, e, COLORHIST_ENTRY_SELECTED)) continue;
    // Locals take the colour so that a caller may pass null for any channel.
    int cr, cg, cb;
    ColorHistGetIndexRgb(&h, &cr, &cg, &cb, e);
    if (r) *r = cr;
    if (g) *g = cg;
    if (b) *b = cb;
    return e;
  }
  return -1;
}

int selectSimilar(ColorHist& h, int distance) {
  if (h.current < 0) return 0;
  int cr, cg, cb;
  colourOf(h, h.current, &cr, &cg, &cb);
  // The squared distance is compared, so no root is needed. Distance 10 gives a limit of 300: a
  // difference of 10 in every channel sums to exactly 300 and is selected, while 18 in one channel
  // gives 324 and is not. The current entry has distance 0 and is therefore selected too.
  const std::int64_t limit = 3 * std::int64_t{distance} * distance;
  for (int e = 0; e < kEntries; ++e) {
    int r, g, b;
    colourOf(h, e, &r, &g, &b);
    const std::int64_t d = std::int64_t{r - cr} * (r - cr) + std::int64_t{g - cg} * (g - cg) +
                           std::int64_t{b - cb} * (b - cb);
    if (d <= limit) h.entryFlags[e] |= COLORHIST_ENTRY_SELECTED;
  }
  return 1;
}

void lockSelected(ColorHist& h, int value) {
  for (int e = 0; e < kEntries; ++e)
    if (isSet(h, e, COLORHIST_ENTRY_SELECTED)) ColorHistLockIndex(&h, e, value);
}

// Takes the quad in blue, green, red order and returns the entry used, or -1 when none is
// available or the insertion fails. The new entry joins the selection. Callers adding several
// colours pass 0 for `remap` and remap after the last one.
int addColor(ColorHist& h, const std::uint8_t* quad, int remap) {
  if (zeroCountEntries(h) == 0) return -1;
  int e = 0;
  while (e < kEntries && !isSet(h, e, COLORHIST_ENTRY_FREE)) ++e;
  if (e == kEntries) return -1;
  if (!ColorHistInsertPalColor(&h, quad[2], quad[1], quad[0], e)) return -1;
  h.entryFlags[e] |= COLORHIST_ENTRY_SELECTED;
  if (remap) remapColors(h, -1, 0, 1);
  return e;
}

int removeSelected(ColorHist& h, int remap) {
  int removed = 0;
  for (int e = 0; e < kEntries; ++e) {
    // A lock outweighs the selection; LutDistance depends on this to keep the colours it has
    // already chosen.
    if (!isSet(h, e, COLORHIST_ENTRY_SELECTED) || isSet(h, e, COLORHIST_ENTRY_LOCKED)) continue;
    ColorHistRemoveIndexColor(&h, e);
    ColorHistSetIndexRgb(&h, 0, 0, 0, e);
    ++removed;
  }
  if (removed && remap) remapColors(h, -1, 0, 1);
  return removed;
}

}  // namespace
}  // namespace huekit

using namespace huekit;

extern "C" {

// ---- Selection and current entry ----

int LutGetSelectCount(ColorHist* h) {
  if (!checked(h)) return 0;
  int n = 0;
  for (int e = 0; e < kEntries; ++e)
    if (isSet(*h, e, COLORHIST_ENTRY_SELECTED)) ++n;
  return n;
}

int LutSetSelectedColor(ColorHist* h, int index, int value) { return ColorHistSetSelect(h, index, value); }

int LutClearSelection(ColorHist* h) { return ColorHistSetSelect(h, -1, 0); }

int LutSelectAll(ColorHist* h) {
  if (!checked(h)) return 0;
  setSelect(*h, -1, 1);
  return 1;
}

int LutInvertSelection(ColorHist* h) {
  if (!checked(h)) return 0;
  // Only the selection bit is flipped, so locks and the other flags survive.
  for (std::uint32_t& flags : h->entryFlags) flags ^= COLORHIST_ENTRY_SELECTED;
  return 1;
}

int LutGetCurrentSelected(ColorHist* h) { return ColorHistGetCurSelect(h); }

int LutSetCurSelectedIndex(ColorHist* h, int index) { return ColorHistSetCurSelect(h, index); }

int LutGetCurSelectedColor(ColorHist* h, int* r, int* g, int* b) {
  if (!checked(h) || h->current < 0) return 0;
  return ColorHistGetIndexRgb(h, r, g, b, h->current);
}

int LutSetCurSelectedColor(ColorHist* h, int r, int g, int b) {
  if (!checked(h) || h->current < 0) return 0;
  ColorHistSetIndexRgb(h, r, g, b, h->current);
  remapColors(*h, -1, 0, 1);
  return 1;
}

int LutGetFirstSelectedColor(ColorHist* h, int* r, int* g, int* b) {
  if (!checked(h)) return -1;
  return nextSelected(*h, r, g, b, -1);
}

// Feed each returned index back as `previous` until -1 comes back. The current entry is passed
// over, so this walk can yield fewer entries than LutGetSelectCount reports.
int LutGetNextSelectedColor(ColorHist* h, int* r, int* g, int* b, int previous) {
  if (!checked(h)) return -1;
  return nextSelected(*h, r, g, b, previous);
}

int LutSelectMinor(ColorHist* h, int limit) {
  if (!checked(h)) return 0;
  for (int e = 0; e < kEntries; ++e) {
    const std::int32_t count = h->entryCounts[e];
    // Empty entries are left out by the lower bound: limit 5 selects counts 1 to 5, and a limit of
    // 0 selects nothing. Earlier selections stay.
    if (!isSet(*h, e, COLORHIST_ENTRY_LOCKED) && count >= 1 && count <= limit)
      h->entryFlags[e] |= COLORHIST_ENTRY_SELECTED;
  }
  return 1;
}

int LutSelectSimilar(ColorHist* h, int distance) {
  if (!checked(h)) return 0;
  return selectSimilar(*h, distance);
}

// ---- Protection ----

int LutProtectIndex(ColorHist* h, int index, int value) {
  if (!checked(h)) return 0;
  return ColorHistLockIndex(h, index, value);
}

int LutProtect(ColorHist* h) {
  if (!checked(h)) return 0;
  lockSelected(*h, 1);
  return 1;
}

int LutUnprotect(ColorHist* h) {
  if (!checked(h)) return 0;
  lockSelected(*h, 0);
  return 1;
}

// ---- Palette changes ----

int LutGetFreeColorCount(ColorHist* h) {
  if (!checked(h)) return 0;
  return zeroCountEntries(*h);
}

int LutAddColor(ColorHist* h, const void* quad, int remap) {
  if (!checked(h)) return -1;
  return addColor(*h, static_cast<const std::uint8_t*>(quad), remap);
}

int LutRemoveEx(ColorHist* h, int remap) {
  if (!checked(h)) return 0;
  return removeSelected(*h, remap);
}

int LutRemove(ColorHist* h) { return LutRemoveEx(h, 1); }

int LutInsert(ColorHist* h, const void* first, const void* last, int n, int hsv) {
  if (!checked(h) || n <= 0) return 0;
  const int empty = zeroCountEntries(*h);
  // Refusing more colours than there are empty entries also bounds what is written to `colours`.
  if (empty == 0 || empty < n) return 0;
  std::uint8_t colours[kEntries][4] = {};
  if (n == 1) {
    // A single colour is a plain copy of `first`; `last` is not read.
    std::memcpy(colours[0], first, 4);
  } else {
    // The interpolation makes at most 254 colours.
    const int made = hsv ? HsvInsertColors(first, last, colours, n) : RgbInsertColors(first, last, colours, n);
    if (!made) return 0;
  }
  // The lowest empty entry gets the last colour, the next one the colour
  // before it, and so on; a colour is used up even where it cannot be put.
  int next = n - 1;
  // With n = 3 and empty entries 4, 9 and 12, these are offered colours 2, 1 and 0.
  for (int e = 0; e < kEntries && next >= 0; ++e) {
    if (h->entryCounts[e] != 0) continue;
    const std::uint8_t* quad = colours[next--];
    if (ColorHistInsertPalColor(h, quad[2], quad[1], quad[0], e)) h->entryFlags[e] |= COLORHIST_ENTRY_SELECTED;
  }
  remapColors(*h, -1, 0, 1);
  return 1;
}

int LutCopy(ColorHist* h) {
  if (!checked(h) || h->current < 0) return 0;
  for (int e = 0; e < kEntries; ++e) {
    if (!isSet(*h, e, COLORHIST_ENTRY_SELECTED) || isSet(*h, e, COLORHIST_ENTRY_LOCKED)) continue;
    ColorHistCopyIndexColor(h, e, h->current);
    ColorHistLockIndex(h, e, 1);
  }
  return 1;
}

// Folds the selected, unlocked entries into the current one and locks only the current entry,
// once, after the loop; LutCopy instead locks each entry it processes.
int LutMerge(ColorHist* h) {
  if (!checked(h) || h->current < 0) return 0;
  for (int e = 0; e < kEntries; ++e) {
    if (!isSet(*h, e, COLORHIST_ENTRY_SELECTED) || isSet(*h, e, COLORHIST_ENTRY_LOCKED)) continue;
    ColorHistReplaceColorMap(h, h->current, e);
  }
  ColorHistLockIndex(h, h->current, 1);
  return 1;
}

int LutSplitColor(ColorHist* h) {
  if (!checked(h) || h->current < 0) return 0;
  std::uint8_t quads[2][4];
  // A colour that yields no split returns 1 before anything is removed.
  if (!ColorHistSplitPalColor(h, h->current, quads)) return 1;
  ColorHistRemoveIndexColor(h, h->current);
  // The first part is added without remapping, so that the remap runs once, with both parts in
  // place.
  if (addColor(*h, quads[0], 0) < 0) return 0;
  if (addColor(*h, quads[1], 1) < 0) return 0;
  return 1;
}

// Returns -1 without a current entry, the explode result if that is not positive, and otherwise
// the number of colours added. That number is below `made` when addColor runs out of entries.
int LutExplodeColor(ColorHist* h, int n) {
  if (!checked(h)) return 0;
  if (h->current < 0) return -1;
  std::uint8_t quads[kEntries][4];
  const int made = ColorHistExplodePalColor(h, h->current, n, quads);
  if (made <= 0) return made;
  ColorHistRemoveIndexColor(h, h->current);
  int added = 0;
  while (added < made && addColor(*h, quads[added], 0) >= 0) ++added;
  remapColors(*h, -1, 0, 1);
  return added;
}

int LutDistance(ColorHist* h, int distance) {
  if (!checked(h)) return 0;
  distance = std::clamp(distance, 8, 255);
  // Each pass locks the entry it chose, which takes it out of the next search; the loop ends when
  // no unlocked entry with pixels is left.
  for (;;) {
    int chosen = -1;
    for (int e = 0; e < kEntries; ++e) {
      if (isSet(*h, e, COLORHIST_ENTRY_LOCKED) || isSet(*h, e, COLORHIST_ENTRY_FREE)) continue;
      // The strict comparison keeps the lowest index among equal counts: of 40, 90 and 90 the
      // second is chosen.
      if (h->entryCounts[e] >= 1 && (chosen < 0 || h->entryCounts[e] > h->entryCounts[chosen])) chosen = e;
    }
    if (chosen < 0) break;
    // Keep the largest colour, drop its neighbours, and lock it so that it is
    // taken once.
    setSelect(*h, -1, 0);
    // selectSimilar measures from the current entry, so this must be set before it runs.
    setCurSelect(*h, chosen);
    selectSimilar(*h, distance);
    // The chosen colour matches itself at distance 0 and would be removed with its neighbours if
    // it stayed selected.
    setSelect(*h, chosen, 0);
    removeSelected(*h, 0);
    setSelect(*h, -1, 0);
    setSelect(*h, chosen, 1);
    lockSelected(*h, 1);
    setSelect(*h, -1, 0);
  }
  // The locks served as marks for finished colours. Clearing them covers every entry, so locks set
  // before the call are released as well.
  setSelect(*h, -1, 1);
  lockSelected(*h, 0);
  setSelect(*h, -1, 0);
  remapColors(*h, -1, 0, 1);
  return 1;
}

// ---- Remapping and look-up ----

int LutSetHsvSpace(ColorHist* h, int value) {
  if (!checked(h)) return -1;
  return ColorHistSetHsvSpace(h, value);
}

int LutRemapEx(ColorHist* h, int hsv, int mode) {
  if (!checked(h)) return 0;
  return remapColors(*h, hsv, mode, 1);
}

int LutRemap(ColorHist* h) { return LutRemapEx(h, -1, 0); }

int LutRgbToPal(ColorHist* h, int r, int g, int b) {
  if (!checked(h)) return -1;
  const int cell = cellOf(*h, r, g, b);
  // A cell that holds pixels already has its entry in the map; only an empty cell needs the
  // nearest-colour search.
  if (h->counts[cell] != 0) return h->map[cell];
  return ColorHistGetNearestIndex(h, r, g, b);
}

}  // extern "C"
