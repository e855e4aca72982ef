// The histogram control's rules as plain functions: clamping the points,
// the Tab answer, the layout of the thumbs, the drag values and the column
// arithmetic of the drawing.
#include <gtest/gtest.h>

#include "histogram_rules.h"

using namespace gt_histogram;

TEST(HistogramRules, PositionsAreClampedWhiteFirstThenBlack) {
  struct Case {
    std::int32_t white, black, n;
    std::int32_t expectWhite, expectBlack;
  };
  for (const Case& c : {Case{300, 10, 256, 256, 10}, Case{5, 5, 256, 5, 4}, Case{300, 10, 0, 1, 0},
                        Case{0, -3, 256, 1, 0}, Case{-7, 4, 256, 1, 0}, Case{256, 256, 256, 256, 255},
                        Case{2, 1, 256, 2, 1}}) {
    SCOPED_TRACE(testing::Message() << c.white << ", " << c.black << " of " << c.n);
    const Positions p = ClampPositions(c.white, c.black, c.n);
    EXPECT_EQ(p.white, c.expectWhite);
    EXPECT_EQ(p.black, c.expectBlack);
  }
}

TEST(HistogramRules, TabIsAskedForWhenItMovesWithinTheControlAndForEveryCharacter) {
  struct Case {
    Mode mode;
    bool whiteActive, shift, wmChar;
    LRESULT code;
  };
  for (const Case& c : {Case{Mode::kTwoSliders, false, false, false, 3}, Case{Mode::kTwoSliders, false, true, false, 1},
                        Case{Mode::kTwoSliders, true, false, false, 1}, Case{Mode::kTwoSliders, true, true, false, 3},
                        Case{Mode::kTwoSliders, true, false, true, 3}, Case{Mode::kOneSlider, false, false, false, 1},
                        Case{Mode::kOneSlider, true, true, false, 1}, Case{Mode::kOneSlider, true, true, true, 3},
                        Case{Mode::kOneSlider, false, false, true, 3}}) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << c.whiteActive << c.shift << c.wmChar);
    EXPECT_EQ(DialogCode(c.mode, c.whiteActive, c.shift, c.wmChar), c.code);
  }
}

TEST(HistogramRules, ThumbsLieBesideTheirPointsAndTheEdgeNarrowsTheStrip) {
  const RECT client{0, 0, 200, 80};
  const Layout plain = ComputeLayout(client, false, Mode::kTwoSliders, 256, 128, 64);
  EXPECT_EQ(plain.area.bottom, 80 - 24);
  EXPECT_EQ(plain.strip.top, 80 - 18);
  EXPECT_EQ(plain.width, 200 - 18);
  // Black: the thumb lies left of its point; white: right of it.
  EXPECT_EQ(plain.blackThumb.right, 9 + 64 * 182 / 256);
  EXPECT_EQ(plain.blackThumb.left, plain.blackThumb.right - 8);
  EXPECT_EQ(plain.whiteThumb.left, 9 + 128 * 182 / 256);
  EXPECT_EQ(plain.whiteThumb.top, 62);
  EXPECT_EQ(plain.whiteThumb.bottom, 80);

  const Layout edged = ComputeLayout(client, true, Mode::kTwoSliders, 256, 128, 64);
  EXPECT_EQ(edged.width, 200 - 4 - 18);
  EXPECT_EQ(edged.whiteThumb.left, 2 + 9 + 128 * 178 / 256);
  EXPECT_EQ(edged.whiteThumb.top, 64);
  EXPECT_EQ(edged.strip.top, 62);  // the drag area is the strip itself

  // One-slider mode centres the black thumb on its point.
  const Layout one = ComputeLayout(client, false, Mode::kOneSlider, 256, 128, 64);
  EXPECT_EQ(one.blackThumb.right, plain.blackThumb.right + 4);
}

TEST(HistogramRules, DragValuesFollowXAndStayBetweenTheOtherPointAndTheEnd) {
  const RECT client{0, 0, 200, 80};
  const Layout l = ComputeLayout(client, false, Mode::kTwoSliders, 256, 200, 50);
  const int y = 70;
  // White: N x (x - left - 11) / W.
  EXPECT_EQ(DragWhite(l, 102, y, 256, 200, 50), std::optional<std::int32_t>(256 * 91 / 182));
  EXPECT_EQ(DragWhite(l, 11, y, 256, 200, 50), std::optional<std::int32_t>(51));    // above black
  EXPECT_EQ(DragWhite(l, 215, y, 256, 200, 50), std::optional<std::int32_t>(256));  // limited to N
  EXPECT_EQ(DragWhite(l, 153, y, 256, 199, 50), std::nullopt);  // 199 again: unchanged
  // Black: N x (x - left - 4) / W.
  EXPECT_EQ(DragBlack(l, 95, y, 256, 200, 50), std::optional<std::int32_t>(256 * 91 / 182));
  EXPECT_EQ(DragBlack(l, -10, y, 256, 200, 50), std::optional<std::int32_t>(0));
  EXPECT_EQ(DragBlack(l, 210, y, 256, 200, 50), std::optional<std::int32_t>(199));
  // Outside the strip enlarged by 20 and 30 pixels nothing changes.
  EXPECT_EQ(DragWhite(l, 102, 62 - 31, 256, 200, 50), std::nullopt);
  EXPECT_NE(DragWhite(l, 102, 62 - 30, 256, 200, 50), std::nullopt);
  EXPECT_EQ(DragBlack(l, 220, y, 256, 200, 50), std::nullopt);
  // No data: nothing.
  EXPECT_EQ(DragWhite(l, 102, y, 0, 1, 0), std::nullopt);
}

TEST(HistogramRules, ANarrowControlHasNoRoomToDragIn) {
  for (const bool edge : {false, true}) {
    for (const int width : {0, 15, 18, 20, 22}) {
      SCOPED_TRACE(testing::Message() << width << (edge ? " with the edge" : ""));
      const Layout l = ComputeLayout(RECT{0, 0, width, 80}, edge, Mode::kTwoSliders, 256, 100, 10);
      if (l.width > 0) continue;
      EXPECT_EQ(DragWhite(l, 5, 70, 256, 100, 10), std::nullopt);
      EXPECT_EQ(DragBlack(l, 5, 70, 256, 100, 10), std::nullopt);
    }
  }
}

TEST(HistogramRules, ColumnsAndHeightsOfLargeCounts) {
  EXPECT_EQ(ColumnIndex(0, 100, 256), 0);
  EXPECT_EQ(ColumnIndex(99, 100, 256), 253);
  EXPECT_EQ(ColumnIndex(5, 0, 256), 0);
  // One bin of a 14400 x 10000 scan: the product needs 64 bits.
  EXPECT_EQ(BarHeight(144000000, 100, 144000000), 100);
  EXPECT_EQ(BarHeight(72000000, 100, 144000000), 50);
  EXPECT_EQ(BarHeight(5, 100, 0), 500);  // a maximum of 0 counts as 1
}

TEST(HistogramRules, TheMarkerReadsNoEntryBeyondTheColumnTable) {
  EXPECT_EQ(MarkerEntry(200, 4), 4);
  EXPECT_EQ(MarkerEntry(3, 4), 3);
  EXPECT_EQ(MarkerEntry(-1, 4), 0);
  EXPECT_EQ(MarkerOffset(0, 100, 256), 0);
  EXPECT_EQ(MarkerOffset(255, 100, 256), 99);
  EXPECT_EQ(MarkerOffset(3, 100, 0), 0);
}
