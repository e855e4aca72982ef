// The alignment line after the skew pre-step.
#include <gtest/gtest.h>

#include "scan_alignment_line.h"

namespace {

// The 390-pixel line is already longer than a fifth of the paper, so each coordinate is just
// doubled, from 200 to 400 dpi.
TEST(SkewAlignmentLine, LongLineIsOnlyScaledToTheScanResolution) {
  const AlignmentLine line = AlignmentLineFromSkew({true, 1500, 10, 20, 400, 30}, 400, 200, 1000);
  EXPECT_EQ(line.angle, 1500);
  EXPECT_EQ(line.x1, 20);
  EXPECT_EQ(line.y1, 40);
  EXPECT_EQ(line.x2, 800);
  EXPECT_EQ(line.y2, 60);
}

// A fifth of 1000 is 200, so the level line ends at 100 + 200 = 300.
TEST(SkewAlignmentLine, ShortLineGrowsToAFifthOfThePaperAlongTheAngle) {
  const AlignmentLine level = AlignmentLineFromSkew({true, 0, 100, 50, 120, 50}, 200, 200, 1000);
  EXPECT_EQ(level.x2, 300);
  EXPECT_EQ(level.y2, 50);
  // Angles are thousandths of a degree: at 30 degrees a length of 200 spans 173 across and 100
  // down, and the negative sign makes y grow.
  const AlignmentLine tilted = AlignmentLineFromSkew({true, -30000, 100, 50, 110, 55}, 200, 200, 1000);
  EXPECT_EQ(tilted.x2, 100 + 173);
  EXPECT_EQ(tilted.y2, 50 + 100);
}

// Growing from 900 would end at 1100, so the end is held at 970 and the start moves back to 770,
// keeping the length of 200.
TEST(SkewAlignmentLine, GrownLineKeepsClearOfTheRightEdge) {
  const AlignmentLine line = AlignmentLineFromSkew({true, 0, 900, 50, 910, 50}, 200, 200, 1000);
  EXPECT_EQ(line.x2, 970);
  EXPECT_EQ(line.x1, 770);
}

// An empty skew result gives angle 0, with both ends at y 40.
TEST(SkewAlignmentLine, WithoutASkewALevelLineNearTheTop) {
  const AlignmentLine line = AlignmentLineFromSkew({}, 200, 200, 1000);
  EXPECT_EQ(line.angle, 0);
  EXPECT_EQ(line.x2, 960);
  EXPECT_EQ(line.y2, 40);
  EXPECT_EQ(line.y1, 40);
}

}  // namespace
