// Bitmaps: layout, rows, erasing, palettes, rows written from lines, averages,
// drawing on a layer DC and copies.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "layer_surface.h"
#include "pf/gdi.h"
#include "vengine_bitmap.h"

namespace {

// The manager goes in twice, once for the lookup of mCreate and once as its first argument. A
// refused size or depth comes back as null and is passed on, which the refusal tests rely on. The
// caller owns the handle and must destroy it.
OCHANDLE MakeBitmap(int depth, std::int32_t width, std::int32_t height) {
  OCHANDLE manager = ocInitBitmapClass();
  return ocMethodAs<OcBmManagerCreateFn>(manager, "mCreate")(manager, depth, width, height);
}

// Owns a bitmap for one test.
struct Bitmap {
  Bitmap(int depth, std::int32_t width, std::int32_t height) : h(MakeBitmap(depth, width, height)) {}
  // The handle may be null here: the refused depths 4, 16 and 0 also build a Bitmap. Helpers take
  // the struct by reference, since a copied struct would destroy the same handle a second time.
  ~Bitmap() { ocDestroy(h); }
  template <class F>
  F* M(const char* name) const {
    // The caller must pair the name with the function type of the depth in use. mInsert, for
    // example, is called as OcBmInsert1Fn, OcBmInsert8Fn or OcBmInsert32Fn, each with its own
    // argument list.
    return ocMethodAs<F>(h, name);
  }
  std::uint8_t* Row(std::int32_t y) const { return M<OcBmScanlineFn>("mScanline")(h, y); }
  OCHANDLE h;
};

// Entry 0 is black and entry 1 white, so a set bit reads as white. A failed ASSERT in here leaves
// only this helper; the calling test runs on.
void SetBlackWhite(const Bitmap& b) {
  const RGBQUAD table[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  ASSERT_EQ(b.M<OcBmSetPaletteFn>("mSetPalette")(b.h, table), 1);
}

TEST(Bitmap, ManagerCreatesOneClassPerDepthAndNothingElse) {
  // A type of 0 marks a depth for which mCreate must return null.
  const struct {
    int depth;
    std::uint32_t type;
  } cases[] = {{1, OC_TYPE_BITMAP1}, {8, OC_TYPE_BITMAP8}, {24, OC_TYPE_BITMAP24}, {32, OC_TYPE_BITMAP32},
               {4, 0}, {16, 0}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    Bitmap b(c.depth, 10, 10);
    if (c.type == 0) {
      EXPECT_EQ(b.h, nullptr);
    } else {
      ASSERT_NE(b.h, nullptr);
      EXPECT_EQ(ocGetType(b.h), c.type);
      EXPECT_EQ(b.M<OcVerifyFn>("mVerify")(b.h), 1);
    }
  }
}

// A row takes its bits rounded up to whole 32-bit words. Width 33 at 1 bit needs 33 bits, so two
// words or 8 bytes; width 5 at 24 bits needs 120 bits, so four words or 16 bytes.
TEST(Bitmap, StrideAndHeaderFollowTheDibRules) {
  const struct {
    int depth;
    std::int32_t width, stride;
  } cases[] = {{1, 32, 4}, {1, 33, 8}, {1, 1, 4}, {8, 5, 8}, {8, 8, 8}, {24, 5, 16}, {24, 4, 12}, {32, 5, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.depth << " bits, width " << c.width);
    Bitmap b(c.depth, c.width, 7);
    ASSERT_NE(b.h, nullptr);
    EXPECT_EQ(b.M<OcBmValueFn>("mScanlineWidth")(b.h), c.stride);
    const auto* r = static_cast<const OcBitmapRecord*>(ocGetData(b.h));
    EXPECT_EQ(r->header.biSize, 40u);
    EXPECT_EQ(r->header.biWidth, c.width);
    EXPECT_EQ(r->header.biHeight, 7);
    EXPECT_EQ(r->header.biPlanes, 1);
    EXPECT_EQ(r->header.biBitCount, c.depth);
    EXPECT_EQ(r->header.biCompression, 0u);
    std::uint8_t* bits = b.M<OcBmBitsFn>("mBits")(b.h);
    // Row 0 is the top row, stored last.
    EXPECT_EQ(b.Row(0), bits + 6 * c.stride);
    EXPECT_EQ(b.Row(6), bits);
    // With height 7 the valid rows are 0 to 6. Both neighbours of that range must give null rather
    // than a pointer beside the bits.
    EXPECT_EQ(b.Row(7), nullptr);
    EXPECT_EQ(b.Row(-1), nullptr);
    for (int i = 0; i < 7 * c.stride; ++i) ASSERT_EQ(bits[i], 0) << "bits start zero";
  }
}

TEST(Bitmap, SizesThatCannotBeHadAreRefused) {
  // One row of INT32_MAX pixels at 32 bits is already close to 8 GiB, so the size cannot be worked
  // out in 32 bits. The next line does the same with 24 bits and a smaller height.
  EXPECT_EQ(MakeBitmap(32, INT32_MAX, INT32_MAX), nullptr);
  EXPECT_EQ(MakeBitmap(24, INT32_MAX, 1 << 20), nullptr);
  EXPECT_EQ(MakeBitmap(8, -1, 10), nullptr);
  EXPECT_EQ(MakeBitmap(8, 10, 0), nullptr);
}

TEST(Bitmap, InfoAndBitsPerPixel) {
  Bitmap b(32, 3, 2);
  std::int32_t bpp = 0, stride = 0, width = 0, height = 0;
  EXPECT_EQ(b.M<OcBmInfoFn>("mInfo")(b.h, &bpp, &stride, &width, &height), 1);
  EXPECT_EQ(bpp, 32);
  EXPECT_EQ(stride, 12);
  EXPECT_EQ(width, 3);
  EXPECT_EQ(height, 2);
  // Cleared so that the next check cannot pass on the 32 left by mInfo.
  bpp = 0;
  EXPECT_EQ(b.M<OcBmBitsPerPixelFn>("mBitsPerPixel")(b.h, &bpp), 1);
  EXPECT_EQ(bpp, 32);
  EXPECT_EQ(b.M<OcBmInfoFn>("mInfo")(b.h, nullptr, nullptr, nullptr, nullptr), 1);
  Bitmap one(1, 3, 2);
  // Looking up a name the class lacks must still yield something callable that returns 0, because
  // the result is called here without a null check.
  EXPECT_EQ(one.M<OcBmInfoFn>("mInfo")(one.h, &bpp, &stride, &width, &height), 0) << "the 1-bit class has no mInfo";
}

TEST(Bitmap, EraseMatchesTheNearestPaletteEntry) {
  Bitmap b(1, 40, 3);
  SetBlackWhite(b);
  auto erase = b.M<OcBmEraseFn>("mErase");
  // The two middle greys lie on either side of the tie. 0x7f is 127 from black and 128 from white,
  // so it fills with index 0; 0x80 is 128 from black and 127 from white, so it fills with index 1.
  const struct {
    std::uint32_t grey;
    std::uint8_t fill;
  } cases[] = {{0x7f7f7f, 0x00}, {0x808080, 0xff}, {0x000000, 0x00}, {0xffffff, 0xff}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.grey);
    ASSERT_EQ(erase(b.h, c.grey), 1);
    // 40 pixels take 5 bytes, but the row is 8 bytes long. The check covers the padding too, so
    // erasing has to fill whole rows.
    for (int y = 0; y < 3; ++y)
      for (int i = 0; i < 8; ++i) ASSERT_EQ(b.Row(y)[i], c.fill);
  }
}

TEST(Bitmap, EightBitEraseTakesTheFirstEntryOfLeastDistance) {
  Bitmap b(8, 5, 2);
  auto setColor = b.M<OcBmSetPaletteColorFn>("mSetPaletteColor");
  // A flat grey table leaves just entries 7 and 9 near the wanted colour. Both are one step of red
  // away from (11, 20, 30), and the lower index must win.
  for (int i = 0; i < 256; ++i) setColor(b.h, i, 200, 200, 200);
  setColor(b.h, 7, 10, 20, 30);
  setColor(b.h, 9, 10, 20, 30);
  ASSERT_EQ(b.M<OcBmEraseExFn>("mEraseEx")(b.h, 11, 20, 30), 1);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(b.Row(y)[x], 7);
}

TEST(Bitmap, OneColourWordIsReadAsTableOrderOrColorref) {
  // 0x0000ff: blue for the palette classes, red for the true-colour classes.
  for (int depth : {1, 8}) {
    SCOPED_TRACE(depth);
    Bitmap b(depth, 4, 1);
    const RGBQUAD redBlue[2] = {{0, 0, 255, 0}, {255, 0, 0, 0}};  // entry 0 red, entry 1 blue
    // The 8-bit class gets a full table of 256 entries, red except for entry 1. Blue can then be
    // matched by index 1 alone, as in the two-entry table for 1 bit.
    std::vector<RGBQUAD> table(256, RGBQUAD{0, 0, 255, 0});
    table[1] = redBlue[1];
    ASSERT_EQ(b.M<OcBmSetPaletteFn>("mSetPalette")(b.h, depth == 1 ? redBlue : table.data()), 1);
    b.M<OcBmEraseFn>("mErase")(b.h, 0x0000ff);
    // Both classes pick index 1. At 1 bit that sets the bits of the whole byte, giving 0xff; at 8
    // bits the byte holds the index itself.
    EXPECT_EQ(b.Row(0)[0], depth == 1 ? 0xff : 1);
  }
  for (int depth : {24, 32}) {
    SCOPED_TRACE(depth);
    Bitmap b(depth, 2, 2);
    b.M<OcBmEraseFn>("mErase")(b.h, 0x0000ff);
    for (int y = 0; y < 2; ++y) {
      // Pixels are stored blue, green, red, so red is at p[2]. Looking at the second pixel shows
      // that the fill repeats with the right pixel size, 3 or 4 bytes.
      const std::uint8_t* p = b.Row(y) + depth / 8;  // second pixel
      EXPECT_EQ(p[0], 0);
      EXPECT_EQ(p[1], 0);
      EXPECT_EQ(p[2], 255);
    }
  }
}

TEST(Bitmap, PaletteRangesAreChecked) {
  Bitmap b(8, 2, 2);
  auto setEx = b.M<OcBmSetPaletteExFn>("mSetPaletteEx");
  // The arrays are read with step 2, so the zeros between the values are skipped and the two
  // colours are (1, 3, 5) and (2, 4, 6).
  const std::uint8_t red[] = {1, 0, 2, 0}, green[] = {3, 0, 4, 0}, blue[] = {5, 0, 6, 0};
  // 254 + 2 = 256 just fits the table. Entry 255 receives the second colour, which is read back
  // below as 2, 4, 6.
  EXPECT_EQ(setEx(b.h, 254, 2, 2, red, green, blue), 1);
  EXPECT_EQ(setEx(b.h, 255, 2, 2, red, green, blue), 0) << "past the table";
  EXPECT_EQ(setEx(b.h, -1, 2, 2, red, green, blue), 0) << "negative first entry";
  EXPECT_EQ(setEx(b.h, 3, -2, 2, red, green, blue), 0) << "negative count";
  EXPECT_EQ(setEx(b.h, INT32_MAX, 2, 2, red, green, blue), 0) << "first + count overflows";
  std::uint8_t r = 0, g = 0, bl = 0;
  EXPECT_EQ(b.M<OcBmGetPaletteColorFn>("mGetPaletteColor")(b.h, 255, &r, &g, &bl), 1);
  EXPECT_EQ(r, 2);
  EXPECT_EQ(g, 4);
  EXPECT_EQ(bl, 6);
  EXPECT_EQ(b.M<OcBmGetPaletteColorFn>("mGetPaletteColor")(b.h, 256, &r, &g, &bl), 0);
  EXPECT_EQ(b.M<OcBmSetPaletteColorFn>("mSetPaletteColor")(b.h, -1, 0, 0, 0), 0);
  Bitmap one(1, 2, 2);
  // The 1-bit table has two entries, so 1 + 2 runs past it, although the same range would fit the
  // 8-bit table.
  EXPECT_EQ(one.M<OcBmSetPaletteExFn>("mSetPaletteEx")(one.h, 1, 2, 1, red, green, blue), 0);
  EXPECT_EQ(one.M<OcBmSetPaletteExFn>("mSetPaletteEx")(one.h, 0, 2, 2, red, green, blue), 1);
  RGBQUAD out[2] = {};
  EXPECT_EQ(one.M<OcBmGetPaletteFn>("mGetPalette")(one.h, out), 1);
  EXPECT_EQ(out[1].rgbRed, 2);
  EXPECT_EQ(out[1].rgbBlue, 6);
}

TEST(Bitmap, RowsFromLines) {
  Bitmap one(1, 12, 2);
  const std::uint8_t packed[] = {0x0f, 0xf0, 0xaa};
  // From source bit 4: 1111 1111 0000 1010 ...; 12 pixels at most.
  EXPECT_EQ(one.M<OcBmInsert1Fn>("mInsert")(one.h, 1, 4, 100, 0, packed), 1);
  EXPECT_EQ(one.Row(1)[0], 0xff);
  // The source goes on with 1010, but those would be pixels 12 to 15 of a 12-pixel row. The byte
  // stays 0x00 because the count of 100 is cut to the width.
  EXPECT_EQ(one.Row(1)[1], 0x00);
  EXPECT_EQ(one.M<OcBmInsert1Fn>("mInsert")(one.h, 2, 0, 8, 0, packed), 0) << "row outside";
  EXPECT_EQ(one.M<OcBmInsert1Fn>("mInsert")(one.h, 0, -1, 8, 0, packed), 0) << "negative first";
  EXPECT_EQ(one.M<OcBmInsert1Fn>("mInsert")(one.h, 0, 0, 0, 0, packed), 0) << "nothing to copy";

  Bitmap eight(8, 3, 1);
  const std::uint8_t plane[] = {1, 9, 2, 9, 3, 9, 4, 9, 5, 9};
  // Starting at pixel 1 with step 2 reads 2, 3, 4. The count of 5 is cut to the width of 3, which
  // also keeps the read inside the ten source bytes.
  EXPECT_EQ(eight.M<OcBmInsert8Fn>("mInsert")(eight.h, 0, 1, 5, 2, plane), 1);
  EXPECT_EQ(eight.Row(0)[0], 2);
  EXPECT_EQ(eight.Row(0)[1], 3);
  EXPECT_EQ(eight.Row(0)[2], 4);

  Bitmap full(32, 2, 1);
  const std::uint8_t red[] = {10, 11}, green[] = {20, 21}, blue[] = {30, 31};
  EXPECT_EQ(full.M<OcBmInsert32Fn>("mInsert")(full.h, 0, 0, 2, 1, red, green, blue), 1);
  const std::uint8_t expect[] = {30, 20, 10, 0, 31, 21, 11, 0};
  EXPECT_EQ(std::memcmp(full.Row(0), expect, 8), 0);
}

TEST(Bitmap, RunLengthRows) {
  // Runs: 3 set, 2 + 2 clear (one run), 5 set; a 0 byte ends the line.
  const std::uint8_t line[] = {0x83, 0x02, 0x02, 0x85, 0x00};
  Bitmap one(1, 16, 1);
  // The pattern makes pixels that the decoder leaves alone visible. The line decodes to 12 pixels,
  // so the last 4 of the 16 must keep it.
  std::memset(one.Row(0), 0x55, 4);
  ASSERT_EQ(one.M<OcBmInsertRLCFn>("mInsertRLC")(one.h, 0, 0, 0, 0, line), 1);
  // 111 0000 11111, then pixels 12.. keep 0x55's bits (0101).
  EXPECT_EQ(one.Row(0)[0], 0xe1);
  // Pixels 8 to 11 are set by the run of five, and pixels 12 to 15 keep 0101, which gives 1111
  // 0101.
  EXPECT_EQ(one.Row(0)[1], 0xf5);
  // Offset 2 skips two decoded pixels: 1 0000 11111 then kept bits.
  ASSERT_EQ(one.M<OcBmInsertRLCFn>("mInsertRLC")(one.h, 0, 2, 0, 0, line), 1);
  EXPECT_EQ(one.Row(0)[0], 0x87);
  EXPECT_EQ(one.Row(0)[1], 0xf5) << "pixels 10.. keep the first line's values";

  Bitmap eight(8, 6, 1);
  // In the 8-bit class a set pixel becomes 0xff and a clear one 0. An offset of 2 that was
  // honoured would leave one 0xff in front instead of three. Only the first 6 of the 12 decoded
  // pixels fit.
  ASSERT_EQ(eight.M<OcBmInsertRLCFn>("mInsertRLC")(eight.h, 0, 2, 0, 0, line), 1) << "the offset is ignored";
  const std::uint8_t expect[] = {0xff, 0xff, 0xff, 0, 0, 0};
  EXPECT_EQ(std::memcmp(eight.Row(0), expect, 6), 0);
  EXPECT_EQ(eight.M<OcBmInsertRLCFn>("mInsertRLC")(eight.h, 1, 0, 0, 0, line), 0);
}

TEST(Bitmap, AveragesAndEmptyRectangles) {
  Bitmap b(32, 4, 2);
  const std::uint8_t red[] = {0, 10, 20, 30}, green[] = {1, 1, 1, 1}, blue[] = {4, 4, 4, 5};
  auto insert = b.M<OcBmInsert32Fn>("mInsert");
  insert(b.h, 0, 0, 4, 1, red, green, blue);
  insert(b.h, 1, 0, 4, 1, red, green, blue);
  double r = -1, g = -1, bl = -1;
  auto avgEx = b.M<OcBmAverageColorExFn>("mAverageColorEx");
  // The rectangle is x, y, width, height. Columns 1 to 3 give red (10 + 20 + 30) / 3 = 20 and blue
  // (4 + 4 + 5) / 3; both rows hold the same pixels.
  EXPECT_EQ(avgEx(b.h, 1, 0, 3, 2, &r, &g, &bl), 1);
  EXPECT_DOUBLE_EQ(r, 20.0);
  EXPECT_DOUBLE_EQ(g, 1.0);
  EXPECT_DOUBLE_EQ(bl, 13.0 / 3);
  r = -1;
  // Zero and negative sizes, then 2 + 3 columns of 4, 1 + 2 rows of 2, and a negative start. A
  // rectangle that sticks out is refused, not clipped.
  const struct {
    std::int32_t x, y, w, h;
  } refused[] = {{0, 0, 0, 2}, {0, 0, 4, 0}, {0, 0, -1, 1}, {2, 0, 3, 1}, {0, 1, 1, 2}, {-1, 0, 1, 1}};
  for (const auto& c : refused) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
    EXPECT_EQ(avgEx(b.h, c.x, c.y, c.w, c.h, &r, &g, &bl), 0);
    EXPECT_EQ(r, -1) << "outputs untouched";
  }
  std::uint8_t r8 = 0, g8 = 0, b8 = 0;
  auto avg = b.M<OcBmAverageColorFn>("mAverageColor");
  // Here the last two numbers are distances to the last column and row, not sizes. Blue averages
  // (4 + 5) / 2 = 4.5 and is cut down to 4. With 0, 0 the call covers one pixel.
  EXPECT_EQ(avg(b.h, 2, 0, 1, 1, &r8, &g8, &b8), 1) << "inclusive: columns 2 and 3, rows 0 and 1";
  EXPECT_EQ(r8, 25);
  EXPECT_EQ(b8, 4);
  EXPECT_EQ(avg(b.h, 3, 0, 0, 0, &r8, &g8, &b8), 1);
  EXPECT_EQ(r8, 30);
  EXPECT_EQ(avg(b.h, 3, 0, 1, 0, &r8, &g8, &b8), 0) << "last column outside";

  Bitmap eight(8, 2, 1);
  eight.M<OcBmSetPaletteColorFn>("mSetPaletteColor")(eight.h, 1, 100, 50, 0);
  eight.Row(0)[1] = 1;
  EXPECT_EQ(eight.M<OcBmAverageColorExFn>("mAverageColorEx")(eight.h, 0, 0, 2, 1, &r, &g, &bl), 1);
  // The average is taken over palette colours, not indexes: entry 0 is still black and entry 1 is
  // (100, 50, 0), so the means are 50 and 25.
  EXPECT_DOUBLE_EQ(r, 50.0);
  EXPECT_DOUBLE_EQ(g, 25.0);
}

TEST(Bitmap, ScrollMovesRows) {
  Bitmap b(32, 4, 1);
  std::uint32_t* p = reinterpret_cast<std::uint32_t*>(b.Row(0));
  for (std::uint32_t i = 0; i < 4; ++i) p[i] = i + 1;
  auto scroll = b.M<OcBmScrollFn>("mScroll");
  // A positive shift moves pixels to the right within the row: 1 2 3 4 becomes ? 1 2 3. The shift
  // by -2 then brings 2 3 to the front. Pixels uncovered by a shift are not checked.
  EXPECT_EQ(scroll(b.h, 1), 1);
  EXPECT_EQ(p[1], 1u);
  EXPECT_EQ(p[3], 3u);
  EXPECT_EQ(scroll(b.h, -2), 1);
  EXPECT_EQ(p[0], 2u);
  EXPECT_EQ(p[1], 3u);
  const std::uint32_t before[] = {p[0], p[1], p[2], p[3]};
  EXPECT_EQ(scroll(b.h, 4), 1);
  EXPECT_EQ(scroll(b.h, -4), 1);
  EXPECT_EQ(std::memcmp(before, p, 16), 0) << "a shift of the width moves nothing";
}

// A colour counter stand-in that records what it is fed.
struct Recorded {
  std::vector<std::uint32_t> colours;
};
// The recording functions are plain functions that get just the counter's handle, so they reach
// the recorder through this global. It must be set before mCountColors runs.
Recorded* g_recorded = nullptr;
std::int32_t RecordAdd(OCHANDLE, std::int32_t r, std::int32_t g, std::int32_t b) {
  g_recorded->colours.push_back(static_cast<std::uint32_t>(r << 16 | g << 8 | b));
  return 1;
}

// Repeats are unrolled into single entries, so the list has one colour per pixel whichever of the
// three methods the bitmap calls.
std::int32_t RecordAddRepeated(OCHANDLE counter, std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t times) {
  for (std::int32_t i = 0; i < times; ++i) RecordAdd(counter, r, g, b);
  return 1;
}
std::int32_t RecordAddBgrx(OCHANDLE counter, const std::uint8_t* p, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i, p += 4) RecordAdd(counter, p[2], p[1], p[0]);
  return 1;
}

TEST(Bitmap, CountColorsFeedsEveryPixelOfTheClippedRectangle) {
  static const MethodDef kMethods[] = {ocMethodRow("mAdd", &RecordAdd), ocMethodRow("mAddRepeated", &RecordAddRepeated),
                                       ocMethodRow("mAddBgrx", &RecordAddBgrx), ocMethodEnd()};
  static const PropertyDef kNone[] = {{nullptr, 0}};
  ClassDescriptor d{};
  d.type = 0x7e57c0deu;
  d.properties = kNone;
  d.methods = kMethods;
  OCHANDLE cls = ocRegisterClass("bitmapTestCounter", &d);
  OCHANDLE counter = ocCreate(cls, 4, nullptr);
  Recorded rec;
  g_recorded = &rec;
  Bitmap b(8, 3, 2);
  b.M<OcBmSetPaletteColorFn>("mSetPaletteColor")(b.h, 2, 1, 2, 3);
  b.Row(1)[2] = 2;
  auto count = b.M<OcBmCountColorsFn>("mCountColors");
  // A rectangle of four zeros stands for the whole bitmap, here 3 x 2 = 6 pixels.
  EXPECT_EQ(count(b.h, counter, 0, 0, 0, 0), 1);
  EXPECT_EQ(rec.colours.size(), 6u);
  EXPECT_EQ(rec.colours.back(), 0x010203u);
  rec.colours.clear();
  // Width -1 from x = 3 means column 2; height -5 from y = 2 means rows -3 to 1, of which 0 and 1
  // exist. The second of the two pixels is the coloured one at (2, 1).
  EXPECT_EQ(count(b.h, counter, 3, 2, -1, -5), 1) << "counts back from (3, 2), clipped";
  ASSERT_EQ(rec.colours.size(), 2u);
  EXPECT_EQ(rec.colours[1], 0x010203u);
  // A 32-bit bitmap's pixels in their order: blue, green, red, unused.
  rec.colours.clear();
  Bitmap wide(32, 3, 2);
  std::uint8_t* row = wide.Row(1);
  row[4] = 3, row[5] = 2, row[6] = 1;
  EXPECT_EQ(wide.M<OcBmCountColorsFn>("mCountColors")(wide.h, counter, 1, 0, 2, 2), 1);
  EXPECT_EQ(rec.colours, (std::vector<std::uint32_t>{0, 0, 0x010203u, 0}));
  // The recorder is a local of this test, so the global must not keep pointing at it after the
  // return.
  g_recorded = nullptr;
  ocDestroy(counter);
}

using vt::Surface;

// Fills a bitmap so that pixel (x, y) of every depth has a colour of its own
// (for 1 bit: set where (x + 2y) % 3 == 0), and returns it as 0x00RRGGBB.
std::uint32_t Expected(int depth, int x, int y) {
  switch (depth) {
    case 1: return (x + 2 * y) % 3 == 0 ? 0xffffff : 0x000000;
    // The value doubles as the palette index, because Fill loads a table in which entry i is grey
    // i. It wraps at 256: row 99, column 2 gives 695, stored as 183.
    case 8: return static_cast<std::uint32_t>(((y * 7 + x) & 0xff) * 0x010101);
    // Red is x * 20, which stays within its byte up to x = 12. A wider test picture would need
    // another formula.
    default: return static_cast<std::uint32_t>((x * 20) << 16 | (y & 0xff) << 8 | 0x40);
  }
}
void Fill(const Bitmap& b, int depth, int w, int h) {
  if (depth == 1) SetBlackWhite(b);
  if (depth == 8)
    for (int i = 0; i < 256; ++i) b.M<OcBmSetPaletteColorFn>("mSetPaletteColor")(b.h, i, i, i, i);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = b.Row(y);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = Expected(depth, x, y);
      if (depth == 1) {
        // Bits are only ever set, so this relies on a new bitmap starting out zero. The leftmost
        // pixel is the highest bit.
        if (c) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      } else if (depth == 8) {
        row[x] = static_cast<std::uint8_t>(c & 0xff);
      } else {
        std::uint8_t* p = row + x * (depth / 8);
        p[0] = static_cast<std::uint8_t>(c);
        p[1] = static_cast<std::uint8_t>(c >> 8);
        p[2] = static_cast<std::uint8_t>(c >> 16);
      }
    }
  }
}

TEST(Bitmap, ExposeDrawsTheWholeBitmapTopRowFirst) {
  for (int depth : {1, 8, 24, 32}) {
    SCOPED_TRACE(depth);
    Bitmap b(depth, 5, 4);
    Fill(b, depth, 5, 4);
    Surface s(10, 8);
    ASSERT_EQ(b.M<OcBmExposeFn>("mExpose")(b.h, s.dc, 2, 3), 1);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 10; ++x) {
        // A 5 x 4 bitmap drawn at (2, 3) covers columns 2 to 6 and rows 3 to 6. The surface is
        // larger, so drawing outside that area would show.
        const bool inside = x >= 2 && x < 7 && y >= 3 && y < 7;
        ASSERT_EQ(s.At(x, y), inside ? Expected(depth, x - 2, y - 3) : Surface::kUntouched) << x << "," << y;
      }
  }
}

TEST(Bitmap, ExposeExCountsTheSourceRectangleFromTheTop) {
  // Source rows 10 to 29 of 100 (the system is given 100 - 10 - 20 = 70 from
  // the bottom) drawn 1:1, then stretched to double height.
  for (int depth : {1, 8, 24, 32}) {
    SCOPED_TRACE(depth);
    Bitmap b(depth, 3, 100);
    Fill(b, depth, 3, 100);
    Surface s(3, 40);
    auto exposeEx = b.M<OcBmExposeExFn>("mExposeEx");
    ASSERT_EQ(exposeEx(b.h, s.dc, 0, 0, 3, 20, 0, 10, 3, 20, SRCCOPY), 1);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 3; ++x) ASSERT_EQ(s.At(x, y), Expected(depth, x, 10 + y)) << x << "," << y;
    EXPECT_EQ(s.At(0, 20), Surface::kUntouched);
    // The source is columns 1 and 2, stretched from 2 to 3 columns and from 20 to 40 rows. Only
    // column 0 is compared, where source column 1 must land; row 39 shows source row 10 + 39 / 2 =
    // 29.
    ASSERT_EQ(exposeEx(b.h, s.dc, 0, 0, 3, 40, 1, 10, 2, 20, SRCCOPY), 1);
    for (int y = 0; y < 40; ++y) ASSERT_EQ(s.At(0, y), Expected(depth, 1, 10 + y / 2)) << y;
  }
}

TEST(Bitmap, CopiesOwnTheirBitsAndDieInEitherOrder) {
  for (int depth : {1, 8, 24, 32}) {
    for (bool sourceFirst : {true, false}) {
      SCOPED_TRACE(testing::Message() << depth << (sourceFirst ? " source first" : " copy first"));
      OCHANDLE source = MakeBitmap(depth, 9, 5);
      ASSERT_NE(source, nullptr);
      // A one-pixel bitmap of the same depth, used to look up the class's methods. They are then
      // called with the handles of source and copy.
      Bitmap view(depth, 1, 1);
      auto bits = view.M<OcBmBitsFn>("mBits");
      auto stride = view.M<OcBmValueFn>("mScanlineWidth")(source);
      std::memset(bits(source), 0x5a, static_cast<std::size_t>(stride) * 5);
      OCHANDLE copy = ocCopyHandle(source, nullptr);
      ASSERT_NE(copy, nullptr);
      std::uint8_t* own = bits(copy);
      auto* block = static_cast<std::uint8_t*>(ocGetData(copy));
      EXPECT_GE(own, block);
      EXPECT_LE(own + stride * 5, block + ocGetDataSize(copy)) << "the copy's bits lie in its own block";
      EXPECT_EQ(own[0], 0x5a);
      // Changing the copy must not show in the source, which would happen if both shared one block
      // of bits.
      own[0] = 0x11;
      EXPECT_EQ(bits(source)[0], 0x5a);
      ocDestroy(sourceFirst ? source : copy);
      own = bits(sourceFirst ? copy : source);
      own[stride * 5 - 1] = 1;  // still writable after the other is gone
      ocDestroy(sourceFirst ? copy : source);
    }
  }
}

}  // namespace
