// The slider model: bar layout, value <-> pixel mapping, hit testing of
// thumbs, drags, ranges of bars and thumbs, and copies.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "vengine_slider.h"
#include "vengine_test_util.h"

namespace {

using vt::call;

// With the default width of 110 a bar is 100 pixels wide, as 5 pixels stay free on either side,
// which keeps the sums in the tests easy. The handle belongs to the caller, and is null if mCreate
// gives none.
OCHANDLE makeSlider(std::int32_t bars, std::int32_t x = 0, std::int32_t y = 0, std::int32_t w = 110,
                    std::int32_t h = 30) {
  OCHANDLE cls = ocInitSliderClass();
  OCHANDLE s = call<OcSliderCreateFn>(cls, "mCreate", bars);
  if (s) call<OcSliderSetWindowFn>(s, "mSetWindow", x, y, w, h);
  return s;
}

// Owns one slider at 0, 0 for the length of a test and shortens the calls made most often. The
// destructor asks ocIsObject first, so a handle that was never made or is already gone is not
// destroyed.
struct Slider {
  explicit Slider(std::int32_t bars, std::int32_t w = 110) : h(makeSlider(bars, 0, 0, w)) {}
  ~Slider() {
    if (ocIsObject(h)) ocDestroy(h);
  }
  std::int32_t value(std::int32_t bar = 0, std::int32_t thumb = 0) const {
    return call<OcSliderThumbFn>(h, "mGetValue", bar, thumb);
  }
  std::int32_t posEx(std::int32_t bar, std::int32_t thumb) const {
    return call<OcSliderThumbFn>(h, "mGetPosEx", bar, thumb);
  }
  std::int32_t start(std::int32_t x, std::int32_t y) const { return call<OcSliderStartMoveFn>(h, "mStartMove", x, y); }
  std::int32_t move(std::int32_t x) const { return call<OcSliderMoveFn>(h, "mMove", x); }
  std::int32_t activeBar() const { return call<OcSliderQueryFn>(h, "mGetActiveBar"); }
  // Methods are looked up by their name as a string, so the spelling "Thump" has to be kept here
  // and in the other calls.
  std::int32_t activeThumb() const { return call<OcSliderQueryFn>(h, "mGetActiveThump"); }
  std::int32_t activePos() const { return call<OcSliderQueryFn>(h, "mGetActivePos"); }
  // Open to the tests, which call the methods without a wrapper directly on the handle.
  OCHANDLE h;
};

// A new bar comes with one thumb at 127 in a range of 0 to 255. The bars asked for at creation are
// only the start, since mAdd appends another.
TEST(SliderModel, ClassesVerifyAndANewSliderHasDefaultBars) {
  Slider s(2);
  ASSERT_NE(s.h, nullptr);
  EXPECT_EQ(call<OcVerifyFn>(s.h, "mVerify"), 1);
  EXPECT_EQ(call<OcSliderQueryFn>(s.h, "mCountItem"), 2);
  EXPECT_EQ(call<OcSliderBarFn>(s.h, "mCountThump", 1), 1);
  EXPECT_EQ(s.value(1, 0), 127);
  std::int32_t lo = -1, hi = -1;
  EXPECT_EQ(call<OcSliderGetRangeFn>(s.h, "mGetRange", 1, &lo, &hi), 1);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 255);
  std::uint8_t r = 0, g = 0, b = 0;
  EXPECT_EQ(call<OcSliderGetBarColorFn>(s.h, "mGetBarColor", 0, &r, &g, &b), 1);
  EXPECT_EQ((std::uint32_t{r} << 16) | (g << 8) | b, 0xffffcfu);
  // Each part is wider than a byte on purpose: 0x112, 0x234 and 0x356 lose their high digit and
  // read back as 0x12, 0x34 and 0x56.
  EXPECT_EQ(call<OcSliderSetBarColorFn>(s.h, "mSetBarColor", 0, 0x112, 0x234, 0x356), 1);
  call<OcSliderGetBarColorFn>(s.h, "mGetBarColor", 0, &r, &g, &b);
  EXPECT_EQ((std::uint32_t{r} << 16) | (g << 8) | b, 0x123456u) << "the low bytes are stored";
  for (OCHANDLE cls : {ocInitSliderItemClass(), ocInitSliderThumpClass()}) EXPECT_NE(cls, nullptr);
  EXPECT_EQ(call<OcSliderAddFn>(s.h, "mAdd"), 1);
  EXPECT_EQ(call<OcSliderQueryFn>(s.h, "mCountItem"), 3);
}

// The window origin plus 5 gives the first corner, 25, 45. Bars are 12 high with 2 rows between
// them, so each starts 14 below the last: 45, 59, 73. The window origin is part of the rectangles.
TEST(SliderModel, BarsAreLaidOutBelowEachOther) {
  OCHANDLE s = makeSlider(3, 20, 40, 110, 60);
  struct Case {
    std::int32_t bar, x, y, w, h;
  };
  for (const Case& c : {Case{0, 25, 45, 100, 12}, Case{1, 25, 59, 100, 12}, Case{2, 25, 73, 100, 12}}) {
    std::int32_t x = 0, y = 0, w = 0, h = 0;
    EXPECT_EQ(call<OcSliderGetItemRectFn>(s, "mGetItemRect", c.bar, &x, &y, &w, &h), 1) << c.bar;
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y) << c.bar;
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
  }
  std::int32_t x = 0;
  // Bar 3 is one past the end. All four outputs may point to the same variable here because just
  // the answer 0 matters.
  EXPECT_EQ(call<OcSliderGetItemRectFn>(s, "mGetItemRect", 3, &x, &x, &x, &x), 0);
  // The thumb lies at 5 + 100 * 127 / 256 = 54 within the window, and the window's own x of 20 is
  // added.
  EXPECT_EQ(call<OcSliderBarFn>(s, "mGetPos", 0), 20 + 54);
  ocDestroy(s);
}

// The hit area is the thumb's x plus or minus 2, so 52 to 56, and the bar's rows from 5 to 5 + 12
// = 17, both ends included.
TEST(SliderModel, DefaultThumbLiesAtX54AndIsHitWithinTwoPixels) {
  Slider s(1);
  std::int32_t x = 0, y = 0, w = 0, h = 0;
  ASSERT_EQ(call<OcSliderGetItemRectFn>(s.h, "mGetItemRect", 0, &x, &y, &w, &h), 1);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 5);
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 12);
  EXPECT_EQ(call<OcSliderBarFn>(s.h, "mGetPos", 0), 54);
  struct Case {
    std::int32_t x, y, hit;
  };
  for (const Case& c : {Case{56, 10, 1}, Case{52, 10, 1}, Case{54, 17, 1}, Case{54, 5, 1}, Case{57, 10, 0},
                        Case{51, 10, 0}, Case{54, 4, 0}, Case{54, 18, 0}}) {
    EXPECT_EQ(s.start(c.x, c.y), c.hit) << c.x << ", " << c.y;
    // The hits come first in the table, so the misses also show that a failed mStartMove ends the
    // drag begun before it: the active bar goes back to -1.
    EXPECT_EQ(s.activeBar(), c.hit ? 0 : -1) << c.x << ", " << c.y;
  }
}

TEST(SliderModel, DraggingMapsPixelsToValuesClampedToTheRange) {
  Slider s(1);
  EXPECT_EQ(s.move(80), 0) << "no drag yet";
  ASSERT_EQ(s.start(54, 10), 1);
  struct Case {
    std::int32_t x, value;
  };
  // value = (x - 5) * 256 / 100, truncated toward zero, then clamped.
  for (const Case& c : {Case{105, 255}, Case{0, 0}, Case{55, 128}, Case{6, 2}, Case{4, 0}, Case{104, 253}}) {
    // For example, x 105 gives 100 * 256 / 100 = 256, one too many, and is clamped to 255. x 6
    // gives 2.56, cut to 2, and x 4 gives -2, clamped to 0. The answer is 1 even where the value
    // was clamped.
    EXPECT_EQ(s.move(c.x), 1) << c.x;
    EXPECT_EQ(s.activePos(), c.value) << c.x;
    EXPECT_EQ(s.value(), c.value) << c.x;
  }
  // Ending the drag resets the active bar and position but leaves the thumb where it was, at the
  // 253 from the last move to x 104. A later mMove is refused and changes nothing.
  EXPECT_EQ(call<OcSliderAddFn>(s.h, "mStopMove"), 1);
  EXPECT_EQ(s.activeBar(), -1);
  EXPECT_EQ(s.activePos(), 0);
  EXPECT_EQ(s.move(5), 0);
  EXPECT_EQ(s.value(), 253);
}

TEST(SliderModel, DragInTheSecondBarMovesOnlyIt) {
  Slider s(2);
  ASSERT_EQ(s.start(54, 20), 1) << "the second bar spans y 19 to 31";
  EXPECT_EQ(s.activeBar(), 1);
  // A drag is tied to the bar it started in, as mMove takes an x alone. Here that is bar 1, whose
  // thumb goes to the end while bar 0 keeps its 127.
  s.move(105);
  EXPECT_EQ(s.value(0, 0), 127);
  EXPECT_EQ(s.value(1, 0), 255);
}

// Taking 5 pixels off each side leaves these windows 0, -1 and -2 pixels for the bar. A position
// can't be turned into a value by dividing by such a width, so mMove must answer 0 and leave the
// value.
TEST(SliderModel, NarrowWindowsMoveNothing) {
  for (std::int32_t width : {10, 9, 8}) {
    SCOPED_TRACE("window width " + std::to_string(width));
    Slider s(1, width);
    // Value 0 puts the thumb at the left edge whatever the width, so the drag can be started at a
    // known x.
    ASSERT_EQ(call<OcSliderSetThumpPosFn>(s.h, "mSetThumpPos", 0, 0, 0), 1);
    ASSERT_EQ(s.start(5, 10), 1) << "the thumb of value 0 lies at x 5";
    EXPECT_EQ(s.move(50), 0);
    EXPECT_EQ(s.value(), 0);
  }
}

TEST(SliderModel, WideRangesMapWithoutOverflow) {
  Slider s(1, 2010);  // 2000 pixels
  // Halving the limits keeps max - min at 2147483647, which still fits 32 bits, while the count of
  // values, one more, does not. Any product with the pixel width needs 64 bits too.
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min() / 2;
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max() / 2;
  ASSERT_EQ(call<OcSliderSetRangeFn>(s.h, "mSetRange", 0, kMin, kMax), 1);
  ASSERT_EQ(call<OcSliderSetThumpRangeFn>(s.h, "mSetThumpRange", 0, 0, kMin, kMax), 0);
  ASSERT_EQ(call<OcSliderSetThumpPosFn>(s.h, "mSetThumpPos", 0, 0, kMax), 1);
  EXPECT_EQ(s.posEx(0, 0), 5 + 1999) << "2000 * (max - min) / (max - min + 1)";
  ASSERT_EQ(s.start(2004, 10), 1);
  ASSERT_EQ(s.move(1005), 1);
  // The span is 2147483648, so 1000 pixels of 2000 make 1073741824, and added to kMin of
  // -1073741824 that gives the value 0. It maps back to x 5 + 1000 = 1005.
  const std::int64_t span = std::int64_t{kMax} - kMin + 1;
  EXPECT_EQ(s.value(), static_cast<std::int32_t>(kMin + 1000 * span / 2000));
  EXPECT_EQ(s.posEx(0, 0), 1005);
}

TEST(SliderModel, ThumbKeepsItsOwnRangeUntilWidened) {
  Slider s(1);
  ASSERT_EQ(call<OcSliderSetRangeFn>(s.h, "mSetRange", 0, 0, 1000), 1);
  // Widening the bar's range moves the thumb on screen though its value stays 127: it now lies at
  // 5 + 100 * 127 / 1001 = 17. The test asks for the position instead of relying on 54.
  ASSERT_EQ(s.start(s.posEx(0, 0), 10), 1);
  s.move(105);
  EXPECT_EQ(s.value(), 255) << "the thumb was created under 0 ... 255";
  EXPECT_EQ(call<OcSliderSetThumpRangeFn>(s.h, "mSetThumpRange", 0, 0, 0, 1000), 0) << "answers 0 also on success";
  // The drag from before is still active, so the same x is simply sent again. With the thumb's own
  // limit raised to 1000, the bar's end is now reached.
  s.move(105);
  EXPECT_EQ(s.value(), 1000);
}

TEST(SliderModel, RangesRefuseEmptyOnesAndReclampThumbs) {
  Slider s(1);
  struct Case {
    std::int32_t lo, hi, ok;
  };
  // The cases run on one slider, so the order counts: the accepted 10 ... 11 comes before the last
  // refusal, which must leave it in force. In 32 bits the difference of that last pair wraps round
  // to 1, so a check by subtraction would take it for a valid range.
  for (const Case& c : {Case{5, 5, 0}, Case{9, 3, 0}, Case{10, 11, 1},
                        Case{std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(), 0}})
    EXPECT_EQ(call<OcSliderSetRangeFn>(s.h, "mSetRange", 0, c.lo, c.hi), c.ok) << c.lo << " ... " << c.hi;
  EXPECT_EQ(s.value(), 11) << "the thumb re-clamped into 10 ... 11";
  EXPECT_EQ(call<OcSliderSetRangeFn>(s.h, "mSetRange", 5, 0, 9), 0) << "missing bar";
}

// Both thumbs lie at x 54 and the pointer can't tell them apart. Picking the later one lets it be
// pulled away from the other, which keeps its 127.
TEST(SliderModel, TheLaterOfTwoEqualThumbsIsPicked) {
  Slider s(1);
  ASSERT_EQ(call<OcSliderBarValueFn>(s.h, "mAddThump", 0, 127), 1);
  EXPECT_EQ(call<OcSliderBarFn>(s.h, "mCountThump", 0), 2);
  ASSERT_EQ(s.start(54, 10), 1);
  EXPECT_EQ(s.activeThumb(), 1);
  s.move(105);
  EXPECT_EQ(s.value(0, 0), 127);
  EXPECT_EQ(s.value(0, 1), 255);
}

// An index outside the bars or thumbs is answered with 0, negative ones included. For mGetValue
// and mGetPosEx that 0 looks like a real result, so a caller has to know from the counts whether
// the thumb exists.
TEST(SliderModel, MissingBarsAndThumbsAnswerZero) {
  Slider s(1);
  EXPECT_EQ(call<OcSliderBarValueFn>(s.h, "mAddThump", 1, 3), 0);
  EXPECT_EQ(call<OcSliderBarFn>(s.h, "mCountThump", -1), 0);
  EXPECT_EQ(s.value(0, 1), 0);
  EXPECT_EQ(s.value(2, 0), 0);
  EXPECT_EQ(s.posEx(1, 0), 0);
  EXPECT_EQ(call<OcSliderSetThumpPosFn>(s.h, "mSetThumpPos", 0, 1, 3), 0);
  EXPECT_EQ(call<OcSliderSetBarColorFn>(s.h, "mSetBarColor", 1, 1, 2, 3), 0);
  // Plants an error code and then reads a thumb that exists, to show that a good call wipes what
  // an earlier one left.
  ocSetError(s.h, 7);
  s.value(0, 0);
  EXPECT_EQ(ocGetError(s.h), 0) << "mGetValue clears the error code";
}

TEST(SliderModel, HiddenBarsAreNotAddressed) {
  Slider s(2);
  call<OcSliderSetThumpPosFn>(s.h, "mSetThumpPos", 1, 0, 200);
  // The first child is the first bar. Once hidden it drops out of the count and of the numbering,
  // so index 0 now means the former bar 1, told by its value of 200.
  ocHide(ocFindChild(s.h), 1);
  EXPECT_EQ(call<OcSliderQueryFn>(s.h, "mCountItem"), 1);
  EXPECT_EQ(s.value(0, 0), 200);
}

// The values 10, 50, 90 sit in bar 0 in the order they were added, behind the thumb it was created
// with, and 200 marks bar 1. Mixed-up bars or thumbs would show at once in either slider.
TEST(SliderModel, BarsAndThumbsKeepTheirInsertionOrderAlsoInACopy) {
  Slider s(2);
  call<OcSliderSetThumpPosFn>(s.h, "mSetThumpPos", 0, 0, 10);
  call<OcSliderSetThumpPosFn>(s.h, "mSetThumpPos", 1, 0, 200);
  call<OcSliderBarValueFn>(s.h, "mAddThump", 0, 50);
  call<OcSliderBarValueFn>(s.h, "mAddThump", 0, 90);
  OCHANDLE copy = ocCopyHandle(s.h, nullptr);
  ASSERT_NE(copy, nullptr);
  for (OCHANDLE slider : {s.h, copy}) {
    SCOPED_TRACE(slider == s.h ? "source" : "copy");
    EXPECT_EQ(call<OcSliderThumbFn>(slider, "mGetValue", 0, 0), 10);
    EXPECT_EQ(call<OcSliderThumbFn>(slider, "mGetValue", 0, 1), 50);
    EXPECT_EQ(call<OcSliderThumbFn>(slider, "mGetValue", 0, 2), 90);
    EXPECT_EQ(call<OcSliderThumbFn>(slider, "mGetValue", 1, 0), 200);
    // The thumb of value 200 lies at 5 + 78 = 83, and y 20 falls into the second bar. A hit in the
    // copy shows that the window's size was copied along with the values.
    ASSERT_EQ(call<OcSliderStartMoveFn>(slider, "mStartMove", 5 + 100 * 200 / 256, 20), 1);
    EXPECT_EQ(call<OcSliderQueryFn>(slider, "mGetActiveBar"), 1);
  }
  ocDestroy(copy);
}

TEST(SliderModel, ACopyHasNoActiveBarAndCopiesDieInBothOrders) {
  for (bool sourceFirst : {true, false}) {
    SCOPED_TRACE(sourceFirst ? "source destroyed first" : "copy destroyed first");
    OCHANDLE source = makeSlider(2);
    // A drag is under way in bar 1 when the copy is made. It must go on in the source, while the
    // copy starts with no active bar and refuses mMove.
    ASSERT_EQ(call<OcSliderStartMoveFn>(source, "mStartMove", 54, 20), 1);
    OCHANDLE copy = ocCopyHandle(source, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(call<OcSliderQueryFn>(copy, "mGetActiveBar"), -1);
    EXPECT_EQ(call<OcSliderMoveFn>(copy, "mMove", 105), 0);
    EXPECT_EQ(call<OcSliderQueryFn>(source, "mGetActiveBar"), 1);
    EXPECT_EQ(call<OcSliderQueryFn>(copy, "mCountItem"), 2);
    OCHANDLE first = sourceFirst ? source : copy;
    OCHANDLE second = sourceFirst ? copy : source;
    EXPECT_EQ(ocDestroy(first), 1);
    // The survivor starts a drag in bar 0. If it is the source, this replaces its drag in bar 1,
    // so the value of 255 read below belongs to bar 0 in both rounds.
    ASSERT_EQ(call<OcSliderStartMoveFn>(second, "mStartMove", 54, 10), 1);
    EXPECT_EQ(call<OcSliderMoveFn>(second, "mMove", 105), 1);
    EXPECT_EQ(call<OcSliderThumbFn>(second, "mGetValue", 0, 0), 255);
    EXPECT_EQ(ocDestroy(second), 1);
  }
}

}  // namespace
