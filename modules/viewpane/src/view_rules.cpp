/*
 * Computes scales, offsets and rectangles from its arguments alone, with no state kept between
 * calls. Lengths are mostly truncated to whole pixels.
 */
#include "view_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace view_rules {

double LimitScale(double scale, double fit) {
  // The negated test also sends NaN to the minimum.
  if (!(scale > kMinScale)) return kMinScale;
  // Scale 3 with fit 2 gives 2, and with fit 0.5 gives 1.
  if (NeedsFitValue(scale) && fit <= scale) return fit >= 1.0 ? fit : 1.0;
  return scale;
}

bool CanZoomIn(double scale) { return scale > 0 && 1.0 / scale < 32.0; }

bool CanZoomOut(double scale, double fit) { return scale < 1.0 || fit > scale; }

bool FitRectToAspect(IntPoint& a, IntPoint& b, int cw, int ch) {
  if (cw < kMinClientSide || ch < kMinClientSide) return false;
  const int left = std::min(a.x, b.x);
  const int top = std::min(a.y, b.y);
  std::int64_t w = std::abs(b.x - a.x);
  std::int64_t h = std::abs(b.y - a.y);
  // Corners (10, 10) and (110, 30) in a 400 x 200 client: 20 rows need only 40 columns, less than
  // 100, so the height grows to 50. The 64-bit products cannot overflow.
  const std::int64_t widened = h * cw / ch;
  if (widened < w)
    h = w * ch / cw;
  else
    w = widened;
  a = {left, top};
  b = {static_cast<int>(left + w), static_cast<int>(top + h)};
  return true;
}

namespace {
// The free room is counted in whole pixels, so it is not cut a pixel short
// by the engine's rounding and the image not put half a pixel off the centre.
double KeepInsideAxis(double port, double low, double high) {
  const double size = high - low;
  // Port 100 with an image from 4 to 28 leaves 76 free, so the offset is 38 - 4 = 34.
  if (size < port) return WholePixels(port - size) / 2 - low;
  if (low > 0) return -low;
  if (high < port) return port - high;
  return 0;
}
}  // namespace

Offset KeepInsideOffset(double pw, double ph, double left, double top, double right, double bottom) {
  return {KeepInsideAxis(pw, left, right), KeepInsideAxis(ph, top, bottom)};
}

IntPoint PercentOffset(int px, int py, int clientWidth, int clientHeight) {
  px = std::clamp(px, -100, 100);
  py = std::clamp(py, -100, 100);
  return {clientWidth * px / 100, clientHeight * py / 100};
}

int WheelNotches(int delta) { return static_cast<int>(std::trunc(-static_cast<double>(delta) / 120.0)); }

double WheelScaleFactor(int notches) {
  // Opposite counts cancel out: -2 gives 1.2 and 2 gives 1 / 1.2.
  if (notches < 0) return 1.0 - 0.1 * notches;
  return 1.0 / (1.0 + 0.1 * notches);
}

int ThumbTrackMove(int position, int barPosition, int page, int clientSize) {
  const int d = position - barPosition;
  if (d == 0) return 0;
  // Avoids dividing by zero.
  if (page == 0) page = 1;
  return static_cast<int>(std::trunc(static_cast<double>(clientSize) * d / page));
}

}  // namespace view_rules
