// The view engine: creation and its children, flags, drawing passes through
// the view (golden pixel arrays), the grid, palettes, named views, scroll
// values and progress.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "huekit_colorhist.h"
#include "layer_surface.h"
#include "vengine_convert.h"
#include "vengine_palette.h"
#include "vengine_spots.h"
#include "vengine_sys.h"
#include "vengine_vector.h"
#include "vengine_viewport.h"
#include "view_test_util.h"

namespace {

using namespace vview_test;

// An 8 x 8 test image: 8 bits 0xYX, 1 bit a checker of 2 x 2 blocks with a
// diagonal, 24 bits a colour per pixel.
int Eight(int x, int y) { return 16 * y + x; }
int One(int x, int y) { return ((x / 2 + y / 2) % 2) ^ (x == y ? 1 : 0); }
std::uint32_t Rgb(int x, int y) {
  return (static_cast<std::uint32_t>(x * 32 + 3) << 16) | (static_cast<std::uint32_t>(y * 32 + 5) << 8) |
         static_cast<std::uint32_t>((x ^ y) * 16 + 7);
}

std::vector<int> Indexes(const Pixels& p) { return std::vector<int>(p.index.begin(), p.index.end()); }

void GreyPalette(Engine& e) {
  std::array<std::uint8_t, 256> ramp{};
  for (int i = 0; i < 256; ++i) ramp[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  ASSERT_EQ(Call<OcViewSetPaletteFn>(e.get(), "mSetPalette", 256, 1, static_cast<const std::uint8_t*>(ramp.data()),
                                     static_cast<const std::uint8_t*>(ramp.data()),
                                     static_cast<const std::uint8_t*>(ramp.data())),
            1);
}

// Children and their IDs.
TEST(ViewEngine, CreatesItsChildrenUnderTheirIds) {
  Engine e(OC_DATA_8BPP, 8, 8);
  std::vector<std::uint32_t> ids;
  for (OCHANDLE c = ocFindChild(e.get()); c; c = ocFindNext(c)) ids.push_back(ocGetID(c));
  // Linked newest first: spots, converter manager, grid, data manager, view, masks, flags.
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{OC_ID_VIEW_SPOT_MEASURE, OC_ID_VIEW_CONVERTER_MANAGER, OC_ID_VIEW_GRID,
                                             OC_ID_VIEW_DATA_MANAGER, OC_ID_VIEW_PORT, OC_ID_VIEW_READ_MASK,
                                             OC_ID_VIEW_WRITE_MASK, OC_ID_VIEW_FLAGS}));
  OCHANDLE cm = ocFindChild(e.get());
  cm = ocFindNext(cm);
  bool filterManager = false;
  for (OCHANDLE c = ocFindChild(cm); c; c = ocFindNext(c)) filterManager |= ocGetID(c) == OC_ID_VIEW_FILTER_MANAGER;
  EXPECT_TRUE(filterManager) << "the filter manager lies under the converter manager";
  OCHANDLE view = Call<OcViewGetObjectFn>(e.get(), "mGetView");
  EXPECT_EQ(ocGetID(view), OC_ID_VIEW_PORT);
  OCHANDLE name = Call<OcViewObjectQueryFn>(e.get(), "mGetViewName", static_cast<OCHANDLE>(nullptr));
  EXPECT_STREQ(Call<OcStringGetFn>(name, "mGet"), "Main");
  EXPECT_EQ(ocGetID(Call<OcViewGetObjectFn>(e.get(), "mGetSpot")), OC_ID_VIEW_SPOT_MEASURE);
  EXPECT_EQ(Call<OcViewActionFn>(e.get(), "mGetInputType"), OC_DATA_8BPP);
  std::int32_t w = 0, h = 0;
  Call<OcViewGetSizeFn>(e.get(), "mGetSize", &w, &h);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 8);
}

TEST(ViewEngine, TypeWithoutAStoreMakesNoEngine) {
  OCHANDLE cls = ocInitViewEngineClass();
  EXPECT_EQ(ocMethodAs<OcViewCreateFn>(cls, "mCreate")(cls, 1, OC_DATA_16BPP, 8, 8), nullptr);
  EXPECT_EQ(ocMethodAs<OcViewCreateFn>(cls, "mCreate")(cls, 1, 0, 8, 8), nullptr);
}

TEST(ViewEngine, OnlyTheGridFlagIsWritableAndAPassClearsTheChangedFlag) {
  Engine e(OC_DATA_8BPP, 8, 8);
  e.SetPort(8, 8);
  auto flag = [&](std::int32_t bit, std::int32_t value) { return Call<OcViewFlagFn>(e.get(), "mFlag", bit, value); };
  EXPECT_EQ(flag(OC_VIEW_FLAG_GRID, -1), 0);
  EXPECT_EQ(flag(OC_VIEW_FLAG_GRID, 1), 1);
  EXPECT_EQ(flag(OC_VIEW_FLAG_GRID, -1), 1);
  for (std::int32_t bit : {255, 254, 253, 251, 0, 100}) {
    SCOPED_TRACE(bit);
    const std::int32_t before = flag(bit, -1);
    EXPECT_EQ(flag(bit, 1), 0);
    EXPECT_EQ(flag(bit, 0), 0);
    EXPECT_EQ(flag(bit, -1), before);
  }
  EXPECT_EQ(flag(255, -1), 1) << "the port was set";
  OCHANDLE bitmap = Call<OcViewUpdateFn>(e.get(), "mUpdate");
  ASSERT_NE(bitmap, nullptr);
  ocDestroy(bitmap);
  EXPECT_EQ(flag(255, -1), 0);
  EXPECT_EQ(Call<OcViewValueClearFn>(e.get(), "mScale", 2.0, 0), 1);
  EXPECT_EQ(flag(255, -1), 1);
  bitmap = Call<OcViewUpdateFn>(e.get(), "mUpdate");
  ocDestroy(bitmap);
  EXPECT_EQ(flag(255, -1), 0);
  Call<OcViewFlipFn>(e.get(), "mFlip", 1, 0);
  EXPECT_EQ(flag(255, -1), 1);
  // Flags 254 and 253 follow the current view's flips.
  EXPECT_EQ(flag(OC_VIEW_FLAG_FLIP_X, -1), 1);
  EXPECT_EQ(flag(OC_VIEW_FLAG_FLIP_Y, -1), 0);
  Call<OcViewFlipFn>(e.get(), "mFlip", 1, 1);
  EXPECT_EQ(flag(OC_VIEW_FLAG_FLIP_X, -1), 0);
  EXPECT_EQ(flag(OC_VIEW_FLAG_FLIP_Y, -1), 1);
}

TEST(ViewEngine, RectanglesOfNoSizeRenderNothingAndFractionsAreTruncated) {
  Engine e(OC_DATA_8BPP, 16, 4);
  e.InsertEightBit(Eight);
  e.SetPort(16, 4);
  struct Case {
    double w, h;
    int samples, rows;  // 0: nothing rendered
  };
  for (const Case& c : {Case{10.7, 2, 10, 2}, Case{1, 1.9, 1, 1}, Case{0, 2, 0, 0}, Case{4, 0, 0, 0}, Case{-3, 2, 0, 0},
                        Case{0.5, 2, 0, 0}, Case{NAN, 2, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    OCHANDLE bitmap = Call<OcViewUpdatePartialFn>(e.get(), "mUpdatePartial", 0.0, 0.0, c.w, c.h);
    if (!c.samples) {
      EXPECT_EQ(bitmap, nullptr);
      continue;
    }
    ASSERT_NE(bitmap, nullptr);
    const Pixels p = Read(bitmap);
    ocDestroy(bitmap);
    EXPECT_EQ(p.height, c.rows);
    ASSERT_GE(p.width, c.samples);
    // The samples spread over the whole width: sample k lies at 0.5 + k * w / samples.
    for (int x = 0; x < c.samples; ++x)
      EXPECT_EQ(p.Index(x, 0), static_cast<int>(0.5 + x * c.w / c.samples)) << "sample " << x;
    if (p.width > c.samples) {
      EXPECT_EQ(p.Index(c.samples, 0), 0) << "nothing is drawn past the samples";
    }
  }
}

// An image of no rows: the engine exists and is empty, renders nothing and
// counts nothing; a row cannot be put into it.
TEST(ViewEngine, AnImageOfNoRowsMakesAnEmptyEngine) {
  for (std::int32_t type : {OC_DATA_1BPP, OC_DATA_8BPP, OC_DATA_24BPP}) {
    SCOPED_TRACE(testing::Message() << "type " << type);
    Engine e(type, 16, 0);
    ASSERT_NE(e.get(), nullptr);
    e.SetPort(16, 8);
    double l = -1, t = -1, r = -1, b = -1;
    Call<OcViewGetExtentFn>(e.get(), "mGetExtent", &l, &t, &r, &b);
    EXPECT_DOUBLE_EQ(b - t, 0.0);
    EXPECT_EQ(Call<OcViewUpdateFn>(e.get(), "mUpdate"), nullptr);
    std::int32_t count = -1;
    EXPECT_EQ(Call<OcViewCountColorsFn>(e.get(), "mCountColors", &count, 0, 0, 0, 0, 1), 1);
    EXPECT_EQ(count, 0);
    const std::uint8_t row[48] = {};
    EXPECT_EQ(Call<OcViewInsertFn>(e.get(), "mInsert", 0, 16, 1, row, row, row), 0);
  }
}

// A resize whose new store cannot be had (rows of no pixels, a negative
// size, more than the address space) answers 0 and keeps the image, its
// size and its view's world; one that can be had starts an empty image of
// the new size, and one to no rows an image of no rows.
TEST(ViewEngine, AResizeWithoutItsNewStoreKeepsTheImage) {
  for (std::int32_t type : {OC_DATA_1BPP, OC_DATA_8BPP, OC_DATA_24BPP}) {
    SCOPED_TRACE(testing::Message() << "type " << type);
    Engine e(type, 8, 8);
    if (type == OC_DATA_24BPP)
      e.InsertRgb(Rgb);
    else if (type == OC_DATA_1BPP)
      e.InsertOneBit(One);
    else
      e.InsertEightBit(Eight);
    e.SetPort(8, 8);
    const Pixels before = e.Render(0, 0, 8, 8);
    for (auto [w, h] : {std::pair{0, 8}, std::pair{8, -2}, std::pair{-3, 4}, std::pair{INT32_MAX, INT32_MAX}}) {
      SCOPED_TRACE(testing::Message() << w << " x " << h);
      EXPECT_EQ(Call<OcViewIntPairFn>(e.get(), "mResize", w, h), 0);
      std::int32_t width = 0, height = 0;
      Call<OcViewGetSizeFn>(e.get(), "mGetSize", &width, &height);
      EXPECT_EQ(width, 8);
      EXPECT_EQ(height, 8);
      const Pixels after = e.Render(0, 0, 8, 8);
      EXPECT_EQ(after.rgb, before.rgb) << "the old store still holds the image";
    }
    ASSERT_EQ(Call<OcViewIntPairFn>(e.get(), "mResize", 4, 3), 1);
    std::int32_t width = 0, height = 0;
    Call<OcViewGetSizeFn>(e.get(), "mGetSize", &width, &height);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 3);
    ASSERT_EQ(Call<OcViewIntPairFn>(e.get(), "mResize", 4, 0), 1);
    Call<OcViewGetSizeFn>(e.get(), "mGetSize", &width, &height);
    EXPECT_EQ(height, 0);
  }
}

// Golden pixels at 1:1.
TEST(ViewGolden, EightBitAtOneToOne) {
  Engine e(OC_DATA_8BPP, 8, 8);
  e.InsertEightBit(Eight);
  GreyPalette(e);
  e.SetPort(8, 8);
  const Pixels p = e.Render(0, 0, 8, 8);
  ASSERT_EQ(p.depth, 8);
  const std::vector<int> golden = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x10, 0x11, 0x12, 0x13, 0x14,
                                   0x15, 0x16, 0x17, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x30, 0x31,
                                   0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46,
                                   0x47, 0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x60, 0x61, 0x62, 0x63,
                                   0x64, 0x65, 0x66, 0x67, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77};
  EXPECT_EQ(Indexes(p), golden);
  EXPECT_EQ(p.Rgb(3, 2), 0x232323u) << "the palette reaches the bitmap";
}

TEST(ViewGolden, OneBitAtOneToOne) {
  Engine e(OC_DATA_1BPP, 8, 8);
  e.InsertOneBit(One);
  e.SetPort(8, 8);
  const Pixels p = e.Render(0, 0, 8, 8);
  ASSERT_EQ(p.depth, 8);
  // The 1-bit store hands out grey levels: 0 for a clear pixel, 255 for a set one.
  const std::vector<int> golden = {255, 0,   255, 255, 0,   0,   255, 255,  //
                                   0,   255, 255, 255, 0,   0,   255, 255,  //
                                   255, 255, 255, 0,   255, 255, 0,   0,    //
                                   255, 255, 0,   255, 255, 255, 0,   0,    //
                                   0,   0,   255, 255, 255, 0,   255, 255,  //
                                   0,   0,   255, 255, 0,   255, 255, 255,  //
                                   255, 255, 0,   0,   255, 255, 255, 0,    //
                                   255, 255, 0,   0,   255, 255, 0,   255};
  EXPECT_EQ(Indexes(p), golden);
}

TEST(ViewGolden, TwentyFourBitAtOneToOne) {
  Engine e(OC_DATA_24BPP, 8, 8);
  e.InsertRgb(Rgb);
  e.SetPort(8, 8);
  const Pixels p = e.Render(0, 0, 8, 8);
  ASSERT_EQ(p.depth, 32);
  const std::vector<std::uint32_t> row3 = {0x036537, 0x236527, 0x436517, 0x636507,
                                           0x836577, 0xa36567, 0xc36557, 0xe36547};
  EXPECT_EQ(std::vector<std::uint32_t>(p.rgb.begin() + 24, p.rgb.begin() + 32), row3);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(p.Rgb(x, y), Rgb(x, y)) << x << ", " << y;
}

std::vector<int> Blocks(const std::vector<int>& values, int cells, int size) {
  std::vector<int> out;
  for (int y = 0; y < cells * size; ++y)
    for (int x = 0; x < cells * size; ++x)
      out.push_back(values[static_cast<std::size_t>((y / size) * cells + x / size)]);
  return out;
}

// 4:1 about the port's centre: the image pixels (3, 3) to (4, 4), each 4 x 4
// window pixels. The grid flag is set but a pixel of 4 window pixels gets no grid.
TEST(ViewGolden, EightBitAtFourToOneHasNoGrid) {
  Engine e(OC_DATA_8BPP, 8, 8);
  e.InsertEightBit(Eight);
  GreyPalette(e);
  e.SetPort(8, 8);
  ASSERT_EQ(Call<OcViewValueClearFn>(e.get(), "mScale", 0.25, 0), 1);
  EXPECT_EQ(Indexes(e.Render(0, 0, 8, 8)), Blocks({0x33, 0x34, 0x43, 0x44}, 2, 4));
  Call<OcViewFlagFn>(e.get(), "mFlag", OC_VIEW_FLAG_GRID, 1);
  EXPECT_EQ(Call<OcViewUpdateGridFn>(e.get(), "mUpdateGrid", 0, 0, 8, 8), nullptr);
  vt::Surface surface(8, 8);
  EXPECT_EQ(Call<OcViewExposeFn>(e.get(), "mExpose", surface.dc, 0, 0, 8, 8), 1);
  const std::vector<int> shown = Blocks({0x33, 0x34, 0x43, 0x44}, 2, 4);
  for (int i = 0; i < 64; ++i)
    EXPECT_EQ(surface.At(i % 8, i / 8), 0x010101u * static_cast<std::uint32_t>(shown[static_cast<std::size_t>(i)]))
        << "pixel " << i;
}

// Shows an 8 by 8 image at 8:1 in a port of 16 by 16, centred: the image
// pixels (3, 3) to (4, 4).
void CentreAtEightToOne(Engine& e) {
  e.SetPort(16, 16);
  Call<OcViewValueClearFn>(e.get(), "mScale", 0.125, 0);
  Call<OcViewActionFn>(e.get(), "mMoveCenter");
}

// 8:1 centred on the image: the image pixels (3, 3) to (4, 4), each 8 x 8
// window pixels, with the grid over their edges: grid pixels exactly grey
// 192, every other pixel as rendered.
TEST(ViewGolden, EightBitAtEightToOneWithTheGrid) {
  Engine e(OC_DATA_8BPP, 8, 8);
  e.InsertEightBit(Eight);
  GreyPalette(e);
  CentreAtEightToOne(e);
  const Pixels rendered = e.Render(0, 0, 16, 16);
  EXPECT_EQ(Indexes(rendered), Blocks({0x33, 0x34, 0x43, 0x44}, 2, 8));

  EXPECT_EQ(Call<OcViewUpdateGridFn>(e.get(), "mUpdateGrid", 0, 0, 16, 16), nullptr) << "grid flag clear";
  Call<OcViewFlagFn>(e.get(), "mFlag", OC_VIEW_FLAG_GRID, 1);
  OCHANDLE grid = Call<OcViewUpdateGridFn>(e.get(), "mUpdateGrid", 0, 0, 16, 16);
  ASSERT_NE(grid, nullptr);
  const Pixels g = Read(grid);
  ocDestroy(grid);
  EXPECT_EQ(g.depth, 1);
  EXPECT_EQ(g.width, 20);
  EXPECT_EQ(g.height, 20);

  vt::Surface surface(16, 16);
  EXPECT_EQ(Call<OcViewExposeFn>(e.get(), "mExpose", surface.dc, 0, 0, 16, 16), 1);
  // The image pixel edges at window columns 0 and 8 and rows 7 and 15 carry the grid.
  const std::vector<int> golden = {
      0xc0, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0xc0, 0x34, 0x34, 0x34, 0x34, 0x34, 0x34, 0x34,  //
      0xc0, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0xc0, 0x34, 0x34, 0x34, 0x34, 0x34, 0x34, 0x34,  //
      0xc0, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0xc0, 0x34, 0x34, 0x34, 0x34, 0x34, 0x34, 0x34,  //
      0xc0, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0xc0, 0x34, 0x34, 0x34, 0x34, 0x34, 0x34, 0x34,  //
      0xc0, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0xc0, 0x34, 0x34, 0x34, 0x34, 0x34, 0x34, 0x34,  //
      0xc0, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0xc0, 0x34, 0x34, 0x34, 0x34, 0x34, 0x34, 0x34,  //
      0xc0, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0xc0, 0x34, 0x34, 0x34, 0x34, 0x34, 0x34, 0x34,  //
      0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0,  //
      0xc0, 0x43, 0x43, 0x43, 0x43, 0x43, 0x43, 0x43, 0xc0, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44,  //
      0xc0, 0x43, 0x43, 0x43, 0x43, 0x43, 0x43, 0x43, 0xc0, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44,  //
      0xc0, 0x43, 0x43, 0x43, 0x43, 0x43, 0x43, 0x43, 0xc0, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44,  //
      0xc0, 0x43, 0x43, 0x43, 0x43, 0x43, 0x43, 0x43, 0xc0, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44,  //
      0xc0, 0x43, 0x43, 0x43, 0x43, 0x43, 0x43, 0x43, 0xc0, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44,  //
      0xc0, 0x43, 0x43, 0x43, 0x43, 0x43, 0x43, 0x43, 0xc0, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44,  //
      0xc0, 0x43, 0x43, 0x43, 0x43, 0x43, 0x43, 0x43, 0xc0, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44,  //
      0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0};
  for (int i = 0; i < 256; ++i) {
    const int x = i % 16, y = i / 16;
    const std::uint32_t grey = static_cast<std::uint32_t>(golden[static_cast<std::size_t>(i)]);
    EXPECT_EQ(surface.At(x, y), 0x010101u * grey) << "window pixel " << i % 16 << ", " << i / 16;
  }
}

// 1:2 about the centre of a 4 x 4 port: each window pixel reduces 2 x 2
// image pixels to a grey level (the share of set pixels along the row and the
// column that end at the sample).
TEST(ViewGolden, OneBitAtOneToTwoGivesBoxGreys) {
  Engine e(OC_DATA_1BPP, 8, 8);
  e.InsertOneBit(One);
  e.SetPort(4, 4);
  Call<OcViewValueClearFn>(e.get(), "mScale", 2.0, 0);
  Call<OcViewActionFn>(e.get(), "mMoveCenter");
  const std::vector<int> golden = {255, 255, 0,   255,  //
                                   255, 127, 255, 0,    //
                                   0,   255, 127, 255,  //
                                   255, 0,   255, 127};
  EXPECT_EQ(Indexes(e.Render(0, 0, 4, 4)), golden);
}

TEST(ViewGolden, EightBitRotatedAndFlipped) {
  // Each case names, for every pixel (x, y) of the 8 by 8 port, the source
  // pixel it must show.
  struct Case {
    const char* name;
    std::function<void(OCHANDLE)> change;
    std::function<int(int, int)> expected;
  };
  const std::vector<Case> cases = {
      {"90 degrees", [](OCHANDLE h) { Call<OcViewValueClearFn>(h, "mRotateDeg", 90.0, 0); },
       [](int x, int y) { return Eight(7 - y, x); }},
      {"flipped horizontally", [](OCHANDLE h) { Call<OcViewFlipFn>(h, "mFlip", 1, 0); },
       [](int x, int y) { return Eight(7 - x, y); }},
      {"flipped vertically", [](OCHANDLE h) { Call<OcViewFlipFn>(h, "mFlip", 0, 1); },
       [](int x, int y) { return Eight(x, 7 - y); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> golden;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) golden.push_back(c.expected(x, y));
    Engine e(OC_DATA_8BPP, 8, 8);
    e.InsertEightBit(Eight);
    e.SetPort(8, 8);
    c.change(e.get());
    EXPECT_EQ(Indexes(e.Render(0, 0, 8, 8)), golden);
  }
}

TEST(ViewGolden, TwentyFourBitRotatedShowsTheBackgroundOutsideTheImage) {
  Engine e(OC_DATA_24BPP, 8, 4);
  e.InsertRgb(Rgb);
  e.SetPort(8, 8);
  Call<OcViewColorFn>(e.get(), "mSetBackground", 0x11, 0x22, 0x33);
  Call<OcViewValueClearFn>(e.get(), "mRotateDeg", 90.0, 0);
  const Pixels p = e.Render(0, 0, 8, 8);
  ASSERT_EQ(p.depth, 32);
  // Window (x, y) shows image (7 - y, x) where that lies inside the 8 x 4 image.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(p.Rgb(x, y), x < 4 ? Rgb(7 - y, x) : 0x112233u) << x << ", " << y;
}

TEST(ViewPalette, OneBitImagesKeepTheGreyRampAboveTheTwoEntries) {
  Engine e(OC_DATA_1BPP, 8, 8);
  const std::uint8_t red[2] = {10, 200}, green[2] = {20, 210}, blue[2] = {30, 220};
  EXPECT_EQ(Call<OcViewSetPaletteFn>(e.get(), "mSetPalette", 0, 1, static_cast<const std::uint8_t*>(red),
                                     static_cast<const std::uint8_t*>(green), static_cast<const std::uint8_t*>(blue)),
            0);
  ASSERT_EQ(Call<OcViewSetPaletteFn>(e.get(), "mSetPalette", 2, 1, static_cast<const std::uint8_t*>(red),
                                     static_cast<const std::uint8_t*>(green), static_cast<const std::uint8_t*>(blue)),
            1);
  std::array<std::uint8_t, 256> r{}, g{}, b{};
  ASSERT_EQ(Call<OcViewGetPaletteFn>(e.get(), "mGetPalette", 256, 1, r.data(), g.data(), b.data()), 1);
  EXPECT_EQ(r[0], 10);
  EXPECT_EQ(g[0], 20);
  EXPECT_EQ(b[0], 30);
  EXPECT_EQ(r[1], 200);
  EXPECT_EQ(b[1], 220);
  for (int i = 2; i < 256; ++i) {
    const auto at = static_cast<std::size_t>(i);
    ASSERT_TRUE(r[at] == i && g[at] == i && b[at] == i) << "entry " << i;
  }
  EXPECT_EQ(Call<OcViewGetPaletteFn>(e.get(), "mGetPalette", 0, 1, r.data(), g.data(), b.data()), 0);
  // Rendered through the palette: a set pixel (grey 255) shows entry 255.
  e.InsertOneBit([](int x, int) { return x & 1; });
  e.SetPort(8, 8);
  const Pixels p = e.Render(0, 0, 2, 1);
  EXPECT_EQ(p.Rgb(0, 0), 0x0a141eu);
  EXPECT_EQ(p.Rgb(1, 0), 0xffffffu);
}

// Palette planes interleaved in one array (step 3) go in and come out
// entry by entry; a negative step is refused both ways and touches nothing.
TEST(ViewPalette, PlanesWithAStepAndANegativeStepRefused) {
  Engine e(OC_DATA_8BPP, 8, 8);
  std::array<std::uint8_t, 768> rgb{};
  for (std::size_t i = 0; i < 256; ++i) {
    rgb[3 * i] = static_cast<std::uint8_t>(i);
    rgb[3 * i + 1] = static_cast<std::uint8_t>(255 - i);
    rgb[3 * i + 2] = static_cast<std::uint8_t>(i / 2);
  }
  const std::uint8_t* in = rgb.data();
  ASSERT_EQ(Call<OcViewSetPaletteFn>(e.get(), "mSetPalette", 256, 3, in, in + 1, in + 2), 1);
  std::array<std::uint8_t, 768> out{};
  ASSERT_EQ(Call<OcViewGetPaletteFn>(e.get(), "mGetPalette", 256, 3, out.data(), out.data() + 1, out.data() + 2), 1);
  EXPECT_EQ(out, rgb);

  const std::uint8_t* last = rgb.data() + 765;
  const std::uint8_t zeros[3] = {0, 0, 0};
  EXPECT_EQ(Call<OcViewSetPaletteFn>(e.get(), "mSetPalette", 256, -3, last, last + 1, last + 2), 0);
  EXPECT_EQ(Call<OcViewSetPaletteFn>(e.get(), "mSetPalette", 1, -1, static_cast<const std::uint8_t*>(zeros),
                                     static_cast<const std::uint8_t*>(zeros), static_cast<const std::uint8_t*>(zeros)),
            0);
  out.fill(0xee);
  std::uint8_t* end = out.data() + 765;
  EXPECT_EQ(Call<OcViewGetPaletteFn>(e.get(), "mGetPalette", 256, -3, end, end + 1, end + 2), 0);
  EXPECT_EQ(out[765], 0xee) << "nothing written";
  ASSERT_EQ(Call<OcViewGetPaletteFn>(e.get(), "mGetPalette", 256, 3, out.data(), out.data() + 1, out.data() + 2), 1);
  EXPECT_EQ(out, rgb) << "the palette is unchanged";
}

TEST(ViewPalette, PaletteObjectsInAndOut) {
  Engine e(OC_DATA_8BPP, 4, 4);
  OCHANDLE cls = ocInitPaletteClass();
  OCHANDLE palette = ocMethodAs<OcPaletteCreateFn>(cls, "mCreateGraytone")(cls);
  Call<OcPaletteSetRGBFn>(palette, "mSetIndexRGB", 7, 1, 2, 3);
  EXPECT_EQ(Call<OcViewObjectFn>(e.get(), "mSetPaletteHandle", palette), 1);
  OCHANDLE out = Call<OcViewObjectQueryFn>(e.get(), "mGetPaletteHandle", static_cast<OCHANDLE>(nullptr));
  ASSERT_NE(out, nullptr);
  std::uint8_t r = 0, g = 0, b = 0;
  Call<OcPaletteGetRGBFn>(out, "mGetIndexRGB", 7, &r, &g, &b);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(g, 2);
  EXPECT_EQ(b, 3);
  Call<OcPaletteGetRGBFn>(out, "mGetIndexRGB", 200, &r, &g, &b);
  EXPECT_EQ(r, 200);
  ocDestroy(out);
  ocDestroy(palette);
}

TEST(ViewNamedViews, AddedOnceByNameAndMadeCurrent) {
  Engine e(OC_DATA_8BPP, 8, 8);
  e.InsertEightBit(Eight);
  e.SetPort(8, 8);
  OCHANDLE zoom = ocCreateString("zoom");
  OCHANDLE other = ocCreateString("zoom");
  OCHANDLE missing = ocCreateString("none");
  Call<OcViewValueClearFn>(e.get(), "mScale", 0.5, 0);
  EXPECT_EQ(Call<OcViewObjectFn>(e.get(), "mAddNamedView", zoom), 1);
  EXPECT_EQ(Call<OcViewObjectFn>(e.get(), "mAddNamedView", other), 0) << "the name is taken";
  EXPECT_EQ(Call<OcViewObjectFn>(e.get(), "mAddNamedView", static_cast<OCHANDLE>(nullptr)), 0);
  OCHANDLE named = Call<OcViewObjectQueryFn>(e.get(), "mGetNamedView", other);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(ocGetID(named), OC_ID_VIEW_PORT);
  EXPECT_EQ(ocFindChild(e.get()), named) << "linked as first child";
  EXPECT_EQ(Call<OcViewObjectQueryFn>(e.get(), "mGetNamedView", missing), nullptr);

  OCHANDLE main = Call<OcViewGetObjectFn>(e.get(), "mGetView");
  Call<OcViewValueClearFn>(e.get(), "mScale", 2.0, 1);  // the main view back to 1:1, then 1:2
  EXPECT_EQ(Call<OcViewObjectFn>(e.get(), "mSetNamedView", missing), 0);
  EXPECT_EQ(Call<OcViewGetObjectFn>(e.get(), "mGetView"), main);
  EXPECT_EQ(Call<OcViewObjectFn>(e.get(), "mSetNamedView", zoom), 1);
  EXPECT_EQ(Call<OcViewGetObjectFn>(e.get(), "mGetView"), named);
  double sx = 0, sy = 0;
  Call<OcViewGetPairFn>(e.get(), "mGetScale", &sx, &sy);
  EXPECT_DOUBLE_EQ(sx, 0.5);
  OCHANDLE name = Call<OcViewObjectQueryFn>(e.get(), "mGetViewName", static_cast<OCHANDLE>(nullptr));
  EXPECT_STREQ(Call<OcStringGetFn>(name, "mGet"), "zoom");
  EXPECT_NE(name, zoom) << "the engine keeps a copy of the name";
  EXPECT_EQ(Call<OcViewFlagFn>(e.get(), "mFlag", OC_VIEW_FLAG_CHANGED, -1), 1);
  // Back to the first view: the flips of the view become flags 254 and 253.
  Call<OcVPortFlipFn>(main, "mFlip", 1, 0);
  EXPECT_EQ(Call<OcViewObjectFn>(e.get(), "mSetView", main), 1);
  EXPECT_EQ(Call<OcViewFlagFn>(e.get(), "mFlag", OC_VIEW_FLAG_FLIP_X, -1), 1);
  EXPECT_EQ(Call<OcViewFlagFn>(e.get(), "mFlag", OC_VIEW_FLAG_FLIP_Y, -1), 0);
  EXPECT_EQ(Call<OcViewObjectFn>(e.get(), "mSetView", zoom), 0) << "not a viewport";
  for (OCHANDLE s : {zoom, other, missing}) ocDestroy(s);
}

TEST(ViewScroll, ValuesOfTheImageInTheWindowAndZeroForAnEmptyExtent) {
  struct Case {
    const char* name;
    std::int32_t width, height;  // the image after "mResize"
    std::int32_t result;
    double expected[6];
  };
  const Case cases[] = {
      {"image twice the window", 16, 8, 1, {0, 8, 4, 0, 8, 8}},
      {"image of height 0", 16, 0, 0, {0, 0, 0, 0, 0, 0}},
      {"image of no pixels", 0, 0, 0, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e(OC_DATA_8BPP, 16, 8);
    e.SetPort(8, 8);
    Call<OcViewIntPairFn>(e.get(), "mResize", c.width, c.height);
    double v[6] = {-1, -1, -1, -1, -1, -1};
    EXPECT_EQ(Call<OcViewGetScrollFn>(e.get(), "mGetScroll", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), c.result);
    for (int i = 0; i < 6; ++i) {
      EXPECT_FALSE(std::isnan(v[i])) << "output " << i;
      EXPECT_DOUBLE_EQ(v[i], c.expected[i]) << "output " << i;
    }
  }
  Engine moved(OC_DATA_8BPP, 16, 8);
  moved.SetPort(8, 8);
  Call<OcViewPairFn>(moved.get(), "mMove", 4.0, 0.0);
  double v[6] = {};
  Call<OcViewGetScrollFn>(moved.get(), "mGetScroll", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
  EXPECT_DOUBLE_EQ(v[0], 2) << "a quarter of the image scrolled off to the left";
}

TEST(ViewEngine, ProgressIsZeroOutsideAPassAndTheImageGrowsTheFirstView) {
  Engine e(OC_DATA_8BPP, 8, 4);
  std::int32_t total = -1, done = -1;
  EXPECT_EQ(Call<OcViewGetProgressFn>(e.get(), "mGetProgress", &total, &done), 1);
  EXPECT_EQ(total, 0);
  EXPECT_EQ(done, 0);
  e.SetPort(8, 8);
  ocDestroy(Call<OcViewUpdateFn>(e.get(), "mUpdate"));
  Call<OcViewGetProgressFn>(e.get(), "mGetProgress", &total, &done);
  EXPECT_EQ(total, 0);
  EXPECT_EQ(Call<OcViewIntPairFn>(e.get(), "mResize", 6, 3), 1);
  std::int32_t w = 0, h = 0;
  Call<OcViewGetSizeFn>(e.get(), "mGetSize", &w, &h);
  EXPECT_EQ(w, 6);
  EXPECT_EQ(h, 3);
}

TEST(ViewEngine, VectorManagersOnly) {
  Engine e(OC_DATA_8BPP, 8, 8);
  OCHANDLE notVector = ocCreateString("x");
  EXPECT_EQ(Call<OcViewObjectFn>(e.get(), "mSetVectorHandle", notVector), 0);
  ocDestroy(notVector);
  OCHANDLE cls = ocInitVectorManagerClass();
  OCHANDLE vm = ocMethodAs<OcVmgrCreateFn>(cls, "mCreate")(cls);
  ASSERT_NE(vm, nullptr);
  EXPECT_EQ(Call<OcViewObjectFn>(e.get(), "mSetVectorHandle", vm), 1);
  EXPECT_EQ(Call<OcViewGetObjectFn>(e.get(), "mGetVectorHandle"), vm);
  EXPECT_EQ(ocFindParent(vm), e.get());
  ocDestroy(vm);
  EXPECT_EQ(Call<OcViewGetObjectFn>(e.get(), "mGetVectorHandle"), nullptr) << "forgotten when it dies";
}

}  // namespace

namespace {

using namespace vview_test;

// A spot over the blue half weighs the blue cell of the histogram up against
// the red one; the view is restored afterwards.
TEST(ViewSpots, AppliedSpotsFavourTheColoursUnderThem) {
  Engine e(OC_DATA_24BPP, 16, 8);
  e.InsertRgb([](int x, int) { return x < 8 ? 0xc80000u : 0x0000c8u; });
  e.SetPort(16, 8);
  Call<OcViewValueClearFn>(e.get(), "mScale", 2.0, 0);
  ColorHist* hist = ColorHistCreate();
  ASSERT_NE(hist, nullptr);
  ColorHistSetCount(hist, 200, 0, 0, 64);
  ColorHistSetCount(hist, 0, 0, 200, 64);
  EXPECT_EQ(Call<OcViewApplySpotFn>(e.get(), "mApplySpot", hist), 1) << "no spots: the histogram is kept in proportion";
  const LONG red0 = ColorHistGetCount(hist, 200, 0, 0), blue0 = ColorHistGetCount(hist, 0, 0, 200);
  EXPECT_EQ(red0, blue0);
  EXPECT_EQ(Call<OcViewAddSpotFn>(e.get(), "mAddSpot", 10.0, 2.0, 4.0, 4.0), 1);
  EXPECT_EQ(Call<OcViewApplySpotFn>(e.get(), "mApplySpot", static_cast<ColorHist*>(nullptr)), 0) << "no histogram";
  EXPECT_EQ(Call<OcViewApplySpotFn>(e.get(), "mApplySpot", hist), 1);
  const LONG red = ColorHistGetCount(hist, 200, 0, 0), blue = ColorHistGetCount(hist, 0, 0, 200);
  EXPECT_GT(red, 0);
  EXPECT_GT(blue, red) << "the spot sees only blue";
  OCHANDLE set = Call<OcViewGetObjectFn>(e.get(), "mGetSpot");
  OCHANDLE spot = ocMethodAs<OcSpotEnumFn>(set, "mEnum")(set, nullptr);
  ASSERT_NE(spot, nullptr);
  // At 1:1 the spot of 4 x 4 window pixels covers 16 image pixels, all blue.
  EXPECT_EQ(ocMethodAs<OcSpotGetCountFn>(spot, "mGetCountByRgb")(spot, 0, 0, 200), 16u);
  EXPECT_EQ(ocMethodAs<OcSpotGetCountFn>(spot, "mGetCountByRgb")(spot, 200, 0, 0), 0u);
  double sx = 0, sy = 0;
  Call<OcViewGetPairFn>(e.get(), "mGetScale", &sx, &sy);
  EXPECT_DOUBLE_EQ(sx, 2) << "the view is restored";
  ColorHistDestroy(hist);
}

// With a memory budget the image grows as rows arrive, and so does the
// world of the first view.
TEST(ViewEngine, ABudgetImageGrowsTheFirstViewsWorld) {
  OCHANDLE cls = ocInitViewEngineClass();
  Engine e(ocMethodAs<OcViewCreateExFn>(cls, "mCreateEx")(cls, 4, 8, 1, 1, 1));
  ASSERT_NE(e.get(), nullptr);
  e.width = 8, e.height = 30, e.type = 4;
  e.InsertEightBit(Eight);
  std::int32_t w = 0, h = 0;
  Call<OcViewGetSizeFn>(e.get(), "mGetSize", &w, &h);
  EXPECT_EQ(w, 8);
  // Every row received counts, the last one included.
  EXPECT_EQ(h, 30);
  e.SetPort(8, 30);
  const Pixels p = e.Render(0, 20, 8, 10);
  EXPECT_EQ(p.Index(3, 8), Eight(3, 28) & 0xff);
  EXPECT_EQ(p.Index(5, 9), Eight(5, 29) & 0xff) << "the last row is drawn";
}

}  // namespace

namespace {

using namespace vview_test;

TEST(ViewGrid, OnlyWhenAnImagePixelCoversEightWindowPixels) {
  Engine e(OC_DATA_8BPP, 8, 8);
  e.SetPort(40, 30);
  Call<OcViewFlagFn>(e.get(), "mFlag", OC_VIEW_FLAG_GRID, 1);
  struct Case {
    double scale;
    bool grid;
  };
  for (const Case& c : {Case{1, false}, Case{0.25, false}, Case{0.13, false}, Case{0.125, true}, Case{0.1, true}}) {
    SCOPED_TRACE(c.scale);
    Call<OcViewValueClearFn>(e.get(), "mScale", c.scale, 1);
    OCHANDLE grid = Call<OcViewUpdateGridFn>(e.get(), "mUpdateGrid", 3, 4, 21, 13);
    EXPECT_EQ(grid != nullptr, c.grid);
    if (!grid) continue;
    EXPECT_EQ(ocGetType(grid), OC_TYPE_BITMAP1);
    EXPECT_EQ(Call<OcBmValueFn>(grid, "mWidth"), 25);
    EXPECT_EQ(Call<OcBmValueFn>(grid, "mHeight"), 17);
    ocDestroy(grid);
  }
  EXPECT_EQ(Call<OcViewUpdateGridFn>(e.get(), "mUpdateGrid", 0, 0, 0, 10), nullptr);
  Call<OcViewFlagFn>(e.get(), "mFlag", OC_VIEW_FLAG_GRID, 0);
  EXPECT_EQ(Call<OcViewUpdateGridFn>(e.get(), "mUpdateGrid", 3, 4, 21, 13), nullptr) << "the grid flag is clear";
}

}  // namespace

namespace {

using namespace vview_test;

TEST(ViewEngine, EveryChangeOfTheViewSetsTheChangedFlag) {
  struct Case {
    const char* name;
    std::function<std::int32_t(OCHANDLE)> change;
    std::function<void(OCHANDLE)> before = nullptr;  // before the pass that clears the flag
  };
  const Case cases[] = {
      {"mSetPort", [](OCHANDLE h) { return Call<OcViewPairFn>(h, "mSetPort", 10.0, 6.0); }},
      {"mMove", [](OCHANDLE h) { return Call<OcViewPairFn>(h, "mMove", 2.0, 1.0); }},
      {"mMoveCenter", [](OCHANDLE h) { return Call<OcViewActionFn>(h, "mMoveCenter"); }},
      {"mRotate", [](OCHANDLE h) { return Call<OcViewValueClearFn>(h, "mRotate", 0.3, 1); }},
      {"mRotateDeg", [](OCHANDLE h) { return Call<OcViewValueClearFn>(h, "mRotateDeg", 30.0, 0); }},
      {"mScale", [](OCHANDLE h) { return Call<OcViewValueClearFn>(h, "mScale", 2.0, 0); }},
      {"mScaleEx fit", [](OCHANDLE h) { return Call<OcViewScaleExFn>(h, "mScaleEx", 0.0, 0.0, 1); }},
      {"mFlip", [](OCHANDLE h) { return Call<OcViewFlipFn>(h, "mFlip", 0, 1); }},
      {"mSetView",
       [](OCHANDLE h) { return Call<OcViewObjectFn>(h, "mSetView", Call<OcViewGetObjectFn>(h, "mGetView")); }},
      {"mOffsetPort", [](OCHANDLE h) { return Call<OcViewPairFn>(h, "mOffsetPort", 3.0, -2.0); }},
      {"mPopPort after a move", [](OCHANDLE h) { return Call<OcViewActionFn>(h, "mPopPort"); },
       [](OCHANDLE h) {
         Call<OcViewActionFn>(h, "mPushPort");
         Call<OcViewPairFn>(h, "mMove", 2.0, 1.0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e(OC_DATA_8BPP, 8, 8);
    e.SetPort(8, 8);
    if (c.before) c.before(e.get());
    ocDestroy(Call<OcViewUpdateFn>(e.get(), "mUpdate"));
    ASSERT_EQ(Call<OcViewFlagFn>(e.get(), "mFlag", OC_VIEW_FLAG_CHANGED, -1), 0);
    EXPECT_EQ(c.change(e.get()), 1);
    EXPECT_EQ(Call<OcViewFlagFn>(e.get(), "mFlag", OC_VIEW_FLAG_CHANGED, -1), 1);
  }
}

TEST(ViewEngine, OutputTypeFollowsTheImageAndTheFilters) {
  struct Case {
    std::int32_t type;
    const char* filter;  // or null
    std::int32_t output;
  };
  for (const Case& c :
       {Case{OC_DATA_8BPP, nullptr, OC_FILTER_FORMAT_8BIT}, Case{OC_DATA_1BPP, nullptr, OC_FILTER_FORMAT_8BIT},
        Case{OC_DATA_24BPP, nullptr, OC_FILTER_FORMAT_32BIT}, Case{OC_DATA_24BPP, "ocGraytone", OC_FILTER_FORMAT_8BIT},
        Case{OC_DATA_8BPP, "ocThreshold", OC_FILTER_FORMAT_1BIT}}) {
    SCOPED_TRACE(testing::Message() << c.type << " " << (c.filter ? c.filter : "-"));
    Engine e(c.type, 8, 8);
    if (c.filter) {
      OCHANDLE f = Call<OcViewCreateStockFilterFn>(e.get(), "mCreateStockFilter", c.filter);
      ASSERT_NE(f, nullptr);
      EXPECT_EQ(Call<OcViewObjectFn>(e.get(), "mAddFilter", f), 1);
      EXPECT_EQ(Call<OcViewGetFilterFn>(e.get(), "mGetFilter", 0), f);
    }
    EXPECT_EQ(Call<OcViewActionFn>(e.get(), "mGetOutputType"), c.output);
    EXPECT_EQ(Call<OcViewGetFilterFn>(e.get(), "mGetFilter", c.filter ? 1 : 0), nullptr);
  }
}

}  // namespace

namespace {

using namespace vview_test;

// An image of four quadrants (red, green, blue, white) shown through a view
// that may be rotated, with a spot that may be rotated in the window: the
// spot measures the colour that the window shows under it, whatever the two
// angles. Each spot lies well inside one quadrant as shown, so that the
// colour under it is one colour; measured in the wrong direction it would
// fall on another quadrant.
TEST(ViewSpots, ARotatedSpotInARotatedViewMeasuresWhatTheWindowShowsUnderIt) {
  struct Case {
    double viewDegrees;     // rotation of the view before the spot is applied
    double spotDegrees;     // angle of the spot's top edge in the window
    double cx, cy;          // the spot's centre in the window
    bool mirrored = false;  // the view flipped horizontally first
  };
  const std::uint32_t quadrant[4] = {0xc80000u, 0x00c800u, 0x0000c8u, 0xc8c8c8u};
  for (const Case& c :
       {Case{0, 0, 16, 16}, Case{90, 0, 48, 16}, Case{0, 30, 48, 16}, Case{0, -30, 16, 48}, Case{30, 0, 56, 38},
        Case{-60, 30, 39, 7}, Case{45, 45, 57, 32}, Case{0, 30, 48, 16, true}, Case{90, -30, 16, 48, true}}) {
    SCOPED_TRACE(testing::Message() << "view " << c.viewDegrees << (c.mirrored ? " mirrored" : "") << ", spot "
                                    << c.spotDegrees << " at " << c.cx << ", " << c.cy);
    Engine e(OC_DATA_24BPP, 64, 64);
    e.InsertRgb([&](int x, int y) { return quadrant[(y < 32 ? 0 : 2) + (x < 32 ? 0 : 1)]; });
    e.SetPort(64, 64);
    if (c.mirrored) {
      ASSERT_EQ(Call<OcViewFlipFn>(e.get(), "mFlip", 1, 0), 1);
    }
    ASSERT_EQ(Call<OcViewValueClearFn>(e.get(), "mRotateDeg", c.viewDegrees, 0), 1);
    // What the window shows around the spot's centre: one colour.
    const Pixels shown = e.Render(c.cx - 8, c.cy - 8, 16, 16);
    const std::uint32_t colour = shown.Rgb(8, 8);
    for (std::uint32_t p : shown.rgb) {
      ASSERT_EQ(p, colour) << "the spot's surroundings show one colour";
    }

    // A square of 10 x 10 window pixels about the centre, turned by the
    // spot's angle: top left, top right, bottom right, bottom left.
    ASSERT_EQ(Call<OcViewAddSpotFn>(e.get(), "mAddSpot", c.cx - 5, c.cy - 5, 10.0, 10.0), 1);
    OCHANDLE set = Call<OcViewGetObjectFn>(e.get(), "mGetSpot");
    OCHANDLE spot = ocMethodAs<OcSpotEnumFn>(set, "mEnum")(set, nullptr);
    ASSERT_NE(spot, nullptr);
    OCHANDLE points = ocMethodAs<OcSpotPointsFn>(spot, "mPoints")(spot);
    const double a = c.spotDegrees * M_PI / 180.0, cs = std::cos(a), sn = std::sin(a);
    OcVPoint corners[4];
    const double local[4][2] = {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}};
    for (int i = 0; i < 4; ++i)
      corners[i] = {c.cx + local[i][0] * cs - local[i][1] * sn, c.cy + local[i][0] * sn + local[i][1] * cs, 0};
    ASSERT_EQ(ocMethodAs<OcVPolySetPointsFn>(points, "mSetPoints")(points, corners), 1);

    ColorHist* hist = ColorHistCreate();
    ASSERT_NE(hist, nullptr);
    ColorHistSetCount(hist, 200, 0, 0, 1);
    double before = 1;
    Call<OcViewGetRotateFn>(e.get(), "mGetRotate", &before);
    EXPECT_EQ(Call<OcViewApplySpotFn>(e.get(), "mApplySpot", hist), 1);
    ColorHistDestroy(hist);
    auto count = ocMethodAs<OcSpotGetCountFn>(spot, "mGetCountByRgb");
    const auto r = [](std::uint32_t rgb, int shift) { return static_cast<std::int32_t>((rgb >> shift) & 0xff); };
    const std::uint32_t under = count(spot, r(colour, 16), r(colour, 8), r(colour, 0));
    EXPECT_GE(under, 80u) << "about 100 pixels of the shown colour " << std::hex << colour;
    for (std::uint32_t other : quadrant) {
      if (other != colour) {
        EXPECT_EQ(count(spot, r(other, 16), r(other, 8), r(other, 0)), 0u) << std::hex << other;
      }
    }
    double rotation = 1;
    Call<OcViewGetRotateFn>(e.get(), "mGetRotate", &rotation);
    EXPECT_EQ(rotation, before) << "the view is restored";
  }
}

// "mExpose" draws the grid also when the rectangle cannot be rendered (here:
// a pass of the engine is already open on this thread, so the nested pass
// renders nothing) and then answers 0.
TEST(ViewGrid, ExposeDrawsTheGridEvenWhenNothingIsRendered) {
  Engine e(OC_DATA_8BPP, 8, 8);
  e.InsertEightBit(Eight);
  GreyPalette(e);
  CentreAtEightToOne(e);
  Call<OcViewFlagFn>(e.get(), "mFlag", OC_VIEW_FLAG_GRID, 1);
  OCHANDLE cm = nullptr;
  for (OCHANDLE c = ocFindChild(e.get()); c; c = ocFindNext(c))
    if (ocGetID(c) == OC_ID_VIEW_CONVERTER_MANAGER) cm = c;
  ASSERT_NE(cm, nullptr);
  ASSERT_EQ(ocMethodAs<OcConverterStartFn>(cm, "mStart")(cm, 16), 1);

  vt::Surface surface(16, 16);
  EXPECT_EQ(Call<OcViewExposeFn>(e.get(), "mExpose", surface.dc, 0, 0, 16, 16), 0) << "nothing rendered";
  EXPECT_EQ(ocMethodAs<OcConverterValueFn>(cm, "mStop")(cm), 1);
  // Grid pixels on the image pixel edges (columns 0 and 8, rows 7 and 15),
  // the rest as the surface was.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool grid = x == 0 || x == 8 || y == 7 || y == 15;
      EXPECT_EQ(surface.At(x, y), grid ? 0xc0c0c0u : vt::Surface::kUntouched) << "window pixel " << x << ", " << y;
    }
}

}  // namespace

namespace {

using namespace vview_test;

// The 1-bit and 24-bit test images as the window shows them: 1 bit as black
// and white (the store's grey levels 0 and 255), 24 bits as stored.
struct ImageKind {
  const char* name;
  std::int32_t type;
  std::function<std::uint32_t(int, int)> shown;
};
std::vector<ImageKind> OneAndTwentyFourBit() {
  return {{"1 bit", 2, [](int x, int y) { return One(x, y) ? 0xffffffu : 0u; }}, {"24 bits", 6, Rgb}};
}
void InsertKind(Engine& e, const ImageKind& k) {
  if (k.type == 2) {
    e.InsertOneBit(One);
    // Black and white; the grey ramp above them shows level 255 as white.
    const std::uint8_t bw[2] = {0, 255};
    ASSERT_EQ(Call<OcViewSetPaletteFn>(e.get(), "mSetPalette", 2, 1, static_cast<const std::uint8_t*>(bw),
                                       static_cast<const std::uint8_t*>(bw), static_cast<const std::uint8_t*>(bw)),
              1);
  } else {
    e.InsertRgb(Rgb);
  }
}

// 90 degrees and the two flips of the 1-bit and 24-bit images: each window
// pixel shows the image pixel that the turn or mirror puts there.
TEST(ViewGolden, OneBitAndTwentyFourBitRotatedAndFlipped) {
  struct Change {
    const char* name;
    std::function<void(OCHANDLE)> apply;
    int (*sourceX)(int, int);
    int (*sourceY)(int, int);
  };
  const Change changes[] = {
      {"90 degrees", [](OCHANDLE h) { Call<OcViewValueClearFn>(h, "mRotateDeg", 90.0, 0); },
       [](int, int y) { return 7 - y; }, [](int x, int) { return x; }},
      {"flipped horizontally", [](OCHANDLE h) { Call<OcViewFlipFn>(h, "mFlip", 1, 0); },
       [](int x, int) { return 7 - x; }, [](int, int y) { return y; }},
      {"flipped vertically", [](OCHANDLE h) { Call<OcViewFlipFn>(h, "mFlip", 0, 1); }, [](int x, int) { return x; },
       [](int, int y) { return 7 - y; }},
  };
  for (const ImageKind& k : OneAndTwentyFourBit())
    for (const Change& c : changes) {
      SCOPED_TRACE(testing::Message() << k.name << ", " << c.name);
      Engine e(k.type, 8, 8);
      InsertKind(e, k);
      e.SetPort(8, 8);
      c.apply(e.get());
      const Pixels p = e.Render(0, 0, 8, 8);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          EXPECT_EQ(p.Rgb(x, y), k.shown(c.sourceX(x, y), c.sourceY(x, y))) << "window pixel " << x << ", " << y;
    }
}

// 8:1 with the grid over 1-bit and 24-bit images: grid pixels exactly grey
// 192 whatever the colour below, every other pixel the image's colour.
TEST(ViewGolden, OneBitAndTwentyFourBitAtEightToOneWithTheGrid) {
  for (const ImageKind& k : OneAndTwentyFourBit()) {
    SCOPED_TRACE(k.name);
    Engine e(k.type, 8, 8);
    InsertKind(e, k);
    CentreAtEightToOne(e);
    Call<OcViewFlagFn>(e.get(), "mFlag", OC_VIEW_FLAG_GRID, 1);
    vt::Surface surface(16, 16);
    EXPECT_EQ(Call<OcViewExposeFn>(e.get(), "mExpose", surface.dc, 0, 0, 16, 16), 1);
    // Image pixels (3, 3) to (4, 4), 8 x 8 window pixels each; the grid on
    // window columns 0 and 8 and rows 7 and 15.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const bool grid = x == 0 || x == 8 || y == 7 || y == 15;
        EXPECT_EQ(surface.At(x, y), grid ? 0xc0c0c0u : k.shown(3 + x / 8, 3 + y / 8))
            << "window pixel " << x << ", " << y;
      }
  }
}

}  // namespace
