// The Cube view's rules apart from its window: the scale radius and dot
// sizes of a client size, the turn of a drag step, the spin speeds with
// their dead zone, the direction cursor while spinning and the wheel step.
#pragma once

#include "pf/win_types.h"

namespace cube_layout {

// Diameter of a dot of no pixels (and of every dot with sizing by count off).
constexpr int kBaseDot = 12;
// The spin: its timer, period and the dead zone around the start point,
// which is also the radius of the indicator's circle.
constexpr UINT_PTR kSpinTimer = 1;
constexpr UINT kSpinPeriodMs = 10;
constexpr int kDeadZone = 16;
// The spin indicator's child window id and its centre before the first spin.
constexpr UINT kIndicatorId = 101;
constexpr int kIndicatorStart = 20;
// Degrees per pixel (times 1 / R) of a drag and of a spin.
constexpr double kDragFactor = 45.0;
constexpr double kSpinFactor = 4.5;
// Degrees of one wheel step.
constexpr double kWheelDegrees = 5.0;

// Cursors of the spin direction (resource ids of the module).
enum CubeCursor : UINT {
  kCursorRight = 230,
  kCursorUpRight = 231,
  kCursorUp = 232,
  kCursorUpLeft = 233,
  kCursorDownRight = 234,
  kCursorDown = 235,
  kCursorDownLeft = 236,
  kCursorLeft = 237,
  kCursorDot = 239,
};

// The display modes.
enum CubeMode : int { kHsvWheel = 0, kRgbCube = 1 };

// The default orientation, degrees about x, y and z.
constexpr double kDefaultAngleX = 225.0;
constexpr double kDefaultAngleY = 35.26439;
constexpr double kDefaultAngleZ = -90.0;

// The radius that fits the cube into a client of `width` x `height` at any
// orientation: min(width, height) / (2 sqrt 3).
double ScaleRadius(int width, int height);
// The dot scale of a scale radius: trunc(R) / 5.
int DotScale(double radius);
// Radius of the dot of an entry with `count` pixels. With no pixels in any
// shown entry (maxCount 0 or less) every dot has the base size.
int DotRadius(int count, int sizeByCount, int dotScale, int maxCount);
// The square half side that a hovered dot's change repaints: k s + 12.
int HoverReach(int sizeByCount, int dotScale);

// Degrees about two axes.
struct Turn {
  double a = 0;  // about x (with Shift: about z)
  double b = 0;  // about y
};
// The turn of a drag from (lastX, lastY) to (x, y).
Turn DragTurn(int lastX, int lastY, int x, int y, double radius);
// Spin speeds, degrees per tick, of the pointer at (x, y) for the start
// point (x0, y0); none inside the dead zone.
Turn SpinSpeed(int x0, int y0, int x, int y, double radius);
// The direction cursor of a pointer at (dx, dy) from the spin start point.
UINT DirectionCursor(int dx, int dy);
// The degrees of one wheel notch: -5 turned away from the user, else +5.
double WheelStep(int delta);

}  // namespace cube_layout
