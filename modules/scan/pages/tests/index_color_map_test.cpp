// The colour map of indexed colour scans: linear levels per colour count,
// palette sizes, the linear palette and map handed to the option set, and
// the adaptive quantisation by the method's mode.
#include <gtest/gtest.h>

#include <memory>

#include "index_color_map.h"
#include "plexor_optionsets.h"

namespace {

// Checks how a colour count becomes a palette and a lookup map in an indexed option set, by fixed
// linear levels or by quantising a histogram. This deleter lets a smart pointer own each
// histogram, so it is destroyed even when an assertion ends a test early. The linear tests read
// colours and map cells back directly. The adaptive ones build a second palette from equal counts
// by calling the histogram functions themselves, and compare the two.
struct HistDeleter {
  void operator()(ColorHist* hist) const { ColorHistDestroy(hist); }
};
using HistPtr = std::unique_ptr<ColorHist, HistDeleter>;

// A cell number holds the top five bits of each channel: red in bits 10 to 14, green in 5 to 9,
// blue in 0 to 4. For (8, 8, 248) that is 1024 + 32 + 31 = 1087. The channels must lie in 0 to
// 255, or the cell falls outside the 32768 of the map.
int MapIndexOf(const CSRGBIndexedOptionSet& set, int r, int g, int b) {
  const int cell = ((r & 0xF8) << 7) | ((g & 0xF8) << 2) | (b >> 3);
  return set.GetLUTBuffer()[cell];
}

TEST(IndexColorMapLevels, ByColourCount) {
  struct Case {
    int colors;
    LinearLevels levels;
    int paletteSize;
  };
  // 36, 12, 252 and 64 are the products of their levels, such as 6 * 7 * 6 = 252. The other counts
  // get two levels per channel, even 40. The pair 16 and 17 marks where the palette size changes
  // from 16 to 256.
  const Case cases[] = {{36, {3, 4, 3}, 256}, {12, {2, 3, 2}, 16},  {40, {2, 2, 2}, 256}, {8, {2, 2, 2}, 16},
                        {16, {2, 2, 2}, 16},  {17, {2, 2, 2}, 256}, {252, {6, 7, 6}, 256}, {64, {4, 4, 4}, 256}};
  for (const Case& c : cases) {
    EXPECT_EQ(LinearPaletteLevels(c.colors), c.levels) << c.colors;
    EXPECT_EQ(IndexPaletteSize(c.colors), c.paletteSize) << c.colors;
  }
}

TEST(IndexColorMapLinear, ThirtySixColoursFirstInAPaletteOf256) {
  CSRGBIndexedOptionSet set;
  CIPalette palette;
  ASSERT_EQ(BuildLinearIndexColorMap(36, palette, set), 1);
  ASSERT_EQ(palette.GetSize(), 256);
  EXPECT_EQ(set.GetLUTSize(), kIndexColorMapSize);
  EXPECT_EQ(set.GetPaletteSize(), 256);
  EXPECT_TRUE(set.IsLUTChanged());
  // Red slowest, blue fastest; 3 red, 4 green and 3 blue levels over 0..255.
  const RGBTRIPLE first = palette.GetColor(0);
  EXPECT_EQ(first.rgbtRed + first.rgbtGreen + first.rgbtBlue, 0);
  const RGBTRIPLE last = palette.GetColor(35);
  EXPECT_EQ(last.rgbtRed, 255);
  EXPECT_EQ(last.rgbtGreen, 255);
  EXPECT_EQ(last.rgbtBlue, 255);
  // Index 1 is one step of blue, the fastest channel. With three blue levels over 0 to 255 the
  // middle one lies near 127, hence the loose bound of 100.
  const RGBTRIPLE blueStep = palette.GetColor(1);
  EXPECT_EQ(blueStep.rgbtRed, 0);
  EXPECT_EQ(blueStep.rgbtGreen, 0);
  EXPECT_GT(blueStep.rgbtBlue, 100);
  // Every cell maps into the 36 colours, each to its nearest one.
  for (int j = 0; j < kIndexColorMapSize; ++j) ASSERT_LT(set.GetLUTBuffer()[j], 36) << j;
  EXPECT_EQ(MapIndexOf(set, 0, 0, 0), 0);
  EXPECT_EQ(MapIndexOf(set, 255, 255, 255), 35);
  // The nearest colour has no red, no green and full blue. With 4 * 3 = 12 entries per red level
  // and 3 per green level, its index is 0 * 12 + 0 * 3 + 2 = 2.
  EXPECT_EQ(MapIndexOf(set, 8, 8, 248), 2);
}

TEST(IndexColorMapLinear, TwelveColoursInAPaletteOf16) {
  CSRGBIndexedOptionSet set;
  CIPalette palette;
  ASSERT_EQ(BuildLinearIndexColorMap(12, palette, set), 1);
  EXPECT_EQ(palette.GetSize(), 16);
  EXPECT_EQ(set.GetPaletteSize(), 16);
  // The palette has 16 entries but 12 colours, so no cell may point at the last four.
  for (int j = 0; j < kIndexColorMapSize; ++j) ASSERT_LT(set.GetLUTBuffer()[j], 12) << j;
}

// Colours counted as a prescan would count them: many of a few shades.
HistPtr CountedColours() {
  HistPtr hist(ColorHistCreate());
  const int colours[][3] = {{200, 10, 10}, {190, 20, 16}, {10, 200, 10}, {16, 180, 30}, {10, 10, 200},
                            {250, 250, 250}, {0, 0, 0},   {128, 128, 0}, {120, 60, 200}, {30, 90, 160}};
  int weight = 1;
  for (const auto& c : colours) {
    ColorHistIncCountByValue(hist.get(), c[0], c[1], c[2], weight);
    // Powers of three let each colour outweigh all earlier ones together, as 9 does 1 + 3. No two
    // colours tie in weight.
    weight *= 3;
  }
  return hist;
}

// The palette huekit builds for the same counts when asked in `mode`.
CIPalette ReferencePalette(int mode, int colors) {
  HistPtr hist = CountedColours();
  ColorHistEnableMapping(hist.get(), 1);
  ColorHistQuantisize(hist.get(), mode, 0, colors);
  ColorHistRemapColorsEx(hist.get(), 0, 2);
  CIPalette palette;
  // The loop covers the padded palette, 16 entries for 4 colours, because the comparison takes in
  // the unused entries too.
  for (int i = 0; i < IndexPaletteSize(colors); ++i) {
    int r = 0, g = 0, b = 0;
    ColorHistGetIndexRgb(hist.get(), &r, &g, &b, i);
    palette.Insert(i, r, g, b);
  }
  return palette;
}

TEST(IndexColorMapAdaptive, MethodChoosesTheQuantisationMode) {
  const int colors = 4;
  // If both modes gave the same palette, the comparison below would pass whichever mode a method
  // picked.
  ASSERT_NE(ReferencePalette(0, colors), ReferencePalette(1, colors)) << "the modes must differ on these counts";
  struct Case {
    int method;
    int mode;
  };
  for (const Case c : {Case{kIndexPhotographs, 0}, Case{kIndexMaps, 1}}) {
    // Each case counts its colours afresh, so the quantisation of one method cannot influence the
    // next.
    HistPtr hist = CountedColours();
    CSRGBIndexedOptionSet set;
    CIPalette palette;
    ASSERT_EQ(BuildAdaptiveIndexColorMap(hist.get(), c.method, colors, palette, set), 1);
    EXPECT_EQ(palette, ReferencePalette(c.mode, colors)) << "method " << c.method;
    EXPECT_EQ(set.GetPaletteSize(), 16);
    EXPECT_EQ(set.GetLUTSize(), kIndexColorMapSize);
  }
}

TEST(IndexColorMapAdaptive, NoHistogramLeavesTheSetAlone) {
  CSRGBIndexedOptionSet set;
  CIPalette palette;
  EXPECT_EQ(BuildAdaptiveIndexColorMap(nullptr, kIndexMaps, 64, palette, set), 0);
  EXPECT_EQ(TakeIndexColorMap(nullptr, 16, palette, set), 0);
  // A null buffer shows that neither refused call gave the set a map.
  EXPECT_EQ(set.GetLUTBuffer(), nullptr);
}

}  // namespace
