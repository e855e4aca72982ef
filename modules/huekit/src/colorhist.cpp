// The colour histogram: life cycle, cell index, counts, palette entries,
// flags and the per-pixel conversions.
#include "colorhist_internal.h"

#include "huekit_color.h"

#include <cstdlib>
#include <cstring>

namespace huekit {
namespace {

// Keeps a colour histogram: pixels are counted in colour cells, a map sends cells to palette
// entries, and the pixel loops turn a colour into a cell number by shifts before looking it up.
// Counting changes the cell counts alone; the per-entry counts follow when
// ColorHistUpdateHitOnPalColor sums the cells through the map. Converting pixels to palette
// colours needs the map and palette filled and the mapping flag set beforehand. The life-cycle
// functions check their handle, while the counting and pixel functions use the pointer as given,
// so their callers must pass a live record.
constexpr std::uint8_t kWiden3[8] = {0, 36, 73, 109, 146, 182, 219, 255};
constexpr std::uint8_t kWiden2[4] = {0, 85, 170, 255};

// Pixel blocks from this size on are counted and mapped through per-call
// tables; smaller blocks (an image line) go straight through the record.
constexpr int kSplitCountThreshold = 1 << 17;

// Bit positions for bitOp, where the header's flags are masks: position 2 stands for mask 4,
// position 3 for mask 8. Both sets must change together, because this code sets bits by position
// and tests them by mask.
constexpr int kMappingBit = 0;
constexpr int kQuantisedBit = 2;
constexpr int kHsvBit = 3;
constexpr int kSelectedBit = 0;
constexpr int kFreeBit = 1;
constexpr int kLockedBit = 2;

// The identity table means that no entry is merged: reading entry i yields its own colour.
void resetMerge(ColorHist& h) {
  for (int i = 0; i < kEntries; ++i) h.merge[i] = static_cast<std::uint8_t>(i);
}

// Copies everything of the source's state into the target but the target's
// own buffers and history list.
void copyState(ColorHist& target, const ColorHist& source) {
  // Copying a record onto itself would hand memcpy overlapping ranges, which is undefined.
  if (&target == &source) return;
  std::memcpy(target.map, source.map, kCellBufferSize);
  std::memcpy(target.counts, source.counts, sizeof(std::int32_t) * kCellBufferSize);
  target.magic = source.magic;
  target.flags = source.flags;
  std::memcpy(target.palette, source.palette, sizeof target.palette);
  std::memcpy(target.entryFlags, source.entryFlags, sizeof target.entryFlags);
  std::memcpy(target.entryCounts, source.entryCounts, sizeof target.entryCounts);
  std::memcpy(target.merge, source.merge, sizeof target.merge);
  target.current = source.current;
  std::memcpy(target.bits, source.bits, sizeof target.bits);
}

// Also takes a half-built record from ColorHistCreate: the list is destroyed only if it exists,
// and free accepts null buffers.
void freeRecord(ColorHist* h) {
  if (h->history) ListDestroy(h->history);
  std::free(h->map);
  std::free(h->counts);
  h->magic = 0;
  std::free(h);
}

// Five bits at most keep a cell number within 15 bits, 0 to 32767. Zero is allowed and takes the
// channel out of the cell number; widen then gives 0 for it.
int clampBits(int bits) { return bits < 0 ? 0 : (bits > 5 ? 5 : bits); }

}  // namespace

int widen(int v, int bits) {
  // Masking here lets cellColor pass a cell number with the higher channels still in it.
  v &= channelMask(bits);
  switch (bits) {
    case 0: return 0;
    case 1: return v ? 255 : 0;
    case 2: return kWiden2[v];
    case 3: return kWiden3[v];
    // Moves the value to the top of the byte and fills the low bits with its own high bits, so
    // that the largest value reaches 255: for 5 bits, 31 gives 248 | 7 = 255 and 10 gives 80 | 2 =
    // 82. Two copies are too few below 4 bits (3-bit 7 would give 224 | 28 = 252), hence the
    // tables.
    default: {
      const int w = v << (8 - bits);
      return (w | (w >> bits)) & 0xFF;
    }
  }
}

// Takes the channels off from the low end: red, then green, then blue. At 5/5/5 cell 1055 is red
// 31, green 0, blue 1 and comes out as 255, 0, 8.
void cellColor(const ColorHist& h, int cell, int* r, int* g, int* b) {
  *r = widen(cell, h.bits[0]);
  cell >>= h.bits[0];
  *g = widen(cell, h.bits[1]);
  cell >>= h.bits[1];
  *b = widen(cell, h.bits[2]);
}

// A negative index addresses the whole palette; the result then tells whether at least one entry's
// flags changed. A query (negative value) has no answer for the whole palette and gives 0.
int setSelect(ColorHist& h, int index, int value) {
  if (index >= kEntries) return 0;
  if (index >= 0) return bitOp(h.entryFlags[index], kSelectedBit, value) ? 1 : 0;
  if (value < 0) return 0;
  int changed = 0;
  for (int i = 0; i < kEntries; ++i) {
    const std::uint32_t before = h.entryFlags[i];
    bitOp(h.entryFlags[i], kSelectedBit, value);
    if (h.entryFlags[i] != before) changed = 1;
  }
  return changed;
}

// Index -1 is valid and means no current entry. Since -1 can therefore also be the previous value
// returned, a refused index is reported as -2.
int setCurSelect(ColorHist& h, int index) {
  if (index < -1 || index >= kEntries) return -2;
  const int previous = h.current;
  h.current = index;
  return previous;
}

}  // namespace huekit

using namespace huekit;

extern "C" {

// ---- Life cycle and copies ----

ColorHist* ColorHistCreate(void) {
  // Zeroed memory matters for the failure path below: members not yet set are null when freeRecord
  // looks at them.
  auto* h = static_cast<ColorHist*>(std::calloc(1, sizeof(ColorHist)));
  if (!h) return nullptr;
  h->map = static_cast<std::uint8_t*>(std::calloc(kCellBufferSize, 1));
  h->counts = static_cast<std::int32_t*>(std::calloc(kCellBufferSize, sizeof(std::int32_t)));
  h->history = ListCreate(0);
  if (!h->map || !h->counts || !h->history) {
    freeRecord(h);
    return nullptr;
  }
  h->magic = COLORHIST_MAGIC;
  h->current = -1;
  h->bits[0] = h->bits[1] = h->bits[2] = 5;
  resetMerge(*h);
  // Registration comes last, so that only a complete record can be found as a live handle.
  if (!registerHandle(h)) {
    freeRecord(h);
    return nullptr;
  }
  return h;
}

int ColorHistDestroy(ColorHist* h) {
  // The handle is retired before anything is released, so later look-ups refuse it. A second call
  // with the same pointer stops here and frees nothing.
  if (!h || !retireHandle(h)) return 0;
  history(*h, COLORHIST_HISTORY_CLEAR);
  freeRecord(h);
  return 1;
}

int ColorHistVerify(ColorHist* h) { return isLive(h) ? 1 : 0; }

// Empties the record but keeps the handle live. The undo history goes too, while the bits per
// channel and the current entry keep their values.
int ColorHistClear(ColorHist* h) {
  if (!checked(h)) return 0;
  std::memset(h->map, 0, kCellBufferSize);
  std::memset(h->counts, 0, sizeof(std::int32_t) * kCellBufferSize);
  history(*h, COLORHIST_HISTORY_CLEAR);
  std::memset(h->palette, 0, sizeof h->palette);
  std::memset(h->entryFlags, 0, sizeof h->entryFlags);
  std::memset(h->entryCounts, 0, sizeof h->entryCounts);
  resetMerge(*h);
  h->flags = 0;
  return 1;
}

int ColorHistDuplicate(ColorHist* target, ColorHist* source) {
  if (!checked(target) || !checked(source)) return 0;
  copyState(*target, *source);
  return 1;
}

// The copy is a new handle with its own buffers and an empty history; the caller must destroy it.
// Null means a bad source or no memory.
ColorHist* ColorHistCopyHandle(ColorHist* source) {
  if (!checked(source)) return nullptr;
  ColorHist* copy = ColorHistCreate();
  if (copy) copyState(*copy, *source);
  return copy;
}

// Copies the colours alone, without flags, counts, merges or map. Source and target may be the
// same handle, hence memmove.
int ColorHistDuplicatePalette(ColorHist* target, ColorHist* source) {
  if (!checked(target) || !checked(source)) return 0;
  std::memmove(target->palette, source->palette, sizeof target->palette);
  return 1;
}

// ---- Bits and cell index ----

int ColorHistSetRgbBitCount(ColorHist* h, int red, int green, int blue) {
  if (!checked(h)) return 0;
  // Only the layout changes. Counts and map entries stay at their old cell numbers, which now
  // stand for other colours, so both have to be filled again after a change of bits.
  h->bits[0] = clampBits(red);
  h->bits[1] = clampBits(green);
  h->bits[2] = clampBits(blue);
  return 1;
}

int ColorHistGetRgbBitCount(ColorHist* h, int* red, int* green, int* blue) {
  if (!checked(h)) return 0;
  if (red) *red = h->bits[0];
  if (green) *green = h->bits[1];
  if (blue) *blue = h->bits[2];
  return 1;
}

int ColorHistRgbToIndex(ColorHist* h, int r, int g, int b) { return cellOf(*h, r, g, b); }

// Takes channel values already reduced to the cell's bits; excess high bits are masked off. At
// 5/5/5 the values 1, 2, 3 give 1 | (2 | 3 << 5) << 5 = 3137.
int ColorHistNBitRgbToIndex(ColorHist* h, int r, int g, int b) {
  const int br = h->bits[0], bg = h->bits[1], bb = h->bits[2];
  return (r & channelMask(br)) | (((g & channelMask(bg)) | ((b & channelMask(bb)) << bg)) << br);
}

int ColorHistIndexToRgb(ColorHist* h, int cell, int* r, int* g, int* b) {
  cellColor(*h, cell, r, g, b);
  return *b;
}

int ColorHistNBitRgbToRgb(ColorHist* h, int* r, int* g, int* b) {
  *r = widen(*r, h->bits[0]);
  *g = widen(*g, h->bits[1]);
  *b = widen(*b, h->bits[2]);
  return *b;
}

BYTE ColorHistNBitsTo8Bits(BYTE v, int n) {
  if (n <= 0) return 0;
  if (n >= 8) return v;
  return static_cast<BYTE>(v >> (8 - n));
}

BYTE ColorHist8BitsToNBits(BYTE v, int n) { return v; }

// ---- Cell map and counts ----

int ColorHistGetColorMap(ColorHist* h, int r, int g, int b) { return h->map[cellOf(*h, r, g, b)]; }

// Returns the index that was there before. The new one is stored as a byte without a range check,
// so 256 would become 0.
int ColorHistSetColorMap(ColorHist* h, int r, int g, int b, int index) {
  std::uint8_t& slot = h->map[cellOf(*h, r, g, b)];
  const int previous = slot;
  slot = static_cast<std::uint8_t>(index);
  return previous;
}

LONG ColorHistGetCount(ColorHist* h, int r, int g, int b) { return h->counts[cellOf(*h, r, g, b)]; }

LONG ColorHistSetCount(ColorHist* h, int r, int g, int b, LONG n) {
  std::int32_t& slot = h->counts[cellOf(*h, r, g, b)];
  const LONG previous = slot;
  slot = n;
  return previous;
}

LONG ColorHistIncCount(ColorHist* h, int r, int g, int b) { return ColorHistIncCountByValue(h, r, g, b, 1); }

LONG ColorHistIncCountByValue(ColorHist* h, int r, int g, int b, LONG n) {
  std::int32_t& slot = h->counts[cellOf(*h, r, g, b)];
  // The sum is formed in 64 bits, so that it cannot overflow before it is limited: 2147483640 plus
  // 10 ends at 2147483647. The result is the new count, whereas ColorHistSetCount returns the old
  // one.
  slot = saturate(std::int64_t{slot} + n);
  return slot;
}

int ColorHistIncCountEx(ColorHist* h, const BYTE* red, const BYTE* green, const BYTE* blue, int count, int step) {
  // The three pointers run over interleaved pixels of at least 3 bytes; separate planes with a
  // step of 1 are refused and nothing is counted.
  if (step < 3) return 0;
  const int sr = 8 - h->bits[0], sg = 8 - h->bits[1], sb = 8 - h->bits[2];
  const int pg = h->bits[0], pb = h->bits[0] + h->bits[1];
  // At 5/5/5 the pixel 200, 100, 50 reduces to 25, 12, 6 and falls into cell 25 + 12 * 32 + 6 *
  // 1024 = 6553.
  auto cellAt = [&](std::ptrdiff_t o) { return (red[o] >> sr) | ((green[o] >> sg) << pg) | ((blue[o] >> sb) << pb); };
  std::int32_t* counts = h->counts;
  if (count < kSplitCountThreshold) {
    for (std::ptrdiff_t i = 0, o = 0; i < count; ++i, o += step) {
      std::int32_t& slot = counts[cellAt(o)];
      // Adds 1 until the counter is at its maximum, then 0, without a branch.
      slot += slot != INT32_MAX;
    }
    return 1;
  }
  // Large blocks: neighbouring pixels often share a cell, and a read-modify-
  // write of one counter waits for the previous one. Four private tables in
  // turn keep four such chains apart; they are added up at the end.
  constexpr int kWays = 4;
  auto* ways = static_cast<std::uint32_t*>(std::calloc(std::size_t{kWays} * kCellBufferSize, sizeof(std::uint32_t)));
  // Without memory for the private tables the block is still counted, by the same direct loop as a
  // small one.
  if (!ways) {
    for (std::ptrdiff_t i = 0, o = 0; i < count; ++i, o += step) {
      std::int32_t& slot = counts[cellAt(o)];
      slot += slot != INT32_MAX;
    }
    return 1;
  }
  std::ptrdiff_t i = 0, o = 0;
  for (; i + kWays <= count; i += kWays, o += kWays * std::ptrdiff_t{step}) {
    ++ways[cellAt(o)];
    ++ways[kCellBufferSize + cellAt(o + step)];
    ++ways[2 * kCellBufferSize + cellAt(o + 2 * std::ptrdiff_t{step})];
    ++ways[3 * kCellBufferSize + cellAt(o + 3 * std::ptrdiff_t{step})];
  }
  // The one to three pixels left over go into the first table: 131075 pixels make 32768 rounds of
  // four and leave three.
  for (; i < count; ++i, o += step) ++ways[cellAt(o)];
  const int cells = cellCount(*h);
  for (int cell = 0; cell < cells; ++cell) {
    // The first operand makes the whole sum 64-bit, so four large partial counts cannot wrap
    // before saturate sees them.
    const std::int64_t added = std::int64_t{ways[cell]} + ways[kCellBufferSize + cell] +
                               ways[2 * kCellBufferSize + cell] + ways[3 * kCellBufferSize + cell];
    if (added) counts[cell] = saturate(counts[cell] + added);
  }
  std::free(ways);
  return 1;
}

// The mask wraps a number outside the cube back into it: with 32768 cells, 32769 reads cell 1.
LONG ColorHistIndexGetCount(ColorHist* h, int cell) { return h->counts[cell & (cellCount(*h) - 1)]; }

// Copies cell by cell without looking at the bits per channel, so the counts keep their meaning
// only if both records have the same layout. ColorHistDuplicateColorCount handles different
// layouts.
int ColorHistCopyCount(ColorHist* target, ColorHist* source) {
  std::memmove(target->counts, source->counts, sizeof(std::int32_t) * kCellBufferSize);
  return 1;
}

int ColorHistResetCount(ColorHist* h) {
  std::memset(h->counts, 0, sizeof(std::int32_t) * kCellBufferSize);
  return 1;
}

// Adds to the target's counts instead of replacing them, and goes through the 8-bit colour so that
// the two layouts may differ. Cells that fall together in a coarser target are summed. The source
// comes first here, unlike in ColorHistCopyCount.
int ColorHistDuplicateColorCount(ColorHist* source, ColorHist* target) {
  const int cells = cellCount(*source);
  for (int cell = 0; cell < cells; ++cell) {
    const std::int32_t c = source->counts[cell];
    if (!c) continue;
    int r, g, b;
    cellColor(*source, cell, &r, &g, &b);
    std::int32_t& slot = target->counts[cellOf(*target, r, g, b)];
    slot = saturate(std::int64_t{slot} + c);
  }
  return 1;
}

// ---- Palette entries ----

int ColorHistGetIndexRgb(ColorHist* h, int* r, int* g, int* b, int index) {
  if (!validEntry(index)) return 0;
  // Reads through the merge table: once entry 5 is merged into 2, asking for 5 gives the colour of
  // 2. ColorHistSetIndexRgb writes to the entry's own slot instead.
  const std::uint8_t* colour = h->palette[h->merge[index]];
  *r = colour[kRed];
  *g = colour[kGreen];
  *b = colour[kBlue];
  return 1;
}

int ColorHistSetIndexRgb(ColorHist* h, int r, int g, int b, int index) {
  if (!validEntry(index)) return 0;
  std::uint8_t* colour = h->palette[index];
  colour[kRed] = static_cast<std::uint8_t>(r);
  colour[kGreen] = static_cast<std::uint8_t>(g);
  colour[kBlue] = static_cast<std::uint8_t>(b);
  return 1;
}

int ColorHistCopyIndexColor(ColorHist* h, int target, int source) {
  if (!validEntry(target) || !validEntry(source)) return 0;
  // A lock protects the target only; a locked source may be copied from.
  if (h->entryFlags[target] & COLORHIST_ENTRY_LOCKED) return 0;
  std::memmove(h->palette[target], h->palette[h->merge[source]], 3);
  return 1;
}

int ColorHistInsertPalColor(ColorHist* h, int r, int g, int b, int index) {
  if (!validEntry(index)) return 0;
  std::uint32_t& flags = h->entryFlags[index];
  // Only an entry that is free and not locked can take a new colour, so a colour in use is not
  // overwritten. Clearing the free flag then marks the entry as used.
  if ((flags & COLORHIST_ENTRY_LOCKED) || !(flags & COLORHIST_ENTRY_FREE)) return 0;
  flags &= ~COLORHIST_ENTRY_FREE;
  return ColorHistSetIndexRgb(h, r, g, b, index);
}

// Gives the total last stored for the entry. Counting more pixels does not change it until
// ColorHistUpdateHitOnPalColor runs.
LONG ColorHistGetIndexColorCount(ColorHist* h, int index) {
  return validEntry(index) ? h->entryCounts[index] : 0;
}

int ColorHistGetUsedPalColors(ColorHist* h) {
  int n = 0;
  for (std::uint32_t flags : h->entryFlags)
    if (!(flags & COLORHIST_ENTRY_FREE)) ++n;
  return n;
}

int ColorHistSetSelect(ColorHist* h, int index, int value) { return checked(h) ? setSelect(*h, index, value) : 0; }

int ColorHistSetCurSelect(ColorHist* h, int index) { return checked(h) ? setCurSelect(*h, index) : -2; }

int ColorHistGetCurSelect(ColorHist* h) { return checked(h) ? h->current : -2; }

int ColorHistLockIndex(ColorHist* h, int index, int value) {
  if (!validEntry(index)) return 0;
  const std::uint32_t previous = bitOp(h->entryFlags[index], kLockedBit, value);
  // Setting or clearing reports 1 for any valid index; only a query returns the flag.
  return value < 0 ? static_cast<int>(previous) : 1;
}

// Changes the free flag alone, even on a locked entry, and leaves the selection as it is.
// ColorHistRemoveIndexColor respects the lock and also deselects.
int ColorHistSetRemovePalColor(ColorHist* h, int index, int value) {
  if (!validEntry(index)) return 0;
  return static_cast<int>(bitOp(h->entryFlags[index], kFreeBit, value));
}

int ColorHistRemoveIndexColor(ColorHist* h, int index) {
  if (!validEntry(index)) return 0;
  std::uint32_t& flags = h->entryFlags[index];
  if (flags & COLORHIST_ENTRY_LOCKED) return 0;
  flags = (flags | COLORHIST_ENTRY_FREE) & ~COLORHIST_ENTRY_SELECTED;
  return COLORHIST_ENTRY_FREE;
}

int ColorHistReusedPalColor(ColorHist* h, int index) {
  if (validEntry(index)) h->entryFlags[index] &= ~COLORHIST_ENTRY_FREE;
  return 0;
}

int ColorHistMergedIndex(ColorHist* h, int index) { return validEntry(index) ? h->merge[index] : -1; }

int ColorHistMergeReset(ColorHist* h) {
  resetMerge(*h);
  return 1;
}

int ColorHistMergeIndexColor(ColorHist* h, int target, int source) {
  if (!validEntry(target) || !validEntry(source) || target == source) return 0;
  // Entries merged into the source earlier move along with it: after merging 5 into 2 and then 2
  // into 7, both 5 and 2 point to 7.
  for (int i = 0; i < kEntries; ++i) {
    if (h->merge[i] != source) continue;
    h->merge[i] = static_cast<std::uint8_t>(target);
    h->entryFlags[i] |= COLORHIST_ENTRY_MERGED;
  }
  return 1;
}

// ---- Flags ----

int ColorHistEnableMapping(ColorHist* h, int value) {
  if (!h) return -1;
  return bitOp(h->flags, kMappingBit, value) ? 1 : 0;
}

int ColorHistEnableQuantisize(ColorHist* h, int value) {
  if (!h) return -1;
  return bitOp(h->flags, kQuantisedBit, value) ? 1 : 0;
}

int ColorHistIsQuantisize(ColorHist* h) {
  if (!h) return -1;
  return (h->flags & COLORHIST_QUANTISED) ? 1 : 0;
}

// Works on the same bit as ColorHistEnableQuantisize, so switching one switches the other; only
// the form of the result differs.
int ColorHistEnableGrayTone(ColorHist* h, int value) {
  if (!h) return -1;
  return static_cast<int>(bitOp(h->flags, kQuantisedBit, value));
}

int ColorHistSetHsvSpace(ColorHist* h, int value) {
  if (!h) return -1;
  return static_cast<int>(bitOp(h->flags, kHsvBit, value));
}

// ---- Pixel conversion ----

int ColorHistMapColors(ColorHist* h, BYTE* redOut, BYTE* greenOut, BYTE* blueOut, const BYTE* redIn,
                       const BYTE* greenIn, const BYTE* blueIn, int step, int count) {
  // With mapping off the pixels are copied unchanged.
  if (!(h->flags & COLORHIST_MAPPING)) {
    for (std::ptrdiff_t i = 0, o = 0; i < count; ++i, o += step) {
      redOut[o] = redIn[o];
      greenOut[o] = greenIn[o];
      blueOut[o] = blueIn[o];
    }
    return 1;
  }
  const int sr = 8 - h->bits[0], sg = 8 - h->bits[1], sb = 8 - h->bits[2];
  const int pg = h->bits[0], pb = h->bits[0] + h->bits[1];
  const std::uint8_t* map = h->map;
  const std::uint8_t(*palette)[3] = h->palette;
  auto cellAt = [&](std::ptrdiff_t o) {
    return (redIn[o] >> sr) | ((greenIn[o] >> sg) << pg) | ((blueIn[o] >> sb) << pb);
  };
  if (count >= kSplitCountThreshold) {
    // One look-up per pixel: the colour of every cell, packed.
    const int cells = cellCount(*h);
    // If this allocation fails, control falls through to the loop below, which gives the same
    // pixels with two look-ups each.
    auto* colours = static_cast<std::uint32_t*>(std::malloc(sizeof(std::uint32_t) * std::size_t(cells)));
    if (colours) {
      for (int cell = 0; cell < cells; ++cell) {
        const std::uint8_t* c = palette[map[cell]];
        // Red goes into the low byte, green and blue above it, so the casts below pick the
        // channels out again. The colour comes straight from the mapped entry, without the merge
        // table.
        colours[cell] = std::uint32_t{c[kRed]} | (std::uint32_t{c[kGreen]} << 8) | (std::uint32_t{c[kBlue]} << 16);
      }
      for (std::ptrdiff_t i = 0, o = 0; i < count; ++i, o += step) {
        const std::uint32_t c = colours[cellAt(o)];
        redOut[o] = static_cast<BYTE>(c);
        greenOut[o] = static_cast<BYTE>(c >> 8);
        blueOut[o] = static_cast<BYTE>(c >> 16);
      }
      std::free(colours);
      return 1;
    }
  }
  for (std::ptrdiff_t i = 0, o = 0; i < count; ++i, o += step) {
    const std::uint8_t* colour = palette[map[cellAt(o)]];
    redOut[o] = colour[kRed];
    greenOut[o] = colour[kGreen];
    blueOut[o] = colour[kBlue];
  }
  return 1;
}

int ColorHistMapColorsToIndexColors(ColorHist* h, BYTE* indexOut, const BYTE* redIn, const BYTE* greenIn,
                                    const BYTE* blueIn, int step, int count) {
  // Mapping takes precedence over the quantised flag, under which a pixel becomes its grey value.
  // With neither set, indexOut is left untouched and the result is still 1. The output is packed,
  // one byte per pixel, while the input advances by step.
  if (h->flags & COLORHIST_MAPPING) {
    const int sr = 8 - h->bits[0], sg = 8 - h->bits[1], sb = 8 - h->bits[2];
    const int pg = h->bits[0], pb = h->bits[0] + h->bits[1];
    for (std::ptrdiff_t i = 0, o = 0; i < count; ++i, o += step)
      indexOut[i] = h->map[(redIn[o] >> sr) | ((greenIn[o] >> sg) << pg) | ((blueIn[o] >> sb) << pb)];
  } else if (h->flags & COLORHIST_QUANTISED) {
    for (std::ptrdiff_t i = 0, o = 0; i < count; ++i, o += step)
      indexOut[i] = static_cast<BYTE>(coMathGetRgbGraytone(redIn[o], greenIn[o], blueIn[o]));
  }
  return 1;
}

int ColorHistAddToSelected(ColorHist* h, int value, int count, int step, BYTE* out, const BYTE* in) {
  bool hit[kEntries];
  // Settles once per entry whether its pixels change, so the loop needs a single test. A current
  // entry of -1 matches none.
  for (int e = 0; e < kEntries; ++e) hit[e] = (h->entryFlags[e] & COLORHIST_ENTRY_SELECTED) || e == h->current;
  const int sr = 8 - h->bits[0], sg = 8 - h->bits[1], sb = 8 - h->bits[2];
  const int pg = h->bits[0], pb = h->bits[0] + h->bits[1];
  const BYTE add = static_cast<BYTE>(value);
  for (std::ptrdiff_t i = 0, o = 0; i < count; ++i, o += step) {
    // The pixel is blue, green, red in memory. All three bytes are read before one is written, so
    // out and in may be the same buffer.
    const BYTE b = in[o], g = in[o + 1], r = in[o + 2];
    if (hit[h->map[(r >> sr) | ((g >> sg) << pg) | ((b >> sb) << pb)]]) {
      // The sum wraps at 256: 250 plus 10 gives 4, and a value of -10 turns 50 into 40.
      out[o] = static_cast<BYTE>(b + add);
      out[o + 1] = static_cast<BYTE>(g + add);
      out[o + 2] = static_cast<BYTE>(r + add);
    } else {
      out[o] = b;
      out[o + 1] = g;
      out[o + 2] = r;
    }
  }
  return 1;
}

// ---- Whole-palette maintenance ----

int ColorHistUpdateHitOnPalColor(ColorHist* h) {
  // Many cells can map to one entry, each with a count up to 2147483647, so the sums need 64 bits
  // until they are limited.
  std::int64_t sums[kEntries] = {};
  const int cells = cellCount(*h);
  for (int cell = 0; cell < cells; ++cell) sums[h->map[cell]] += h->counts[cell];
  for (int e = 0; e < kEntries; ++e) {
    // Every lock is dropped here; a caller that wants one to last must set it again afterwards.
    h->entryFlags[e] &= ~COLORHIST_ENTRY_LOCKED;
    h->entryCounts[e] = saturate(sums[e]);
    // An entry without pixels becomes free and loses its selection. One with pixels keeps its free
    // flag as it was.
    if (h->entryCounts[e] == 0) h->entryFlags[e] = (h->entryFlags[e] | COLORHIST_ENTRY_FREE) & ~COLORHIST_ENTRY_SELECTED;
  }
  return 1;
}

int ColorHistInsertLinearPalette(ColorHist* h, int nRed, int nGreen, int nBlue) {
  std::uint8_t grid[kEntries][4];
  // The colours are built in a local grid first, so a refusal leaves the palette unchanged.
  if (!RgbGenerateLinearPalColors(grid, nRed, nGreen, nBlue)) return 0;
  const std::int64_t total = std::int64_t{nRed} * nGreen * nBlue;
  // Limits the product to 0..256. A 6 * 6 * 6 palette uses entries 0 to 215 and marks 216 to 255
  // free. The cell map is not touched, so it has to be rebuilt for pixels to follow the new
  // colours.
  const std::int64_t used = total < 0 ? 0 : (total > kEntries ? kEntries : total);
  for (int e = 0; e < kEntries; ++e) {
    std::uint32_t& flags = h->entryFlags[e];
    flags &= ~COLORHIST_ENTRY_LOCKED;
    if (e >= used) flags |= COLORHIST_ENTRY_FREE;
    else flags &= ~COLORHIST_ENTRY_FREE;
    h->entryCounts[e] = 0;
    h->palette[e][kBlue] = grid[e][0];
    h->palette[e][kGreen] = grid[e][1];
    h->palette[e][kRed] = grid[e][2];
  }
  return 1;
}

}  // extern "C"
