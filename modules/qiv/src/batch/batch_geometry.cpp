#include "batch/batch_geometry.h"

namespace qiv {

RotationSplit SplitRotation(int rotation) {
  RotationSplit split;
  if (rotation == 0) return split;
  // C++ division truncates towards zero and the remainder keeps the sign
  // of the dividend, which is the split wanted.
  split.fine = rotation % kQuarterTurn;
  split.quarter = (rotation / kQuarterTurn) * kQuarterTurn;
  while (split.quarter < 0) split.quarter += kFullTurn;
  return split;
}

ScaledSize ScaleSize(double scalePercent, int width, int height) {
  return {static_cast<int>(scalePercent * width / 100.0), static_cast<int>(scalePercent * height / 100.0)};
}

}  // namespace qiv
