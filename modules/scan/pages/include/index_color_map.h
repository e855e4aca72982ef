// The 15-bit colour map of an indexed colour scan and the palette it
// addresses, computed through a colour histogram: from evenly spaced levels
// of red, green and blue (the linear method), or adapted to the colours
// counted in a prescan (photos and artwork; maps and CAD plots).
//
// Byte j of the map is the palette index of the colour with red
// (j >> 7) & 0xF8, green (j >> 2) & 0xF8 and blue (j & 0x1F) << 3.
#pragma once

#include "huekit_colorhist.h"
#include "index_color_dlg.h"
#include "rastra_palette.h"

class CSRGBIndexedOptionSet;

constexpr int kIndexColorMapSize = 32768;

struct LinearLevels {
  int red;
  int green;
  int blue;
  bool operator==(const LinearLevels&) const = default;
};

// The levels of the colour counts the linear method knows; 2, 2, 2 for any
// other count.
LinearLevels LinearPaletteLevels(int colors);

// The map addresses 16 entries for up to 16 colours, else 256.
int IndexPaletteSize(int colors);

// The quantisation mode of an adaptive method: 1 for maps and CAD plots, 0
// for photos and artwork.
int QuantiseModeOf(int method);

// Takes the first `paletteSize` entries of `hist` (mapping done) into
// `palette` and hands the map of its cells to `set` (SetLUT). 1, or 0 with
// the set's LUT unchanged.
int TakeIndexColorMap(ColorHist* hist, int paletteSize, CIPalette& palette, CSRGBIndexedOptionSet& set);

// The linear palette of `colors` colours and its map into `set`; 1 or 0.
int BuildLinearIndexColorMap(int colors, CIPalette& palette, CSRGBIndexedOptionSet& set);

// Quantises the colours counted in `hist` to `colors` by the method's mode
// and hands palette and map on; 1 or 0. The caller keeps `hist`.
int BuildAdaptiveIndexColorMap(ColorHist* hist, int method, int colors, CIPalette& palette,
                               CSRGBIndexedOptionSet& set);
