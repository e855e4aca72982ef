// Bitmap handles: creation and its limits, the record's life, the object
// query, pixels, means, fills, maps and the renderings made from them.
#include <cstdlib>
#include <cstring>

#include "bitmap/bmp_record.h"
#include "bitmap_test_support.h"

namespace {

using pxt_test::Bitmap;

// Stores the bytes of one pixel of stored row `row`.
void PutStoredPixel(HPXTBMP b, int x, int row, std::initializer_list<std::uint8_t> bytes) {
  // The row is the stored one, counted from the bottom. Only depths of whole bytes work: at 1 or 4
  // bits the division gives 0 and every x would land on the start of the row.
  std::uint8_t* p = BmpGetBits(b) + row * BmpGetScanLineWidth(b) + x * (BmpGetBPP(b) / 8);
  // The length of the list decides how much is written, so it has to match the pixel size.
  std::memcpy(p, bytes.begin(), bytes.size());
}

TEST(BmpCreate, RowsArePaddedToFourBytes) {
  struct Case {
    int width, height, bits;
    int stride, image;
  };
  // Width, height, bits, then the expected stride and image size. 17 pixels of 1 bit need 3 bytes,
  // padded to 4; 33 of 4 bits need 17, padded to 20; 5 of 24 bits need 15, padded to 16. Depth 0
  // is taken as 8 bits.
  const Case cases[] = {
      {17, 2, 1, 4, 8}, {33, 1, 4, 20, 20}, {5, 5, 24, 16, 80}, {3, 2, 0, 4, 8}, {3, 1, 16, 8, 8}, {2, 3, 32, 8, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.bits);
    std::uint8_t* bits = nullptr;
    Bitmap b(BmpCreate(c.width, c.height, c.bits, &bits));
    ASSERT_NE(b.get(), nullptr);
    EXPECT_EQ(bits, BmpGetBits(b));
    EXPECT_EQ(BmpGetScanLineWidth(b), c.stride);
    EXPECT_EQ(BmpGetWidth(b), c.width);
    EXPECT_EQ(BmpGetHeight(b), c.height);
    EXPECT_EQ(BmpGetBPP(b), c.bits == 0 ? 8 : c.bits);
    BITMAPINFOHEADER header{};
    ASSERT_EQ(BmpGetInfoHeader(b, &header), &header);
    EXPECT_EQ(header.biSizeImage, static_cast<DWORD>(c.image));
    // Covers the padding too: a new bitmap is zero throughout.
    for (int i = 0; i < c.image; ++i) ASSERT_EQ(bits[i], 0) << i;
  }
}

TEST(BmpCreate, RefusesEmptyOddAndOversizedBitmaps) {
  struct Case {
    const char* what;
    int width, height, bits;
  };
  // The last case needs 65536 * 65536 * 4 = 2^34 bytes, which is 0 in 32-bit arithmetic, so the
  // limit only holds if the size is computed wider.
  const Case cases[] = {
      {"no width", 0, 4, 8},          {"negative height", 4, -4, 8},      {"odd depth", 4, 4, 12},
      {"negative depth", 4, 4, -8},   {"rows past 2 GB", 0x7FFFFFFF, 1, 32}, {"image past 2 GB", 65536, 65536, 32},
  };
  for (const Case& c : cases) {
    // A value other than null, never dereferenced, so that the check below sees the refusal clear
    // the pointer.
    std::uint8_t* bits = reinterpret_cast<std::uint8_t*>(1);
    EXPECT_EQ(BmpCreate(c.width, c.height, c.bits, &bits), nullptr) << c.what;
    EXPECT_EQ(bits, nullptr) << c.what;
  }
}

TEST(BmpCreate, IndexedBitmapsStartWithTheSystemPalette) {
  Bitmap b(BmpCreate(2, 2, 4, nullptr));
  EXPECT_EQ(BmpGetColorCount(b), 16);
  RGBQUAD table[16] = {};
  ASSERT_EQ(BmpGetRgbColors(b, table), table);
  EXPECT_EQ(table[0].rgbRed + table[0].rgbGreen + table[0].rgbBlue, 0);
  EXPECT_EQ(table[1].rgbRed, 128);  // the dark red of the static colours
  EXPECT_EQ(table[7].rgbBlue, 192);
  Bitmap wide(BmpCreate(2, 2, 24, nullptr));
  EXPECT_EQ(BmpGetColorCount(wide), 0);
  // Without a table the answer is null, not the buffer passed in.
  EXPECT_EQ(BmpGetRgbColors(wide, table), nullptr);
}

TEST(BmpDestroy, KnowsLiveRecordsOnly) {
  HPXTBMP b = BmpCreate(2, 2, 8, nullptr);
  // Destroying null counts as success, unlike destroying a handle that is no longer live.
  EXPECT_EQ(BmpDestroy(nullptr), 1);
  EXPECT_EQ(BmpDestroy(b), 1);
  // Freed: known without reading its memory (the sanitizer would object).
  EXPECT_EQ(BmpDestroy(b), 0);
  EXPECT_EQ(BmpGetWidth(b), 0);
  EXPECT_EQ(BmpGetPixel(b, 0, 0), -1);
  // A record that BmpCreate did not make is refused, not freed; this one lives on the stack.
  PxtBmpRecord stranger;
  EXPECT_EQ(BmpDestroy(&stranger), 0);
}

TEST(BmpObjectQuery, AnswersThisLayersBitmapAndDibSectionSizes) {
  Bitmap b(BmpCreate(5, 3, 24, nullptr));
  BITMAP bm{};
  // The answer is the number of bytes filled in; a size that is not accepted gives 0.
  ASSERT_EQ(PxtBmpGetObject(b, sizeof(BITMAP), &bm), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(bm.bmWidth, 5);
  EXPECT_EQ(bm.bmHeight, 3);
  EXPECT_EQ(bm.bmWidthBytes, 16);
  EXPECT_EQ(bm.bmBitsPixel, 24);
  EXPECT_EQ(bm.bmBits, BmpGetBits(b));
  DIBSECTION ds{};
  ASSERT_EQ(PxtBmpGetObject(b, sizeof(DIBSECTION), &ds), static_cast<int>(sizeof(DIBSECTION)));
  EXPECT_EQ(ds.dsBmih.biWidth, 5);
  EXPECT_EQ(ds.dshSection, nullptr);
  // The sizes of 32-bit records are other sizes here.
  EXPECT_EQ(PxtBmpGetObject(b, 24, &ds), 0);
  EXPECT_EQ(PxtBmpGetObject(b, 84, &ds), 0);
}

TEST(BmpGetPixel, RowsCountFromTheTopAndOnlyEightAndThirtyTwoBitsAnswer) {
  Bitmap eight(BmpCreate(3, 2, 8, nullptr));
  // Blue 30, green 20, red 10: the pixel value carries red in bits 16 to 23, hence 0x000A141E.
  RGBQUAD colour{30, 20, 10, 0};
  ASSERT_EQ(BmpSetRgbColor(eight, &colour, 5), &colour);
  PutStoredPixel(eight, 0, 1, {5});  // stored row 1 is the top row
  EXPECT_EQ(BmpGetPixel(eight, 0, 0), 0x000A141E);
  // The functions for one depth take the stored row, counted from the bottom, while BmpGetPixel
  // counts from the top. In a bitmap of two rows, stored row 1 is y = 0.
  EXPECT_EQ(BmpGetPixel8Bpp(eight, 0, 1), 0x000A141E);
  // Index 0 is black in the table, so 0 is a colour here; a refusal is -1, which no pixel value
  // equals because its top byte is 0.
  EXPECT_EQ(BmpGetPixel(eight, 0, 1), 0);

  Bitmap thirtyTwo(BmpCreate(2, 2, 32, nullptr));
  PutStoredPixel(thirtyTwo, 1, 0, {16, 32, 48, 255});
  EXPECT_EQ(BmpGetPixel(thirtyTwo, 1, 1), 0x00302010);
  EXPECT_EQ(BmpGetPixel32Bpp(thirtyTwo, 1, 0), 0x00302010);

  struct Case {
    const char* what;
    HPXTBMP bitmap;
    int x, y;
  };
  Bitmap wide(BmpCreate(2, 2, 24, nullptr));
  const Case refused[] = {
      {"column past the width", eight, 3, 0}, {"row past the height", eight, 0, 2}, {"negative column", eight, -1, 0},
      {"24 bits", wide, 0, 0},                {"no bitmap", nullptr, 0, 0},
  };
  for (const Case& c : refused) EXPECT_EQ(BmpGetPixel(c.bitmap, c.x, c.y), -1) << c.what;
  EXPECT_EQ(BmpGetPixel1Bpp(eight, 0, 0), -1);
  EXPECT_EQ(BmpGetPixel8Bpp(thirtyTwo, 0, 0), -1);
}

TEST(BmpGetAverageColor, TakesBothEndsOfTheRectangle) {
  // The last two arguments are offsets to the opposite corner, not sizes: w = 1 covers two
  // columns.
  Bitmap b(BmpCreate(3, 3, 24, nullptr));
  // Top-left 2 x 2: red 40, 80, 120, 160; everything else 0.
  PutStoredPixel(b, 0, 2, {0, 0, 40});
  PutStoredPixel(b, 1, 2, {0, 0, 80});
  PutStoredPixel(b, 0, 1, {0, 0, 120});
  // Red averages 400 / 4 = 100; the single green 10 gives 10 / 4, cut to 2.
  PutStoredPixel(b, 1, 1, {0, 10, 160});
  struct Case {
    int x, y, w, h;
    int red, green;
  };
  // The rectangle from -5 with offset 6 ends at 1 and is cut to columns and rows 0 to 1. The last
  // one keeps only pixel (2, 2).
  const Case cases[] = {
      {0, 0, 0, 0, 40, 0},     // one pixel
      {0, 0, 1, 1, 100, 2},    // four pixels
      {1, 1, -1, -1, 100, 2},  // the same four, counted backwards
      {-5, -5, 6, 6, 100, 2},  // cut to the image
      {2, 2, 9, 9, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.w << ", " << c.h);
    // Starting from 1 shows that blue is really written as 0.
    std::uint8_t red = 1, green = 1, blue = 1;
    ASSERT_EQ(BmpGetAverageColor(b, &red, &green, &blue, c.x, c.y, c.w, c.h), 1);
    EXPECT_EQ(red, c.red);
    EXPECT_EQ(green, c.green);
    EXPECT_EQ(blue, 0);
  }
  // No pixel at all: no division, the outputs keep their values.
  for (const Case& c : {Case{3, 0, 2, 2, 0, 0}, Case{0, -4, 1, 1, 0, 0}, Case{-3, 0, 1, 0, 0, 0}}) {
    // The three rectangles lie right of the last column, above the first row (rows -4 to -3) and
    // left of the first column (-3 to -2).
    std::uint8_t red = 7;
    EXPECT_EQ(BmpGetAverageColor(b, &red, nullptr, nullptr, c.x, c.y, c.w, c.h), 0);
    EXPECT_EQ(red, 7);
  }
  Bitmap sixteen(BmpCreate(2, 2, 16, nullptr));
  EXPECT_EQ(BmpGetAverageColor(sixteen, nullptr, nullptr, nullptr, 0, 0, 1, 1), 0);
}

TEST(BmpFillColor, FillsTheWholeTrueColourBitmap) {
  Bitmap b(BmpCreate(3, 2, 32, nullptr));
  PutStoredPixel(b, 2, 0, {1, 2, 3, 99});
  // The rectangle 0, 0, 1, 1 does not limit the fill: all six pixels change.
  ASSERT_EQ(BmpFillColor(b, 10, 20, 30, 0, 0, 1, 1), 1);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(BmpGetPixel(b, x, y), 0x000A141E) << x << ", " << y;
  EXPECT_EQ(BmpGetBits(b)[8 + 3], 0);  // the unused byte cleared
  Bitmap eight(BmpCreate(2, 2, 8, nullptr));
  EXPECT_EQ(BmpFillColor(eight, 1, 2, 3, 0, 0, 1, 1), 0);
}

TEST(BmpMaps, ThresholdMergeAndTheDisabledRendering) {
  // 3 x 3, 24 bits: a dark pixel in the middle, the rest light.
  Bitmap source(BmpCreate(3, 3, 24, nullptr));
  BmpFillColor(source, 250, 250, 250, 0, 0, 0, 0);
  PutStoredPixel(source, 1, 1, {10, 10, 10});
  Bitmap map(BmpCreateThresholdMap(source, 128));
  ASSERT_NE(map.get(), nullptr);
  // BmpGetPixel does not answer for 24 bits, so the map is checked through its bytes.
  EXPECT_EQ(BmpGetPixel(map, 0, 0), -1);  // 24 bits keep their depth
  // Stride 12 (9 bytes padded) plus 3 bytes for column 1 is the dark pixel: below the threshold
  // gives 0, above it 255.
  EXPECT_EQ(BmpGetBits(map)[1 * 12 + 3], 0);
  EXPECT_EQ(BmpGetBits(map)[0], 255);

  Bitmap disabled(BmpCreateDisabledBitmap(source, 128));
  ASSERT_NE(disabled.get(), nullptr);
  EXPECT_EQ(BmpGetBPP(disabled), 32);
  // Stored row 1 column 1 is dark grey; the white edge lies one pixel along
  // both axes (stored row 1 + ... of the map lands on row 0, column 2).
  EXPECT_EQ(BmpGetPixel32Bpp(disabled, 1, 1), 0x00808080);
  // Row 0 is the stored row, the bottom one, so in the picture the white edge lies below and to
  // the right of the dark pixel.
  EXPECT_EQ(BmpGetPixel32Bpp(disabled, 2, 0), 0x00FFFFFF);
  EXPECT_EQ(BmpGetPixel32Bpp(disabled, 0, 0), 0x00C0C0C0);

  Bitmap small(BmpCreate(2, 2, 24, nullptr));
  EXPECT_EQ(BmpMergeMap(source, small, 0, 0, 1, 1, 1), 0);  // sizes differ
  Bitmap eight(BmpCreate(3, 3, 8, nullptr));
  // The size matches here, so it is the depth that is refused.
  EXPECT_EQ(BmpMergeMap(source, eight, 0, 0, 1, 1, 1), 0);
  EXPECT_EQ(BmpCreateThresholdMap(eight, 1), nullptr);
  Bitmap four(BmpCreate(3, 3, 4, nullptr));
  EXPECT_EQ(BmpCreateDisabledBitmap(four, 1), nullptr);
}

TEST(BmpConvertTo32, WidensEachDepthsPixels) {
  struct Case {
    const char* what;
    int bits;
    std::initializer_list<std::uint8_t> bytes;
    std::int32_t colour;
  };
  // 16 bits are read as 5-5-5: 0x7C00 sets all five red bits, which widen to 255, and 0x0200 is
  // green 16 of 31, which widens to 0x84, not 0x80. The fourth byte of a 32-bit pixel does not
  // reach the colour.
  const Case cases[] = {
      {"16-bit red", 16, {0x00, 0x7C}, 0x00FF0000},
      {"16-bit mid green", 16, {0x00, 0x02}, 0x00008400},
      {"24 bits", 24, {1, 2, 3}, 0x00030201},
      {"32 bits", 32, {1, 2, 3, 4}, 0x00030201},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bitmap b(BmpCreate(1, 1, c.bits, nullptr));
    PutStoredPixel(b, 0, 0, c.bytes);
    Bitmap wide(PxtBmpConvertTo32(b));
    ASSERT_NE(wide.get(), nullptr);
    EXPECT_EQ(BmpGetPixel(wide, 0, 0), c.colour);
  }
  Bitmap eight(BmpCreate(1, 1, 8, nullptr));
  RGBQUAD colour{7, 8, 9, 0};
  // The one pixel of a new bitmap has index 0, so changing entry 0 is enough to give it a colour.
  BmpSetRgbColor(eight, &colour, 0);
  Bitmap wide(PxtBmpConvertTo32(eight));
  EXPECT_EQ(BmpGetPixel(wide, 0, 0), 0x00090807);
  Bitmap one(BmpCreate(1, 1, 1, nullptr));
  EXPECT_EQ(PxtBmpConvertTo32(one), nullptr);
}

TEST(BmpSizes, ScanWidthsAndColourCounts) {
  const std::pair<int, int> scan[] = {{0, 0}, {1, 4}, {4, 4}, {5, 8}};
  for (auto [bytes, expected] : scan) EXPECT_EQ(BmpWidthToScanWidth(bytes), expected) << bytes;
  // Depth 0 has no colours here, although BmpCreate takes it as 8 bits.
  const std::pair<int, int> colours[] = {{1, 2}, {4, 16}, {8, 256}, {16, 0}, {24, 0}, {0, 0}};
  for (auto [bits, expected] : colours) EXPECT_EQ(BmpBppToColors(bits), expected) << bits;
}

}  // namespace
