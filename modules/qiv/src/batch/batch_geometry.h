// The arithmetic of a batch conversion: how a rotation is split into a
// straightening by less than a quarter turn and whole quarter turns, and the
// size of the converted image.
#pragma once

namespace qiv {

// Angles in thousandths of a degree.
inline constexpr int kQuarterTurn = 90000;
inline constexpr int kHalfTurn = 180000;
inline constexpr int kFullTurn = 360000;

struct RotationSplit {
  int fine = 0;     // below a quarter turn, with the sign of the rotation
  int quarter = 0;  // 0, 90000, 180000 or 270000
};

// `rotation` = fine + quarter turns (the quarter turns taken towards zero,
// then made positive by whole turns).
RotationSplit SplitRotation(int rotation);

// Whether the quarter turns exchange width and height.
inline bool TurnsSideways(int quarter) { return quarter % kHalfTurn != 0; }

struct ScaledSize {
  int width = 0;
  int height = 0;
};

// The size of the output at `scalePercent` of (width, height), each
// worked out in floating point and truncated.
ScaledSize ScaleSize(double scalePercent, int width, int height);

}  // namespace qiv
