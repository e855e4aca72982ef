// The Cube view's rules: dot sizes with and without sizing by count (and
// with no pixels at all), the turn of a drag, the spin speeds with their
// dead zone, the direction cursors and the wheel step.
#include <gtest/gtest.h>

#include <cmath>

#include "cube_layout.h"

namespace cl = cube_layout;

TEST(CubeLayout, TheScaleFitsTheCubeIntoTheShorterSide) {
  EXPECT_NEAR(cl::ScaleRadius(600, 600), 600 / (2 * std::sqrt(3.0)), 1e-9);
  EXPECT_DOUBLE_EQ(cl::ScaleRadius(800, 300), cl::ScaleRadius(300, 300));
  // 600 x 600: R = 173.2..., s = 173 / 5.
  EXPECT_EQ(cl::DotScale(cl::ScaleRadius(600, 600)), 34);
}

TEST(CubeLayout, DotRadiusGrowsWithTheCountOnlyWhenSizingByCount) {
  struct Case {
    int count, sizeByCount, scale, maxCount, radius;
  };
  for (const Case& c : {
           Case{100, 1, 40, 100, 26},  // the largest entry: (40 + 12) / 2
           Case{50, 1, 40, 100, 16},   // (20 + 12) / 2
           Case{1, 1, 40, 100, 6},     // 40 / 100 truncates to 0
           Case{100, 0, 40, 100, 6},   // sizing by count off: the base size
           Case{0, 1, 40, 0, 6},       // no shown entry has pixels: the base size
           Case{7, 1, 40, 0, 6},       // a palette-only LUT: no division by 0
           Case{2000000000, 1, 40, 2000000000, 26},  // no overflow of count x scale
       }) {
    SCOPED_TRACE(testing::Message() << c.count << " of " << c.maxCount << ", k " << c.sizeByCount);
    EXPECT_EQ(cl::DotRadius(c.count, c.sizeByCount, c.scale, c.maxCount), c.radius);
  }
  EXPECT_EQ(cl::HoverReach(0, 40), 12);
  EXPECT_EQ(cl::HoverReach(1, 40), 52);
}

TEST(CubeLayout, AHorizontalDragTurnsAboutYOnly) {
  const double r = 100;
  const cl::Turn right = cl::DragTurn(50, 60, 80, 60, r);
  EXPECT_EQ(right.a, 0);
  EXPECT_DOUBLE_EQ(right.b, -30 * 45 / r);
  const cl::Turn down = cl::DragTurn(50, 60, 50, 70, r);
  EXPECT_DOUBLE_EQ(down.a, 10 * 45 / r);
  EXPECT_EQ(down.b, 0);
}

TEST(CubeLayout, SpinSpeedsStartBeyondTheDeadZone) {
  const double r = cl::ScaleRadius(600, 600);
  struct Case {
    int dx, dy;
    double a, b;
  };
  for (const Case& c : {
           Case{10, 0, 0, 0},                    // inside the dead zone
           Case{16, -16, 0, 0},                  // on its edge
           Case{40, 0, 0, -24 * 4.5 / r},        // right: about y, negative
           Case{-40, 0, 0, 24 * 4.5 / r},        // left
           Case{0, 30, 14 * 4.5 / r, 0},         // down: about x
           Case{0, -30, -14 * 4.5 / r, 0},       // up
           Case{20, 20, 4 * 4.5 / r, -4 * 4.5 / r},
       }) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    const cl::Turn speed = cl::SpinSpeed(300, 300, 300 + c.dx, 300 + c.dy, r);
    EXPECT_DOUBLE_EQ(speed.a, c.a);
    EXPECT_DOUBLE_EQ(speed.b, c.b);
  }
}

TEST(CubeLayout, TheDirectionCursorFollowsThePointer) {
  struct Case {
    int dx, dy;
    UINT cursor;
  };
  for (const Case& c : {
           Case{10, 0, cl::kCursorDot},      Case{-16, 16, cl::kCursorDot},    Case{40, 0, cl::kCursorRight},
           Case{-40, 0, cl::kCursorLeft},    Case{0, -40, cl::kCursorUp},      Case{0, 40, cl::kCursorDown},
           Case{30, -30, cl::kCursorUpRight}, Case{-30, -30, cl::kCursorUpLeft}, Case{30, 30, cl::kCursorDownRight},
           Case{-30, 30, cl::kCursorDownLeft}, Case{100, 20, cl::kCursorRight}, Case{5, 40, cl::kCursorDown},
           Case{17, 0, cl::kCursorRight},    Case{0, 17, cl::kCursorDown},
       }) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    EXPECT_EQ(cl::DirectionCursor(c.dx, c.dy), c.cursor);
  }
}

TEST(CubeLayout, TheWheelTurnsFiveDegreesAgainstItsDirection) {
  EXPECT_EQ(cl::WheelStep(120), -5.0);
  EXPECT_EQ(cl::WheelStep(-120), 5.0);
}
