/*
 * Turns the skew measured in a prescan into an alignment line in scan pixels, or into a level line
 * across the paper when no skew was found.
 */
#include "scan_alignment_line.h"

#include <cmath>

namespace {

// Radians of a thousandth of a degree.
constexpr double kRadiansPerMilliDegree = 0.000017453292519444445;
// Distances of the line from the paper's right and top edges.
constexpr int kRightMargin = 30;
constexpr int kLevelMargin = 40;

}  // namespace

AlignmentLine AlignmentLineFromSkew(const SkewMeasure& skew, int scanDpi, int prescanDpi, int paperWidth) {
  AlignmentLine line;
  if (!skew.found) {
    line.x1 = kLevelMargin;
    line.y1 = kLevelMargin;
    line.x2 = paperWidth - kLevelMargin;
    line.y2 = kLevelMargin;
    return line;
  }
  line.angle = skew.angle;
  // Without a prescan resolution the measured points are taken as scan pixels already.
  const double scale = prescanDpi > 0 ? static_cast<double>(scanDpi) / prescanDpi : 1.0;
  line.x1 = static_cast<int>(skew.x1 * scale);
  line.y1 = static_cast<int>(skew.y1 * scale);
  line.x2 = static_cast<int>(skew.x2 * scale);
  line.y2 = static_cast<int>(skew.y2 * scale);
  const int shortest = paperWidth / 5;
  // A line spanning less than a fifth of the paper is redrawn from its start along the measured
  // angle: on paper 1000 wide it becomes 200 long.
  if (line.x2 - line.x1 < shortest) {
    const double radians = -skew.angle * kRadiansPerMilliDegree;
    line.x2 = line.x1 + static_cast<int>(std::lround(shortest * std::cos(radians)));
    line.y2 = line.y1 + static_cast<int>(std::lround(shortest * std::sin(radians)));
    if (line.x2 > paperWidth - kRightMargin) {
      // Both ends move by the same amount, so length and angle stay.
      const int shift = line.x2 - (paperWidth - kRightMargin);
      line.x1 -= shift;
      line.x2 -= shift;
    }
  }
  return line;
}
