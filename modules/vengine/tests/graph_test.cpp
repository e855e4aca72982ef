// The graph model: sample sets and their ranges, the drawing of curves and
// guides on a layer DC (golden pixels), the clip it leaves, and copies.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "layer_surface.h"
#include "pf/gdi.h"
#include "vengine_graph.h"
#include "vengine_test_util.h"

namespace {

using vt::call;

using vt::Surface;

// 0xRRGGBB of a system colour (COLORREF keeps red in the low byte).
std::uint32_t Sys(int index) {
  // Red and blue change places and green stays: 0x302010 becomes 0x102030, the order in which
  // Surface pixels are compared.
  const DWORD c = GetSysColor(index);
  return ((c & 0xff) << 16) | (c & 0xff00) | ((c >> 16) & 0xff);
}

constexpr std::uint32_t kWhite = 0xffffff, kBlack = 0x000000, kGrey = 0x808080, kRed = 0xff0000,
                        kBlue = 0x0000ff;

// Owns one graph handle for a test and forwards to its methods by name. The helpers are const
// because they change the graph behind the handle, not the handle.
struct Graph {
  // The window rectangle is chosen from the inside wanted: the frame lies 5
  // pixels in, its sunken edge takes 2 more.
  Graph(int columns, int rows) {
    OCHANDLE cls = ocInitGraphClass();
    h = call<OcGraphCreateFn>(cls, "mCreate");
    // 14 is 5 + 2 pixels on both sides, so Graph(16, 10) gets a window of 30 x 24.
    call<OcGraphSetWindowFn>(h, "mSetWindow", 0, 0, columns + 14, rows + 14);
  }
  ~Graph() {
    // A test may destroy the handle itself, as the copy test does; the check keeps the graph from
    // being destroyed a second time.
    if (ocIsObject(h)) ocDestroy(h);
  }
  std::int32_t add(const std::vector<std::int32_t>& samples) const {
    return call<OcGraphAddDataFn>(h, "mAddData", static_cast<std::int32_t>(samples.size()), samples.data());
  }
  void colour(std::int32_t set, std::uint32_t rgb) const {
    // The red part is shifted without a mask, so rgb must have nothing above its low 24 bits.
    call<OcGraphSetDataColorFn>(h, "mSetDataColor", set, std::int32_t(rgb >> 16), std::int32_t((rgb >> 8) & 0xff),
                                std::int32_t(rgb & 0xff));
  }
  std::int32_t draw(const Surface& s) const { return call<OcGraphDrawFn>(h, "mDraw", s.dc); }
  // Walks the graph's children in the order they were added and returns null when there are fewer
  // than n + 1. Guides are children too, so after one data set index 1 can be a guide.
  OCHANDLE set(int n) const {
    OCHANDLE c = ocFindChild(h);
    for (; c && n > 0; --n) c = ocFindNext(c);
    return c;
  }
  OCHANDLE h;
};

constexpr int kIn = 7;  // the inside's left and top in a window at (0, 0)

TEST(GraphModel, DataSetsKeepSamplesRangeColourAndShownFlag) {
  Graph g(16, 16);
  ASSERT_EQ(g.add({4, -3, 9, 0}), 1);
  ASSERT_EQ(call<OcGraphAddDataFn>(g.h, "mAddData", 3, nullptr), 1) << "zeros without samples";
  EXPECT_EQ(call<OcGraphAddDataFn>(g.h, "mAddData", 0, nullptr), 0);
  EXPECT_EQ(call<OcGraphAddDataFn>(g.h, "mAddData", -2, nullptr), 0);
  OCHANDLE d = g.set(0);
  EXPECT_EQ(call<OcVerifyFn>(d, "mVerify"), 1);
  EXPECT_EQ(call<OcGraphDataGetCountFn>(d, "mGetCount"), 4);
  std::int32_t lo = 0, hi = 0;
  // The answer counts the values from lowest to highest, both included: 9 - (-3) + 1 = 13.
  EXPECT_EQ(call<OcGraphDataGetRangeFn>(d, "mGetRange", &lo, &hi), 13);
  EXPECT_EQ(lo, -3);
  EXPECT_EQ(hi, 9);
  const std::int32_t replacement[] = {5, 6, 7, 8};
  // No count is passed, so the array must hold as many samples as the set was created with, here
  // 4. The range is worked out anew: 8 - 5 + 1 = 4.
  EXPECT_EQ(call<OcGraphReplaceDataFn>(g.h, "mReplaceData", 0, replacement), 1);
  EXPECT_EQ(call<OcGraphDataGetRangeFn>(d, "mGetRange", &lo, &hi), 4);
  EXPECT_EQ(lo, 5);
  EXPECT_EQ(hi, 8);
  EXPECT_EQ(call<OcGraphGetValueFn>(g.h, "mGetValue", 0, 2), 7);
  EXPECT_EQ(call<OcGraphGetValueFn>(g.h, "mGetValue", 1, 2), 0);
  std::uint8_t r = 1, gr = 1, b = 1;
  EXPECT_EQ(call<OcGraphDataGetColorFn>(d, "mGetColor", &r, &gr, &b), 1);
  EXPECT_EQ(r | gr | b, 0) << "black at creation";
  g.colour(0, 0x0102ff);
  call<OcGraphDataGetColorFn>(d, "mGetColor", &r, &gr, &b);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(gr, 2);
  EXPECT_EQ(b, 255);
  // The answer is the flag before the call, and -1 only asks. The set starts shown, 7 leaves it
  // shown, and the call with 0 still answers 1; only the next query sees the 0.
  EXPECT_EQ(call<OcGraphShowDataFn>(g.h, "mShowData", 0, -1), 1);
  EXPECT_EQ(call<OcGraphShowDataFn>(g.h, "mShowData", 0, 7), 1);
  EXPECT_EQ(call<OcGraphShowDataFn>(g.h, "mShowData", 0, 0), 1);
  EXPECT_EQ(call<OcGraphShowDataFn>(g.h, "mShowData", 0, -1), 0);
  // Two sets exist, so 2 is the first index past the end; the calls below answer 0 for it and for
  // -1.
  EXPECT_EQ(call<OcGraphSetDataColorFn>(g.h, "mSetDataColor", 2, 1, 2, 3), 0);
  EXPECT_EQ(call<OcGraphReplaceDataFn>(g.h, "mReplaceData", 2, replacement), 0);
  EXPECT_EQ(call<OcGraphShowDataFn>(g.h, "mShowData", -1, 1), 0);
  EXPECT_EQ(call<OcGraphGetValueFn>(g.h, "mGetValue", 2, 0), 0);
}

TEST(GraphModel, AnIndexOutsideTheSamplesLeavesTheErrorUntilAValidRead) {
  Graph g(16, 16);
  ASSERT_EQ(g.add({11, 22, 33}), 1);
  OCHANDLE d = g.set(0);
  // One below the first sample, one past the last, and the most negative index. The value 0 could
  // also be a real sample, so the error on the data set, not on the graph, is what tells a bad
  // index apart.
  for (std::int32_t index : {-1, 3, std::numeric_limits<std::int32_t>::min()}) {
    EXPECT_EQ(call<OcGraphGetValueFn>(g.h, "mGetValue", 0, index), 0) << index;
    EXPECT_EQ(ocGetError(d), OC_GRAPH_BAD_INDEX) << index;
    EXPECT_EQ(call<OcGraphGetValueFn>(g.h, "mGetValue", 0, 2), 33);
    EXPECT_EQ(ocGetError(d), 0) << "cleared after " << index;
  }
}

TEST(GraphModel, ManySamplesInFewColumnsTakeEverySecond) {
  // Even samples 0, odd samples 100: every second one from index 0 keeps the
  // curve on the bottom row.
  std::vector<std::int32_t> samples(256);
  for (int i = 0; i < 256; ++i) samples[i] = i % 2 ? 100 : 0;
  Graph g(128, 20);
  // 256 samples on 128 columns make a step of 2. The odd samples still count in the range 0 ...
  // 100, so a single one taken by mistake would pull the curve up to the top row.
  ASSERT_EQ(g.add(samples), 1);
  Surface s(128 + 14, 20 + 14);
  ASSERT_EQ(g.draw(s), 1);
  // The last of the 128 columns is left out, because a line does not paint its end point.
  for (int d = 0; d < 127; ++d) {
    EXPECT_EQ(s.At(kIn + d, kIn + 19), kBlack) << "column " << d;
    EXPECT_EQ(s.At(kIn + d, kIn), kWhite) << "column " << d;
  }
}

TEST(GraphModel, EqualSamplesLieOnTheBottomRow) {
  Graph g(10, 8);
  // The range 42 ... 42 counts as one value, so it can be divided by; the offset of 0 puts the
  // curve on row 8 - 0 - 1 = 7.
  ASSERT_EQ(g.add({42, 42, 42}), 1);
  Surface s(24, 22);
  g.draw(s);
  EXPECT_EQ(s.At(kIn, kIn + 7), kBlack);
  EXPECT_EQ(s.At(kIn + 5, kIn + 7), kBlack);
  EXPECT_EQ(s.At(kIn, kIn + 6), kWhite);
}

TEST(GraphModel, AHiddenSetWidensTheRangeAndIsNotDrawn) {
  Graph g(10, 100);
  ASSERT_EQ(g.add({50, 50}), 1);
  ASSERT_EQ(g.add({0, 99}), 1);
  g.colour(1, kRed);
  ASSERT_EQ(call<OcGraphShowDataFn>(g.h, "mShowData", 1, 0), 1);
  Surface s(24, 114);
  // The hidden set stretches the range to 0 ... 99, or 100 values. From the visible set alone it
  // would be 50 ... 50 and the curve would lie on row 99, which is therefore checked to be white.
  g.draw(s);
  // row = 100 - 50 * 100 / 100 - 1
  EXPECT_EQ(s.At(kIn + 3, kIn + 49), kBlack);
  EXPECT_EQ(s.At(kIn + 3, kIn + 99), kWhite);
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) ASSERT_NE(s.At(x, y), kRed) << x << ", " << y;
}

TEST(GraphModel, GuidesSpanTheGuideRangeAcrossTheInside) {
  struct Case {
    std::int32_t low, high, position, x;
  };
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  // The expected columns fit counting back from the right side, 255 - (high - position) * 256 /
  // count: for 128 in 0 ... 255 that is 255 - 127 = 128, and a range of one value gives 255. The
  // full 32-bit range has 2^32 values, a count that needs wider arithmetic.
  for (const Case& c : {Case{0, 255, 0, 0}, Case{0, 255, 255, 255}, Case{0, 255, 128, 128}, Case{10, 10, 10, 255},
                        Case{kMin, kMax, 0, 128}, Case{kMin, kMax, kMax, 255}}) {
    SCOPED_TRACE("range " + std::to_string(c.low) + " ... " + std::to_string(c.high) + ", guide " +
                 std::to_string(c.position));
    Graph g(256, 8);
    // mSetRange answers 0 for valid ranges here and for empty ones in the next test, so its answer
    // does not tell them apart.
    EXPECT_EQ(call<OcGraphSetRangeFn>(g.h, "mSetRange", c.low, c.high), 0);
    ASSERT_EQ(call<OcGraphAddGuidesFn>(g.h, "mAddGuides", c.position, 1), 1);
    Surface s(256 + 14, 8 + 14);
    g.draw(s);
    for (int y = 0; y < 8; ++y) EXPECT_EQ(s.At(kIn + c.x, kIn + y), kGrey) << "row " << y;
    // The guide is one pixel wide. A neighbour is looked at only where it still lies inside the
    // frame.
    if (c.x > 0) {
      EXPECT_EQ(s.At(kIn + c.x - 1, kIn + 3), kWhite);
    }
    if (c.x < 255) {
      EXPECT_EQ(s.At(kIn + c.x + 1, kIn + 3), kWhite);
    }
  }
}

TEST(GraphModel, GuidesOfAnEmptyRangeOrWithoutTheVerticalFlagAreNotDrawn) {
  struct Case {
    std::int32_t low, high, vertical;
  };
  // The count high - low + 1 is 0 for 10 ... 9 and -1 for 10 ... 8. For the reversed extremes it
  // would wrap to 2 in 32 bits and look like a usable range. The last case has a good range but no
  // vertical flag.
  for (const Case& c : {Case{10, 9, 1}, Case{10, 8, 1}, Case{std::numeric_limits<std::int32_t>::max(),
                                                             std::numeric_limits<std::int32_t>::min(), 1},
                        Case{0, 255, 0}}) {
    SCOPED_TRACE("range " + std::to_string(c.low) + " ... " + std::to_string(c.high));
    Graph g(16, 8);
    EXPECT_EQ(call<OcGraphSetRangeFn>(g.h, "mSetRange", c.low, c.high), 0);
    call<OcGraphAddGuidesFn>(g.h, "mAddGuides", 10, c.vertical);
    Surface s(30, 22);
    // Having nothing to draw is no failure: the answer is still 1 and the inside is still painted
    // white.
    EXPECT_EQ(g.draw(s), 1);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) ASSERT_EQ(s.At(kIn + x, kIn + y), kWhite) << x << ", " << y;
  }
}

TEST(GraphModel, ClearedGuidesAreGoneAndDataStays) {
  Graph g(16, 8);
  g.add({1, 2});
  call<OcGraphAddGuidesFn>(g.h, "mAddGuides", 10, 1);
  call<OcGraphAddGuidesFn>(g.h, "mAddGuides", 20, 0);
  // Index 0 is the data set, so this is the guide at 10.
  OCHANDLE guide = g.set(1);
  EXPECT_EQ(call<OcGuidesQueryFn>(guide, "mGetPos"), 10);
  EXPECT_EQ(call<OcGuidesQueryFn>(guide, "mIsVert"), 1);
  EXPECT_EQ(call<OcGraphClearGuidesFn>(g.h, "mClearGuides"), 1);
  // Clearing destroys the guides rather than just unlinking them, so a handle kept from before is
  // dead afterwards.
  EXPECT_EQ(ocIsObject(guide), 0);
  EXPECT_EQ(g.set(1), nullptr);
  EXPECT_EQ(call<OcGraphGetValueFn>(g.h, "mGetValue", 0, 1), 2);
}

// A small graph: window (0, 0, 30, 24), frame (5, 5) - (25, 19), inside
// (7, 7) - (23, 17), 16 columns and 10 rows. A red set of zeros, a blue set
// stepping from 9 down to 0 in the middle, and a guide at 128 of 0 ... 255.
TEST(GraphModel, GoldenPixelsOfASmallGraph) {
  Graph g(16, 10);
  // Both sets share the range 0 ... 9, ten values on ten rows: 9 lands on row 10 - 9 - 1 = 0 and 0
  // on row 9. The eight blue samples cover two columns each, so the step falls between columns 7
  // and 8.
  ASSERT_EQ(g.add(std::vector<std::int32_t>(16, 0)), 1);
  ASSERT_EQ(g.add({9, 9, 9, 9, 0, 0, 0, 0}), 1);
  g.colour(0, kRed);
  g.colour(1, kBlue);
  // The guide falls on column 8, at x = 15. It is painted after the curves and hides the lower
  // half of the blue step; blue in turn covers red on the bottom row, since sets are drawn in the
  // order they were added.
  ASSERT_EQ(call<OcGraphAddGuidesFn>(g.h, "mAddGuides", 128, 1), 1);
  Surface s(30, 24);
  ASSERT_EQ(g.draw(s), 1);

  std::string image;
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      // The order of the tests matters, because a system colour can equal one of the fixed ones:
      // the edge's shadow is reported as 'g' and its highlight as a blank, never as 'S' or 'H'. A
      // colour outside the list shows up as '?'.
      const std::uint32_t c = s.At(x, y);
      image += c == Surface::kUntouched ? '.'
               : c == kWhite            ? ' '
               : c == kRed              ? 'r'
               : c == kBlue             ? 'b'
               : c == kGrey             ? 'g'
               : c == Sys(COLOR_3DDKSHADOW) ? 'D'
               : c == Sys(COLOR_BTNSHADOW)  ? 'S'
               : c == Sys(COLOR_3DLIGHT)    ? 'L'
               : c == Sys(COLOR_BTNHIGHLIGHT) ? 'H'
                                              : '?';
    }
    image += '\n';
  }
  // ' ' white (the inside and the edge's highlight), 'g' grey (the guide and
  // the edge's inner shadow), 'D' dark shadow, 'L' light, '.' untouched. The
  // red bottom line and the blue steps end one column short of the right
  // side: a line leaves out its end point.
  const std::string expected =
      "..............................\n"
      "..............................\n"
      "..............................\n"
      "..............................\n"
      "..............................\n"
      ".....DDDDDDDDDDDDDDDDDDD .....\n"
      ".....DgggggggggggggggggL .....\n"
      ".....Dgbbbbbbbbg       L .....\n"
      ".....Dg       bg       L .....\n"
      ".....Dg       bg       L .....\n"
      ".....Dg       bg       L .....\n"
      ".....Dg       bg       L .....\n"
      ".....Dg        g       L .....\n"
      ".....Dg        g       L .....\n"
      ".....Dg        g       L .....\n"
      ".....Dg        g       L .....\n"
      ".....Dgrrrrrrrrgbbbbbb L .....\n"
      ".....DLLLLLLLLLLLLLLLLLL .....\n"
      ".....                    .....\n"
      "..............................\n"
      "..............................\n"
      "..............................\n"
      "..............................\n"
      "..............................\n";
  EXPECT_EQ(image, expected) << image;

  // Drawing leaves the DC clipped to the inside, 7 + 16 = 23 and 7 + 10 = 17 with right and bottom
  // exclusive, so later drawing on the same DC is confined to it.
  RECT clip{};
  EXPECT_EQ(GetClipBox(s.dc, &clip), SIMPLEREGION);
  EXPECT_EQ(clip.left, 7);
  EXPECT_EQ(clip.top, 7);
  EXPECT_EQ(clip.right, 23);
  EXPECT_EQ(clip.bottom, 17);
}

TEST(GraphModel, CopiesOwnTheirSetsAndDieInBothOrders) {
  for (bool sourceFirst : {true, false}) {
    SCOPED_TRACE(sourceFirst ? "source destroyed first" : "copy destroyed first");
    Graph source(16, 10);
    source.add({1, 2, 3});
    source.add({4, 5, 6});
    call<OcGraphAddGuidesFn>(source.h, "mAddGuides", 5, 1);
    OCHANDLE copy = ocCopyHandle(source.h, nullptr);
    ASSERT_NE(copy, nullptr);
    // Value 4 is the first sample of the second set; had copying reversed the children, 1 would
    // come back.
    EXPECT_EQ(call<OcGraphGetValueFn>(copy, "mGetValue", 1, 0), 4) << "the sets keep their order";
    const std::int32_t replacement[] = {7, 8, 9};
    call<OcGraphReplaceDataFn>(copy, "mReplaceData", 0, replacement);
    EXPECT_EQ(call<OcGraphGetValueFn>(source.h, "mGetValue", 0, 0), 1) << "the copy's samples are its own";
    OCHANDLE first = sourceFirst ? source.h : copy;
    OCHANDLE second = sourceFirst ? copy : source.h;
    // Both handles are destroyed by hand here, and the destructor of source then finds no object
    // left to destroy.
    EXPECT_EQ(ocDestroy(first), 1);
    Surface s(30, 24);
    EXPECT_EQ(call<OcGraphDrawFn>(second, "mDraw", s.dc), 1);
    // The survivor is the copy with its replaced samples 7, 8, 9 when the source went first,
    // otherwise the source with 1, 2, 3.
    EXPECT_EQ(call<OcGraphGetValueFn>(second, "mGetValue", 0, 2), sourceFirst ? 9 : 3);
    EXPECT_EQ(ocDestroy(second), 1);
  }
}

}  // namespace
