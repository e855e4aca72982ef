// The Histogram view's geometry: columns of bar width w with gaps g, the
// rows of a column (swatch, marker cell, bar, arrow), the strips repainted
// when the current entry moves, the scroll range and the wheel's steps.
#pragma once

#include "pf/win_types.h"

namespace histogram_layout {

constexpr int kMargin = 5;
constexpr int kMinBarWidth = 3;
constexpr int kMaxBarWidth = 10;
constexpr int kMinGap = 2;
constexpr int kMaxGap = 5;
constexpr int kArrowHeight = 14;
constexpr int kLastPosition = 255;

struct Spacing {
  int width = kMaxBarWidth;  // w
  int gap = kMaxGap;         // g
};

// The column under x (0-based from the first visible one), or -1 between
// columns and left of the first.
int ColumnAt(int x, const Spacing& s);
// The left edge of column k.
inline int ColumnLeft(int k, const Spacing& s) { return s.gap + k * (s.width + s.gap); }
// Columns a page of `clientWidth` pixels holds.
int PageOf(int clientWidth, const Spacing& s);

// Outline rectangles (left, top, side) of the rows of a column at x in a
// view of height H.
inline int SwatchTop(int height, const Spacing& s) { return height - kMargin - s.width; }
inline int MarkerTop(int height, const Spacing& s) { return height - 2 * kMargin - 2 * s.width; }
inline int BarBottom(int height, const Spacing& s) { return height - 3 * kMargin - 2 * s.width; }
// The bar's height for `count` of `maxCount` pixels (0 when either is 0).
int BarHeight(int count, int maxCount, int height, const Spacing& s);
// The inset of the marker's inner square.
inline int MarkerInset(const Spacing& s) { return s.width >= 9 ? 2 : 0; }
// The shoulder of the current entry's arrow.
inline int ArrowShoulder(int width) { return width % 2 == 0 ? width / 3 : (width + 1) / 3; }
// The seven corners of the arrow of a column at x.
void ArrowPolygon(int x, const Spacing& s, POINT (&corners)[7]);

// The strip repainted for the column of list position `pos`.
RECT StripOf(int pos, int first, int height, const Spacing& s);

// The first visible position kept inside the list of `count` entries.
int ClampFirst(int first, int count, int page);
// The first visible position after a scroll request (SB_* code), or the
// current one for codes that do nothing.
int ScrollTarget(int code, int first, int track, int maximum, int page);

// One wheel step: grows or shrinks w or g within their ranges, trying the
// one the turn names first. True when one of them changed; the turn flips
// at every step.
bool WheelStep(Spacing& s, bool& widthFirst, bool grow);

}  // namespace histogram_layout
