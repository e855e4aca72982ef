// The colour histogram record: cells, counts, entries, flags, copies, handle
// checks and ids, and the per-pixel conversions.
#include "huekit_test_util.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <set>
#include <string>

using namespace huekit_test;

namespace {

// Bits per channel, so that a table row can carry all three.
struct Bits {
  int r, g, b;
};

// Sets the bit counts and hands back the same histogram, not a copy, so that setup and call fit in
// one expression.
ColorHist* withBits(const Hist& h, Bits bits) {
  ColorHistSetRgbBitCount(h, bits.r, bits.g, bits.b);
  return h;
}

}  // namespace

// Red takes the lowest bits of a cell index, then green, then blue. At 3, 3 and 2 bits, blue 255
// becomes level 3 and lands at 3 << 6 = 192. With no bits at all, every colour shares cell 0.
TEST(ColorHistCells, IndexOfAColour) {
  const struct {
    Bits bits;
    int r, g, b;
    int cell;
  } cases[] = {
      {{5, 5, 5}, 255, 255, 255, 32767}, {{5, 5, 5}, 8, 0, 0, 1},    {{5, 5, 5}, 0, 8, 0, 32},
      {{3, 3, 2}, 255, 0, 0, 7},         {{3, 3, 2}, 0, 0, 255, 192}, {{0, 0, 0}, 200, 100, 50, 0},
  };
  for (const auto& c : cases) {
    Hist h;
    EXPECT_EQ(ColorHistRgbToIndex(withBits(h, c.bits), c.r, c.g, c.b), c.cell)
        << c.bits.r << c.bits.g << c.bits.b << " " << c.r << "," << c.g << "," << c.b;
  }
}

// The expected values repeat the level's bits until eight are filled: level 4 at 3 bits is 100,
// giving 10010010, which is 146. The top level therefore reaches 255 at every width except zero
// bits.
TEST(ColorHistCells, WideningOfReducedLevels) {
  const struct {
    int bits, level, widened;
  } cases[] = {{5, 31, 255}, {5, 1, 8}, {4, 15, 255}, {3, 4, 146}, {3, 7, 255}, {2, 2, 170}, {1, 1, 255}, {0, 0, 0}};
  for (const auto& c : cases) {
    Hist h;
    ColorHistSetRgbBitCount(h, c.bits, c.bits, c.bits);
    int r, g, b;
    // The same level is packed into all three channels, so one expected value serves for red,
    // green and blue.
    const int cell = c.level | (c.level << c.bits) | (c.level << (2 * c.bits));
    EXPECT_EQ(ColorHistIndexToRgb(h, cell, &r, &g, &b), c.widened) << c.bits << " bits, level " << c.level;
    EXPECT_EQ(r, c.widened);
    EXPECT_EQ(g, c.widened);
    // This call widens in place: the variables hold levels going in and 8-bit values coming out.
    int nr = c.level, ng = c.level, nb = c.level;
    EXPECT_EQ(ColorHistNBitRgbToRgb(h, &nr, &ng, &nb), c.widened);
    EXPECT_EQ(nr, c.widened);
  }
}

// The n-bit level of an 8-bit value is the level the cell index takes for
// that channel; the reverse function hands its value back unchanged.
TEST(ColorHistCells, LevelsOfEightBitValues) {
  // The level is the top bits of the value: 200 at 3 bits is 200 >> 5 = 6. Zero bits leave level
  // 0.
  const struct {
    int value, bits, level;
  } cases[] = {{255, 5, 31}, {8, 5, 1},   {7, 5, 0},     {200, 3, 6}, {170, 2, 2},
               {128, 1, 1},  {127, 1, 0}, {255, 8, 255}, {255, 0, 0}};
  for (const auto& c : cases) {
    const BYTE v = static_cast<BYTE>(c.value);
    EXPECT_EQ(ColorHistNBitsTo8Bits(v, c.bits), c.level) << c.value << " at " << c.bits << " bits";
    EXPECT_EQ(ColorHist8BitsToNBits(v, c.bits), c.value) << c.value << " at " << c.bits << " bits";
  }

  Hist h;
  ColorHistSetRgbBitCount(h, 3, 3, 2);
  // For (100, 150, 200) the levels are 3, 4 and 3, and the cell is 3 + (4 << 3) + (3 << 6) = 227.
  // Reducing each channel first and packing afterwards must reach the same cell as the direct
  // route.
  const int colours[][3] = {{255, 0, 0}, {0, 0, 255}, {100, 150, 200}, {37, 255, 64}};
  for (const auto& c : colours) {
    const int r = ColorHistNBitsTo8Bits(static_cast<BYTE>(c[0]), 3);
    const int g = ColorHistNBitsTo8Bits(static_cast<BYTE>(c[1]), 3);
    const int b = ColorHistNBitsTo8Bits(static_cast<BYTE>(c[2]), 2);
    EXPECT_EQ(ColorHistNBitRgbToIndex(h, r, g, b), ColorHistRgbToIndex(h, c[0], c[1], c[2]))
        << c[0] << "," << c[1] << "," << c[2];
  }
}

TEST(ColorHistCells, BitCountsAreClamped) {
  Hist h;
  // Each width is held to 0 to 5. Three channels of 5 bits make 15 bits, exactly the 32768 cells,
  // so a wider channel would index past them.
  EXPECT_EQ(ColorHistSetRgbBitCount(h, 9, -2, 4), 1);
  int r = -1, g = -1, b = -1;
  EXPECT_EQ(ColorHistGetRgbBitCount(h, &r, &g, &b), 1);
  EXPECT_EQ(r, 5);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 4);
  // Null outputs are skipped, so a caller can ask for one channel.
  EXPECT_EQ(ColorHistGetRgbBitCount(h, nullptr, &g, nullptr), 1);
}

TEST(ColorHistCells, ColoursOutsideTheByteRangeStayInsideTheBuffers) {
  Hist h;
  // Blue 300 at 5 bits would be level 37, past the 32768 cells.
  EXPECT_EQ(ColorHistRgbToIndex(h, 0, 0, 300), 5 << 10);
  const int wild[][3] = {{0, 0, 300}, {-1, 256, 1000}, {INT_MAX, INT_MIN, 70000}};
  // Writing and reading must reduce a wild colour in the same way, or the value would not be found
  // again.
  for (const auto& c : wild) {
    EXPECT_LT(ColorHistRgbToIndex(h, c[0], c[1], c[2]), 32768);
    ColorHistSetCount(h, c[0], c[1], c[2], 7);
    EXPECT_EQ(ColorHistGetCount(h, c[0], c[1], c[2]), 7);
    ColorHistSetColorMap(h, c[0], c[1], c[2], 9);
    EXPECT_EQ(ColorHistGetColorMap(h, c[0], c[1], c[2]), 9);
  }
  ColorHistSetRgbBitCount(h, 3, 3, 2);
  // At 3, 3 and 2 bits there are 256 cells, so index 40000 is cut to its low eight bits, cell 64.
  EXPECT_EQ(ColorHistIndexGetCount(h, 40000), ColorHistIndexGetCount(h, 40000 & 255));
  EXPECT_LT(ColorHistNBitRgbToIndex(h, 100, 100, 100), 256);
  int r = 100, g = 9, b = -3;
  ColorHistNBitRgbToRgb(h, &r, &g, &b);
  EXPECT_EQ(r, 146);  // 100 & 7 = 4
}

TEST(ColorHistCounts, SaturateInsteadOfWrapping) {
  Hist h;
  // One below the limit: the first increment reaches INT_MAX, and the second must stay there.
  ColorHistSetCount(h, 10, 20, 30, INT_MAX - 1);
  EXPECT_EQ(ColorHistIncCount(h, 10, 20, 30), INT_MAX);
  EXPECT_EQ(ColorHistIncCount(h, 10, 20, 30), INT_MAX);
  EXPECT_EQ(ColorHistIncCountByValue(h, 10, 20, 30, 1000), INT_MAX);

  // Ten more pixels would go eight past INT_MAX, so the block counter has to saturate as well.
  ColorHistSetCount(h, 200, 0, 0, INT_MAX - 2);
  std::vector<BYTE> bgr(3 * 10);
  for (int i = 0; i < 10; ++i) bgr[3 * i + 2] = 200;
  EXPECT_EQ(ColorHistIncCountEx(h, &bgr[2], &bgr[1], &bgr[0], 10, 3), 1);
  EXPECT_EQ(ColorHistGetCount(h, 200, 0, 0), INT_MAX);

  Hist big;
  ColorHistSetCount(big, 255, 255, 255, INT_MAX);
  Hist target;
  ColorHistSetCount(target, 255, 255, 255, 5);
  // The source comes first here, while ColorHistCopyCount takes its target first. Adding INT_MAX
  // to the 5 already in the cell must not wrap.
  ColorHistDuplicateColorCount(big, target);
  EXPECT_EQ(ColorHistGetCount(target, 255, 255, 255), INT_MAX);
}

TEST(ColorHistCounts, CountsInterleavedPixels) {
  Hist h;
  // Blue, green, red per pixel, one pixel every four bytes.
  const BYTE px[] = {0, 0, 255, 9, 0, 0, 255, 9, 255, 0, 0, 9, 7, 7, 7, 9};
  // The last two arguments are the pixel count and the step. The fourth byte of each pixel is
  // skipped, so the 9s do not influence the counts.
  EXPECT_EQ(ColorHistIncCountEx(h, &px[2], &px[1], &px[0], 4, 4), 1);
  EXPECT_EQ(ColorHistGetCount(h, 255, 0, 0), 2);
  EXPECT_EQ(ColorHistGetCount(h, 0, 0, 255), 1);
  EXPECT_EQ(ColorHistGetCount(h, 7, 7, 7), 1);
  // A step of 2 is too short for three interleaved bytes. The call is refused and the counts stay.
  EXPECT_EQ(ColorHistIncCountEx(h, &px[2], &px[1], &px[0], 4, 2), 0);
  EXPECT_EQ(ColorHistGetCount(h, 255, 0, 0), 2);
}

// Copying takes every one of the 32768 cell counts as stored, whatever the
// bits per channel of either histogram; resetting zeroes them. Neither
// touches the colour map or the palette.
TEST(ColorHistCounts, CopyAndResetTakeAllCellsAndNothingElse) {
  Hist source, target;
  // Every 97th cell gets its own index plus one, so even cell 0 has a nonzero count and a shifted
  // copy would show.
  for (int cell = 0; cell < 32768; cell += 97) {
    int r, g, b;
    // At 5 bits a widened colour falls back into the cell it came from, so going through RGB
    // reaches exactly this cell.
    ColorHistIndexToRgb(source, cell, &r, &g, &b);
    ColorHistSetCount(source, r, g, b, cell + 1);
  }
  ColorHistSetRgbBitCount(source, 3, 3, 2);  // the cells beyond 255 are copied all the same
  addPixels(target, 8, 0, 0, 40);            // cell 1: not a multiple of 97
  // Map and palette markers, checked after the copy and again after the reset.
  ColorHistSetColorMap(target, 8, 0, 0, 12);
  putEntry(target, 12, 1, 2, 3);

  EXPECT_EQ(ColorHistCopyCount(target, source), 1);
  int differing = 0;
  for (int cell = 0; cell < 32768; ++cell) {
    // Cell 1 held 40 before the copy and must now be 0: the copy replaces counts instead of adding
    // to them.
    const LONG expected = cell % 97 == 0 ? cell + 1 : 0;
    if (ColorHistIndexGetCount(target, cell) != expected) ++differing;
  }
  EXPECT_EQ(differing, 0) << "cells whose count is not the source's";
  EXPECT_EQ(ColorHistGetColorMap(target, 8, 0, 0), 12);
  EXPECT_EQ(entryRgb(target, 12), (Rgb{1, 2, 3}));

  EXPECT_EQ(ColorHistResetCount(target), 1);
  int counted = 0;
  for (int cell = 0; cell < 32768; ++cell) counted += ColorHistIndexGetCount(target, cell) != 0;
  EXPECT_EQ(counted, 0) << "cells still counted after the reset";
  EXPECT_EQ(ColorHistGetColorMap(target, 8, 0, 0), 12);
  EXPECT_EQ(entryRgb(target, 12), (Rgb{1, 2, 3}));
  ColorHistSetRgbBitCount(source, 5, 5, 5);
  EXPECT_EQ(ColorHistIndexGetCount(source, 97), 98) << "the source keeps its counts";
}

TEST(ColorHistCounts, DuplicateColorCountConvertsBetweenBitCounts) {
  Hist source, target;
  // The target has just 256 cells, so source indexes cannot be reused. Blue 255 is cell 31 << 10
  // in the source but 3 << 6 in the target, and each count has to travel by colour.
  ColorHistSetRgbBitCount(target, 3, 3, 2);
  addPixels(source, 255, 0, 0, 5);
  addPixels(source, 250, 0, 0, 2);  // same 3-bit cell as 255
  addPixels(source, 0, 0, 255, 4);
  EXPECT_EQ(ColorHistDuplicateColorCount(source, target), 1);
  // The 5 and the 2 end up in one cell and must be summed.
  EXPECT_EQ(ColorHistGetCount(target, 255, 0, 0), 7);
  EXPECT_EQ(ColorHistGetCount(target, 0, 0, 255), 4);
}

TEST(ColorHistEntries, IndexesOutsideThePaletteAreRefused) {
  Hist h;
  // Entry 3 is the valid partner in the two-index calls below. Its colour and selection would
  // reveal a stray write.
  putEntry(h, 3, 1, 2, 3);
  ColorHistSetSelect(h, 3, 1);
  const State before = stateOf(h);
  // Calls with two indexes appear once for each position, so both are tested. SetSelect skips
  // negative indexes because -1 addresses all entries there and would change the state.
  const std::vector<std::pair<std::string, std::function<int(int)>>> calls = {
      {"GetIndexRgb", [&](int i) { int r, g, b; return ColorHistGetIndexRgb(h, &r, &g, &b, i); }},
      {"SetIndexRgb", [&](int i) { return ColorHistSetIndexRgb(h, 9, 9, 9, i); }},
      {"InsertPalColor", [&](int i) { return ColorHistInsertPalColor(h, 9, 9, 9, i); }},
      {"CopyIndexColor target", [&](int i) { return ColorHistCopyIndexColor(h, i, 3); }},
      {"CopyIndexColor source", [&](int i) { return ColorHistCopyIndexColor(h, 3, i); }},
      {"GetIndexColorCount", [&](int i) { return static_cast<int>(ColorHistGetIndexColorCount(h, i)); }},
      {"LockIndex set", [&](int i) { return ColorHistLockIndex(h, i, 1); }},
      {"LockIndex query", [&](int i) { return ColorHistLockIndex(h, i, -1); }},
      {"SetRemovePalColor", [&](int i) { return ColorHistSetRemovePalColor(h, i, 1); }},
      {"RemoveIndexColor", [&](int i) { return ColorHistRemoveIndexColor(h, i); }},
      {"ReusedPalColor", [&](int i) { return ColorHistReusedPalColor(h, i); }},
      {"MergeIndexColor target", [&](int i) { return ColorHistMergeIndexColor(h, i, 3); }},
      {"MergeIndexColor source", [&](int i) { return ColorHistMergeIndexColor(h, 3, i); }},
      {"SetSelect", [&](int i) { return i < 0 ? 0 : ColorHistSetSelect(h, i, 1); }},
      {"ReplaceColorMap", [&](int i) { return ColorHistReplaceColorMap(h, i, 3) + ColorHistReplaceColorMap(h, 3, i); }},
  };
  for (int index : {-1, 256, -1000, 100000}) {
    for (const auto& [name, call] : calls) EXPECT_EQ(call(index), 0) << name << " " << index;
    // The refusal is -1 here because 0 is a valid entry.
    EXPECT_EQ(ColorHistMergedIndex(h, index), -1) << index;
  }
  // Returning 0 is not enough: a refused call must also leave the whole state as it was.
  EXPECT_EQ(stateOf(h), before);
}

TEST(ColorHistEntries, CurrentEntry) {
  Hist h;
  // -1 means that no entry is current. Setting returns the previous entry, and -2 marks a refused
  // index, which leaves the current entry alone.
  EXPECT_EQ(ColorHistGetCurSelect(h), -1);
  EXPECT_EQ(ColorHistSetCurSelect(h, 12), -1);
  EXPECT_EQ(ColorHistSetCurSelect(h, 256), -2);
  EXPECT_EQ(ColorHistSetCurSelect(h, -2), -2);
  EXPECT_EQ(ColorHistGetCurSelect(h), 12);
  EXPECT_EQ(ColorHistSetCurSelect(h, -1), 12);
  EXPECT_EQ(ColorHistGetCurSelect(h), -1);
}

TEST(ColorHistEntries, Selection) {
  Hist h;
  EXPECT_EQ(ColorHistSetSelect(h, 5, 1), 0);
  // A state of -1 asks without changing. Otherwise the call returns the state before the change.
  EXPECT_EQ(ColorHistSetSelect(h, 5, -1), 1);
  EXPECT_EQ(ColorHistSetSelect(h, 5, 0), 1);
  // Index -1 addresses all 256 entries. The result then tells whether the call changed anything,
  // so selecting all a second time gives 0.
  EXPECT_EQ(ColorHistSetSelect(h, -1, 1), 1);
  EXPECT_EQ(ColorHistSetSelect(h, -1, 1), 0);  // all selected already
  EXPECT_EQ(ColorHistSetSelect(h, -1, -1), 0);
  EXPECT_EQ(ColorHistSetSelect(h, -1, 0), 1);
  EXPECT_FALSE(isSelected(h, 200));
}

TEST(ColorHistEntries, LockFreeAndRemove) {
  Hist h;
  EXPECT_EQ(ColorHistLockIndex(h, 4, 1), 1);
  EXPECT_EQ(ColorHistLockIndex(h, 4, -1), 4);
  ColorHistSetSelect(h, 4, 1);
  // The lock protects the entry: removal is refused, and both its colour slot and its selection
  // survive.
  EXPECT_EQ(ColorHistRemoveIndexColor(h, 4), 0);
  EXPECT_TRUE(isSelected(h, 4));
  EXPECT_FALSE(isFree(h, 4));

  ColorHistSetSelect(h, 6, 1);
  // Removing marks the entry free and drops its selection. The 2 is the value of the free mark,
  // which the next call returns as the old state while clearing it.
  EXPECT_EQ(ColorHistRemoveIndexColor(h, 6), 2);
  EXPECT_TRUE(isFree(h, 6));
  EXPECT_FALSE(isSelected(h, 6));
  EXPECT_EQ(ColorHistSetRemovePalColor(h, 6, 0), 2);
  EXPECT_EQ(ColorHistSetRemovePalColor(h, 6, -1), 0);

  // A new histogram has no free entries, so inserting works only after entry 7 has been removed.
  EXPECT_EQ(ColorHistInsertPalColor(h, 1, 2, 3, 7), 0);  // not free
  ColorHistRemoveIndexColor(h, 7);
  EXPECT_EQ(ColorHistInsertPalColor(h, 1, 2, 3, 7), 1);
  EXPECT_FALSE(isFree(h, 7));
  EXPECT_EQ(entryRgb(h, 7), (Rgb{1, 2, 3}));
  // Entry 6 was unmarked and entry 7 refilled, so all 256 count as used again.
  EXPECT_EQ(ColorHistGetUsedPalColors(h), 256);
  ColorHistRemoveIndexColor(h, 200);
  EXPECT_EQ(ColorHistGetUsedPalColors(h), 255);
}

TEST(ColorHistEntries, MergedEntriesShowTheTargetColour) {
  Hist h;
  putEntry(h, 3, 10, 20, 30);
  putEntry(h, 7, 200, 100, 0);
  // The target comes first: entry 7 now shows the colour of entry 3 but keeps its own colour
  // underneath.
  EXPECT_EQ(ColorHistMergeIndexColor(h, 3, 7), 1);
  EXPECT_EQ(entryRgb(h, 7), (Rgb{10, 20, 30}));
  EXPECT_EQ(ColorHistMergedIndex(h, 7), 3);
  EXPECT_EQ(ColorHistMergeIndexColor(h, 3, 3), 0);

  // Copying reads the source through the merge table.
  EXPECT_EQ(ColorHistCopyIndexColor(h, 9, 7), 1);
  EXPECT_EQ(entryRgb(h, 9), (Rgb{10, 20, 30}));
  ColorHistLockIndex(h, 9, 1);
  // A locked target refuses the copy.
  EXPECT_EQ(ColorHistCopyIndexColor(h, 9, 0), 0);

  EXPECT_EQ(ColorHistMergeReset(h), 1);
  // The original colour returns because merging redirected entry 7 and did not overwrite it.
  EXPECT_EQ(entryRgb(h, 7), (Rgb{200, 100, 0}));
}

TEST(ColorHistEntries, LinearPalette) {
  const struct {
    // The used count is the product of the levels, held at 256: 6 x 6 x 6 = 216, while 16 x 16 x
    // 16 = 4096 is cut to 256. A zero axis leaves no used entry.
    int r, g, b, used;
  } cases[] = {{6, 6, 6, 216}, {8, 8, 4, 256}, {2, 2, 2, 8}, {0, 5, 5, 0}, {16, 16, 16, 256}};
  for (const auto& c : cases) {
    Hist h;
    // A lock set beforehand must not survive, even when the grid is empty.
    ColorHistLockIndex(h, 0, 1);
    EXPECT_EQ(ColorHistInsertLinearPalette(h, c.r, c.g, c.b), 1);
    EXPECT_EQ(ColorHistGetUsedPalColors(h), c.used) << c.r << "x" << c.g << "x" << c.b;
    for (int e = 0; e < 256; ++e) EXPECT_EQ(isFree(h, e), e >= c.used) << e;
    EXPECT_FALSE(isLocked(h, 0));
  }
  Hist h;
  ColorHistInsertLinearPalette(h, 6, 6, 6);
  EXPECT_EQ(entryRgb(h, 0), (Rgb{0, 0, 0}));
  // The last grid colour is at 5 x 36 + 5 x 6 + 5 = 215; entry 216 is free and black.
  EXPECT_EQ(entryRgb(h, 215), (Rgb{255, 255, 255}));
  EXPECT_EQ(entryRgb(h, 216), (Rgb{0, 0, 0}));
}

TEST(ColorHistEntries, UpdateHitOnPalColorRecountsFromTheCells) {
  Hist h;
  // Two cells lead to entry 4, so its hit count must be the sum, 3 + 2 = 5.
  ColorHistSetColorMap(h, 255, 0, 0, 4);
  addPixels(h, 255, 0, 0, 3);
  ColorHistSetColorMap(h, 0, 255, 0, 4);
  addPixels(h, 0, 255, 0, 2);
  addPixels(h, 0, 0, 0, 1);  // maps to entry 0
  ColorHistLockIndex(h, 4, 1);
  // Everything is selected first, to show that entries without hits lose the selection while entry
  // 4 keeps it.
  ColorHistSetSelect(h, -1, 1);
  // The recount also rewrites the flags: locks go, entries with hits become used and the others
  // become free.
  EXPECT_EQ(ColorHistUpdateHitOnPalColor(h), 1);
  EXPECT_EQ(ColorHistGetIndexColorCount(h, 4), 5);
  EXPECT_EQ(ColorHistGetIndexColorCount(h, 0), 1);
  EXPECT_FALSE(isLocked(h, 4));
  EXPECT_FALSE(isFree(h, 4));
  EXPECT_TRUE(isSelected(h, 4));
  EXPECT_TRUE(isFree(h, 5));
  EXPECT_FALSE(isSelected(h, 5));
  EXPECT_EQ(ColorHistGetUsedPalColors(h), 2);
}

TEST(ColorHistFlags, QuantisedAndGreyToneAreOneBit) {
  Hist h;
  // Both switches work on the bit with value 4, so turning one on or off shows in the other. The
  // setters return the old bit value and take -1 as a query, while ColorHistIsQuantisize reduces
  // it to 1 or 0.
  EXPECT_EQ(ColorHistEnableQuantisize(h, 1), 0);
  EXPECT_EQ(ColorHistEnableGrayTone(h, -1), 4);
  EXPECT_EQ(ColorHistIsQuantisize(h), 1);
  EXPECT_EQ(ColorHistEnableGrayTone(h, 0), 4);
  EXPECT_EQ(ColorHistIsQuantisize(h), 0);
  // Mapping is the bit with value 1 and HSV space the one with value 8; both start cleared.
  EXPECT_EQ(ColorHistEnableMapping(h, 1), 0);
  EXPECT_EQ(ColorHistEnableMapping(h, -1), 1);
  EXPECT_EQ(ColorHistSetHsvSpace(h, 1), 0);
  EXPECT_EQ(ColorHistSetHsvSpace(h, -1), 8);
}

TEST(ColorHistFlags, NullHandleGivesMinusOne) {
  // 0 is a valid old flag value, so a null handle needs a different answer.
  EXPECT_EQ(ColorHistEnableMapping(nullptr, 1), -1);
  EXPECT_EQ(ColorHistEnableQuantisize(nullptr, 1), -1);
  EXPECT_EQ(ColorHistIsQuantisize(nullptr), -1);
  EXPECT_EQ(ColorHistEnableGrayTone(nullptr, 1), -1);
  EXPECT_EQ(ColorHistSetHsvSpace(nullptr, 1), -1);
}

TEST(ColorHistLifeCycle, CopiesKeepTheirOwnBuffersAndHistory) {
  Hist source;
  // The setup changes every kind of data a copy has to carry: bits, counts, map, entry, current
  // index, flag and merge.
  ColorHistSetRgbBitCount(source, 4, 5, 3);
  addPixels(source, 100, 50, 25, 9);
  ColorHistSetColorMap(source, 100, 50, 25, 17);
  putEntry(source, 17, 1, 2, 3);
  ColorHistSetCurSelect(source, 17);
  ColorHistEnableMapping(source, 1);
  ColorHistMergeIndexColor(source, 17, 18);
  LutHistorySave(source);

  ColorHist* copy = ColorHistCopyHandle(source);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(stateOf(copy), stateOf(source));
  // The source has a saved step, but the copy starts with an empty history.
  EXPECT_EQ(LutHistoryCanUndo(copy), 0);
  // If the two shared a count buffer, this write would change the 9 in the source.
  ColorHistSetCount(copy, 100, 50, 25, 1);
  EXPECT_EQ(ColorHistGetCount(source, 100, 50, 25), 9);

  Hist target;
  // The target saves a step of its own before being overwritten. Duplicating replaces its contents
  // but must leave that step in place.
  LutHistorySave(target);
  EXPECT_EQ(ColorHistDuplicate(target, source), 1);
  EXPECT_EQ(stateOf(target), stateOf(source));
  EXPECT_EQ(LutHistoryCanUndo(target), 1);  // its own history
  // Source and target may be the same record.
  EXPECT_EQ(ColorHistDuplicate(target, target), 1);

  Hist palette;
  EXPECT_EQ(ColorHistDuplicatePalette(palette, source), 1);
  EXPECT_EQ(entryRgb(palette, 17), (Rgb{1, 2, 3}));
  // Just the palette is taken over: the source's current entry is 17, but this histogram still has
  // none.
  EXPECT_EQ(ColorHistGetCurSelect(palette), -1);
  EXPECT_EQ(ColorHistDestroy(copy), 1);
}

TEST(ColorHistLifeCycle, ClearKeepsCurrentEntryAndBits) {
  Hist h;
  ColorHistSetRgbBitCount(h, 3, 3, 2);
  ColorHistSetCurSelect(h, 40);
  addPixels(h, 255, 255, 255, 3);
  putEntry(h, 2, 9, 9, 9);
  ColorHistLockIndex(h, 2, 1);
  ColorHistMergeIndexColor(h, 2, 5);
  ColorHistEnableMapping(h, 1);
  LutHistorySave(h);
  // Counts, colours, locks, merges, flags and history are reset together, while the bit counts and
  // the current entry stay.
  EXPECT_EQ(ColorHistClear(h), 1);
  EXPECT_EQ(ColorHistGetCurSelect(h), 40);
  int r, g, b;
  ColorHistGetRgbBitCount(h, &r, &g, &b);
  // The three widths become decimal digits, so one comparison covers them all.
  EXPECT_EQ(r * 100 + g * 10 + b, 332);
  EXPECT_EQ(ColorHistGetCount(h, 255, 255, 255), 0);
  EXPECT_EQ(entryRgb(h, 2), (Rgb{0, 0, 0}));
  EXPECT_FALSE(isLocked(h, 2));
  // An entry that is not merged reports its own index.
  EXPECT_EQ(ColorHistMergedIndex(h, 5), 5);
  EXPECT_EQ(ColorHistEnableMapping(h, -1), 0);
  EXPECT_EQ(LutHistoryCanUndo(h), 0);
}

// A destroyed record is never read again: under AddressSanitizer any look at
// its freed memory would fail the test.
TEST(ColorHistHandles, DestroyedAndForeignHandlesAreRefusedWithoutBeingRead) {
  Hist good;  // made first, so it cannot take the dead record's address
  ColorHist* dead = ColorHistCreate();
  ASSERT_NE(dead, nullptr);
  // Create no other histogram between here and the loop: the allocator could give it the same
  // address, and the dead pointer would then name a live record.
  ASSERT_EQ(ColorHistDestroy(dead), 1);

  // A block that looks like a record: magic in the right place.
  alignas(16) unsigned char fake[sizeof(void*) + 64] = {};
  // The magic number alone must not make a handle valid. memcpy places it without writing through
  // a pointer of another type.
  const std::uint32_t magic = COLORHIST_MAGIC;
  std::memcpy(fake + sizeof(void*), &magic, sizeof magic);
  auto* forged = reinterpret_cast<ColorHist*>(fake);

  for (ColorHist* bad : {dead, forged, static_cast<ColorHist*>(nullptr)}) {
    EXPECT_EQ(ColorHistVerify(bad), 0);
    EXPECT_EQ(ColorHistDestroy(bad), 0);
    EXPECT_EQ(ColorHistClear(bad), 0);
    EXPECT_EQ(ColorHistDuplicate(good, bad), 0);
    // The bad handle is tried as source and as target, since both have to be checked before either
    // is used.
    EXPECT_EQ(ColorHistDuplicate(bad, good), 0);
    EXPECT_EQ(ColorHistCopyHandle(bad), nullptr);
    EXPECT_EQ(ColorHistDuplicatePalette(good, bad), 0);
    EXPECT_EQ(ColorHistSetRgbBitCount(bad, 1, 1, 1), 0);
    EXPECT_EQ(ColorHistGetRgbBitCount(bad, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(ColorHistSetSelect(bad, 1, 1), 0);
    // The current-entry calls refuse with -2, because -1 already means that no entry is current.
    EXPECT_EQ(ColorHistSetCurSelect(bad, 1), -2);
    EXPECT_EQ(ColorHistGetCurSelect(bad), -2);
    EXPECT_EQ(ColorHistHistory(bad, COLORHIST_HISTORY_SAVE), 0);
    EXPECT_EQ(ColorHistGetId(bad), 0u);
  }
  // The refused calls must not have harmed the valid record they were paired with.
  EXPECT_EQ(ColorHistVerify(good), 1);
}

TEST(ColorHistHandles, IdsNameLiveRecordsOnly) {
  // Id 0 stands for no record: looking it up gives null, and a null handle has id 0.
  EXPECT_EQ(ColorHistFromId(0), nullptr);
  EXPECT_EQ(ColorHistGetId(nullptr), 0u);
  ColorHist* a = ColorHistCreate();
  ColorHist* b = ColorHistCreate();
  const DWORD idA = ColorHistGetId(a), idB = ColorHistGetId(b);
  EXPECT_NE(idA, 0u);
  EXPECT_NE(idA, idB);
  EXPECT_EQ(ColorHistFromId(idA), a);
  EXPECT_EQ(ColorHistFromId(idB), b);
  ColorHistDestroy(a);
  // The id stops working as soon as its record is destroyed, while the id of the other record
  // still resolves.
  EXPECT_EQ(ColorHistFromId(idA), nullptr);
  EXPECT_EQ(ColorHistFromId(idB), b);
  EXPECT_EQ(ColorHistFromId(0xFFFFFFF0u), nullptr);
  // A copy is a record of its own with an id of its own.
  ColorHist* copy = ColorHistCopyHandle(b);
  EXPECT_NE(ColorHistGetId(copy), idB);
  EXPECT_NE(ColorHistGetId(copy), 0u);
  ColorHistDestroy(copy);
  ColorHistDestroy(b);
}

TEST(ColorHistHandles, IdsMadeOnTwoThreadsAreUnique) {
  constexpr int kPerThread = 300;
  // Each thread writes just its own slot of these arrays, so the test needs no lock and the
  // library alone has to cope with the concurrent calls.
  std::vector<ColorHist*> made[2];
  std::vector<DWORD> ids[2];
  auto work = [&](int t) {
    for (int i = 0; i < kPerThread; ++i) {
      ColorHist* h = ColorHistCreate();
      made[t].push_back(h);
      ids[t].push_back(ColorHistGetId(h));
      // Churn: every third record dies at once, its id must not come back.
      if (i % 3 == 0) {
        // The lookup runs while the other thread may be creating or destroying records.
        EXPECT_EQ(ColorHistFromId(ids[t].back()), h);
        ColorHistDestroy(h);
        // The slot stays, set to null, so both lists keep matching positions. A later lookup of
        // the dead id must return exactly this null.
        made[t].back() = nullptr;
      }
    }
  };
  RunThreads("two threads making and destroying histograms", {[&] { work(0); }, [&] { work(1); }});
  std::set<DWORD> all;
  for (int t = 0; t < 2; ++t) {
    for (int i = 0; i < kPerThread; ++i) {
      EXPECT_NE(ids[t][i], 0u);
      // The set spans both threads, 600 ids in all, so an id handed out again after a destroy is
      // caught too.
      EXPECT_TRUE(all.insert(ids[t][i]).second) << "id " << ids[t][i] << " given twice";
      EXPECT_EQ(ColorHistFromId(ids[t][i]), made[t][i]);
      // Destroying has to follow the lookup above, which expects the record to be alive.
      if (made[t][i]) ColorHistDestroy(made[t][i]);
    }
  }
}

TEST(ColorHistPixels, MapColorsThroughThePalette) {
  Hist h;
  // Two entries of different colours, so a pixel led to the wrong one is noticed.
  putEntry(h, 1, 10, 20, 30);
  putEntry(h, 2, 40, 50, 60);
  ColorHistSetColorMap(h, 255, 0, 0, 1);
  ColorHistSetColorMap(h, 0, 0, 255, 2);
  ColorHistMergeIndexColor(h, 2, 1);  // the pixel maps show the entry itself
  // Planar: three planes, step 1.
  BYTE red[] = {255, 0, 7}, green[] = {0, 0, 7}, blue[] = {0, 255, 7};
  BYTE ro[3], go[3], bo[3];
  // Here the step comes before the count, the reverse of ColorHistIncCountEx.
  EXPECT_EQ(ColorHistMapColors(h, ro, go, bo, red, green, blue, 1, 3), 1);
  EXPECT_EQ(ro[0], 255);  // mapping off: copied
  EXPECT_EQ(bo[1], 255);
  ColorHistEnableMapping(h, 1);
  ColorHistMapColors(h, ro, go, bo, red, green, blue, 1, 3);
  // Entry 1 is merged into entry 2, yet its own colour is written: the pixel mapping does not
  // follow the merge table.
  EXPECT_EQ((Rgb{ro[0], go[0], bo[0]}), (Rgb{10, 20, 30}));
  EXPECT_EQ((Rgb{ro[1], go[1], bo[1]}), (Rgb{40, 50, 60}));
  EXPECT_EQ((Rgb{ro[2], go[2], bo[2]}), (Rgb{0, 0, 0}));  // entry 0, black

  // The filler 99 is no expected result, so it shows whether the call wrote anything.
  BYTE index[3] = {99, 99, 99};
  EXPECT_EQ(ColorHistMapColorsToIndexColors(h, index, red, green, blue, 1, 3), 1);
  EXPECT_EQ(index[0], 1);
  EXPECT_EQ(index[1], 2);
  EXPECT_EQ(index[2], 0);
  ColorHistEnableMapping(h, 0);
  std::fill(std::begin(index), std::end(index), 99);
  ColorHistMapColorsToIndexColors(h, index, red, green, blue, 1, 3);
  EXPECT_EQ(index[0], 99);  // neither mapping nor grey tone: nothing written
  // With grey tone on and mapping off, the output holds grey values instead of entry indexes: red
  // gives 76 and blue 29.
  ColorHistEnableGrayTone(h, 1);
  ColorHistMapColorsToIndexColors(h, index, red, green, blue, 1, 3);
  EXPECT_EQ(index[0], 76);
  EXPECT_EQ(index[1], 29);
  EXPECT_EQ(index[2], 7);
}

TEST(ColorHistPixels, AddToSelectedTouchesSelectedAndCurrentEntriesOnly) {
  Hist h;
  ColorHistSetColorMap(h, 255, 0, 0, 1);
  ColorHistSetColorMap(h, 0, 255, 0, 2);
  ColorHistSetColorMap(h, 0, 0, 255, 3);
  // One entry is selected, another is current, and entry 3 is neither, so the blue pixel must pass
  // through unchanged.
  ColorHistSetSelect(h, 1, 1);
  ColorHistSetCurSelect(h, 2);
  // Blue, green, red per pixel.
  const BYTE in[] = {0, 0, 255, 0, 255, 0, 255, 0, 0};
  BYTE out[9] = {};
  EXPECT_EQ(ColorHistAddToSelected(h, 16, 3, 3, out, in), 1);
  // 16 is added to every channel of a touched pixel. 255 + 16 = 271 wraps to 15, so this addition
  // does not saturate.
  const BYTE expected[] = {16, 16, 15, 16, 15, 16, 255, 0, 0};  // modulo 256
  EXPECT_EQ(std::vector<BYTE>(out, out + 9), std::vector<BYTE>(expected, expected + 9));
}

// Large blocks take another road through the library than image lines; both
// must give the same counts and pixels.
TEST(ColorHistPixels, LargeBlocksCountAndMapLikeLines) {
  constexpr int kWidth = 1000, kHeight = 300;  // one block of 300000 pixels
  std::vector<BYTE> rgb(std::size_t(kWidth) * kHeight * 3);
  std::uint32_t s = 7;
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    // A small generator with fixed constants repeats the same image on every run; unsigned
    // overflow is well defined.
    s = s * 1664525u + 1013904223u;
    // The column gives a ramp from 0 to 249, and the top four bits of s add 0 to 15. The sum can
    // reach 264 and wraps in the byte.
    rgb[i] = static_cast<BYTE>((i / 3 % kWidth) / 4 + (s >> 28));
  }
  Hist block, lines;
  // The red cell starts just below the limit in both histograms, so the block road has to saturate
  // like the line road.
  ColorHistSetCount(block, 255, 0, 0, INT_MAX - 5);
  ColorHistSetCount(lines, 255, 0, 0, INT_MAX - 5);
  constexpr int kRed = 140000;  // a block too
  std::vector<BYTE> red(3 * kRed, 255), zero(3 * kRed, 0);
  ColorHistIncCountEx(block, red.data(), zero.data(), zero.data(), kRed, 3);
  EXPECT_EQ(ColorHistGetCount(block, 255, 0, 0), INT_MAX);
  // Back to the starting value, because the comparison below needs both histograms to begin alike.
  ColorHistSetCount(block, 255, 0, 0, INT_MAX - 5);

  EXPECT_EQ(ColorHistIncCountEx(block, &rgb[0], &rgb[1], &rgb[2], kWidth * kHeight, 3), 1);
  for (int y = 0; y < kHeight; ++y) {
    const BYTE* row = &rgb[std::size_t(y) * kWidth * 3];
    ColorHistIncCountEx(lines, row, row + 1, row + 2, kWidth, 3);
  }
  // ASSERT stops at the first differing cell instead of printing thousands of failures.
  for (int cell = 0; cell < 32768; ++cell)
    ASSERT_EQ(ColorHistIndexGetCount(block, cell), ColorHistIndexGetCount(lines, cell)) << cell;

  // Mapping needs a palette and a colour map, so the counted block is quantised first and mapping
  // is switched on.
  ColorHistQuantisize(block, 0, 0, 64);
  ColorHistEnableMapping(block, 1);
  std::vector<BYTE> mappedBlock(rgb.size()), mappedLines(rgb.size());
  ColorHistMapColors(block, &mappedBlock[0], &mappedBlock[1], &mappedBlock[2], &rgb[0], &rgb[1], &rgb[2], 3,
                     kWidth * kHeight);
  // The lines go through the same histogram as the block, so any difference comes from the road
  // taken, not from the palette.
  for (int y = 0; y < kHeight; ++y) {
    const std::size_t o = std::size_t(y) * kWidth * 3;
    ColorHistMapColors(block, &mappedLines[o], &mappedLines[o + 1], &mappedLines[o + 2], &rgb[o], &rgb[o + 1],
                       &rgb[o + 2], 3, kWidth);
  }
  EXPECT_EQ(mappedBlock, mappedLines);
  // Mapping in place gives the same pixels.
  ColorHistMapColors(block, &rgb[0], &rgb[1], &rgb[2], &rgb[0], &rgb[1], &rgb[2], 3, kWidth * kHeight);
  // The in-place call has overwritten the source image, so this check has to stay last.
  EXPECT_EQ(rgb, mappedBlock);
}
