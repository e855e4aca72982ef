// Line stores, the data manager and the grid: store choice, budget growth,
// end lines, sampling (1:1, reduced, long rows), clipping, sizes, copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "store_internal.h"
#include "vengine_convert.h"
#include "vengine_store.h"
#include "vengine_test_util.h"

namespace {

OCHANDLE MakeManager(std::int32_t type, std::int32_t width, std::int32_t height, std::int32_t budget = 0,
                     std::int32_t mb = 0) {
  OCHANDLE cls = InitDataManagerClass();
  return ocMethodAs<OcDataManagerCreateExFn>(cls, "mCreateEx")(cls, type, width, height, budget, mb);
}

OCHANDLE FirstStore(OCHANDLE manager) { return ocFind(manager, OCF_FIRST_CHILD, 15); }

std::int32_t Capacity(OCHANDLE store) {
  double x0, y0, x1, end;
  ocMethodAs<OcStoreGetExtentFn>(store, "mGetExtent")(store, &x0, &y0, &x1, &end);
  return ocMethodAs<OcStoreValueFn>(store, "mGetFreeLines")(store) + static_cast<std::int32_t>(end - y0);
}

TEST(DataManager, StoreClassByTypeAndNoneFor5And8) {
  const struct {
    std::int32_t type, output;
  } cases[] = {{OC_DATA_RUN_LENGTH, OC_DATA_8BPP},
               {OC_DATA_1BPP, OC_DATA_8BPP},
               {OC_DATA_4BPP, OC_DATA_8BPP},
               {OC_DATA_8BPP, OC_DATA_8BPP},
               {OC_DATA_24BPP, OC_DATA_24BPP},
               {OC_DATA_32BPP, OC_DATA_24BPP},
               {OC_DATA_16BPP, 0},
               {8, 0},
               {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    OCHANDLE m = MakeManager(c.type, 16, 4);
    if (!c.output) {
      EXPECT_EQ(m, nullptr);
      continue;
    }
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(ocMethodAs<OcStoreValueFn>(m, "mGetOutputType")(m), c.output);
    EXPECT_EQ(ocMethodAs<OcStoreValueFn>(m, "mGetType")(m), c.type);
    EXPECT_EQ(ocGetID(FirstStore(m)), OC_ID_DATA_STORE);
    ocDestroy(m);
  }
}

TEST(DataManager, BudgetAddsAStoreWhenTheFirstIsFull) {
  // 1 MB at 3000 bytes a row: 349 rows; row 349 starts a second store whose
  // capacity is the height reported after row 348, 349 rows.
  OCHANDLE m = MakeManager(OC_DATA_24BPP, 1000, 0, 1, 1);
  ASSERT_NE(m, nullptr);
  OCHANDLE first = FirstStore(m);
  EXPECT_EQ(Capacity(first), 349);
  EXPECT_EQ(ocMethodAs<OcStoreValueFn>(first, "mGetEndLine")(first), 1);
  std::vector<std::uint8_t> plane(1000, 7);
  auto insert = ocMethodAs<OcStoreInsertFn>(m, "mInsert");
  for (std::int32_t y = 0; y < 349; ++y)
    ASSERT_EQ(insert(m, y, 1000, 1, plane.data(), plane.data(), plane.data()), 1) << y;
  EXPECT_EQ(FirstStore(m), first) << "no second store yet";
  EXPECT_EQ(ocMethodAs<OcStoreValueFn>(first, "mGetEndLine")(first), 349) << "the last row is inside the extent";
  EXPECT_EQ(ocMethodAs<OcStoreValueFn>(first, "mGetFreeLines")(first), 0);
  ASSERT_EQ(insert(m, 349, 1000, 1, plane.data(), plane.data(), plane.data()), 1);
  OCHANDLE second = FirstStore(m);
  ASSERT_NE(second, first) << "the newest store is the first child";
  double x0, y0, x1, end;
  ocMethodAs<OcStoreGetExtentFn>(second, "mGetExtent")(second, &x0, &y0, &x1, &end);
  EXPECT_EQ(y0, 349);
  EXPECT_EQ(Capacity(second), 349) << "the height after rows 0 to 348";
  EXPECT_EQ(insert(m, -1, 1000, 1, plane.data(), plane.data(), plane.data()), 0);
  ocDestroy(m);
}

TEST(DataStore, SetEndLineKeepsAtLeastOneRowAndAtMostTheCapacity) {
  OCHANDLE cls = ocInitDataM8BppClass();
  OCHANDLE s = ocMethodAs<OcStoreCreateFn>(cls, "mCreate")(cls, 0, 10, 8, 5);
  ASSERT_NE(s, nullptr);
  auto setEnd = ocMethodAs<OcStoreSetEndLineFn>(s, "mSetEndLine");
  auto getEnd = ocMethodAs<OcStoreValueFn>(s, "mGetEndLine");
  const struct {
    std::int32_t y, result, end;
  } cases[] = {{10, 0, 11}, {9, 0, 11}, {11, 1, 11}, {14, 1, 14}, {15, 0, 15}, {99, 0, 15}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    EXPECT_EQ(setEnd(s, c.y), c.result);
    EXPECT_EQ(getEnd(s), c.end);
  }
  ocDestroy(s);
}

// A 1-bit manager holding one row.
OCHANDLE OneBitRow(const std::vector<std::uint8_t>& packed, std::int32_t width) {
  OCHANDLE m = MakeManager(OC_DATA_1BPP, width, 1);
  ocMethodAs<OcStoreInsertFn>(m, "mInsert")(m, 0, width, 0, packed.data(), nullptr, nullptr);
  return m;
}

TEST(DataManager, OneBitSamplesAreBitsOneToOneAndBoxAveragesWhenReduced) {
  OCHANDLE m = OneBitRow({0xb4, 0x0f}, 16);  // 1011 0100 0000 1111
  auto getLine = ocMethodAs<OcDataManagerGetLineFn>(m, "mGetLine");
  std::uint8_t out[4] = {1, 1, 1, 1};
  std::int32_t first = -1, count = -1;
  ASSERT_EQ(getLine(m, out, 4, &first, &count, 0, 0, 4, 0), 1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(count, 4);
  const std::uint8_t pixels[] = {255, 0, 255, 255};
  EXPECT_EQ(std::memcmp(out, pixels, 4), 0);
  // Two samples over 8 pixels: the first is pixel 0; the second, 4 columns
  // on, averages the 4 row pixels ending at pixel 4 (1, 2, 3, 4: two set)
  // and the 1 column pixel (pixel 4, clear): 2 * 255 / 5.
  ASSERT_EQ(getLine(m, out, 2, &first, &count, 0, 0, 8, 0), 1);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(out[0], 255);
  EXPECT_EQ(out[1], 2 * 255 / 5);
  ocDestroy(m);
}

TEST(DataManager, ALineOutsideEveryStoreFillsNothing) {
  OCHANDLE m = OneBitRow({0xff, 0xff}, 16);
  auto getLine = ocMethodAs<OcDataManagerGetLineFn>(m, "mGetLine");
  std::uint8_t out[6] = {9, 9, 9, 9, 9, 9};
  std::int32_t first = -1, count = -1;
  ASSERT_EQ(getLine(m, out, 6, &first, &count, 0, 5, 16, 5), 1);
  EXPECT_EQ(first, 6);
  EXPECT_EQ(count, 0);
  ASSERT_EQ(getLine(m, out, 6, &first, &count, -30, 0, -10, 0), 1);
  EXPECT_EQ(first, 6);
  EXPECT_EQ(count, 0);
  for (std::uint8_t v : out) EXPECT_EQ(v, 9) << "the buffer is untouched";
  // Half in: samples at x = -16, -8, 0, 8 of a line from -16 to 16.
  ASSERT_EQ(getLine(m, out, 4, &first, &count, -16, 0, 16, 0), 1);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(count, 2);
  ocDestroy(m);
}

TEST(DataManager, LongRowsAreWalkedWholeWith64BitAccumulators) {
  // 50000 samples: the 31-bit unit is 0 there and would repeat the first pixel.
  constexpr std::int32_t kWidth = 50000;
  EXPECT_EQ(vengine_store::WalkUnit31(kWidth, kWidth, 0), 0);
  EXPECT_EQ(vengine_store::WalkUnit31(45977, 45977, 0), 1);
  OCHANDLE m = MakeManager(OC_DATA_8BPP, kWidth, 2);
  ASSERT_NE(m, nullptr);
  std::vector<std::uint8_t> row(kWidth);
  for (std::int32_t x = 0; x < kWidth; ++x) row[x] = static_cast<std::uint8_t>(x % 251);
  ASSERT_EQ(ocMethodAs<OcStoreInsertFn>(m, "mInsert")(m, 1, kWidth, 0, row.data(), nullptr, nullptr), 1);
  auto getLine = ocMethodAs<OcDataManagerGetLineFn>(m, "mGetLine");
  for (std::int32_t n : {45977, kWidth}) {
    SCOPED_TRACE(n);
    std::vector<std::uint8_t> out(n, 0);
    std::int32_t first = -1, count = -1;
    ASSERT_EQ(getLine(m, out.data(), n, &first, &count, 0, 1, n, 1), 1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(count, n);
    for (std::int32_t k = 0; k < n; ++k) ASSERT_EQ(out[k], k % 251) << "sample " << k;
  }
  ocDestroy(m);
}

TEST(DataStore, SizesAreCheckedAndHugeOnesRefused) {
  std::size_t bytes = 0;
  ASSERT_TRUE(vengine_store::MulSize(vengine_store::RowStride(24, 30000), 40000, &bytes));
  EXPECT_EQ(bytes, 3600000000u);
  EXPECT_FALSE(vengine_store::MulSize(SIZE_MAX / 2, 3, &bytes)) << "a product that overflows";
  EXPECT_FALSE(vengine_store::MulSize(vengine_store::kMaxBlock, 2, &bytes)) << "a block too large to ask for";
  OCHANDLE cls = ocInitDataM24BppClass();
  EXPECT_EQ(ocMethodAs<OcStoreCreateFn>(cls, "mCreate")(cls, 0, 0, INT32_MAX, INT32_MAX), nullptr);
  EXPECT_EQ(ocMethodAs<OcStoreCreateFn>(cls, "mCreate")(cls, 0, 0, 0, 10), nullptr);
  EXPECT_EQ(MakeManager(OC_DATA_24BPP, 1000, 10, 1, INT32_MAX), nullptr) << "a budget that cannot be had";
}

TEST(DataManager, CopiesShareTheImageAndDieInEitherOrder) {
  for (std::int32_t type : {OC_DATA_1BPP, OC_DATA_8BPP, OC_DATA_24BPP}) {
    for (bool sourceFirst : {true, false}) {
      SCOPED_TRACE(testing::Message() << type << (sourceFirst ? " source first" : " copy first"));
      OCHANDLE m = MakeManager(type, 8, 2);
      ASSERT_NE(m, nullptr);
      const std::uint8_t line[8] = {0xff, 1, 2, 3, 4, 5, 6, 7};
      auto insert = ocMethodAs<OcStoreInsertFn>(m, "mInsert");
      ASSERT_EQ(insert(m, 0, 8, 1, line, line, line), 1);
      OCHANDLE copy = ocCopyHandle(m, nullptr);
      ASSERT_NE(copy, nullptr);
      EXPECT_EQ(ocCopyCount(FirstStore(copy)), 2);
      ASSERT_EQ(insert(copy, 1, 8, 1, line, line, line), 1);
      ocDestroy(sourceFirst ? m : copy);
      OCHANDLE left = sourceFirst ? copy : m;
      std::uint8_t out[3] = {};
      std::int32_t first = 0, count = 0;
      ocMethodAs<OcDataManagerGetLineFn>(left, "mGetLine")(left, out, 1, &first, &count, 0, 1, 1, 1);
      EXPECT_EQ(count, 1);
      EXPECT_EQ(out[0], 0xff) << "the row inserted through the copy is in the shared buffer";
      ocDestroy(left);
    }
  }
}

TEST(DataStore, EightBitStoresKeepTheirOwnPaletteChild) {
  OCHANDLE m = MakeManager(OC_DATA_8BPP, 4, 2);
  ASSERT_NE(m, nullptr);
  const std::uint8_t red[] = {0, 200, 10}, green[] = {0, 100, 10}, blue[] = {0, 50, 10};
  ASSERT_EQ(ocMethodAs<OcStoreSetPaletteFn>(m, "mSetPalette")(m, 3, 1, red, green, blue), 1);
  ASSERT_EQ(ocMethodAs<OcStoreEraseFn>(m, "mErase")(m, 190, 90, 60), 1);
  std::uint8_t out[4] = {};
  std::int32_t first = 0, count = 0;
  auto getLine = ocMethodAs<OcDataManagerGetLineFn>(m, "mGetLine");
  getLine(m, out, 4, &first, &count, 0, 1, 4, 1);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(out[3], 1) << "the nearest palette entry";
  OCHANDLE copy = ocCopyHandle(m, nullptr);
  ASSERT_NE(copy, nullptr);
  // The copy's palette is its own child: changing it leaves the source's alone.
  const std::uint8_t r2[] = {190, 0}, g2[] = {90, 0}, b2[] = {60, 0};
  ASSERT_EQ(ocMethodAs<OcStoreSetPaletteFn>(copy, "mSetPalette")(copy, 2, 1, r2, g2, b2), 1);
  ASSERT_EQ(ocMethodAs<OcStoreEraseFn>(copy, "mErase")(copy, 190, 90, 60), 1);
  getLine(m, out, 4, &first, &count, 0, 1, 4, 1);
  EXPECT_EQ(out[0], 0) << "the copy erased the shared buffer with its own palette";
  ASSERT_EQ(ocMethodAs<OcStoreEraseFn>(m, "mErase")(m, 190, 90, 60), 1);
  getLine(copy, out, 4, &first, &count, 0, 1, 4, 1);
  EXPECT_EQ(out[0], 1) << "the source still matches with its own palette";
  ocDestroy(m);
  ocDestroy(copy);
}

TEST(DataGrid, MarksPixelEdgesBetweenSamples) {
  OCHANDLE cls = ocInitDataGridClass();
  OCHANDLE g = ocMethodAs<OcDataGridCreateFn>(cls, "mCreate")(cls, 0, 0, 4, 4);
  ASSERT_NE(g, nullptr);
  std::uint8_t bits[2] = {0xff, 0xff};
  // Magnified 4x: samples at x = 0.25 * k from 0.1 along a row in the middle of
  // pixel row 1 (the next window row stays in it); an edge every 4 samples.
  ASSERT_EQ(ocMethodAs<OcDataGridGetLineFn>(g, "mGetLine")(g, bits, 16, 0.1, 1.5, 4.1, 1.5, 0, 0.25), 1);
  EXPECT_EQ(bits[0], 0x88);
  EXPECT_EQ(bits[1], 0x88);
  // Magnified 2x over 8 pixels: the run stops at x = 4.1, outside the grid.
  ASSERT_EQ(ocMethodAs<OcDataGridGetLineFn>(g, "mGetLine")(g, bits, 16, 0.1, 1.5, 8.1, 1.5, 0, 0.5), 1);
  EXPECT_EQ(bits[0], 0xaa);
  EXPECT_EQ(bits[1], 0x00) << "the run stops where the line leaves the grid";
  // The next window row in the next pixel row: every sample lies on an edge.
  ASSERT_EQ(ocMethodAs<OcDataGridGetLineFn>(g, "mGetLine")(g, bits, 8, 0.1, 1.5, 2.1, 1.5, 0, 0.75), 1);
  EXPECT_EQ(bits[0], 0xff);
  ocDestroy(g);
}

}  // namespace

namespace {

// Samples of a few lines through a manager: 1:1 rows, a reduced diagonal, a
// rising line half outside, as (first, count, bytes).
std::vector<std::int32_t> SampleLines(OCHANDLE m, std::int32_t bytesPerSample) {
  const struct {
    std::int32_t n;
    double x0, y0, x1, y1;
  } lines[] = {{16, 0, 0, 16, 0}, {16, 0, 5.5, 16, 5.5}, {4, 0, 0, 16, 11.9}, {12, -4, 11, 8, -1}};
  auto getLine = ocMethodAs<OcDataManagerGetLineFn>(m, "mGetLine");
  std::vector<std::int32_t> out;
  for (const auto& l : lines) {
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(l.n * bytesPerSample), 0xcd);
    std::int32_t first = -1, count = -1;
    out.push_back(getLine(m, buffer.data(), l.n, &first, &count, l.x0, l.y0, l.x1, l.y1));
    out.push_back(first);
    out.push_back(count);
    out.insert(out.end(), buffer.begin(), buffer.end());
  }
  return out;
}

}  // namespace

// The manager's two helper polylines are its own, not children: a copy makes
// its own, so source and copy can be destroyed in either order without a
// double free or a leak, and each samples as before.
TEST(DataManager, CopiesMakeTheirOwnHelpersAndSampleAlike) {
  const struct {
    std::int32_t type, bytes, budget;
  } cases[] = {{OC_DATA_1BPP, 1, 0}, {OC_DATA_8BPP, 1, 0}, {OC_DATA_24BPP, 3, 0}, {OC_DATA_24BPP, 3, 1}};
  for (const auto& c : cases) {
    for (bool sourceFirst : {true, false}) {
      SCOPED_TRACE(testing::Message() << "type " << c.type << (c.budget ? " budget" : "")
                                      << (sourceFirst ? " source first" : " copy first"));
      OCHANDLE m = MakeManager(c.type, 16, 12, c.budget, 1);
      ASSERT_NE(m, nullptr);
      auto insert = ocMethodAs<OcStoreInsertFn>(m, "mInsert");
      for (std::int32_t y = 0; y < 12; ++y) {
        std::uint8_t line[18];  // three planes of 16 bytes, each starting one further
        for (std::int32_t x = 0; x < 18; ++x) line[x] = static_cast<std::uint8_t>(x * 7 + y * 29 + (x ^ y));
        ASSERT_EQ(insert(m, y, 16, 1, line, line + 1, line + 2), 1) << "row " << y;
      }
      for (OCHANDLE child = FirstStore(m); child; child = ocFind(child, OCF_NEXT, 15))
        EXPECT_EQ(ocGetID(child), OC_ID_DATA_STORE) << "only stores are children";
      const std::vector<std::int32_t> before = SampleLines(m, c.bytes);
      OCHANDLE copy = ocCopyHandle(m, nullptr);
      ASSERT_NE(copy, nullptr);
      EXPECT_EQ(SampleLines(copy, c.bytes), before) << "the copy";
      ocDestroy(sourceFirst ? m : copy);
      OCHANDLE left = sourceFirst ? copy : m;
      EXPECT_EQ(SampleLines(left, c.bytes), before) << "after the other is gone";
      EXPECT_EQ(ocMethodAs<OcDataManagerResizeFn>(left, "mResize")(left, 4, 4), 1);
      ocDestroy(left);
    }
  }
}

namespace {

// The rows a parent heard of through code OCN_DATA_ROWS, in order.
std::vector<OCPARAM> RowsHeardBy(OCHANDLE parent) {
  std::vector<OCPARAM> rows;
  for (const vt::Note& n : vt::Log())
    if (n.object == parent && n.code == OCN_DATA_ROWS) rows.push_back(n.param);
  return rows;
}

// A store of every depth at y0 = 10 with room for 5 rows, its end line at
// y0 + 1 as a budget store starts: each row inserted lies inside the extent
// right away, and the parent hears the new end line y + 1 with it.
TEST(DataStore, AnInsertedRowEndsTheExtentAndIsReported) {
  const struct {
    OCHANDLE (*init)();
    std::int32_t depth;
  } classes[] = {{&ocInitDataM1BppClass, 1}, {&ocInitDataM8BppClass, 8}, {&ocInitDataM24BppClass, 24}};
  for (const auto& c : classes) {
    SCOPED_TRACE(testing::Message() << c.depth << " bits");
    vt::Owned owned;
    OCHANDLE parent = owned.Add(vt::MakeRecorded());
    OCHANDLE cls = c.init();
    OCHANDLE s = ocMethodAs<OcStoreCreateFn>(cls, "mCreate")(cls, 0, 10, 16, 5);
    ASSERT_NE(s, nullptr);
    ocLinkAsChild(parent, s);
    ASSERT_EQ(ocMethodAs<OcStoreSetEndLineFn>(s, "mSetEndLine")(s, 0), 0);
    vt::Log().clear();
    auto insert = ocMethodAs<OcStoreInsertFn>(s, "mInsert");
    auto extentEnd = [&] {
      double x0 = 0, y0 = 0, x1 = 0, end = 0;
      ocMethodAs<OcStoreGetExtentFn>(s, "mGetExtent")(s, &x0, &y0, &x1, &end);
      return end;
    };
    const std::uint8_t line[48] = {0xff, 0xff, 0xff};
    std::vector<OCPARAM> heard;
    for (std::int32_t y = 10; y < 15; ++y) {
      SCOPED_TRACE(y);
      ASSERT_EQ(insert(s, y, 16, 1, line, line, line), 1);
      EXPECT_EQ(ocMethodAs<OcStoreValueFn>(s, "mGetEndLine")(s), y + 1);
      EXPECT_EQ(extentEnd(), y + 1);
      EXPECT_EQ(ocMethodAs<OcStoreValueFn>(s, "mGetFreeLines")(s), 14 - y);
      heard.push_back(y + 1);
      EXPECT_EQ(RowsHeardBy(parent), heard);
    }
    // Full: rows at or past y0 + capacity, and rows above y0, are refused
    // without moving the end line or telling the parent.
    for (std::int32_t y : {15, 16, 99, 9}) {
      SCOPED_TRACE(y);
      EXPECT_EQ(insert(s, y, 16, 1, line, line, line), 0);
      EXPECT_EQ(ocMethodAs<OcStoreValueFn>(s, "mGetEndLine")(s), 15);
    }
    EXPECT_EQ(RowsHeardBy(parent), heard);
    // A row already inside the extent is rewritten; the end line stays.
    EXPECT_EQ(insert(s, 12, 16, 1, line, line, line), 1);
    EXPECT_EQ(ocMethodAs<OcStoreValueFn>(s, "mGetEndLine")(s), 15);
  }
}

// A 24-bit store keeps blue, green and red, three bytes a pixel, whatever
// form its rows come in: three planes, pixels interleaved in that order (a
// BMP row, which is copied whole) or in another order, four bytes a pixel;
// for a store at column 0 and one starting inside the row.
TEST(DataStore, TwentyFourBitRowsInEveryFormAreStoredAsBlueGreenRed) {
  constexpr std::int32_t kWidth = 13, kSpan = 16;  // the rows hold 16 pixels
  auto value = [](std::int32_t x, int channel) { return static_cast<std::uint8_t>(x * 17 + channel * 80 + 1); };
  std::vector<std::uint8_t> red(kSpan), green(kSpan), blue(kSpan), bgr(3 * kSpan), rgb(3 * kSpan), bgrx(4 * kSpan);
  for (std::int32_t x = 0; x < kSpan; ++x) {
    red[x] = value(x, 0), green[x] = value(x, 1), blue[x] = value(x, 2);
    bgr[3 * x] = bgrx[4 * x] = rgb[3 * x + 2] = blue[x];
    bgr[3 * x + 1] = bgrx[4 * x + 1] = rgb[3 * x + 1] = green[x];
    bgr[3 * x + 2] = bgrx[4 * x + 2] = rgb[3 * x] = red[x];
    bgrx[4 * x + 3] = 0xee;
  }
  const struct {
    const char* form;
    std::int32_t step;
    const std::uint8_t *p0, *p1, *p2;
  } forms[] = {{"planes", 1, red.data(), green.data(), blue.data()},
               {"blue, green, red", 3, bgr.data() + 2, bgr.data() + 1, bgr.data()},
               {"red, green, blue", 3, rgb.data(), rgb.data() + 1, rgb.data() + 2},
               {"blue, green, red, unused", 4, bgrx.data() + 2, bgrx.data() + 1, bgrx.data()}};
  for (std::int32_t left : {0, 3}) {
    for (const auto& f : forms) {
      SCOPED_TRACE(testing::Message() << f.form << ", store from column " << left);
      OCHANDLE cls = ocInitDataM24BppClass();
      OCHANDLE s = ocMethodAs<OcStoreCreateFn>(cls, "mCreate")(cls, left, 0, kWidth, 1);
      ASSERT_NE(s, nullptr);
      ASSERT_EQ(ocMethodAs<OcStoreInsertFn>(s, "mInsert")(s, 0, kSpan, f.step, f.p0, f.p1, f.p2), 1);
      std::vector<std::uint8_t> got(3 * kWidth, 0x5a);
      ASSERT_EQ(ocMethodAs<OcStoreGetLineExFn>(s, "mGetLineEx")(s, got.data(), 0, kWidth, left, 0, left + kWidth, 0), 1);
      // Pixel x of the store is pixel left + x of the row.
      std::vector<std::uint8_t> want(3 * kWidth);
      for (std::int32_t x = 0; x < kWidth; ++x)
        want[3 * x] = blue[left + x], want[3 * x + 1] = green[left + x], want[3 * x + 2] = red[left + x];
      EXPECT_EQ(got, want);
      ocDestroy(s);
    }
  }
}

// Without a budget the store spans the whole height from the start: rows
// past it are refused and never grow the image.
TEST(DataManager, RowsPastTheHeightAreRefused) {
  vt::Owned owned;
  OCHANDLE parent = owned.Add(vt::MakeRecorded());
  OCHANDLE m = MakeManager(OC_DATA_8BPP, 8, 4);
  ASSERT_NE(m, nullptr);
  ocLinkAsChild(parent, m);
  vt::Log().clear();
  auto insert = ocMethodAs<OcStoreInsertFn>(m, "mInsert");
  const std::uint8_t line[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  for (std::int32_t y : {4, 5, 1000}) EXPECT_EQ(insert(m, y, 8, 0, line, nullptr, nullptr), 0) << y;
  for (std::int32_t y = 0; y < 4; ++y) EXPECT_EQ(insert(m, y, 8, 0, line, nullptr, nullptr), 1) << y;
  EXPECT_TRUE(RowsHeardBy(parent).empty()) << "the height was 4 from the start";
  OCHANDLE s = FirstStore(m);
  EXPECT_EQ(ocMethodAs<OcStoreValueFn>(s, "mGetEndLine")(s), 4);
  std::uint8_t out[8] = {};
  std::int32_t first = -1, count = -1;
  auto getLine = ocMethodAs<OcDataManagerGetLineFn>(m, "mGetLine");
  ASSERT_EQ(getLine(m, out, 8, &first, &count, 0, 3, 8, 3), 1);
  EXPECT_EQ(count, 8) << "the last row";
  ASSERT_EQ(getLine(m, out, 8, &first, &count, 0, 4, 8, 4), 1);
  EXPECT_EQ(count, 0) << "past the last row";
}

// A budget image of 2 rows a store (8 bits, 512 KiB a row, 1 MB): stores at
// rows 0, 2, 4 and 8 as it grows. After each row k the parent knows the
// height k + 1, row k is drawn, and nothing below it.
TEST(DataManager, ABudgetImageCountsAndDrawsEveryRowReceived) {
  constexpr std::int32_t kWidth = 1 << 19;
  vt::Owned owned;
  OCHANDLE parent = owned.Add(vt::MakeRecorded());
  OCHANDLE m = MakeManager(OC_DATA_8BPP, kWidth, 0, 1, 1);
  ASSERT_NE(m, nullptr);
  ocLinkAsChild(parent, m);
  EXPECT_EQ(Capacity(FirstStore(m)), 2);
  vt::Log().clear();
  auto insert = ocMethodAs<OcStoreInsertFn>(m, "mInsert");
  auto getLine = ocMethodAs<OcDataManagerGetLineFn>(m, "mGetLine");
  auto pixel = [](std::int32_t x, std::int32_t y) { return static_cast<std::uint8_t>(x * 3 + y * 17 + 1); };
  // Row y of the image sampled over its first 16 columns: the count filled.
  auto drawRow = [&](std::int32_t y, std::uint8_t* out) {
    std::int32_t first = -1, count = -1;
    EXPECT_EQ(getLine(m, out, 16, &first, &count, 0, y + 0.5, 16, y + 0.5), 1);
    return count;
  };
  std::vector<std::uint8_t> line(kWidth);
  std::int32_t height = 1;
  for (std::int32_t k = 0; k < 10; ++k) {
    SCOPED_TRACE(testing::Message() << "after row " << k);
    for (std::int32_t x = 0; x < kWidth; ++x) line[static_cast<std::size_t>(x)] = pixel(x, k);
    ASSERT_EQ(insert(m, k, kWidth, 0, line.data(), nullptr, nullptr), 1);
    for (OCPARAM h : RowsHeardBy(parent)) height = std::max<std::int32_t>(height, static_cast<std::int32_t>(h));
    EXPECT_EQ(height, k + 1) << "the height the parent heard of";
    for (std::int32_t y = 0; y <= k; ++y) {
      std::uint8_t out[16] = {};
      ASSERT_EQ(drawRow(y, out), 16) << "row " << y;
      for (std::int32_t x = 0; x < 16; ++x) ASSERT_EQ(out[x], pixel(x, y)) << "row " << y << " column " << x;
    }
    std::uint8_t out[16] = {};
    EXPECT_EQ(drawRow(k + 1, out), 0) << "the row not received yet";
  }
  std::vector<std::int32_t> starts;
  for (OCHANDLE s = FirstStore(m); s; s = ocFind(s, OCF_NEXT, 15)) {
    double x0 = 0, y0 = 0, x1 = 0, end = 0;
    ocMethodAs<OcStoreGetExtentFn>(s, "mGetExtent")(s, &x0, &y0, &x1, &end);
    starts.push_back(static_cast<std::int32_t>(y0));
  }
  EXPECT_EQ(starts, (std::vector<std::int32_t>{8, 4, 2, 0})) << "newest store first";
  ocDestroy(m);
}

}  // namespace
