// Adaptive palettes by box splitting.
#include "huekit_test_util.h"

#include <random>
#include <set>

using namespace huekit_test;

namespace {

// Gathers the distinct colours of the entries in use. The set merges entries of equal colour, so
// its size counts colours, not entries.
std::set<std::tuple<int, int, int>> usedColours(ColorHist* h) {
  std::set<std::tuple<int, int, int>> colours;
  for (int e = 0; e < 256; ++e) {
    // Free entries can read as black, so counting them would add a black that no box produced.
    if (isFree(h, e)) continue;
    const Rgb c = entryRgb(h, e);
    colours.insert({c.r, c.g, c.b});
  }
  return colours;
}

// Red ramps along x, green along y, and blue scatters round 128. Another standard library may draw
// other numbers from normal_distribution, so expectations should compare histograms from the same
// run rather than fixed colours.
void photoLike(ColorHist* h, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> noise(0, 12);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // At x = 63 the ramp gives 252; noise of +12 makes 264, which is held at 255.
      auto clip = [](double v) { return v < 0 ? 0 : (v > 255 ? 255 : static_cast<int>(v)); };
      // The weight runs from 1 to 7, so no pixel is added with a count of zero.
      addPixels(h, clip(x * 4 + noise(rng)), clip(y * 4 + noise(rng)), clip(128 + noise(rng) * 3), 1 + (x * y) % 7);
    }
}

}  // namespace

TEST(AdaptivePalette, TwoColourImage) {
  Hist h;
  addPixels(h, 255, 0, 0, 3);
  addPixels(h, 0, 0, 255, 2);
  // Sixteen entries are allowed but two colours fill just two; entries 2 to 15 must come out black
  // and free.
  EXPECT_EQ(DibAdaptivePalEx(h, 6, 16), 1);
  EXPECT_EQ(entryRgb(h, 0), (Rgb{255, 0, 0}));
  EXPECT_EQ(entryRgb(h, 1), (Rgb{0, 0, 255}));
  for (int e = 2; e < 16; ++e) {
    EXPECT_EQ(entryRgb(h, e), (Rgb{0, 0, 0})) << e;
    EXPECT_TRUE(isFree(h, e)) << e;
  }
  EXPECT_EQ(ColorHistGetColorMap(h, 255, 0, 0), 0);
  EXPECT_EQ(ColorHistGetColorMap(h, 0, 0, 255), 1);
  EXPECT_EQ(ColorHistGetIndexColorCount(h, 0), 3);
  EXPECT_EQ(ColorHistGetUsedPalColors(h), 2);
  EXPECT_EQ(ColorHistIsQuantisize(h), 1);
}

TEST(AdaptivePalette, FewerCellsThanColoursGiveEveryCellItsColour) {
  Hist h;
  // These values survive the reduction to 5 bits: 132 becomes level 16, binary 10000, and
  // repeating its top bits gives 10000100, again 132. That is why exact colours can be expected
  // below.
  const int colours[][3] = {{0, 0, 0}, {255, 255, 255}, {8, 16, 24}, {255, 132, 0}, {66, 66, 66}};
  for (int i = 0; i < 5; ++i) addPixels(h, colours[i][0], colours[i][1], colours[i][2], 100 * (i + 1));
  EXPECT_EQ(ColorHistQuantisize(h, 0, 0, 256), 1);
  const auto used = usedColours(h);
  EXPECT_EQ(used.size(), 5u);
  for (const auto& c : colours) EXPECT_TRUE(used.count({c[0], c[1], c[2]})) << c[0] << "," << c[1] << "," << c[2];
}

TEST(AdaptivePalette, OnePixelBoxesStayInsideTheCube) {
  // A single white pixel: its rounded mean would be one past the top level,
  // which wraps to black when widened.
  Hist h;
  addPixels(h, 255, 255, 255, 1);
  addPixels(h, 0, 0, 0, 1);
  ColorHistQuantisize(h, 0, 0, 2);
  EXPECT_EQ(usedColours(h), (std::set<std::tuple<int, int, int>>{{0, 0, 0}, {255, 255, 255}}));
  EXPECT_EQ(ColorHistGetColorMap(h, 255, 255, 255), ColorHistGetNearestIndex(h, 255, 255, 255));
}

TEST(AdaptivePalette, HugeCountsDoNotOverflowTheSums) {
  // 2e8 pixels at level 31: the sum of count x (level + 1) passes 2^32.
  Hist h;
  ColorHistSetCount(h, 255, 255, 255, 200000000);
  ColorHistSetCount(h, 0, 0, 0, 200000000);
  ColorHistSetCount(h, 40, 80, 120, 150000000);
  // Quantising rewrites palette and map, so each kind starts from a fresh copy of the same counts.
  for (int kind : {1, 2, 3, 4, 5, 6, 7, 8}) {
    Hist q;
    ColorHistDuplicate(q, h);
    // Three counted cells must share two boxes, so one box has to average two of them.
    ColorHistQuantisize(q, 0, kind, 2);
    const auto used = usedColours(q);
    EXPECT_EQ(used.size(), 2u) << kind;
    EXPECT_TRUE(used.count({255, 255, 255})) << kind;
    // The other colour is the mean of black and (40, 80, 120).
    int others = 0;
    for (const auto& [r, g, b] : used) {
      if (r != 255) {
        ++others;
        // Black weighs 200 million and the other colour 150 million, so the mean lies about 0.43
        // of the way up. Requiring blue above 0 rules out plain black.
        EXPECT_TRUE(r < 40 && g < 80 && b < 120 && b > 0) << kind << ": (" << r << ", " << g << ", " << b << ")";
      }
    }
    EXPECT_EQ(others, 1) << kind << ": the mean colour was checked";
  }
}

TEST(AdaptivePalette, QuantisizeModes) {
  Hist a, b;
  photoLike(a, 4);
  ColorHistDuplicate(b, a);
  EXPECT_EQ(ColorHistQuantisize(a, 0, 0, 16), 1);
  EXPECT_EQ(DibAdaptivePalEx(b, 6, 16), 1);
  // Mode 0 with kind 0 must fill the same sixteen entries as a direct call with kind 6.
  for (int e = 0; e < 16; ++e) EXPECT_EQ(entryRgb(a, e), entryRgb(b, e)) << e;
  for (int e = 16; e < 256; ++e) EXPECT_TRUE(isFree(a, e)) << e;

  Hist other;
  photoLike(other, 4);
  // The flag is set first, so finding it 0 afterwards shows that the mode 2 call cleared it.
  ColorHistEnableQuantisize(other, 1);
  EXPECT_EQ(ColorHistQuantisize(other, 2, 6, 16), 0);
  for (int e = 16; e < 256; ++e) EXPECT_TRUE(isFree(other, e)) << e;
  EXPECT_EQ(ColorHistIsQuantisize(other), 0);

  Hist kindOne, viaMode;
  photoLike(kindOne, 5);
  ColorHistDuplicate(viaMode, kindOne);
  // In mode 1 the result matches kind 1 in mode 0, although kind 6 is passed.
  ColorHistQuantisize(viaMode, 1, 6, 32);
  ColorHistQuantisize(kindOne, 0, 1, 32);
  EXPECT_EQ(stateOf(viaMode), stateOf(kindOne));

  EXPECT_EQ(ColorHistQuantisize(nullptr, 0, 0, 16), 0);
  EXPECT_EQ(DibAdaptivePalEx(nullptr, 6, 16), 0);
}

TEST(AdaptivePalette, ZeroColoursOnlyRemaps) {
  Hist h;
  photoLike(h, 6);
  // A marker colour: with zero colours asked for, the palette must stay as it was while the
  // quantised flag is still set.
  putEntry(h, 3, 1, 2, 3);
  EXPECT_EQ(DibAdaptivePalEx(h, 6, 0), 1);
  EXPECT_EQ(entryRgb(h, 3), (Rgb{1, 2, 3}));
  EXPECT_EQ(ColorHistIsQuantisize(h), 1);
}

TEST(AdaptivePalette, EmptyHistogramGivesBlack) {
  Hist h;
  // Here the marker must vanish: an empty histogram blackens the palette instead of leaving it.
  putEntry(h, 5, 9, 9, 9);
  EXPECT_EQ(DibAdaptivePal(h, 6), 1);
  for (int e = 0; e < 256; ++e) EXPECT_EQ(entryRgb(h, e), (Rgb{0, 0, 0})) << e;
}

TEST(AdaptivePalette, EveryColourIsInsideTheCountedRange) {
  Hist h;
  // The 64 colours fall into 16 cells: each of the red levels 8 to 15 meets two blue levels. That
  // is more than eight, so some boxes must average cells, and a mean may not leave their range.
  for (int i = 0; i < 64; ++i) addPixels(h, 64 + i, 100, 200 - i, 1 + i);
  EXPECT_EQ(ColorHistQuantisize(h, 0, 0, 8), 1);
  // The counted cells widen to red 66..123, green 99, blue 140..206.
  const auto used = usedColours(h);
  std::size_t checked = 0;
  for (const auto& [r, g, b] : used) {
    EXPECT_GE(r, 66);
    EXPECT_LE(r, 123);
    EXPECT_EQ(g, 99);
    EXPECT_GE(b, 140);
    EXPECT_LE(b, 206);
    ++checked;
  }
  EXPECT_EQ(checked, 8u) << "eight colours asked for, and the 64 counted ones fill eight boxes";
}

TEST(AdaptivePalette, TwoThreadsBuildPalettesAtOnce) {
  Hist reference[2], concurrent[2];
  for (int t = 0; t < 2; ++t) {
    photoLike(reference[t], 10 + t);
    // The copy is taken before the reference is quantised, so both start from the same counts.
    ColorHistDuplicate(concurrent[t], reference[t]);
    ColorHistQuantisize(reference[t], 0, t == 0 ? 6 : 4, 256);
  }
  RunThreads("two palettes built at once", {[&] { ColorHistQuantisize(concurrent[0], 0, 6, 256); },
                                              [&] { ColorHistQuantisize(concurrent[1], 0, 4, 256); }});
  // The kinds and seeds differ between the threads, so working data shared by the two calls would
  // show up as a difference from the results built one after the other.
  for (int t = 0; t < 2; ++t) EXPECT_EQ(stateOf(concurrent[t]), stateOf(reference[t])) << t;
}
