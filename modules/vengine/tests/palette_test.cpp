// Palettes and LUTs.
#include <cstdint>

#include "vengine_palette.h"
#include "vengine_sys.h"
#include "vsys_test_util.h"

using vsys_test::method;
using vsys_test::Owned;

namespace {

// Exercises two kinds of 256-entry colour table through their method tables. Palettes wrap an
// index into range and search for the nearest colour, while LUTs refuse to set an entry outside 0
// to 255, fill themselves with colour cubes and keep a current entry and sets of flags. Handles
// held in Owned are not destroyed by hand; the copy test uses plain handles because it has to
// choose which object goes first.
OCHANDLE newPalette(const char* how = "mCreate") {
  OCHANDLE cls = ocInitPaletteClass();
  return method<OcPaletteCreateFn>(cls, how)(cls);
}

OCHANDLE newLut() {
  OCHANDLE cls = ocInitLutClass();
  return method<OcLutCreateFn>(cls, "mCreate")(cls);
}

int nearest(OCHANDLE p, int r, int g, int b) { return method<OcPaletteNearestFn>(p, "mGetNearestIndex")(p, r, g, b); }

TEST(Palette, NearestIndex) {
  Owned ramp(newPalette("mCreateGraytone"));
  // Entry i of the grey ramp is the grey of level i, so the level asked for is also the index
  // expected. In the next call 0x10a keeps only its low byte 0x0a, which is 10 again.
  EXPECT_EQ(nearest(ramp, 10, 10, 10), 10);
  EXPECT_EQ(nearest(ramp, 0x10a, 0x10a, 0x10a), 10) << "low bytes";
  Owned p(newPalette());
  auto setRgb = method<OcPaletteSetRGBFn>(p, "mSetIndexRGB");
  // White everywhere else leaves 20 and 40 as the only near entries. The higher one is set first,
  // so the answer 20 comes from the lower index and not from the order of setting.
  for (int i = 0; i < 256; ++i) setRgb(p, i, 255, 255, 255);
  setRgb(p, 40, 1, 2, 3);
  setRgb(p, 20, 1, 2, 3);
  EXPECT_EQ(nearest(p, 1, 2, 4), 20) << "ties go to the lowest index";
  Owned black(newPalette());
  EXPECT_EQ(nearest(black, 255, 255, 255), 0);
}

TEST(Palette, EntriesAndIndexesModulo256) {
  Owned p(newPalette());
  EXPECT_EQ(method<OcPaletteSetRGBFn>(p, "mSetIndexRGB")(p, 5, 1, 2, 3), 1);
  // Red is in bits 16 to 23 and blue in the lowest byte, the reverse of a Windows COLORREF.
  EXPECT_EQ(method<OcPaletteGetColorRefFn>(p, "mGetColorRef")(p, 5), 0x010203u);
  std::uint8_t r = 0, g = 0, b = 0;
  // 261 - 256 = 5, and in the second call -251 + 256 = 5, so both reach the entry set above. The
  // remainder operator of C++ would leave -251 negative. A null pointer skips its channel.
  EXPECT_EQ(method<OcPaletteGetRGBFn>(p, "mGetIndexRGB")(p, 261, &r, &g, nullptr), 1);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(g, 2);
  EXPECT_EQ(method<OcPaletteGetRGBFn>(p, "mGetIndexRGB")(p, -251, nullptr, nullptr, &b), 1);
  EXPECT_EQ(b, 3);
  // The top byte is no part of the three channels but is kept, and it travels with a copy, as the
  // last check shows.
  EXPECT_EQ(method<OcPaletteSetColorRefFn>(p, "mSetColorRef")(p, 7, 0xff123456u), 1);
  EXPECT_EQ(method<OcPaletteChannelFn>(p, "mGetRValue")(p, 7), 0x12);
  EXPECT_EQ(method<OcPaletteChannelFn>(p, "mGetGValue")(p, 7), 0x34);
  EXPECT_EQ(method<OcPaletteChannelFn>(p, "mGetBValue")(p, 7), 0x56);
  Owned q(newPalette());
  Owned notPalette(ocCreateString("x"));
  EXPECT_EQ(method<OcPaletteCopyFn>(q, "mCopy")(q, notPalette), 0);
  EXPECT_EQ(method<OcPaletteCopyFn>(q, "mCopy")(q, p), 1);
  EXPECT_EQ(method<OcPaletteGetColorRefFn>(q, "mGetColorRef")(q, 7), 0xff123456u);
}

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

Rgb lutColor(OCHANDLE lut, int i) {
  // The colour starts out black, so a lookup that wrote nothing would read as black.
  Rgb c{};
  method<OcLutGetColorFn>(lut, "mGetPalColor")(lut, i, &c.r, &c.g, &c.b);
  return c;
}

TEST(Lut, LinearCubes) {
  Owned lut(newLut());
  auto fill = method<OcLutFillLinearFn>(lut, "mFillLinearPalColors");
  ASSERT_EQ(fill(lut, 2, 2, 2), 1);
  // Blue varies fastest: the index is 4 * red + 2 * green + blue, so entry 5 is red and blue
  // without green.
  const Rgb corners[8] = {{0, 0, 0},     {0, 0, 255},     {0, 255, 0},   {0, 255, 255},
                          {255, 0, 0},   {255, 0, 255},   {255, 255, 0}, {255, 255, 255}};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(lutColor(lut, i), corners[i]) << i;
  for (int i = 8; i < 256; ++i) ASSERT_EQ(lutColor(lut, i), (Rgb{0, 0, 0})) << i;
  ASSERT_EQ(fill(lut, 8, 8, 4), 1);
  for (int i = 0; i < 256; ++i) {
    // 8 * 8 * 4 cells fill the table exactly, with three bits for red, three for green and two for
    // blue. Entry 109 has the steps 3, 3 and 1, which gives (109, 109, 85).
    const Rgb want{static_cast<std::uint8_t>((i >> 5) * 255 / 7), static_cast<std::uint8_t>(((i >> 2) & 7) * 255 / 7),
                   static_cast<std::uint8_t>((i & 3) * 255 / 3)};
    ASSERT_EQ(lutColor(lut, i), want) << i;
  }
  ASSERT_EQ(fill(lut, 16, 16, 16), 1);  // 4096 cells sampled by k * 16
  // Entry 1 is cell 16, one green step of 255 / 15 = 17. Entry 255 is cell 4080, with red and
  // green at step 15 and blue at 0, so full white is not reached.
  EXPECT_EQ(lutColor(lut, 1), (Rgb{0, 17, 0}));
  EXPECT_EQ(lutColor(lut, 255), (Rgb{255, 255, 0}));
  // Step counts below 1: a product of 0 or less fills nothing but black; two
  // negative counts give a positive product, walked by truncating quotients
  // (levels only for counts of 2 or more).
  const struct {
    std::int32_t nr, ng, nb, index;
    Rgb want;
  } odd[] = {{0, 5, 5, 1, {0, 0, 0}},    {4, 4, 0, 200, {0, 0, 0}}, {-2, 2, 2, 3, {0, 0, 0}},
             {-2, -2, 2, 1, {0, 0, 255}}, {-2, -2, 2, 2, {0, 0, 0}}, {-2, -2, 2, 8, {0, 0, 0}}};
  for (const auto& c : odd) {
    SCOPED_TRACE(testing::Message() << c.nr << ", " << c.ng << ", " << c.nb << " entry " << c.index);
    // The large cube leaves colours behind, for example (204, 136, 0) in entry 200, so an entry
    // that the second fill failed to blacken would show.
    ASSERT_EQ(fill(lut, 16, 16, 16), 1);
    ASSERT_EQ(fill(lut, c.nr, c.ng, c.nb), 1);
    EXPECT_EQ(lutColor(lut, c.index), c.want);
  }
}

TEST(Lut, RangesAndSelections) {
  Owned lut(newLut());
  auto setColor = method<OcLutSetColorFn>(lut, "mSetPalColor");
  EXPECT_EQ(setColor(lut, 256, 1, 1, 1), 0);
  EXPECT_EQ(setColor(lut, -1, 1, 1, 1), 0);
  EXPECT_EQ(setColor(lut, 255, 0x101, 2, 3), 1);
  EXPECT_EQ(lutColor(lut, 255), (Rgb{1, 2, 3}));
  auto cur = method<OcLutGetCurSelectFn>(lut, "mPalGetCurSelect");
  auto setCur = method<OcLutSetCurSelectFn>(lut, "mPalSetCurSelect");
  EXPECT_EQ(cur(lut), -1);
  EXPECT_EQ(setCur(lut, 12), 1);
  EXPECT_EQ(setCur(lut, 256), 0);
  EXPECT_EQ(cur(lut), 12);
  // Any negative value clears the selection: -7 reads back as -1. The 256 before it was refused
  // and left 12 in place.
  EXPECT_EQ(setCur(lut, -7), 1);
  EXPECT_EQ(cur(lut), -1);

  auto lock = method<OcLutBitFn>(lut, "mPalLock");
  auto select = method<OcLutBitFn>(lut, "mPalSelect");
  auto used = method<OcLutBitFn>(lut, "mPalUsed");
  // A last argument of 1 sets the flag, and -1 only asks for it.
  EXPECT_EQ(lock(lut, 3, 1), 1);
  EXPECT_EQ(select(lut, 3, -1), 1) << "lock and select share one set";
  EXPECT_EQ(used(lut, 3, -1), 0);
  EXPECT_EQ(select(lut, 256, 1), 0);
  EXPECT_EQ(method<OcLutPushSelectionFn>(lut, "mPushSelection")(lut), 1);
  // Index -1 stands for all entries, which is why entry 200 then reads as set. The pop brings back
  // the pushed state, with 3 set and 200 clear.
  EXPECT_EQ(select(lut, -1, 1), 1);
  EXPECT_EQ(select(lut, 200, -1), 1);
  EXPECT_EQ(method<OcLutPopSelectionFn>(lut, "mPopSelection")(lut, OCP_POP), 1);
  EXPECT_EQ(select(lut, 200, -1), 0);
  EXPECT_EQ(select(lut, 3, -1), 1);
}

// The copy's flag sets are its own children, not the source's.
TEST(Lut, CopyRebindsItsFlagSets) {
  for (bool sourceFirst : {true, false}) {
    SCOPED_TRACE(sourceFirst ? "source destroyed first" : "copy destroyed first");
    OCHANDLE lut = newLut();
    auto select = method<OcLutBitFn>(lut, "mPalSelect");
    auto used = method<OcLutBitFn>(lut, "mPalUsed");
    ASSERT_EQ(select(lut, 4, 1), 1);
    // The two sets get different entries, 4 and 9, so sets that were swapped in the copy could not
    // pass the queries below.
    ASSERT_EQ(used(lut, 9, 1), 1);
    OCHANDLE copy = ocCopyHandle(lut, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(select(copy, 4, -1), 1);
    EXPECT_EQ(used(copy, 9, -1), 1);
    EXPECT_EQ(used(copy, 4, -1), 0) << "used and selection sets not swapped";
    ASSERT_EQ(select(copy, 5, 1), 1);
    EXPECT_EQ(select(lut, 5, -1), 0) << "the source's set is untouched";
    ocDestroy(sourceFirst ? lut : copy);
    EXPECT_EQ(select(sourceFirst ? copy : lut, 4, -1), 1) << "the survivor still has its sets";
    ocDestroy(sourceFirst ? copy : lut);
  }
}

}  // namespace
