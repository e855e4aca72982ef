// Spot set and spots: creation, corner handles and drags, colour counts,
// the blend into a colour histogram, painting on a layer DC and copies.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "huekit_colorhist.h"
#include "layer_surface.h"
#include "pf/gdi.h"
#include "vengine_bitmap.h"
#include "vengine_geometry.h"
#include "vengine_spots.h"
#include "vengine_test_util.h"

namespace {

using vt::M;

// Exercises the spot kind through its named methods: M finds a method by name on a handle, and the
// call passes that same handle first. NewSet asks the class handle for a set, Set owns it for one
// test, and Add hangs spots under it. A spot keeps its four corners in a child rectangle, which
// CornersOf and ExpectCorners read back. The set remembers the last picked corner, so a pick must
// come before a drag. Blend drives the weighted mixing of image and spot counts into a histogram.
OCHANDLE NewSet() {
  OCHANDLE cls = ocInitSpotMeasure();
  return M<OcSpotCreateFn>(cls, "mCreate")(cls);
}

// A spot set owned by one test.
struct Set {
  Set() : h(NewSet()) {}
  ~Set() {
    // Asks first whether the handle still names an object, so a set that is already gone is not
    // destroyed again.
    if (ocIsObject(h)) ocDestroy(h);
  }
  // Takes the top left corner, then width and height, not a second corner: 10, 20, 30, 40 ends at
  // (40, 60).
  OCHANDLE Add(double x, double y, double w, double hgt) const { return M<OcSpotAddFn>(h, "mAdd")(h, x, y, w, hgt); }
  OCHANDLE h;
};

// Goes from the spot to its rectangle and reads four points. A missing rectangle or a failed read
// gives an empty vector, which the size check in ExpectCorners turns into a failure before
// anything is indexed.
std::vector<OcVPoint> CornersOf(OCHANDLE spot) {
  OCHANDLE rect = M<OcSpotPointsFn>(spot, "mPoints")(spot);
  std::vector<OcVPoint> points(4);
  if (!rect || !M<OcVPolyGetPointsFn>(rect, "mGetPoints")(rect, points.data())) return {};
  return points;
}

// Expects four pairs in corner order: 0 is the top left of an upright spot, the others follow
// clockwise on screen. The ASSERT leaves only this helper, so the calling test runs on after a
// failure.
void ExpectCorners(OCHANDLE spot, std::initializer_list<std::pair<double, double>> expected) {
  const std::vector<OcVPoint> points = CornersOf(spot);
  ASSERT_EQ(points.size(), 4u);
  int i = 0;
  for (const auto& [x, y] : expected) {
    EXPECT_NEAR(points[i].x, x, 1e-9) << "corner " << i;
    EXPECT_NEAR(points[i].y, y, 1e-9) << "corner " << i;
    ++i;
  }
}

// A colour histogram owned by one test.
struct Hist {
  Hist() : h(ColorHistCreate()) {}
  ~Hist() { ColorHistDestroy(h); }
  ColorHist* h;
};

TEST(Spots, NewSetAndAddedSpotHaveTheirKindsIdsAndCorners) {
  Set set;
  ASSERT_NE(set.h, nullptr);
  EXPECT_EQ(ocGetType(set.h), OC_TYPE_SPOT_MEASURE);
  EXPECT_EQ(ocGetID(set.h), OC_ID_SPOT);
  EXPECT_EQ(M<OcSpotPlainFn>(set.h, "mVerify")(set.h), 1);
  double weight = 0;
  ASSERT_EQ(M<OcSpotGetWeightFn>(set.h, "mGetWeight")(set.h, &weight), 1);
  EXPECT_EQ(weight, 100.0);

  OCHANDLE spot = set.Add(10, 20, 30, 40);
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(ocFindParent(spot), set.h);
  // A spot has the same id as its set, so the id cannot tell the two apart; the parent and the
  // type checks above do.
  EXPECT_EQ(ocGetID(spot), OC_ID_SPOT);
  ExpectCorners(spot, {{10, 20}, {40, 20}, {40, 60}, {10, 60}});
  OCHANDLE rect = M<OcSpotPointsFn>(spot, "mPoints")(spot);
  EXPECT_EQ(ocFindParent(rect), spot);
  EXPECT_EQ(ocGetID(rect), OC_ID_SPOT_RECT);

  // Only the set makes spots; the set has no rectangle.
  EXPECT_EQ(M<OcSpotAddFn>(spot, "mAdd")(spot, 0, 0, 5, 5), nullptr);
  EXPECT_EQ(M<OcSpotPointsFn>(set.h, "mPoints")(set.h), nullptr);
}

TEST(Spots, EnumWalksShownSpotsNewestFirst) {
  Set set;
  OCHANDLE a = set.Add(0, 0, 10, 10);
  OCHANDLE b = set.Add(20, 0, 10, 10);
  OCHANDLE c = set.Add(40, 0, 10, 10);
  ocHide(b, 1);
  auto next = M<OcSpotEnumFn>(set.h, "mEnum");
  std::vector<OCHANDLE> seen;
  // A null handle starts the walk and the last answer continues it. The hidden b is stepped over
  // without ending the walk, so a still follows c.
  for (OCHANDLE s = next(set.h, nullptr); s; s = next(set.h, s)) seen.push_back(s);
  EXPECT_EQ(seen, (std::vector<OCHANDLE>{c, a}));
  // A spot's own child (its rectangle) is no spot.
  EXPECT_EQ(next(a, nullptr), nullptr);
}

TEST(Spots, CornerHandleSpansSevenPixelsAroundTheTruncatedCorner) {
  Set set;
  OCHANDLE spot = set.Add(10, 20, 30, 40);
  OCHANDLE rect = M<OcSpotPointsFn>(spot, "mPoints")(spot);
  // The fraction tells truncation from rounding: 40.9 truncates to 40, which puts the handle at x
  // 37 to 44, while rounding to 41 would shift it to 38 to 45.
  ASSERT_EQ(M<OcVPolySetValueFn>(rect, "mSetValue")(rect, 1, 40.9, 20, 0), 1);
  auto pick = M<OcSpotPickHandleFn>(set.h, "mPickHandle");
  // Scans three pixels beyond the handle on each side; the spot's other corners are too far away
  // to answer here.
  for (int y = 14; y <= 27; ++y)
    for (int x = 34; x <= 47; ++x) {
      const bool inside = x >= 37 && x <= 44 && y >= 17 && y <= 24;
      EXPECT_EQ(pick(set.h, x, y), inside ? 1 : 0) << x << "," << y;
      // A miss also drops the earlier pick: x = 45 comes straight after the hit at 44 and must
      // answer null.
      EXPECT_EQ(M<OcSpotPointsFn>(set.h, "mPickPoints")(set.h), inside ? rect : nullptr) << x << "," << y;
    }
  std::int32_t corner = -1;
  EXPECT_EQ(M<OcSpotEditHandleFn>(set.h, "mGetEditHandle")(set.h, 40, 20, &corner), spot);
  EXPECT_EQ(corner, 1);
  // The middle of the spot is no handle; only corners can be grabbed.
  EXPECT_EQ(M<OcSpotEditHandleFn>(set.h, "mGetEditHandle")(set.h, 25, 40, &corner), nullptr);
}

TEST(Spots, DraggedCornerKeepsTheOppositeCornerAndTheRightAngles) {
  const struct {
    double x, y;
    std::initializer_list<std::pair<double, double>> corners;
  } cases[] = {
      {50, 70, {{10, 20}, {50, 20}, {50, 70}, {10, 70}}},
      {10.5, 70, {{10, 20}, {40, 20}, {40, 60}, {10, 60}}},  // a side of at most 1: unchanged
      {40, 20.5, {{10, 20}, {40, 20}, {40, 60}, {10, 60}}},
      {30, 50, {{10, 20}, {30, 20}, {30, 50}, {10, 50}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    // Each case needs a fresh spot, since a drag changes the corners the next case would start
    // from.
    Set set;
    OCHANDLE spot = set.Add(10, 20, 30, 40);
    ASSERT_EQ(M<OcSpotPickHandleFn>(set.h, "mPickHandle")(set.h, 40, 60), 1);
    // Corner 2 is held and corner 0 stays, so corner 1 takes the new x and corner 3 the new y. A
    // drag to x = 10.5 would leave a width of 0.5, so the corners stay as they were, yet the call
    // still answers 1.
    EXPECT_EQ(M<OcSpotMoveHandleFn>(set.h, "mMoveHandle")(set.h, c.x, c.y), 1);
    ExpectCorners(spot, c.corners);
  }
}

TEST(Spots, DragOfATurnedSpotKeepsItsAngle) {
  // A square turned by 45 degrees: corner 0 at the top, the others clockwise.
  Set set;
  OCHANDLE spot = set.Add(0, 0, 1, 1);
  OCHANDLE rect = M<OcSpotPointsFn>(spot, "mPoints")(spot);
  // These points replace the upright corners from Add, so the drag has to take its directions from
  // the sides themselves and not from the x and y axes.
  const OcVPoint turned[4] = {{50, 10, 0}, {70, 30, 0}, {50, 50, 0}, {30, 30, 0}};
  ASSERT_EQ(M<OcVPolySetPointsFn>(rect, "mSetPoints")(rect, turned), 1);
  ASSERT_EQ(M<OcSpotPickHandleFn>(set.h, "mPickHandle")(set.h, 50, 50), 1);
  // Dragging corner 2 outwards along the diagonal grows the square; corner 0 stays.
  ASSERT_EQ(M<OcSpotMoveHandleFn>(set.h, "mMoveHandle")(set.h, 50, 70), 1);
  // The new diagonal from corner 0 is (0, 60). Split along the two side directions it gives (30,
  // 30) and (-30, 30), hence corners 1 and 3 at (80, 40) and (20, 40).
  ExpectCorners(spot, {{50, 10}, {80, 40}, {50, 70}, {20, 40}});
}

TEST(Spots, MoveHandleNeedsALivePickedSpot) {
  Set set;
  OCHANDLE spot = set.Add(10, 20, 30, 40);
  auto move = M<OcSpotMoveHandleFn>(set.h, "mMoveHandle");
  EXPECT_EQ(move(set.h, 50, 70), 0);
  ASSERT_EQ(M<OcSpotPickHandleFn>(set.h, "mPickHandle")(set.h, 0, 0), 0);
  EXPECT_EQ(move(set.h, 50, 70), 0);
  ASSERT_EQ(M<OcSpotPickHandleFn>(set.h, "mPickHandle")(set.h, 10, 20), 1);
  // The picked spot goes away while the set still remembers the pick; both the move and the picked
  // points must notice that and answer as if nothing were picked.
  ocDestroy(spot);
  EXPECT_EQ(move(set.h, 50, 70), 0);
  EXPECT_EQ(M<OcSpotPointsFn>(set.h, "mPickPoints")(set.h), nullptr);
}

TEST(Spots, LineDataCountsEachPixelInItsCell) {
  // One set serves all cases: the four colours fall in different cells, so each count is 1
  // although nothing is cleared between them.
  Set set;
  const struct {
    std::uint8_t r, g, b;
    std::int32_t cell;
  } cases[] = {{255, 0, 0, 31}, {0, 0, 255, 31 * 1024}, {0, 255, 0, 31 * 32}, {7, 8, 16, 2 * 1024 + 32}};
  for (const auto& c : cases) {
    // Bytes lie in blue, green, red order, so red is read at offset 2 and blue at 0; the last
    // argument, 3, is the step to the next pixel.
    const std::uint8_t pixel[3] = {c.b, c.g, c.r};
    ASSERT_EQ(M<OcSpotLineDataFn>(set.h, "mInsertLineData")(set.h, 1, pixel + 2, pixel + 1, pixel, 3), 1);
    EXPECT_EQ(M<OcSpotGetCountFn>(set.h, "mGetCountByRgb")(set.h, c.r, c.g, c.b), 1u);
    const std::int32_t cell = (c.b / 8) * 1024 + (c.g / 8) * 32 + c.r / 8;
    EXPECT_EQ(cell, c.cell);
  }
  EXPECT_EQ(M<OcSpotLineDataFn>(set.h, "mInsertLineData")(set.h, -1, nullptr, nullptr, nullptr, 3), 0);
  EXPECT_EQ(M<OcSpotGetCountFn>(set.h, "mGetCountByRgb")(set.h, 256, 0, 0), 0u);
  EXPECT_EQ(M<OcSpotSetCountFn>(set.h, "mSetCountByRgb")(set.h, 0, -1, 0, 5), 0);
}

TEST(Spots, BitmapsOf24And32BitsAreCountedWhole) {
  OCHANDLE manager = ocInitBitmapClass();
  for (int depth : {24, 32, 8}) {
    SCOPED_TRACE(depth);
    OCHANDLE bitmap = M<OcBmManagerCreateFn>(manager, "mCreate")(manager, depth, 5, 3);
    ASSERT_NE(bitmap, nullptr);
    if (depth != 8) M<OcBmEraseFn>(bitmap, "mErase")(bitmap, RGB(200, 100, 50));
    for (const char* name : {"mAddColors", "mInsertBmp"}) {
      SCOPED_TRACE(name);
      // A new set for each method name, otherwise the second would add its 15 pixels (5 x 3) to
      // those of the first.
      Set set;
      const std::int32_t answer = M<OcSpotBitmapFn>(set.h, name)(set.h, bitmap);
      EXPECT_EQ(answer, depth == 8 ? 0 : 1);
      EXPECT_EQ(M<OcSpotGetCountFn>(set.h, "mGetCountByRgb")(set.h, 200, 100, 50), depth == 8 ? 0u : 15u);
    }
    ocDestroy(bitmap);
  }
}

TEST(Spots, ClearZeroesTheSetAndItsSpots) {
  Set set;
  OCHANDLE spot = set.Add(0, 0, 10, 10);
  M<OcSpotSetCountFn>(set.h, "mSetCountByRgb")(set.h, 8, 8, 8, 5);
  M<OcSpotSetCountFn>(spot, "mSetCountByRgb")(spot, 8, 8, 8, 7);
  // Called on the set alone, yet the spot's own counts must go to zero too.
  ASSERT_EQ(M<OcSpotPlainFn>(set.h, "mClear")(set.h), 1);
  EXPECT_EQ(M<OcSpotGetCountFn>(set.h, "mGetCountByRgb")(set.h, 8, 8, 8), 0u);
  EXPECT_EQ(M<OcSpotGetCountFn>(spot, "mGetCountByRgb")(spot, 8, 8, 8), 0u);
}

// Runs "mApply" on a histogram holding the given counts and answers the
// histogram's counts of the same colours afterwards.
std::vector<LONG> Blend(const Set& set, const std::vector<std::pair<std::int32_t, LONG>>& grey, double w, double h) {
  // Each call gets its own histogram, because "mApply" rewrites the counts in place.
  Hist hist;
  for (const auto& [v, n] : grey) ColorHistSetCount(hist.h, v, v, v, n);
  // EXPECT, not ASSERT: an ASSERT returns without a value and cannot stand in a function that
  // returns one.
  EXPECT_EQ(M<OcSpotApplyFn>(set.h, "mApply")(set.h, hist.h, w, h), 1);
  std::vector<LONG> out;
  for (const auto& g : grey) out.push_back(ColorHistGetCount(hist.h, g.first, g.first, g.first));
  return out;
}

TEST(Spots, ApplyWithoutSpotsMultipliesEveryCountByAHundred) {
  Set set;
  // The factor is the set's default weight of 100: with no spot to share with, 3 becomes 300.
  EXPECT_EQ(Blend(set, {{0, 1}, {64, 3}, {248, 1000}}, 100, 100), (std::vector<LONG>{100, 300, 100000}));
}

TEST(Spots, ApplyWeighsEachSpotScaledToThePortArea) {
  const struct {
    const char* what;
    double weight;
    std::uint32_t spotCount;
    LONG expected;
  } cases[] = {
      // Image count 10 at weight 100; a 10 x 10 spot on a 100 x 100 port
      // scales its counts by 100 (the port's area over the spot's) times its weight.
      {"empty spot halves the image's share", 100, 0, 500},
      {"spot of weight 100", 100, 1, (1000 + 100 * 100 * 1) / 2},
      {"spot of weight 300", 300, 2, (1000 + 100 * 300 * 2) / 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Set set;
    OCHANDLE spot = set.Add(5, 5, 10, 10);
    M<OcSpotSetWeightFn>(spot, "mSetWeight")(spot, c.weight);
    M<OcSpotSetCountFn>(spot, "mSetCountByRgb")(spot, 64, 64, 64, c.spotCount);
    // The divisor is the sum of all weights over 100, the set's own included: weights 100 and 300
    // give 4, so the last case is (1000 + 60000) / 4 = 15250. An empty spot still adds its weight,
    // which turns 1000 into 500.
    EXPECT_EQ(Blend(set, {{64, 10}}, 100, 100), (std::vector<LONG>{c.expected}));
  }
}

TEST(Spots, ApplyLeavesOutSpotsWithoutArea) {
  Set set;
  // The spot's area divides the port's area, so a zero width or height has to be left out before
  // the scale is taken.
  OCHANDLE flat = set.Add(5, 5, 10, 0);
  OCHANDLE thin = set.Add(5, 5, 0, 10);
  for (OCHANDLE s : {flat, thin}) M<OcSpotSetCountFn>(s, "mSetCountByRgb")(s, 64, 64, 64, 50);
  // Neither divides nor counts its weight: the image keeps its whole share.
  EXPECT_EQ(Blend(set, {{64, 10}}, 100, 100), (std::vector<LONG>{1000}));
}

TEST(Spots, ApplySaturatesAtTheHistogramLimit) {
  // One spot of weight 100 halves every share: image counts come back times 50.
  Set set;
  OCHANDLE spot = set.Add(0, 0, 1, 1);
  // The scale is 144000000 here, so this count times scale and weight is about 6.2e19, beyond even
  // an unsigned 64-bit integer; the result must stop at the limit and not wrap. For the image
  // counts, 42949672 x 50 is 2147483600 and still fits, while 42949673 x 50 is 2147483650 and does
  // not.
  M<OcSpotSetCountFn>(spot, "mSetCountByRgb")(spot, 128, 128, 128, 0xffffffffu);
  // The limit itself, one cell of a 14400 x 10000 scan, a spot count scaled
  // to that port, the last count below the limit and the first above it.
  EXPECT_EQ(Blend(set, {{0, 2147483647}, {64, 144000000}, {128, 0}, {192, 42949672}, {248, 42949673}}, 14400, 10000),
            (std::vector<LONG>{2147483647, 2147483647, 2147483647, 2147483600, 2147483647}));
}

TEST(Spots, ApplyAndAddRefuseSpots) {
  Set set;
  OCHANDLE spot = set.Add(0, 0, 10, 10);
  Hist hist;
  ColorHistSetCount(hist.h, 0, 0, 0, 3);
  EXPECT_EQ(M<OcSpotApplyFn>(spot, "mApply")(spot, hist.h, 10, 10), 0);
  // The refusal leaves the histogram as it was: the count is still 3, not scaled.
  EXPECT_EQ(ColorHistGetCount(hist.h, 0, 0, 0), 3);
}


TEST(Spots, PaintDrawsEachSpotsOutlineWithTheCurrentPen) {
  Set set;
  set.Add(2.4, 3.6, 10, 6);      // corners round to (2, 4) ... (12, 10)
  // Lies wholly inside the surface, so its outline would show in the pixel check if hidden spots
  // were painted.
  OCHANDLE hidden = set.Add(20, 2, 5, 5);
  ocHide(hidden, 1);
  vt::Surface s(32, 16, 0xffffff);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ oldPen = SelectObject(s.dc, pen);
  ASSERT_EQ(M<OcSpotPaintFn>(set.h, "mPaint")(set.h, s.dc), 1);
  // The old pen goes back first, since GDI does not delete a pen properly while it is selected
  // into a DC.
  SelectObject(s.dc, oldPen);
  DeleteObject(pen);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      const bool edge = ((x == 2 || x == 12) && y >= 4 && y <= 10) || ((y == 4 || y == 10) && x >= 2 && x <= 12);
      // Pixels inside the outline must stay white too, so painting may not fill the spot. Red
      // reads as 0xff0000 here, the reverse byte order of the COLORREF made by RGB.
      ASSERT_EQ(s.At(x, y), edge ? 0xff0000u : 0xffffffu) << x << "," << y;
    }
  EXPECT_EQ(M<OcSpotPaintFn>(set.h, "mPaint")(set.h, nullptr), 0);
}

TEST(Spots, CopiedSetHasNoPickedSpotAndEachSpotItsOwnRectangle) {
  for (bool sourceFirst : {true, false}) {
    SCOPED_TRACE(sourceFirst ? "source destroyed first" : "copy destroyed first");
    // Raw handles instead of Set, because the test itself decides which of the two sets is
    // destroyed first.
    OCHANDLE set = NewSet();
    OCHANDLE spot = M<OcSpotAddFn>(set, "mAdd")(set, 10, 20, 30, 40);
    ASSERT_EQ(M<OcSpotPickHandleFn>(set, "mPickHandle")(set, 40, 60), 1);
    OCHANDLE copy = ocCopyHandle(set, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(M<OcSpotPointsFn>(copy, "mPickPoints")(copy), nullptr);
    // The pick belongs to the source alone: the copy has nothing to move, while the source can
    // still drag its corner further down.
    EXPECT_EQ(M<OcSpotMoveHandleFn>(copy, "mMoveHandle")(copy, 50, 70), 0);
    OCHANDLE copiedSpot = M<OcSpotEnumFn>(copy, "mEnum")(copy, nullptr);
    ASSERT_NE(copiedSpot, nullptr);
    ASSERT_NE(copiedSpot, spot);
    OCHANDLE copiedRect = M<OcSpotPointsFn>(copiedSpot, "mPoints")(copiedSpot);
    ASSERT_NE(copiedRect, nullptr);
    EXPECT_EQ(ocFindParent(copiedRect), copiedSpot);
    // The source's drag changes the source's rectangle only.
    ASSERT_EQ(M<OcSpotMoveHandleFn>(set, "mMoveHandle")(set, 50, 70), 1);
    ExpectCorners(spot, {{10, 20}, {50, 20}, {50, 70}, {10, 70}});
    ExpectCorners(copiedSpot, {{10, 20}, {40, 20}, {40, 60}, {10, 60}});
    ocDestroy(sourceFirst ? set : copy);
    // The survivor's rectangle must still be readable with its own corners, which would fail if
    // the two sets shared one.
    ExpectCorners(sourceFirst ? copiedSpot : spot,
                  sourceFirst ? std::initializer_list<std::pair<double, double>>{{10, 20}, {40, 20}, {40, 60}, {10, 60}}
                              : std::initializer_list<std::pair<double, double>>{{10, 20}, {50, 20}, {50, 70}, {10, 70}});
    ocDestroy(sourceFirst ? copy : set);
  }
}

}  // namespace
