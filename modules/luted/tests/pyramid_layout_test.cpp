// The Pyramid's rules apart from its window: where the band and the dots
// lie, the level under a pointer (none in a view too low for the
// triangle), and how strips, band drags and the wheel move the band.
#include <gtest/gtest.h>

#include "pf/ui.h"
#include "pyramid_layout.h"

namespace pl = pyramid_layout;

namespace {

// Lets the tables write a band as {20, 10}, top first. The cases keep 0 <= bottom <= top <= 31,
// and equal levels are a valid band one level high.
struct BandLevels {
  int top, bottom;
};

BrightnessBand PyramidBandOf(BandLevels l) {
  BrightnessBand band;
  band.top = l.top;
  band.bottom = l.bottom;
  return band;
}

void ExpectPyramidBand(const BrightnessBand& band, BandLevels l) {
  EXPECT_EQ(band.top, l.top);
  EXPECT_EQ(band.bottom, l.bottom);
}

}  // namespace

TEST(PyramidLayout, TheFullBandSpansFromThirteenToThirteenAboveTheBottom) {
  for (int height : {50, 51, 120, 301}) {
    SCOPED_TRACE(height);
    const pl::Geometry g = pl::MakeGeometry(200, height, -40.0, 40.0);
    // A default band covers the whole range, so its rectangle reaches 2 pixels past the triangle
    // at each end. Heights 50 and 51 leave no span for levels, but the band must still get its
    // rectangle: rows 13 to 37 at height 50.
    const RECT band = pl::BandRect(g, BrightnessBand{});
    EXPECT_EQ(band.top, 13);
    EXPECT_EQ(band.bottom, height - 13);
    EXPECT_EQ(band.left, g.leftX - 2);
    EXPECT_EQ(band.right, g.rightX + 2);
  }
}

TEST(PyramidLayout, ATriangleWithoutRoomForValueGivesNoLevel) {
  struct Case {
    int height;
    int span;
  };
  // Height 200 has a span of 150, so 50 pixels less leaves nothing. An odd height gains nothing
  // over the even one below it: 51 still gives 0, and 52 gives 2.
  for (const Case& c : {Case{50, 0}, Case{51, 0}, Case{40, -10}}) {
    SCOPED_TRACE(c.height);
    const pl::Geometry g = pl::MakeGeometry(200, c.height, -40.0, 40.0);
    EXPECT_EQ(g.Span(), c.span);
    // Rows above, inside and below the triangle are tried, since even a row above the top edge,
    // which otherwise yields kLevelAboveTop, must give no level here.
    for (int y : {0, g.topY, c.height / 2, c.height - 1}) EXPECT_FALSE(pl::LevelAt(g, y).has_value()) << y;
  }
  // One pixel taller there is a span, and levels again.
  const pl::Geometry taller = pl::MakeGeometry(200, 52, -40.0, 40.0);
  EXPECT_EQ(taller.Span(), 2);
  EXPECT_EQ(pl::LevelAt(taller, taller.topY), pl::kLevelAboveTop);
}

TEST(PyramidLayout, LevelsRunFromTheApexUpToAboveTheTopEdge) {
  const pl::Geometry g = pl::MakeGeometry(300, 200, -60.0, 60.0);
  ASSERT_EQ(g.topY, 15);
  ASSERT_EQ(g.apexY, 185);
  ASSERT_EQ(g.Span(), 150);
  struct Case {
    int y, level;
  };
  // The expected levels fit (175 - y) * 31 / 150, cut toward zero and capped at 32. Row 100 gives
  // 15.5, so 15; row 30 gives 29.97, so 29. There is no matching floor: row 190, below the apex,
  // gives -3.1 and so -3, which means a caller has to expect negative levels.
  for (const Case& c : {Case{0, 32}, Case{15, 32}, Case{16, 32}, Case{30, 29}, Case{175, 0}, Case{100, 15}, Case{190, -3}}) {
    SCOPED_TRACE(c.y);
    EXPECT_EQ(pl::LevelAt(g, c.y), c.level);
  }
}

TEST(PyramidLayout, DotsLieByHueSaturationAndValue) {
  // The extents lie 120.5 apart, but the edges are whole pixels, 120 apart.
  const pl::Geometry g = pl::MakeGeometry(300, 200, -61.0, 59.5);
  ASSERT_EQ(g.rightX - g.leftX, 120);
  struct Case {
    const char* name;
    double hue, saturation, value;
    int x;
  };
  // Hue 0 lies at the right edge and 180 at the left, each one dot diameter inside. Without
  // saturation the dot sits on the centre line, whatever its value.
  const Case cases[] = {
      {"red", 0.0, 1.0, 255.0, g.rightX - pl::kDotDiameter},
      {"cyan", 180.0, 1.0, 255.0, g.leftX + pl::kDotDiameter},
      {"grey", 0.0, 0.0, 128.0, g.cx},
      {"white", 0.0, 0.0, 255.0, g.cx},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const POINT p = pl::DotCentre(g, c.hue, c.saturation, c.value);
    EXPECT_EQ(p.x, c.x);
    // The cast drops the fraction: value 128 gives 185 - 10 - 75 = 100, and value 255 gives 25.59,
    // so 25.
    EXPECT_EQ(p.y, static_cast<int>(g.apexY - 10 - 150.0 * c.value / 256.0));
  }
  // Full value sits just below the top edge, black just above the apex.
  EXPECT_EQ(pl::DotCentre(g, 0.0, 1.0, 255.0).y, g.topY + 10);
  EXPECT_EQ(pl::DotCentre(g, 0.0, 0.0, 0.0).y, g.apexY - 10);
}

TEST(PyramidLayout, StripsSitAboveAndBelowTheBand) {
  const pl::Geometry g = pl::MakeGeometry(300, 200, -60.0, 60.0);
  const RECT band = pl::BandRect(g, PyramidBandOf({20, 10}));
  const RECT top = pl::StripRect(g, band, pl::kZoneTopStrip);
  const RECT bottom = pl::StripRect(g, band, pl::kZoneBottomStrip);
  EXPECT_EQ(top.bottom, band.top);
  EXPECT_EQ(bottom.top, band.bottom);
  struct Case {
    int x, y;
    pl::HotZone zone;
  };
  // Both ends of a strip count as hits, unlike a Win32 RECT, whose right and bottom edges lie
  // outside. So x = 300 still hits in a view 300 wide and 301 does not, and the band's own edge
  // rows belong to the strips, with the band's interior starting one row further in.
  const Case cases[] = {
      {0, band.top - pl::kStripHeight, pl::kZoneTopStrip}, {300, band.top, pl::kZoneTopStrip},
      {150, band.top + 1, pl::kZoneNone},                  {150, band.bottom - 1, pl::kZoneNone},
      {150, band.bottom, pl::kZoneBottomStrip},            {150, band.bottom + pl::kStripHeight, pl::kZoneBottomStrip},
      {301, band.bottom, pl::kZoneNone},                   {150, band.bottom + pl::kStripHeight + 1, pl::kZoneNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(pl::HotZoneAt(g, band, POINT{c.x, c.y}), c.zone);
  }
}

TEST(PyramidLayout, StripsStayWithinTheLevelsAndNeverPassEachOther) {
  struct Case {
    pl::HotZone zone;
    BandLevels before;
    int delta;
    BandLevels after;
    bool changed;
  };
  // A positive delta raises a level. Each strip stops at the end of the range or at the other
  // strip, whichever comes first: the top at 20 moved by -40 stops at 10, not 0. The result is
  // false when the limit leaves the band as it was, and for a zone that is no strip.
  const Case cases[] = {
      {pl::kZoneTopStrip, {20, 10}, 40, {31, 10}, true},     {pl::kZoneTopStrip, {20, 10}, -40, {10, 10}, true},
      {pl::kZoneTopStrip, {31, 0}, 1, {31, 0}, false},       {pl::kZoneBottomStrip, {20, 10}, -40, {20, 0}, true},
      {pl::kZoneBottomStrip, {20, 10}, 40, {20, 20}, true},  {pl::kZoneBottomStrip, {20, 0}, -1, {20, 0}, false},
      {pl::kZoneBottomStrip, {20, 10}, 3, {20, 13}, true},   {pl::kZoneNone, {20, 10}, 3, {20, 10}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.zone << " " << c.before.top << "-" << c.before.bottom << " by " << c.delta);
    BrightnessBand band = PyramidBandOf(c.before);
    EXPECT_EQ(pl::MoveStrip(band, c.zone, c.delta), c.changed);
    ExpectPyramidBand(band, c.after);
  }
}

TEST(PyramidLayout, TheBandMovesWholeAndStopsAtTheEnds) {
  struct Case {
    BandLevels before;
    int delta;
    BandLevels after;
    bool moved;
  };
  // The delta is cut before both levels move, so the band keeps its height. From {20, 10}, a move
  // of 15 becomes 11 because the top may rise only to 31, and -15 becomes -10. Clamping each level
  // separately would squash the band instead.
  const Case cases[] = {
      {{20, 10}, -15, {10, 0}, true}, {{20, 10}, 15, {31, 21}, true}, {{20, 10}, -4, {16, 6}, true},
      {{20, 10}, 11, {31, 21}, true}, {{10, 0}, -1, {10, 0}, false},  {{31, 21}, 1, {31, 21}, false},
      {{20, 10}, 0, {20, 10}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before.top << "-" << c.before.bottom << " by " << c.delta);
    BrightnessBand band = PyramidBandOf(c.before);
    EXPECT_EQ(pl::MoveBand(band, c.delta), c.moved);
    ExpectPyramidBand(band, c.after);
  }
}

TEST(PyramidLayout, KeysAndButtonsChooseWhatTheWheelMoves) {
  struct Case {
    unsigned keys;
    pl::WheelTarget target;
  };
  // Ctrl selects the bottom even with Shift held, and so does the right button with Shift. Only
  // the two mouse buttons together cancel out and move both levels, as with no key at all.
  const Case cases[] = {
      {0, pl::WheelTarget::kBoth},
      {MK_CONTROL, pl::WheelTarget::kBottom},
      {MK_RBUTTON, pl::WheelTarget::kBottom},
      {MK_CONTROL | MK_SHIFT, pl::WheelTarget::kBottom},
      {MK_SHIFT, pl::WheelTarget::kTop},
      {MK_LBUTTON, pl::WheelTarget::kTop},
      {MK_LBUTTON | MK_RBUTTON, pl::WheelTarget::kBoth},
      {MK_SHIFT | MK_RBUTTON, pl::WheelTarget::kBottom},
  };
  for (const Case& c : cases) EXPECT_EQ(pl::WheelTargetOf(c.keys), c.target) << c.keys;
}

TEST(PyramidLayout, AWheelStepMovesOneLevelWithinItsLimits) {
  using T = pl::WheelTarget;
  struct Case {
    T target;
    bool up;
    BandLevels before, after;
    bool changed;
  };
  // With both levels as the target, one level at its limit holds the other back too: {31, 20}
  // stays put on a step up, so the height is kept. A single level may meet the other, as {5, 4}
  // becomes {5, 5}, but not cross it.
  const Case cases[] = {
      {T::kBoth, false, {5, 0}, {5, 0}, false},     {T::kBoth, true, {5, 0}, {6, 1}, true},
      {T::kBoth, true, {31, 20}, {31, 20}, false},  {T::kBoth, false, {31, 20}, {30, 19}, true},
      {T::kBottom, true, {5, 5}, {5, 5}, false},    {T::kBottom, true, {5, 4}, {5, 5}, true},
      {T::kBottom, false, {5, 0}, {5, 0}, false},   {T::kTop, false, {5, 5}, {5, 5}, false},
      {T::kTop, true, {31, 5}, {31, 5}, false},     {T::kTop, false, {31, 5}, {30, 5}, true},
  };
  for (const Case& c : cases) {
    // The target needs the cast because a scoped enum has no stream output of its own.
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.target) << (c.up ? " up " : " down ") << c.before.top
                                    << "-" << c.before.bottom);
    BrightnessBand band = PyramidBandOf(c.before);
    // Changes the band in place, so the levels are compared only after this call.
    EXPECT_EQ(pl::WheelStep(band, c.target, c.up), c.changed);
    ExpectPyramidBand(band, c.after);
  }
}
