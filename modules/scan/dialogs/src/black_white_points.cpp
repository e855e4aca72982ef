/*
 * Does the arithmetic of the black and white points, free of any window: limits and balance,
 * automatic points from a histogram, and the mean colour of a picked area. Pixels come in through
 * a callback, so the caller decides where they are read.
 */
#include "black_white_points.h"

#include <algorithm>
#include <cstdint>

namespace {

// The picked area is read this far right of and below the rectangle.
constexpr int kPickOffset = 2;

int ChannelOf(COLORREF colour, int channel) {
  switch (channel) {
    case kCurveRed: return GetRValue(colour);
    case kCurveGreen: return GetGValue(colour);
    default: return GetBValue(colour);
  }
}

}  // namespace

void BlackWhitePoints::ApplyLimits() {
  for (int channel = 0; channel < kColourChannels; ++channel) {
    // Holds the upper end of black and the lower end of white; the opposite ends are not touched
    // here.
    black[channel] = std::min(black[channel], static_cast<int>(kBlackPointHighest));
    white[channel] = std::max(white[channel], static_cast<int>(kWhitePointLowest));
  }
}

bool BlackWhitePoints::IsBalanced() const {
  return black[0] == black[1] && black[1] == black[2] && white[0] == white[1] && white[1] == white[2];
}

void BlackWhitePoints::SetBlack(int channel, int value, bool allChannels) {
  for (int c = 0; c < kColourChannels; ++c)
    if (c == channel || allChannels) black[c] = value;
}

void BlackWhitePoints::SetWhite(int channel, int value, bool allChannels) {
  for (int c = 0; c < kColourChannels; ++c)
    if (c == channel || allChannels) white[c] = value;
}

void BlackWhitePoints::Reset() { *this = BlackWhitePoints{}; }

bool BlackWhitePoints::operator==(const BlackWhitePoints& other) const {
  return std::equal(std::begin(black), std::end(black), std::begin(other.black)) &&
         std::equal(std::begin(white), std::end(white), std::begin(other.white));
}

// Clips a share of the counts at both ends. If kAutomaticClipPercent were 1, counts of 4, 8, 980
// and 8 would clip 10 of 1000; the running sums 4, 12 and 992 then put black at level 1 and white,
// which needs 990, at level 2.
BlackWhitePoints AutomaticPoints(const BlackWhiteHistogram& histogram) {
  BlackWhitePoints points;
  for (int channel = 0; channel < kColourChannels; ++channel) {
    const std::vector<std::int64_t>& counts = histogram.Counts(channel);
    std::int64_t total = 0;
    for (std::int64_t count : counts) total += count;
    // An empty channel keeps the default points.
    if (total <= 0) continue;
    const std::int64_t clipped = total * kAutomaticClipPercent / 100;
    bool blackFound = false;
    std::int64_t sum = 0;
    for (size_t level = 0; level < counts.size(); ++level) {
      sum += counts[level];
      if (!blackFound && sum >= clipped) {
        points.black[channel] = static_cast<int>(level);
        blackFound = true;
      }
      if (sum >= total - clipped) {
        points.white[channel] = static_cast<int>(level);
        break;
      }
    }
  }
  points.ApplyLimits();
  return points;
}

bool PickedMeans(const RECT& area, const std::function<COLORREF(int x, int y)>& pixelAt, bool balanced,
                 int means[kColourChannels]) {
  // Right and bottom belong to the area: left 10 and right 12 make 3 columns, read at x 12 to 14
  // because of kPickOffset. The 64-bit type keeps the subtraction from overflowing.
  const std::int64_t width = static_cast<std::int64_t>(area.right) - area.left + 1;
  const std::int64_t height = static_cast<std::int64_t>(area.bottom) - area.top + 1;
  if (width <= 0 || height <= 0) return false;
  std::int64_t sums[kColourChannels] = {};
  for (int y = area.top + kPickOffset; y <= area.bottom + kPickOffset; ++y) {
    for (int x = area.left + kPickOffset; x <= area.right + kPickOffset; ++x) {
      const COLORREF colour = pixelAt(x, y);
      for (int channel = 0; channel < kColourChannels; ++channel) sums[channel] += ChannelOf(colour, channel);
    }
  }
  const std::int64_t pixels = width * height;
  // Sums of 300, 360 and 600 over 3 pixels give means of 100, 120 and 200, or 1260 / 9 = 140 for
  // each channel when balanced.
  const std::int64_t all = sums[0] + sums[1] + sums[2];
  for (int channel = 0; channel < kColourChannels; ++channel)
    means[channel] = static_cast<int>(balanced ? all / (pixels * kColourChannels) : sums[channel] / pixels);
  return true;
}
