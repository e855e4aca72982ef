// The Histogram view's geometry: which column a press hits, how many fit a
// page, the strips of a moved current entry, the scroll targets and the
// wheel's steps.
#include "histogram_layout.h"

#include <gtest/gtest.h>

#include "pf/ui.h"

namespace hl = histogram_layout;

TEST(HistogramLayout, ColumnsUnderThePointer) {
  const hl::Spacing s;  // w 10, g 5
  struct Case {
    int x;
    int column;
  };
  for (const Case& c : {Case{2, -1}, Case{4, -1}, Case{5, 0}, Case{14, 0}, Case{15, -1}, Case{19, -1}, Case{20, 1},
                        Case{5 + 3 * 15, 3}, Case{5 + 39 * 15 + 9, 39}}) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(hl::ColumnAt(c.x, s), c.column);
  }
  EXPECT_EQ(hl::ColumnAt(2, hl::Spacing{3, 2}), 0);
}

TEST(HistogramLayout, SixHundredPixelsHoldFortyColumns) {
  const hl::Spacing s;
  EXPECT_EQ(hl::PageOf(600, s), 40);
  EXPECT_LT(hl::ColumnLeft(39, s), 600);
  EXPECT_GE(hl::ColumnLeft(40, s), 600);
  EXPECT_EQ(hl::ClampFirst(0, 256, 40), 0);
  EXPECT_EQ(hl::ClampFirst(250, 256, 40), 216);
  EXPECT_EQ(hl::ClampFirst(3, 0, 0), 0);
  EXPECT_EQ(hl::ClampFirst(5, 10, 40), 0);
}

TEST(HistogramLayout, RowsOfAColumnAndTheArrow) {
  const hl::Spacing s;
  EXPECT_EQ(hl::SwatchTop(120, s), 105);
  EXPECT_EQ(hl::MarkerTop(120, s), 90);
  EXPECT_EQ(hl::BarBottom(120, s), 85);
  // The tallest bar reaches the top margin.
  EXPECT_EQ(hl::BarBottom(120, s) - hl::BarHeight(7, 7, 120, s), hl::kMargin);
  EXPECT_EQ(hl::BarHeight(0, 7, 120, s), 0);
  EXPECT_EQ(hl::BarHeight(3, 0, 120, s), 0);
  // Too low for any bar: no height, not a negative one.
  EXPECT_EQ(hl::BarHeight(3, 3, 30, s), 0);
  struct Case {
    int width, shoulder;
  };
  for (const Case& c : {Case{10, 3}, Case{9, 3}, Case{3, 1}, Case{4, 1}, Case{8, 2}}) EXPECT_EQ(hl::ArrowShoulder(c.width), c.shoulder);
  POINT arrow[7];
  hl::ArrowPolygon(20, s, arrow);
  EXPECT_EQ(arrow[0].x, 23);
  EXPECT_EQ(arrow[0].y, 8);
  EXPECT_EQ(arrow[4].x, 25);
  EXPECT_EQ(arrow[4].y, 22);
}

TEST(HistogramLayout, StripsOfTheCurrentEntry) {
  const hl::Spacing s;
  const RECT two = hl::StripOf(2, 0, 120, s);
  EXPECT_EQ(two.left, 33);
  EXPECT_EQ(two.right, 47);
  EXPECT_EQ(two.top, 0);
  EXPECT_EQ(two.bottom, 120);
  // Scrolled by one the strip moves one column left.
  EXPECT_EQ(hl::StripOf(7, 1, 120, s).left, hl::StripOf(6, 0, 120, s).left);
}

TEST(HistogramLayout, ScrollRequests) {
  struct Case {
    int code, first, track, maximum, page, expected;
  };
  for (const Case& c : {Case{SB_LINELEFT, 3, 0, 255, 40, 2}, Case{SB_LINERIGHT, 3, 0, 255, 40, 4},
                        Case{SB_LINERIGHT, 216, 0, 255, 40, 216}, Case{SB_PAGELEFT, 30, 0, 255, 40, 0},
                        Case{SB_PAGERIGHT, 200, 0, 255, 40, 216}, Case{SB_PAGERIGHT, 0, 0, 255, 40, 40},
                        Case{SB_THUMBTRACK, 0, 77, 255, 40, 77}, Case{SB_ENDSCROLL, 9, 77, 255, 40, 9}}) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(hl::ScrollTarget(c.code, c.first, c.track, c.maximum, c.page), c.expected);
  }
}

TEST(HistogramLayout, WheelStepsAlternateBetweenWidthAndGap) {
  hl::Spacing s;
  bool widthFirst = true;
  // Both at their upper limits: growing changes nothing.
  EXPECT_FALSE(hl::WheelStep(s, widthFirst, true));
  EXPECT_EQ(s.width, 10);
  EXPECT_EQ(s.gap, 5);
  EXPECT_FALSE(widthFirst);
  // Shrinking: the gap goes first now, then the width.
  EXPECT_TRUE(hl::WheelStep(s, widthFirst, false));
  EXPECT_EQ(s.gap, 4);
  EXPECT_TRUE(hl::WheelStep(s, widthFirst, false));
  EXPECT_EQ(s.width, 9);
  // At the gap's lower limit the width moves in its place.
  s = hl::Spacing{6, 2};
  widthFirst = false;
  EXPECT_TRUE(hl::WheelStep(s, widthFirst, false));
  EXPECT_EQ(s.width, 5);
  EXPECT_EQ(s.gap, 2);
  s = hl::Spacing{3, 2};
  EXPECT_FALSE(hl::WheelStep(s, widthFirst, false));
}
