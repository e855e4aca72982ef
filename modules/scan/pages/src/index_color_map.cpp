/*
 * Builds a palette and the map from reduced RGB to palette indexes, and hands the map to an
 * indexed option set. The linear builder makes its own histogram from a fixed number of levels per
 * channel, while the adaptive one quantises a histogram given by the caller. Both then remap
 * colours and finish in TakeIndexColorMap, which reads entries and map from the histogram.
 */
#include "index_color_map.h"

#include <memory>
#include <new>

#include "plexor_optionsets.h"

namespace {

struct LevelsOfCount {
  int colors;
  LinearLevels levels;
};

// From 2, 2, 2 the levels grow green, blue, red, green, blue, red, ...
constexpr LevelsOfCount kLinearLevels[] = {
    {12, {2, 3, 2}},  {18, {3, 3, 2}},  {27, {3, 3, 3}},  {36, {3, 4, 3}},  {48, {4, 4, 3}},
    {64, {4, 4, 4}},  {80, {4, 5, 4}},  {100, {5, 5, 4}}, {125, {5, 5, 5}}, {150, {5, 6, 5}},
    {180, {6, 6, 5}}, {216, {6, 6, 6}}, {252, {6, 7, 6}},
};

constexpr int kSmallPalette = 16;
constexpr int kFullPalette = 256;
// Squared RGB distance; cells of freed entries go to the nearest used one.
constexpr int kRgbDistance = 0;
constexpr int kRemapFreedCells = 2;
// The library picks the box priority by the mode.
constexpr int kPriorityByMode = 0;

struct HistDeleter {
  void operator()(ColorHist* hist) const { ColorHistDestroy(hist); }
};

}  // namespace

// The row's levels multiply to its colour count, as 3 * 4 * 3 = 36; a count that has no row gets 2
// * 2 * 2 = 8 colours.
LinearLevels LinearPaletteLevels(int colors) {
  for (const LevelsOfCount& row : kLinearLevels)
    if (row.colors == colors) return row.levels;
  return {2, 2, 2};
}

// 16 colours stay in the small palette; 18 already take the full one.
int IndexPaletteSize(int colors) { return colors <= kSmallPalette ? kSmallPalette : kFullPalette; }

int QuantiseModeOf(int method) { return method == kIndexMaps ? 1 : 0; }

// A return of 0 can leave the palette cleared or partly filled.
int TakeIndexColorMap(ColorHist* hist, int paletteSize, CIPalette& palette, CSRGBIndexedOptionSet& set) {
  if (!hist || paletteSize < 1 || paletteSize > CIPalette::kMaxEntries) return 0;
  palette.Clear();
  for (int i = 0; i < paletteSize; ++i) {
    int r = 0, g = 0, b = 0;
    if (!ColorHistGetIndexRgb(hist, &r, &g, &b, i)) return 0;
    palette.Insert(i, static_cast<unsigned char>(r), static_cast<unsigned char>(g), static_cast<unsigned char>(b));
  }
  std::unique_ptr<BYTE[]> map(new (std::nothrow) BYTE[kIndexColorMapSize]);
  if (!map) return 0;
  // j packs five bits each of red, green and blue, red highest; each is moved to the top of a
  // byte, so 0x7C00 asks for red 0xF8, green 0 and blue 0.
  for (int j = 0; j < kIndexColorMapSize; ++j)
    map[j] = static_cast<BYTE>(ColorHistGetColorMap(hist, (j >> 7) & 0xF8, (j >> 2) & 0xF8, (j & 0x1F) << 3));
  return set.SetLUT(map.get(), kIndexColorMapSize, paletteSize);
}

int BuildLinearIndexColorMap(int colors, CIPalette& palette, CSRGBIndexedOptionSet& set) {
  std::unique_ptr<ColorHist, HistDeleter> hist(ColorHistCreate());
  if (!hist) return 0;
  const LinearLevels levels = LinearPaletteLevels(colors);
  ColorHistEnableMapping(hist.get(), 1);
  if (!ColorHistInsertLinearPalette(hist.get(), levels.red, levels.green, levels.blue)) return 0;
  ColorHistRemapColorsEx(hist.get(), kRgbDistance, kRemapFreedCells);
  return TakeIndexColorMap(hist.get(), IndexPaletteSize(colors), palette, set);
}

// The caller keeps the histogram, which comes out quantised and remapped.
int BuildAdaptiveIndexColorMap(ColorHist* hist, int method, int colors, CIPalette& palette,
                               CSRGBIndexedOptionSet& set) {
  if (!hist) return 0;
  ColorHistEnableMapping(hist, 1);
  ColorHistQuantisize(hist, QuantiseModeOf(method), kPriorityByMode, colors);
  ColorHistRemapColorsEx(hist, kRgbDistance, kRemapFreedCells);
  return TakeIndexColorMap(hist, IndexPaletteSize(colors), palette, set);
}
