// Bitmaps and the drawing layer: device bitmaps made into DIBs or wrapped,
// drawing, printing, copying, and colour tables as palettes and blocks.
#include <cstdlib>
#include <cstring>

#include "bitmap_test_support.h"

namespace {

using pxt_test::Bitmap;

// A memory DC on a 32-bit device bitmap of the given size, filled black.
class DrawSurface {
 public:
  DrawSurface(int width, int height) : dc_(CreateCompatibleDC(nullptr)) {
    // The bitmap is made to match the screen because a new memory DC holds a monochrome bitmap,
    // and one compatible with that would be monochrome too.
    HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    DeleteDC(screen);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~DrawSurface() {
    // GDI does not delete a bitmap that is selected into a DC, so the old one goes back first.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  DrawSurface(const DrawSurface&) = delete;
  DrawSurface& operator=(const DrawSurface&) = delete;
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

// A 3 x 2 24-bit DIB: top row red, green, blue; bottom row white, black, grey.
HPXTBMP SampleBitmap() {
  HPXTBMP b = BmpCreate(3, 2, 24, nullptr);
  std::uint8_t* bits = BmpGetBits(b);
  const std::uint8_t bottom[] = {255, 255, 255, 0, 0, 0, 128, 128, 128};
  // DIB rows run bottom-up and each pixel is stored blue, green, red, so 0, 0, 255 in the top row
  // is red.
  const std::uint8_t top[] = {0, 0, 255, 0, 255, 0, 255, 0, 0};
  std::memcpy(bits, bottom, sizeof(bottom));
  // The second row starts at byte 12: three pixels take 9 bytes, padded to a multiple of 4.
  std::memcpy(bits + 12, top, sizeof(top));
  return b;
}

TEST(BmpDraw, CopiesAtOneToOneFromTheTopLeftOfTheSource) {
  Bitmap b(SampleBitmap());
  DrawSurface s(4, 4);
  // Starting at source column 1 leaves 3 - 1 = 2 columns and 2 rows of the 10 x 10 asked for.
  // Source pixel (1, 0), green, lands on (1, 1).
  EXPECT_EQ(BmpDraw(s.dc(), b, 1, 1, 10, 10, 1, 0), 0);  // cut to 2 x 2
  EXPECT_EQ(GetPixel(s.dc(), 1, 1), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(s.dc(), 2, 1), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(s.dc(), 1, 2), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(s.dc(), 2, 2), RGB(128, 128, 128));
  EXPECT_EQ(GetPixel(s.dc(), 3, 1), RGB(0, 0, 0));  // nothing past the bitmap
  EXPECT_EQ(GetStretchBltMode(s.dc()), COLORONCOLOR);

  DrawSurface inverted(3, 2);
  EXPECT_EQ(BmpDrawEx(inverted.dc(), b, 0, 0, 3, 2, 0, 0, NOTSRCCOPY), 0);
  // The inverted copy turns red (255, 0, 0) into cyan.
  EXPECT_EQ(GetPixel(inverted.dc(), 0, 0), RGB(0, 255, 255));
}

TEST(BmpDraw, PrintStretchesTheWholeBitmap) {
  Bitmap b(SampleBitmap());
  DrawSurface s(6, 4);
  EXPECT_EQ(BmpPrint(s.dc(), b, 0, 0, 6, 4), 0);
  // From 3 x 2 to 6 x 4, each source pixel covers a 2 x 2 block: (1, 1) lies in the red one and
  // (5, 3) in the grey one.
  EXPECT_EQ(GetPixel(s.dc(), 1, 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(s.dc(), 5, 3), RGB(128, 128, 128));
}

TEST(BmpConvert, ColourDeviceBitmapsBecomeDibsAndMonochromeOnesAreWrapped) {
  DrawSurface s(3, 2);
  SetPixel(s.dc(), 2, 0, RGB(10, 20, 30));
  HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  HBITMAP colour = CreateCompatibleBitmap(screen, 3, 2);
  DeleteDC(screen);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, colour);
  BitBlt(dc, 0, 0, 3, 2, s.dc(), 0, 0, SRCCOPY);
  // The bitmap must leave the DC before the conversion, which is expected to delete it.
  SelectObject(dc, old);
  DeleteDC(dc);

  Bitmap dib(BmpConvertToDib(colour));
  ASSERT_NE(dib.get(), nullptr);
  EXPECT_EQ(GetObjectType(colour), 0u);  // deleted
  EXPECT_EQ(BmpGetBPP(dib), 32);
  // Pixels read as 0x00RRGGBB: 10, 20, 30 are 0A, 14, 1E. A COLORREF would hold them the other way
  // round.
  EXPECT_EQ(BmpGetPixel(dib, 2, 0), 0x000A141E);

  HBITMAP mono = CreateBitmap(9, 4, 1, 1, nullptr);
  Bitmap wrapped(BmpConvertToDib(mono));
  ASSERT_NE(wrapped.get(), nullptr);
  EXPECT_EQ(BmpGetWidth(wrapped), 9);
  EXPECT_EQ(BmpGetHeight(wrapped), 4);
  EXPECT_EQ(BmpGetBPP(wrapped), 1);
  // A wrapped device bitmap gives no access to its bits, so reading pixels and writing a file fail
  // while drawing still works.
  EXPECT_EQ(BmpGetBits(wrapped), nullptr);
  EXPECT_EQ(BmpGetPixel(wrapped, 0, 0), -1);  // pixels need a DIB
  EXPECT_EQ(BmpWriteFile("/dev/null", wrapped), 0);
  DrawSurface target(9, 4);
  EXPECT_EQ(BmpDraw(target.dc(), wrapped, 0, 0, 9, 4, 0, 0), 0);
  EXPECT_EQ(GetPixel(target.dc(), 8, 3), RGB(255, 255, 255));  // a new monochrome bitmap is white
  EXPECT_EQ(BmpConvertToDib(nullptr), nullptr);
}

TEST(BmpConvert, AlwaysADibMakesMonochromeBitmapsOneBitDibs) {
  HBITMAP mono = CreateBitmap(9, 4, 1, 1, nullptr);
  Bitmap dib(_BmpConvertToDib(mono));
  ASSERT_NE(dib.get(), nullptr);
  EXPECT_EQ(GetObjectType(mono), 0u);
  EXPECT_EQ(BmpGetBPP(dib), 1);
  // Nine pixels at one bit need 2 bytes, padded to 4.
  EXPECT_EQ(BmpGetScanLineWidth(dib), 4);
  RGBQUAD table[2] = {};
  ASSERT_NE(BmpGetRgbColors(dib, table), nullptr);
  // The table may hold black and white in either order, so the test finds the index of white
  // first.
  const int whiteIndex = table[1].rgbRed == 255 ? 1 : 0;
  EXPECT_EQ(table[whiteIndex].rgbGreen, 255);
  // The leftmost pixel is the top bit of the byte; in a white bitmap, it must be the index of
  // white.
  EXPECT_EQ((BmpGetBits(dib)[0] >> 7) & 1, whiteIndex);
}

TEST(BmpCopyBitmap, CopiesIntoADibThroughItsOwnLayout) {
  Bitmap source(SampleBitmap());
  Bitmap target(BmpCreate(4, 3, 32, nullptr));
  // The four zeros are expected to mean the whole bitmap: the pixels outside the source are
  // checked for this 9 below.
  BmpFillColor(target, 9, 9, 9, 0, 0, 0, 0);
  EXPECT_EQ(BmpCopyBitmap(target, source), 0);
  EXPECT_EQ(BmpGetPixel(target, 0, 0), 0x00FF0000);
  EXPECT_EQ(BmpGetPixel(target, 2, 1), 0x00808080);
  EXPECT_EQ(BmpGetPixel(target, 3, 0), 0x00090909);  // outside the source: kept
  EXPECT_EQ(BmpGetPixel(target, 0, 2), 0x00090909);
  EXPECT_EQ(BmpCopyBitmap(target, nullptr), 2);
  EXPECT_EQ(BmpCopyBitmap(nullptr, source), 2);
}

TEST(BmpColours, TablesPalettesAndInfoBlocks) {
  Bitmap b(BmpCreate(2, 2, 4, nullptr));
  RGBQUAD entry{1, 2, 3, 0};
  // The index limit is 255 at any depth: this bitmap has 4 bits, yet entry 255 is accepted.
  EXPECT_EQ(BmpSetRgbColor(b, &entry, 255), &entry);
  EXPECT_EQ(BmpSetRgbColor(b, &entry, 256), nullptr);
  EXPECT_EQ(BmpSetRgbColor(b, &entry, -1), nullptr);
  BmpSetRgbColor(b, &entry, 15);

  HPALETTE exported = BmpExportPalette(b);
  ASSERT_NE(exported, nullptr);
  EXPECT_EQ(PalGetColorCount(exported), 16);
  Bitmap other(BmpCreate(2, 2, 8, nullptr));
  EXPECT_EQ(BmpImportPalette(other, exported), 1);
  RGBQUAD* copy = BmpGetRgbColors(other, nullptr);
  ASSERT_NE(copy, nullptr);
  // RGBQUAD starts with blue, so {1, 2, 3, 0} has red 3.
  EXPECT_EQ(copy[15].rgbRed, 3);
  // With no buffer passed, the table comes back in allocated memory that the caller frees.
  std::free(copy);
  PaletteDestroy(exported);
  EXPECT_EQ(BmpImportPalette(other, nullptr), 0);

  BITMAPINFO* info = BmpCreateBitmapInfo(b);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->bmiHeader.biBitCount, 4);
  EXPECT_EQ(info->bmiColors[15].rgbGreen, 2);
  EXPECT_EQ(BmpDestroyBitmapInfo(info), 1);
  BITMAPINFOHEADER* header = BmpGetInfoHeader(b, nullptr);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->biWidth, 2);
  std::free(header);

  Bitmap wide(BmpCreate(2, 2, 24, nullptr));
  // A 24-bit bitmap has no colour table to export.
  EXPECT_EQ(BmpExportPalette(wide), nullptr);
}

TEST(BmpColours, PaletteBitmapBlocksAndSorting) {
  const RGBQUAD colours[3] = {{255, 255, 255, 0}, {0, 0, 0, 0}, {50, 50, 50, 0}};
  HPALETTE palette = PalCreateRgb(3, colours);
  Bitmap plain(BmpCreatePaletteBitmap(palette, 0));
  ASSERT_NE(plain.get(), nullptr);
  EXPECT_EQ(BmpGetBits(plain)[0], 0);
  EXPECT_EQ(BmpGetBits(plain)[256 * 256 - 1], 255);
  // The picture is 256 x 256 with 16 x 16 cells of 16 pixels a side. Row 16, column 16 is in cell
  // row 1, column 1, so its index is 1 * 16 + 1 = 17.
  EXPECT_EQ(BmpGetBits(plain)[16 * 256 + 16], 17);
  EXPECT_EQ(BmpGetPixel8Bpp(plain, 0, 0), 0x00FFFFFF);
  Bitmap sorted(BmpCreatePaletteBitmap(palette, 1));
  EXPECT_EQ(BmpGetPixel8Bpp(sorted, 0, 0), 0x00000000);
  // Sorted from dark to light, the colours are black, grey, white; x = 32 is in the third cell,
  // which holds white.
  EXPECT_EQ(BmpGetPixel8Bpp(sorted, 32, 0), 0x00FFFFFF);
  PaletteDestroy(palette);
}

}  // namespace
