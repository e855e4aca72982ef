// The alignment line shown after the skew pre-step: the detector's line
// scaled from the prescan to the scan resolution, made at least a fifth of
// the paper wide along the skew angle and kept clear of the right edge; or,
// without a skew, a level line near the top.
#pragma once

struct AlignmentLine {
  int angle = 0;  // thousandths of a degree
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct SkewMeasure {
  bool found = false;
  int angle = 0;  // thousandths of a degree
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // at the prescan resolution
};

AlignmentLine AlignmentLineFromSkew(const SkewMeasure& skew, int scanDpi, int prescanDpi, int paperWidth);
