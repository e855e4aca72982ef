/*
 * Turns a client size and the frame's x extent into integer pixel coordinates, then maps between
 * those pixels and brightness levels. MakeGeometry comes first, since the dots, the level under a
 * pointer and the band rectangle are computed from its result. Pointer hits are tested against the
 * rectangle BandRect returns. The move and wheel functions work on levels alone and report whether
 * the band changed.
 */
#include "pyramid_layout.h"

#include <algorithm>
#include <cmath>

#include "pf/gdi.h"
#include "pf/ui.h"
#include "view_transform.h"

namespace pyramid_layout {

double ScaleRadius(int width, int height) {
  const double m = std::min(width, height);
  return std::sqrt(m * m / 3.0) * 0.5;
}

// The triangle is symmetric about the centre even when the two reaches differ. For 400 x 330 with
// minX -120 and maxX 80, half is 100, so x runs from 100 to 300, y from 15 to 315, and Span() is
// 280.
Geometry MakeGeometry(int width, int height, double minX, double maxX) {
  Geometry g;
  g.width = width;
  g.height = height;
  g.cx = width / 2;
  g.cy = height / 2;
  const int half = static_cast<int>((std::fabs(minX) + std::fabs(maxX)) * 0.5);
  const int v = height / 2 - kMargin;
  g.leftX = g.cx - half;
  g.rightX = g.cx + half;
  g.topY = g.cy - v;
  g.apexX = g.cx;
  g.apexY = g.cy + v;
  return g;
}

// The sideways offset shrinks with both value and saturation, so dark colours gather near the
// apex. In a triangle from x 100 to 300 and y 15 to 315, value 0 lands at (200, 305), and hue 0
// with saturation 1 and value 255 at (290, 26).
POINT DotCentre(const Geometry& g, double hue, double saturation, double value) {
  const int halfWidth = (g.rightX - 2 * kDotDiameter - g.leftX) / 2;
  const double x = g.cx + std::cos(hue * kLutPi / 180.0) * halfWidth * (value / 255.0) * saturation;
  const double y = (g.apexY - kDotDiameter) - g.Span() * value / 256.0;
  return POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
}

std::optional<int> LevelAt(const Geometry& g, int y) {
  const int span = g.Span();
  // A client too low for the triangle leaves no height to divide by.
  if (span <= 0) return std::nullopt;
  if (y <= g.topY) return kLevelAboveTop;
  // With apexY 315 and a span of 280, y 165 gives 140 * 31 / 280 = 15. Division truncates toward
  // zero, so y 306 to 314 still give 0 and the result turns negative at 315.
  return (g.apexY - kDotDiameter - y) * kLutTopLevel / span;
}

RECT BandRect(const Geometry& g, const BrightnessBand& band) {
  const int span = g.Span();
  RECT r;
  r.left = g.leftX - 2;
  r.right = g.rightX + 2;
  r.top = band.top >= kLutTopLevel
              ? kMargin - 2
              : static_cast<int>(-1.5 * kDotDiameter) - band.top * span / kLutTopLevel + g.apexY - 2;
  r.bottom = band.bottom <= 0 ? g.height - kMargin + 2
                              : -(kDotDiameter / 2) - band.bottom * span / kLutTopLevel + g.apexY + 2;
  return r;
}

RECT StripRect(const Geometry& g, const RECT& band, HotZone zone) {
  const int y = zone == kZoneTopStrip ? band.top - kStripHeight : band.bottom;
  return RECT{0, y, g.width, y + kStripHeight};
}

HotZone HotZoneAt(const Geometry& g, const RECT& band, POINT p) {
  // PtInRect leaves out the right and bottom edges, so the added 1 takes in one more column and
  // row.
  const RECT top{0, band.top - kStripHeight, g.width + 1, band.top + 1};
  const RECT bottom{0, band.bottom, g.width + 1, band.bottom + kStripHeight + 1};
  if (::PtInRect(&bottom, p)) return kZoneBottomStrip;
  if (::PtInRect(&top, p)) return kZoneTopStrip;
  return kZoneNone;
}

bool MoveStrip(BrightnessBand& band, HotZone zone, int delta) {
  if (zone == kZoneTopStrip) {
    // std::clamp needs its low bound not above its high one, so callers must keep 0 <= bottom <=
    // top <= kLutTopLevel. Both strips may meet on one level.
    const int top = std::clamp(band.top + delta, band.bottom, kLutTopLevel);
    if (top == band.top) return false;
    band.top = top;
    return true;
  }
  if (zone == kZoneBottomStrip) {
    const int bottom = std::clamp(band.bottom + delta, 0, band.top);
    if (bottom == band.bottom) return false;
    band.bottom = bottom;
    return true;
  }
  return false;
}

bool MoveBand(BrightnessBand& band, int delta) {
  if (delta < 0) {
    if (band.bottom + delta >= 0) {
      band.bottom += delta;
      band.top += delta;
      return true;
    }
    if (band.bottom > 0) {
      // Top is lowered by the old bottom before that is zeroed, which keeps the width: 3 to 10
      // moved by -5 becomes 0 to 7.
      band.top -= band.bottom;
      band.bottom = 0;
      return true;
    }
    return false;
  }
  if (delta > 0) {
    if (band.top + delta <= kLutTopLevel) {
      band.bottom += delta;
      band.top += delta;
      return true;
    }
    if (band.top < kLutTopLevel) {
      band.bottom += kLutTopLevel - band.top;
      band.top = kLutTopLevel;
      return true;
    }
  }
  return false;
}

WheelTarget WheelTargetOf(unsigned keys) {
  const bool left = (keys & MK_LBUTTON) != 0, right = (keys & MK_RBUTTON) != 0;
  // Control is tested before Shift and wins when both are held. Both buttons without a key fall
  // through to kBoth.
  if ((keys & MK_CONTROL) || (right && !left)) return WheelTarget::kBottom;
  if ((keys & MK_SHIFT) || (left && !right)) return WheelTarget::kTop;
  return WheelTarget::kBoth;
}

bool WheelStep(BrightnessBand& band, WheelTarget target, bool up) {
  switch (target) {
    case WheelTarget::kBottom:
      if (up ? band.bottom >= std::min(kLutTopLevel, band.top) : band.bottom <= 0) return false;
      band.bottom += up ? 1 : -1;
      return true;
    case WheelTarget::kTop:
      if (up ? band.top >= kLutTopLevel : band.top <= std::max(0, band.bottom)) return false;
      band.top += up ? 1 : -1;
      return true;
    case WheelTarget::kBoth:
      // Checking the leading edge is enough, because bottom never exceeds top in a valid band.
      if (up ? band.top >= kLutTopLevel : band.bottom < 1) return false;
      band.top += up ? 1 : -1;
      band.bottom += up ? 1 : -1;
      return true;
  }
  return false;
}

}  // namespace pyramid_layout
