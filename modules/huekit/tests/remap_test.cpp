// Nearest-entry searches, remapping, moving entries and splitting entries.
#include "huekit_test_util.h"

#include <algorithm>
#include <random>

using namespace huekit_test;

namespace {

// The plain search: walk the entries, skip free ones, keep the first entry
// that is strictly nearer than the best so far.
struct PlainSearch {
  // Colours and free flags are copied when the object is built, so later changes to the histogram
  // do not alter what this search expects.
  std::vector<Rgb> colours;
  std::vector<bool> free;
  bool hsv;

  PlainSearch(ColorHist* h, bool hsvSpace) : hsv(hsvSpace) {
    for (int e = 0; e < 256; ++e) {
      colours.push_back(entryRgb(h, e));  // merge table is the identity here
      free.push_back(isFree(h, e));
    }
  }

  void coords(Rgb c, long p[3]) const {
    if (hsv) {
      // The cast cuts towards zero, and that decides which colours tie, so it must not be replaced
      // by rounding. For (201, 2, 93) the coordinates are -172, 93 - 101 = -8 and 201.
      p[0] = static_cast<long>((c.g - c.r) * 0.866);
      p[1] = c.b - ((c.r + c.g) >> 1);
      p[2] = std::max(c.r, std::max(c.g, c.b));
    } else {
      p[0] = c.r, p[1] = c.g, p[2] = c.b;
    }
  }

  int nearest(Rgb target) const {
    long t[3];
    coords(target, t);
    // Entry 0 is the answer when every entry is free, so a result of 0 does not prove that entry 0
    // is in use.
    int best = 0;
    // A negative value means that no entry has been taken yet, so the first entry in use is
    // accepted at any distance.
    long bestDistance = -1;
    for (int e = 0; e < 256; ++e) {
      if (free[e]) continue;
      long p[3];
      coords(colours[e], p);
      const long d = (p[0] - t[0]) * (p[0] - t[0]) + (p[1] - t[1]) * (p[1] - t[1]) + (p[2] - t[2]) * (p[2] - t[2]);
      // The comparison is strict, so among equally near entries the lowest index stays.
      if (bestDistance < 0 || d < bestDistance) best = e, bestDistance = d;
    }
    return best;
  }
};

// A palette with repeated colours (ties), free entries and a spread of
// colours, and a histogram with pixels in a part of the cells.
void randomLut(ColorHist* h, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> byte(0, 255), coin(0, 9);
  for (int e = 0; e < 256; ++e) {
    putEntry(h, e, byte(rng), byte(rng), byte(rng));
    // About one entry in ten is freed after its colour was set, so free entries hold plausible
    // colours that a search must ignore.
    if (coin(rng) == 0) ColorHistSetRemovePalColor(h, e, 1);
  }
  // Copies colours between random entries to make exact duplicates, which random colours alone
  // would hardly give.
  for (int i = 0; i < 40; ++i) {
    int r, g, b;
    const int from = byte(rng), to = byte(rng);
    ColorHistGetIndexRgb(h, &r, &g, &b, from);
    ColorHistSetIndexRgb(h, r, g, b, to);
  }
  // At most 5000 cells get pixels, so most of the default 32768 stay empty and both kinds of cell
  // are covered.
  for (int i = 0; i < 5000; ++i) addPixels(h, byte(rng), byte(rng), byte(rng), 1 + coin(rng));
}

// Black in entry 1, white in entry 2, and 4 pixels near white whose cell
// names entry 1.
void farCellLut(ColorHist* h) {
  freeAll(h);
  putEntry(h, 1, 0, 0, 0);
  putEntry(h, 2, 255, 255, 255);
  addPixels(h, 250, 250, 250, 4);
  // The cell is put on the entry farthest from its colour, so it is visible at once whether a
  // remap touched it.
  ColorHistSetColorMap(h, 250, 250, 250, 1);
}

}  // namespace

TEST(ColorHistNearest, EqualDistanceGivesTheLowerIndex) {
  Hist h;
  freeAll(h);
  // The entries are filled out of index order, so a search that favoured the first one written
  // would fail.
  putEntry(h, 5, 30, 0, 0);
  putEntry(h, 3, 10, 0, 0);
  putEntry(h, 9, 10, 0, 0);
  // All three entries lie at 10 * 10 = 100 from red 20, and index 3 is the lowest.
  EXPECT_EQ(ColorHistGetNearestIndex(h, 20, 0, 0), 3);
  EXPECT_EQ(ColorHistGetNearestIndex(h, 12, 0, 0), 3);
  EXPECT_EQ(ColorHistGetNearestIndex(h, 29, 0, 0), 5);
  EXPECT_EQ(ColorHistGetNearestIndexHsv(h, 10, 0, 0), 3);
  freeAll(h);
  // With every entry free the search still returns 0 and not an error value.
  EXPECT_EQ(ColorHistGetNearestIndex(h, 20, 0, 0), 0);
  EXPECT_EQ(ColorHistGetNearestIndexHsv(h, 20, 0, 0), 0);
}

TEST(ColorHistRemap, PicksWhatThePlainSearchPicks) {
  for (unsigned seed : {1u, 2u, 3u}) {
    for (bool hsv : {false, true}) {
      Hist h;
      randomLut(h, seed);
      // 5 + 4 + 3 bits give 4096 cells, the number the loops below run over. Changing the bits
      // means changing those loops.
      ColorHistSetRgbBitCount(h, 5, 4, 3);
      ColorHistRemapColors(h, 0, 0, 0);
      // The cells of a locked entry stay where they are.
      ColorHistSetRemovePalColor(h, 7, 0);
      // Entry 7 may have been freed by the random draw or by the remap, so it is put back into use
      // before it is locked.
      ColorHistLockIndex(h, 7, 1);
      // Every fifth cell goes to entry 7, mostly far from its colour, so a remap that ignored the
      // lock would show up.
      for (int cell = 0; cell < 4096; cell += 5) {
        int r, g, b;
        ColorHistIndexToRgb(h, cell, &r, &g, &b);
        ColorHistSetColorMap(h, r, g, b, 7);
      }
      // The copy must be taken before the remap, which rewrites the cell map and can free entries.
      // The expected values come from this earlier state.
      Hist reference;
      ColorHistDuplicate(reference, h);
      const PlainSearch plain(reference, hsv);
      const int remapped = ColorHistRemapColors(h, hsv ? 1 : 0, 0, 0);
      int expectedRemapped = 0;
      for (int cell = 0; cell < 4096; ++cell) {
        int r, g, b;
        ColorHistIndexToRgb(reference, cell, &r, &g, &b);
        // The old map is read instead of testing for every fifth cell, because the first remap may
        // have put other cells on entry 7 too.
        const bool locked = ColorHistGetColorMap(reference, r, g, b) == 7;
        // A lock keeps the entry's own cells in place but does not take it out of the search:
        // other cells may still choose entry 7.
        const int expected = locked ? 7 : plain.nearest({r, g, b});
        if (!locked) ++expectedRemapped;
        ASSERT_EQ(ColorHistGetColorMap(h, r, g, b), expected) << "seed " << seed << " hsv " << hsv << " cell " << cell;
      }
      EXPECT_EQ(remapped, expectedRemapped);
      // Both single-colour searches are checked on each pass, whichever colour space the remap
      // used.
      const PlainSearch rgbSearch(reference, false), hsvSearch(reference, true);
      EXPECT_EQ(ColorHistGetNearestIndex(h, 1, 2, 3), rgbSearch.nearest({1, 2, 3}));
      EXPECT_EQ(ColorHistGetNearestIndexHsv(h, 201, 2, 93), hsvSearch.nearest({201, 2, 93}));
    }
  }
}

TEST(ColorHistRemap, EntryCountsFollowTheCells) {
  Hist h;
  randomLut(h, 9);
  ColorHistRemapColorsEx(h, 0, 0);
  long total = 0, cellsTotal = 0;
  int unused = 0;
  for (int e = 0; e < 256; ++e) {
    total += ColorHistGetIndexColorCount(h, e);
    if (ColorHistGetIndexColorCount(h, e) == 0) {
      ++unused;
      EXPECT_TRUE(isFree(h, e)) << e;
    }
  }
  // Without an unused entry the check inside the loop would never have run.
  EXPECT_GT(unused, 0) << "the freed and the merged entries count no pixel";
  for (int cell = 0; cell < 32768; ++cell) cellsTotal += ColorHistIndexGetCount(h, cell);
  // Rules out an empty histogram, for which the equality below would hold as 0 = 0.
  EXPECT_GT(cellsTotal, 0);
  EXPECT_EQ(total, cellsTotal);
  EXPECT_EQ(ColorHistIsQuantisize(h), 1);
}

TEST(ColorHistRemap, EqualEntriesGoToTheLowerOneAndTheOtherIsFreed) {
  Hist h;
  freeAll(h);
  putEntry(h, 10, 100, 100, 100);
  putEntry(h, 11, 100, 100, 100);
  putEntry(h, 12, 250, 0, 0);
  addPixels(h, 100, 100, 100, 5);
  addPixels(h, 99, 104, 100, 2);
  addPixels(h, 250, 0, 0, 1);
  // The cell is put on the higher of the two equal entries, so the remap has to move it and cannot
  // pass by leaving it alone.
  ColorHistSetColorMap(h, 100, 100, 100, 11);
  ColorHistRemapColorsEx(h, -1, 0);
  EXPECT_EQ(ColorHistGetColorMap(h, 100, 100, 100), 10);
  EXPECT_EQ(ColorHistGetColorMap(h, 99, 104, 100), 10);
  // 5 pixels of the exact colour and 2 from the neighbouring cell, whose green of 104 falls into
  // the next 5-bit level.
  EXPECT_EQ(ColorHistGetIndexColorCount(h, 10), 7);
  EXPECT_TRUE(isFree(h, 11));
  EXPECT_FALSE(isFree(h, 12));
}

TEST(ColorHistRemap, LockedEntryKeepsItsCellsAndCount) {
  Hist h;
  farCellLut(h);
  // The unlocked copy is the control: it shows that the cell does move to entry 2 when no lock
  // holds it.
  Hist unlocked;
  ColorHistDuplicate(unlocked, h);
  ColorHistRemapColors(unlocked, 0, 2, 0);
  EXPECT_EQ(ColorHistGetColorMap(unlocked, 250, 250, 250), 2);

  ColorHistUpdateHitOnPalColor(h);  // entry 1 holds 4 pixels
  // Entry 2 has no pixels yet. It must be in use, or the cell would stay on entry 1 merely for
  // want of a nearer entry.
  ColorHistReusedPalColor(h, 2);
  ColorHistLockIndex(h, 1, 1);
  addPixels(h, 3, 3, 3, 6);
  ColorHistRemapColorsEx(h, 0, 0);
  EXPECT_EQ(ColorHistGetColorMap(h, 250, 250, 250), 1);
  EXPECT_EQ(ColorHistGetColorMap(h, 3, 3, 3), 1);  // other cells may still map to it
  // The 4 pixels held by the lock plus the 6 dark ones that newly map to entry 1.
  EXPECT_EQ(ColorHistGetIndexColorCount(h, 1), 10);
}

TEST(ColorHistRemap, ModeOneMapsOnlyEmptyCells) {
  Hist h;
  farCellLut(h);
  ColorHistSetColorMap(h, 248, 248, 240, 1);
  const int remapped = ColorHistRemapColors(h, 0, 1, 0);
  // Of the 32768 cells only the one with pixels is passed over.
  EXPECT_EQ(remapped, 32767);
  EXPECT_EQ(ColorHistGetColorMap(h, 250, 250, 250), 1);
  // Blue 240 lies one 5-bit level below 248, so this is a different cell from the one above. It is
  // empty and therefore moves to white.
  EXPECT_EQ(ColorHistGetColorMap(h, 248, 248, 240), 2);
}

TEST(ColorHistReplace, MovesCellsWithPixels) {
  Hist h;
  freeAll(h);
  putEntry(h, 4, 10, 10, 10);
  putEntry(h, 5, 20, 20, 20);
  addPixels(h, 20, 20, 20, 3);
  addPixels(h, 10, 10, 10, 1);
  ColorHistRemapColorsEx(h, 0, 0);
  ColorHistSetColorMap(h, 24, 24, 40, 5);  // no pixels: keeps its map value
  // The target comes first and the source second; moving an entry onto itself is refused.
  EXPECT_EQ(ColorHistReplaceColorMap(h, 5, 5), 0);
  ColorHistLockIndex(h, 5, 1);
  const State before = stateOf(h);
  // A locked source gives up none of its cells, and the refused call leaves the state unchanged.
  EXPECT_EQ(ColorHistReplaceColorMap(h, 4, 5), 0);
  EXPECT_EQ(stateOf(h), before);
  ColorHistLockIndex(h, 5, 0);
  EXPECT_EQ(ColorHistReplaceColorMap(h, 4, 5), 1);
  EXPECT_EQ(ColorHistGetColorMap(h, 20, 20, 20), 4);
  EXPECT_EQ(ColorHistGetColorMap(h, 24, 24, 40), 5);
  // 1 pixel of its own and 3 taken over. The source then counts none and is freed, although an
  // empty cell still names it.
  EXPECT_EQ(ColorHistGetIndexColorCount(h, 4), 4);
  EXPECT_EQ(ColorHistGetIndexColorCount(h, 5), 0);
  EXPECT_TRUE(isFree(h, 5));
}

TEST(ColorHistSplit, SplitsAtThePixelWeightedMean) {
  Hist h;
  freeAll(h);
  putEntry(h, 0, 128, 128, 128);
  addPixels(h, 0, 0, 0, 5);
  addPixels(h, 255, 0, 0, 1);  // a one-pixel half at the top of red
  ColorHistRemapColorsEx(h, 0, 0);
  // Room for two colours of 4 bytes each, with red as the third byte, at 2 and 6.
  std::array<std::uint8_t, 8> out{};
  EXPECT_EQ(ColorHistSplitPalColor(h, 0, out.data()), 1);
  EXPECT_EQ(out[2], 0);    // red of the first half
  // The top 5-bit level has to expand to 255; a plain shift back to 8 bits would give 248.
  EXPECT_EQ(out[6], 255);  // the one pixel at 255 stays 255
  EXPECT_EQ(out[4], 0);
  EXPECT_EQ(out[7], 0);
}

TEST(ColorHistSplit, AnEntryOfOneColourCannotBeSplit) {
  Hist h;
  freeAll(h);
  putEntry(h, 0, 255, 255, 255);
  addPixels(h, 255, 255, 255, 9);
  ColorHistRemapColorsEx(h, 0, 0);
  std::array<std::uint8_t, 8> out{};
  // All 9 pixels share one cell, so there is no place to cut and the call reports 0.
  EXPECT_EQ(ColorHistSplitPalColor(h, 0, out.data()), 0);
  EXPECT_EQ(ColorHistSplitPalColor(h, 1, out.data()), 0);  // no pixels
}

TEST(ColorHistExplode, NeedsMorePixelsThanColours) {
  Hist h;
  freeAll(h);
  putEntry(h, 0, 100, 100, 100);
  addPixels(h, 0, 0, 0, 1);
  addPixels(h, 132, 0, 0, 1);  // 5-bit levels 0, 16 and 31
  addPixels(h, 255, 0, 0, 1);
  ColorHistRemapColorsEx(h, 0, 0);
  std::array<std::uint8_t, 16> out{};
  // Four colours are wanted but the entry has only 3 pixels, so nothing is made. The next call
  // fails for another reason: one colour is no division.
  EXPECT_EQ(ColorHistExplodePalColor(h, 0, 4, out.data()), 0);
  EXPECT_EQ(ColorHistExplodePalColor(h, 0, 1, out.data()), 0);
  EXPECT_EQ(ColorHistExplodePalColor(h, 0, 2, out.data()), 2);
  // Cut at 129 (the mean rounded up by a half): 0 alone, then 132 and 255.
  EXPECT_EQ(out[2], 0);
  // The mean of 132 and 255 is 193.5, rounded up.
  EXPECT_EQ(out[6], 194);
}

TEST(ColorHistExplode, WantedNumberIsLimitedToThePalette) {
  Hist h;
  freeAll(h);
  putEntry(h, 0, 100, 100, 100);
  // 1024 cells with 2 pixels each give 2048 pixels, far more than 256 colours need.
  for (int r = 0; r < 32; ++r)
    for (int g = 0; g < 32; ++g) addPixels(h, r * 8, g * 8, 0, 2);
  ColorHistRemapColorsEx(h, 0, 0);
  // Exactly 256 quads: writing past them would trip the address checker.
  std::vector<std::uint8_t> out(256 * 4);
  // 5000 is also more than the 2048 pixels, which would give 0 by the pixel rule. Colours are made
  // all the same, so the wanted number is cut to 256 before it is compared with the pixels.
  const int made = ColorHistExplodePalColor(h, 0, 5000, out.data());
  EXPECT_GT(made, 2);
  EXPECT_LE(made, 256);
}
