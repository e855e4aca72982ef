// Colour tables of bitmaps: entries, palettes in and out, the info block,
// and the bitmap that shows a palette.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "bitmap/bmp_record.h"
#include "pixtool_pal.h"

namespace {

// Moves colours between a bitmap's colour table, logical palettes and info blocks, and draws a
// palette as a grid of blocks. The exported functions that take a bitmap first resolve the handle
// to a live DIB record and answer null or 0 without one. They then work on the table inside that
// record, leaving palette reading, sorting and creation to the Pal functions.
constexpr int kPaletteBitmapSide = 256;
constexpr int kPaletteBlock = 16;

// The colour-table entries of a DIB (0 without a table).
int TableEntries(PxtBmpRecord* r) { return r ? PxtBmpColorsOf(PxtBmpBits(*r)) : 0; }

// The bytes behind the header that describe the colours: the table, or the
// three masks of bit fields.
std::size_t ColourBytes(PxtBmpRecord& r) {
  // Bit-field images keep three DWORD masks, 12 bytes, where a table would start; a full 256-entry
  // table takes 1024.
  if (PxtBmpHeader(r).biCompression == BI_BITFIELDS) return 3 * sizeof(DWORD);
  return static_cast<std::size_t>(TableEntries(&r)) * sizeof(RGBQUAD);
}

}  // namespace

extern "C" {

RGBQUAD* BmpSetRgbColor(HPXTBMP bitmap, RGBQUAD* colour, std::int32_t index) {
  PxtBmpRecord* r = PxtBmpLiveDib(bitmap);
  if (!r || !colour || index < 0 || index >= 256) return nullptr;
  PxtBmpTable(*r)[index] = *colour;
  return colour;
}

RGBQUAD* BmpGetRgbColors(HPXTBMP bitmap, RGBQUAD* buffer) {
  PxtBmpRecord* r = PxtBmpLiveDib(bitmap);
  // A null record counts as 0 entries, so a dead handle and a DIB without a table leave by the
  // same return.
  const int count = TableEntries(r);
  if (count == 0) return nullptr;
  RGBQUAD* out = buffer ? buffer : static_cast<RGBQUAD*>(std::malloc(static_cast<std::size_t>(count) * sizeof(RGBQUAD)));
  if (out) std::memcpy(out, PxtBmpTable(*r), static_cast<std::size_t>(count) * sizeof(RGBQUAD));
  return out;
}

std::int32_t BmpImportPalette(HPXTBMP bitmap, HPALETTE palette) {
  PxtBmpRecord* r = PxtBmpLiveDib(bitmap);
  // Entries past the palette's own count keep their old colours.
  return r && PalGetColor(palette, PxtBmpTable(*r)) ? 1 : 0;
}

HPALETTE BmpExportPalette(HPXTBMP bitmap) {
  PxtBmpRecord* r = PxtBmpLiveDib(bitmap);
  const int count = TableEntries(r);
  return count > 0 ? PalCreateRgb(count, PxtBmpTable(*r)) : nullptr;
}

BITMAPINFO* BmpCreateBitmapInfo(HPXTBMP bitmap) {
  PxtBmpRecord* r = PxtBmpLiveDib(bitmap);
  if (!r) return nullptr;
  const std::size_t colours = ColourBytes(*r);
  // Room for at least one RGBQUAD keeps the block a whole BITMAPINFO even when there are no
  // colours to copy; that entry then stays zero.
  auto* info = static_cast<BITMAPINFO*>(std::calloc(1, sizeof(BITMAPINFOHEADER) + std::max<std::size_t>(colours, sizeof(RGBQUAD))));
  if (info) std::memcpy(info, r->info, sizeof(BITMAPINFOHEADER) + colours);
  return info;
}

std::int32_t BmpDestroyBitmapInfo(BITMAPINFO* info) {
  std::free(info);
  return 1;
}

BITMAPINFOHEADER* BmpGetInfoHeader(HPXTBMP bitmap, BITMAPINFOHEADER* buffer) {
  PxtBmpRecord* r = PxtBmpLiveDib(bitmap);
  if (!r) return nullptr;
  BITMAPINFOHEADER* out = buffer ? buffer : static_cast<BITMAPINFOHEADER*>(std::malloc(sizeof(BITMAPINFOHEADER)));
  if (out) *out = PxtBmpHeader(*r);
  return out;
}

HPXTBMP BmpCreatePaletteBitmap(HPALETTE palette, std::int32_t sort) {
  // Checked before sorting, so a refused palette keeps its order.
  if (PalGetColorCount(palette) <= 0 || PalGetColorCount(palette) > PXT_PAL_MAX_COLORS) return nullptr;
  // This reorders the caller's palette itself, not a copy.
  if (sort) PalSortColors(palette);
  HPXTBMP bitmap = BmpCreate(kPaletteBitmapSide, kPaletteBitmapSide, 8, nullptr);
  PxtBmpRecord* r = PxtBmpLiveDib(bitmap);
  if (!r) return nullptr;
  // BmpCreate filled the table with system colours; clearing it leaves indices beyond a shorter
  // palette black.
  std::memset(PxtBmpTable(*r), 0, 256 * sizeof(RGBQUAD));
  if (!PalGetColor(palette, PxtBmpTable(*r))) {
    BmpDestroy(bitmap);
    return nullptr;
  }
  // Row 20, column 35 gives 20 / 16 * 16 + 35 / 16 = 18. Rows are stored bottom up, so index 0
  // appears at the lower left.
  for (int row = 0; row < kPaletteBitmapSide; ++row) {
    std::uint8_t* pixels = PxtBmpStoredRow(*r, row);
    for (int x = 0; x < kPaletteBitmapSide; ++x)
      pixels[x] = static_cast<std::uint8_t>(row / kPaletteBlock * kPaletteBlock + x / kPaletteBlock);
  }
  return bitmap;
}

}  // extern "C"
