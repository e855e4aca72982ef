// DIB handles: the geometry they keep, scan lines, palettes attached and
// handed back, colour tables, the colour map and the pixel filters.
#include <cstring>

#include "bitmap_test_support.h"

namespace {

// A DIB handle destroyed when the scope ends.
struct ScopedDib {
  explicit ScopedDib(HPXTDIB d) : h(d) {}
  ~ScopedDib() { DibDestroyHandle(h); }
  // A copy would destroy the same handle a second time.
  ScopedDib(const ScopedDib&) = delete;
  ScopedDib& operator=(const ScopedDib&) = delete;
  HPXTDIB h;
};

// For 24-bit DIBs only: three bytes per pixel, blue first. `y` counts from the top, and neither
// coordinate is checked, so both must lie inside the picture.
void SetPixel24(HPXTDIB d, int x, int y, int red, int green, int blue) {
  std::uint8_t* p = DibGetScanLine(d, y) + 3 * x;
  p[0] = static_cast<std::uint8_t>(blue);
  p[1] = static_cast<std::uint8_t>(green);
  p[2] = static_cast<std::uint8_t>(red);
}

// Puts a pixel together as 0x00RRGGBB, the reverse of the order of its bytes in memory.
std::int32_t Pixel24(HPXTDIB d, int x, int y) {
  const std::uint8_t* p = DibGetScanLine(d, y) + 3 * x;
  return (p[2] << 16) | (p[1] << 8) | p[0];
}

TEST(Dib, KeepsItsBitmapsGeometry) {
  ScopedDib d(DibCreate(5, 3, 8));
  ASSERT_NE(d.h, nullptr);
  EXPECT_EQ(DibGetWidth(d.h), 5);
  EXPECT_EQ(DibGetHeight(d.h), 3);
  // Five bytes of pixels, rounded up to a multiple of four.
  EXPECT_EQ(DibGetScanLineWidth(d.h), 8);
  EXPECT_EQ(DibGetBPP(d.h), 8);
  EXPECT_EQ(DibGetColorCount(d.h), 256);
  EXPECT_EQ(DibGetBits(d.h), BmpGetBits(DibGetBitmap(d.h)));
  EXPECT_EQ(DibGetPalette(d.h), nullptr);
  // Row 0 is the last stored row.
  EXPECT_EQ(DibGetScanLine(d.h, 0), DibGetBits(d.h) + 2 * 8);
  EXPECT_EQ(DibGetScanLine(d.h, 2), DibGetBits(d.h));
  EXPECT_EQ(DibGetScanLine(d.h, 3), nullptr);
  EXPECT_EQ(DibGetScanLine(d.h, -1), nullptr);
  EXPECT_EQ(DibCreate(0, 3, 8), nullptr);
}

// A destroyed handle may still be passed in: the calls recognise it and answer their failure
// value. For DibGetPixel that is -1, since 0 is a real colour, black.
TEST(Dib, DestroyedAndForeignHandlesAnswerNothing) {
  HPXTDIB d = DibCreate(2, 2, 24);
  EXPECT_EQ(DibDestroyHandle(d), 1);
  EXPECT_EQ(DibDestroyHandle(d), 0);
  EXPECT_EQ(DibGetWidth(d), 0);
  EXPECT_EQ(DibGetPixel(d, 0, 0), -1);
  EXPECT_EQ(DibGetScanLine(d, 0), nullptr);
  EXPECT_EQ(DibToGray(d), 0);
  EXPECT_EQ(DibSetBitmap(nullptr, nullptr), nullptr);
}

TEST(Dib, SetBitmapReplacesWithoutDestroying) {
  ScopedDib d(DibCreate(2, 2, 8));
  HPXTBMP first = DibGetBitmap(d.h);
  pxt_test::Bitmap second(BmpCreate(4, 1, 24, nullptr));
  ASSERT_EQ(DibSetBitmap(d.h, second), d.h);
  EXPECT_EQ(DibGetWidth(d.h), 4);
  EXPECT_EQ(DibGetColorCount(d.h), 0);
  EXPECT_EQ(BmpGetWidth(first), 2);  // still alive: the caller's now
  BmpDestroy(first);
  // `second` is owned by its wrapper, and the DIB would also hold it at the end of the scope.
  // Swapping in a fresh bitmap leaves each of the two with one of its own to destroy.
  DibSetBitmap(d.h, BmpCreate(1, 1, 8, nullptr));  // hand `second` back to its owner
}

TEST(Dib, SetPaletteHandsBackThePreviousOne) {
  ScopedDib d(DibCreate(2, 2, 8));
  // RGBQUAD lists blue, green, red, so the red of {4, 5, 6, 0} is 6.
  const RGBQUAD a[1] = {{1, 2, 3, 0}}, b[1] = {{4, 5, 6, 0}};
  HPALETTE first = PalCreateRgb(1, a), second = PalCreateRgb(1, b);
  EXPECT_EQ(DibSetPalette(d.h, first), nullptr);
  EXPECT_EQ(DibSetPalette(d.h, second), first);
  EXPECT_EQ(DibGetPalette(d.h), second);
  RGBQUAD table[256] = {};
  ASSERT_NE(DibGetColors(d.h, table), nullptr);
  EXPECT_EQ(table[0].rgbRed, 6);
  // Setting a palette does not give it away: the test made both and destroys both, including the
  // one still attached.
  PaletteDestroy(first);
  PaletteDestroy(second);
}

TEST(Dib, ColourTableEntries) {
  ScopedDib d(DibCreate(2, 2, 8));
  const RGBQUAD* stored = DibSetColorIndex(d.h, RGBQUAD{9, 8, 7, 0}, 3);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->rgbRed, 7);
  // The table of an 8-bit DIB ends at index 255.
  EXPECT_EQ(DibSetColorIndex(d.h, RGBQUAD{}, 256), nullptr);
  const std::uint8_t rgb[] = {10, 20, 30, 40, 50, 60};
  // The three pointers start one byte apart and advance by 3, taking red, green and blue from one
  // packed array. Two entries are set from index 0 on, so index 1 becomes 40, 50, 60, or 0x28323C.
  // The answer is 0 although the entries were stored.
  EXPECT_EQ(DibSetIndexColor(d.h, rgb, rgb + 1, rgb + 2, 2, 3), 0);
  std::uint8_t* line = DibGetScanLine(d.h, 0);
  line[0] = 1;
  EXPECT_EQ(DibGetPixel(d.h, 0, 0), 0x0028323C);
  // Index c fills block c: 0 at the start of the pixels, 255 at their end.
  ScopedDib palette(DibCreatePalBitmap(PaletteCreateGraytone(), 0));
  ASSERT_NE(palette.h, nullptr);
  EXPECT_EQ(DibGetPixel(palette.h, 0, 255), 0x00000000);
  // The blocks are 16 pixels wide and high, 16 to a row, and the first stored row is the bottom
  // one. The bottom right corner is therefore index 15 (0x0F), and the top left one is 15 * 16 =
  // 240 (0xF0).
  EXPECT_EQ(DibGetPixel(palette.h, 255, 255), 0x000F0F0F);
  EXPECT_EQ(DibGetPixel(palette.h, 0, 0), 0x00F0F0F0);
  EXPECT_EQ(DibGetPixel(palette.h, 255, 0), 0x00FFFFFF);
  // The grey palette was created inside the call above, so the DIB's handle is the only way left
  // to reach it.
  PaletteDestroy(DibGetPalette(palette.h));
}

TEST(Dib, ColourMapRecoloursTwentyFourBitsAndKeepsUnknownEntries) {
  const RGBQUAD colours[4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {30, 20, 10, 0}};
  HPALETTE palette = PalCreateRgb(4, colours);
  // The map has one entry for each colour of five bits per channel, 32 * 32 * 32 = 32768, and here
  // they all name palette entry 3 at first.
  std::vector<std::uint32_t> map(32768, 3);
  ScopedDib d(DibCreate(2, 1, 24));
  SetPixel24(d.h, 0, 0, 255, 0, 0);
  SetPixel24(d.h, 1, 0, 0, 0, 255);
  // Pure blue has the index 255 >> 3 = 31. Its entry 4 lies outside the four colours, so that
  // pixel must keep its value, while the red one turns into entry 3: red 10, green 20, blue 30.
  map[(0 >> 3) * 1024 + (0 >> 3) * 32 + (255 >> 3)] = 4;  // beyond the palette
  EXPECT_EQ(DibAssignColorMap(d.h, palette, map.data()), 0);
  EXPECT_EQ(Pixel24(d.h, 0, 0), 0x000A141E);
  EXPECT_EQ(Pixel24(d.h, 1, 0), 0x000000FF);
  // Eight bits: nothing changes.
  ScopedDib eight(DibCreate(2, 1, 8));
  DibGetScanLine(eight.h, 0)[0] = 5;
  DibAssignColorMap(eight.h, palette, map.data());
  EXPECT_EQ(DibGetScanLine(eight.h, 0)[0], 5);
  PaletteDestroy(palette);
}

TEST(Dib, FiltersWorkOnTheHandlesBitmap) {
  ScopedDib d(DibCreate(1, 1, 24));
  SetPixel24(d.h, 0, 0, 200, 100, 50);
  // The filter value holds one limit per channel. A channel above its limit becomes 0, and one
  // equal to it stays: with 0x64 = 100 for red in the next call, 200 is cleared while green 100
  // remains.
  EXPECT_EQ(DibFilterColor(d.h, 0x00FF6464), 1);  // green 100 stays, blue 50 stays, red 200 stays
  EXPECT_EQ(Pixel24(d.h, 0, 0), 0x00C86432);
  EXPECT_EQ(DibFilterColor(d.h, 0x00646464), 1);
  EXPECT_EQ(Pixel24(d.h, 0, 0), 0x00006432);
  SetPixel24(d.h, 0, 0, 200, 100, 50);
  EXPECT_EQ(DibToGray(d.h), 1);
  // Works out to 124200 / 1000 = 124, rounded down.
  const int grey = (299 * 200 + 587 * 100 + 114 * 50) / 1000;
  EXPECT_EQ(Pixel24(d.h, 0, 0), grey * 0x010101);

  ScopedDib sixteen(DibCreate(3, 2, 16));
  std::uint8_t* p = DibGetScanLine(sixteen.h, 0);
  p[0] = 0x00;
  p[1] = 0x7C;  // red 31
  EXPECT_EQ(DibToGray(sixteen.h), 1);
  // Sixteen-bit pixels hold five bits per channel, and the weights are applied to those: 9269 /
  // 1000 = 9, written to all three channels.
  const unsigned g = 299 * 31 / 1000;
  EXPECT_EQ(p[0] | (p[1] << 8), static_cast<int>((g << 10) | (g << 5) | g));
  EXPECT_EQ(DibFillCount(sixteen.h), 1);
  const std::uint8_t* bits = DibGetBits(sixteen.h);
  // The pixels are numbered from 0 in stored order without counting padding: the first row holds
  // 0, 1, 2 and the next starts at 3. Only the low byte of each is looked at.
  EXPECT_EQ(bits[2 * 2], 2);        // third pixel of the first stored row
  EXPECT_EQ(bits[8 + 2 * 1], 4);    // second pixel of the next (rows of 8 bytes)
  EXPECT_EQ(DibFillCount(d.h), 0);  // 24 bits
  ScopedDib eight(DibCreate(1, 1, 8));
  EXPECT_EQ(DibToGray(eight.h), 0);
  EXPECT_EQ(DibFilterColor(eight.h, 0), 0);
}

}  // namespace
