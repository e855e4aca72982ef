/*
 * Computes sizes, turns, speeds and cursor ids from client sizes, pointer positions and wheel
 * deltas, and keeps no state.
 */
#include "cube_layout.h"

#include <cmath>
#include <cstdint>

namespace cube_layout {

double ScaleRadius(int width, int height) {
  // For 600 x 400 the shorter side gives sqrt(160000 / 3) / 2, about 115.47, of which DotScale
  // makes 115 / 5 = 23.
  const double m = width < height ? width : height;
  return std::sqrt(m * m / 3.0) * 0.5;
}

int DotScale(double radius) { return static_cast<int>(radius) / 5; }

int DotRadius(int count, int sizeByCount, int dotScale, int maxCount) {
  if (maxCount <= 0) return kBaseDot / 2;
  // Multiplied in 64 bits so that large counts do not overflow. Count 50 of 100 at scale 23 gives
  // 11, then (11 + 12) / 2 = 11.
  const int64_t grown = static_cast<int64_t>(count) * sizeByCount * dotScale / maxCount;
  return static_cast<int>((grown + kBaseDot) / 2);
}

int HoverReach(int sizeByCount, int dotScale) { return sizeByCount * dotScale + kBaseDot; }

Turn DragTurn(int lastX, int lastY, int x, int y, double radius) {
  return Turn{(y - lastY) * kDragFactor / radius, (lastX - x) * kDragFactor / radius};
}

namespace {
// The speed of one axis: the offset beyond the dead zone.
double Speed(int offset, double radius) {
  // The speed grows from 0 at the zone's edge: offset 36 at radius 100 gives 20 * 4.5 / 100 = 0.9.
  if (offset > kDeadZone) return (offset - kDeadZone) * kSpinFactor / radius;
  if (offset < -kDeadZone) return (offset + kDeadZone) * kSpinFactor / radius;
  return 0;
}
}  // namespace

Turn SpinSpeed(int x0, int y0, int x, int y, double radius) {
  return Turn{Speed(y - y0, radius), Speed(x0 - x, radius)};
}

UINT DirectionCursor(int dx, int dy) {
  const bool inside = dx >= -kDeadZone && dx <= kDeadZone && dy >= -kDeadZone && dy <= kDeadZone;
  if (inside) return kCursorDot;
  if (dy != 0) {
    const double xPerY = static_cast<double>(dx) / dy;
    // Both ratios within 2 make a diagonal: (30, -20) gives -1.5 and about -0.67, so up right.
    if (xPerY >= -2 && xPerY <= 2) {
      if (dx != 0) {
        const double yPerX = static_cast<double>(dy) / dx;
        if (yPerX >= -2 && yPerX <= 2) {
          if (xPerY >= 0) return dy < 0 ? kCursorUpLeft : kCursorDownRight;
          return dy < 0 ? kCursorUpRight : kCursorDownLeft;
        }
      }
      return dy < 1 ? kCursorUp : kCursorDown;
    }
  }
  return dx < 1 ? kCursorLeft : kCursorRight;
}

double WheelStep(int delta) { return delta > 0 ? -kWheelDegrees : kWheelDegrees; }

}  // namespace cube_layout
