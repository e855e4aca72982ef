// The black and white point of the three colour channels and the rules the
// black-and-white point dialog keeps them by: the limits, one value for all
// channels while the colour balance is kept, the automatic search in a
// histogram and the means of a picked area.
#pragma once

#include <functional>

#include "black_white_histogram.h"
#include "pf/win_types.h"

// Limits of the points and the histogram levels of a scanner: 326 for one
// with the new scanner control unit or of generation 5 and later.
enum BlackWhiteLimit : int {
  kBlackPointHighest = 15,
  kWhitePointLowest = 128,
  kBlackPointReset = 0,
  kWhitePointReset = 255,
  kPlainLevels = 256,
  kWideLevels = 326,
  kWideLevelsGeneration = 5,
};
// The share of the counts the automatic search leaves below the black and
// above the white point, in percent.
constexpr int kAutomaticClipPercent = 3;

struct BlackWhitePoints {
  int black[kColourChannels] = {kBlackPointReset, kBlackPointReset, kBlackPointReset};
  int white[kColourChannels] = {kWhitePointReset, kWhitePointReset, kWhitePointReset};

  // Black values above 15 become 15, white values below 128 become 128.
  void ApplyLimits();
  // The three black values are equal and the three white values are.
  bool IsBalanced() const;
  // The channel's value; with `allChannels` the other two take it as well.
  void SetBlack(int channel, int value, bool allChannels);
  void SetWhite(int channel, int value, bool allChannels);
  void Reset();
  bool operator==(const BlackWhitePoints& other) const;
};

// Per channel, the first level at which the running sum of the counts
// reaches 3 % of the total (black) and the total less that share (white);
// 0 and 255 for an empty channel; then the limits.
BlackWhitePoints AutomaticPoints(const BlackWhiteHistogram& histogram);

// The means of red, green and blue over the pixels (left + 2, top + 2) to
// (right + 2, bottom + 2), both corners included, as `pixelAt` gives them;
// with `balanced` the mean of all three channels for each. False, and the
// means untouched, for a rectangle without pixels.
bool PickedMeans(const RECT& area, const std::function<COLORREF(int x, int y)>& pixelAt, bool balanced,
                 int means[kColourChannels]);
