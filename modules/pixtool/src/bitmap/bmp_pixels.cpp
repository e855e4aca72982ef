// Pixel access of bitmaps: single pixels, the mean colour of a rectangle,
// fills, maps, the threshold map, the 32-bit conversion and the "disabled"
// rendering.
#include <algorithm>
#include <cstdlib>

#include "bitmap/bmp_record.h"

namespace {

// Works on the pixel bytes of DIBs directly: reads and averages colours, fills, and builds new
// bitmaps from old ones. The exported functions that touch pixels first fetch a live DIB record
// and check its depth, then leave the byte layout to ColourAt and SetColour. Those two count rows
// as stored, from the bottom, while callers' y values in BmpGetPixel and BmpGetAverageColor count
// from the top and are turned round first. The disabled rendering chains the rest: a 32-bit copy
// where needed, a threshold map, a fill and two merges. Real colours are never negative, so -1 can
// mean "no pixel".
constexpr std::int32_t kNoPixel = -1;

// Components must be 0 to 255, or they spill into their neighbours: 255, 128, 0 gives 0xFF8000.
std::int32_t PackedRgb(int red, int green, int blue) { return (red << 16) | (green << 8) | blue; }

// Takes 64-bit values so that a row worked out from an extreme y arrives here unwrapped and is
// simply found outside.
bool InsideBitmap(const PxtBmpRecord& r, std::int64_t x, std::int64_t storedRow) {
  return x >= 0 && x < PxtBmpWidth(r) && storedRow >= 0 && storedRow < PxtBmpHeight(r);
}

// The colour of a pixel of an 8-, 24- or 32-bit DIB as 0x00RRGGBB.
std::int32_t ColourAt(PxtBmpRecord& r, int x, int storedRow) {
  const std::uint8_t* row = PxtBmpStoredRow(r, storedRow);
  switch (PxtBmpBits(r)) {
    case 8: {
      const RGBQUAD& q = PxtBmpTable(r)[row[x]];
      return PackedRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    // Bytes lie in memory as blue, green, red.
    case 24: return PackedRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    case 32: return PackedRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
    // Callers that mask the result would see -1 as white, so they have to check the depth
    // beforehand.
    default: return kNoPixel;
  }
}

bool TrueColour(const PxtBmpRecord& r) { return PxtBmpBits(r) == 24 || PxtBmpBits(r) == 32; }

// Sets a pixel of a 24- or 32-bit DIB (the fourth byte of 32 bits to 0).
void SetColour(PxtBmpRecord& r, int x, int storedRow, int red, int green, int blue) {
  std::uint8_t* row = PxtBmpStoredRow(r, storedRow);
  const int size = PxtBmpBits(r) / 8;
  std::uint8_t* p = row + static_cast<std::ptrdiff_t>(size) * x;
  p[0] = static_cast<std::uint8_t>(blue);
  p[1] = static_cast<std::uint8_t>(green);
  p[2] = static_cast<std::uint8_t>(red);
  if (size == 4) p[3] = 0;
}

// A new DIB of the same size, depth and colour table.
HPXTBMP SameShape(PxtBmpRecord& r, int bits) {
  BITMAPINFOHEADER header = PxtBmpHeader(r);
  header.biBitCount = static_cast<WORD>(bits);
  // The new depth may not allow bit fields, and PxtBmpCreateFromHeader would then refuse the
  // header.
  header.biCompression = BI_RGB;
  // Passing 256 entries is fine for any depth: the creator cuts the count to what the depth has
  // and ignores the table above 8 bits.
  return PxtBmpCreateFromHeader(header, PxtBmpTable(r), 256);
}

// Repeats the top bits at the bottom so the full range is reached: 31 gives 255 and 16 gives 132,
// where a bare shift would stop at 248.
std::uint8_t Widen5(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }

}  // namespace

// Returns a new bitmap that the caller must destroy, even when the source already has 32 bits.
// Depths of 1 and 4 bits give null.
HPXTBMP PxtBmpConvertTo32(HPXTBMP bitmap) {
  PxtBmpRecord* r = PxtBmpLiveDib(bitmap);
  const int bits = r ? PxtBmpBits(*r) : 0;
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return nullptr;
  HPXTBMP copy = SameShape(*r, 32);
  if (!copy) return nullptr;
  for (int row = 0; row < PxtBmpHeight(*r); ++row) {
    // Source and copy are both walked by stored row, so the image keeps its orientation.
    const std::uint8_t* in = PxtBmpStoredRow(*r, row);
    for (int x = 0; x < PxtBmpWidth(*r); ++x) {
      if (bits == 16) {
        const unsigned v = in[2 * x] | (in[2 * x + 1] << 8);
        SetColour(*copy, x, row, Widen5((v >> 10) & 0x1F), Widen5((v >> 5) & 0x1F), Widen5(v & 0x1F));
      } else {
        const std::int32_t c = ColourAt(*r, x, row);
        SetColour(*copy, x, row, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
      }
    }
  }
  return copy;
}

extern "C" {

// The row counts from the bottom here, unlike the y of BmpGetPixel.
std::int32_t BmpGetPixel8Bpp(HPXTBMP bitmap, std::int32_t x, std::int32_t storedRow) {
  PxtBmpRecord* r = PxtBmpLiveDib(bitmap);
  if (!r || PxtBmpBits(*r) != 8 || !InsideBitmap(*r, x, storedRow)) return kNoPixel;
  return ColourAt(*r, x, storedRow);
}

std::int32_t BmpGetPixel32Bpp(HPXTBMP bitmap, std::int32_t x, std::int32_t storedRow) {
  PxtBmpRecord* r = PxtBmpLiveDib(bitmap);
  if (!r || PxtBmpBits(*r) != 32 || !InsideBitmap(*r, x, storedRow)) return kNoPixel;
  return ColourAt(*r, x, storedRow);
}

std::int32_t BmpGetPixel1Bpp(HPXTBMP, std::int32_t, std::int32_t) { return kNoPixel; }

std::int32_t BmpGetPixel(HPXTBMP bitmap, std::int32_t x, std::int32_t y) {
  PxtBmpRecord* r = PxtBmpLiveDib(bitmap);
  if (!r) return kNoPixel;
  // With a height of 100, y 0 is stored row 99. The 64-bit arithmetic keeps an extreme negative y
  // from overflowing.
  const std::int64_t storedRow = static_cast<std::int64_t>(PxtBmpHeight(*r)) - 1 - y;
  if (!InsideBitmap(*r, x, storedRow)) return kNoPixel;
  const int row = static_cast<int>(storedRow);
  switch (PxtBmpBits(*r)) {
    case 8: return BmpGetPixel8Bpp(bitmap, x, row);
    case 32: return BmpGetPixel32Bpp(bitmap, x, row);
    default: return kNoPixel;
  }
}

// Both edges of the rectangle are included: x 0 with width 10 covers columns 0 to 10, eleven in
// all. A return of 0 leaves the outputs untouched, and null outputs are skipped.
std::int32_t BmpGetAverageColor(HPXTBMP bitmap, std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue,
                                std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  PxtBmpRecord* r = PxtBmpLiveDib(bitmap);
  if (!r) return 0;
  const int bits = PxtBmpBits(*r);
  if (bits != 8 && bits != 24 && bits != 32) return 0;
  // In 64 bits the most negative 32-bit width can be negated and the sums below cannot overflow.
  std::int64_t x0 = x, y0 = y, w = width, h = height;
  // A negative size reaches back from the given point: x 10 with width -4 covers columns 6 to 10.
  if (w < 0) {
    w = -w;
    x0 -= w;
  }
  if (h < 0) {
    h = -h;
    y0 -= h;
  }
  std::int64_t x1 = std::min<std::int64_t>(x0 + w, PxtBmpWidth(*r) - 1);
  std::int64_t y1 = std::min<std::int64_t>(y0 + h, PxtBmpHeight(*r) - 1);
  x0 = std::max<std::int64_t>(x0, 0);
  y0 = std::max<std::int64_t>(y0, 0);
  if (x0 > x1 || y0 > y1) return 0;  // no pixel: nothing to divide by
  // 32-bit sums could overflow at about 16.8 million white pixels.
  std::uint64_t sums[3] = {0, 0, 0};
  for (std::int64_t row = y0; row <= y1; ++row) {
    const int stored = PxtBmpHeight(*r) - 1 - static_cast<int>(row);
    for (std::int64_t column = x0; column <= x1; ++column) {
      const std::int32_t c = ColourAt(*r, static_cast<int>(column), stored);
      sums[0] += static_cast<std::uint32_t>(c >> 16) & 0xFF;
      sums[1] += static_cast<std::uint32_t>(c >> 8) & 0xFF;
      sums[2] += static_cast<std::uint32_t>(c) & 0xFF;
    }
  }
  const std::uint64_t count = static_cast<std::uint64_t>((x1 - x0 + 1) * (y1 - y0 + 1));
  // The division cuts fractions off: the mean of 0 and 255 is 127.
  if (red) *red = static_cast<std::uint8_t>(sums[0] / count);
  if (green) *green = static_cast<std::uint8_t>(sums[1] / count);
  if (blue) *blue = static_cast<std::uint8_t>(sums[2] / count);
  return 1;
}

// Covers the whole bitmap, since the last four arguments are unnamed and not used. Channels keep
// their low 8 bits, so 256 acts as 0.
std::int32_t BmpFillColor(HPXTBMP bitmap, std::int32_t red, std::int32_t green, std::int32_t blue, std::int32_t,
                          std::int32_t, std::int32_t, std::int32_t) {
  PxtBmpRecord* r = PxtBmpLiveDib(bitmap);
  if (!r || !TrueColour(*r)) return 0;
  for (int row = 0; row < PxtBmpHeight(*r); ++row)
    for (int x = 0; x < PxtBmpWidth(*r); ++x) SetColour(*r, x, row, red & 0xFF, green & 0xFF, blue & 0xFF);
  return 1;
}

// Colours the target wherever the shifted map is black and leaves its other pixels alone. Rows
// count from the bottom, so a positive x moves the shape right and a positive y moves it down:
// with 1 and 1, the map pixel at column 4, stored row 7 marks column 5, stored row 6.
std::int32_t BmpMergeMap(HPXTBMP target, HPXTBMP map, std::int32_t x, std::int32_t y, std::int32_t red,
                         std::int32_t green, std::int32_t blue) {
  PxtBmpRecord* t = PxtBmpLiveDib(target);
  PxtBmpRecord* m = PxtBmpLiveDib(map);
  if (!t || !m || !TrueColour(*t) || !TrueColour(*m)) return 0;
  const int width = PxtBmpWidth(*t), height = PxtBmpHeight(*t);
  // Equal sizes let one width and height serve as bounds for both bitmaps.
  if (PxtBmpWidth(*m) != width || PxtBmpHeight(*m) != height) return 0;
  const int mapPixel = PxtBmpBits(*m) / 8;
  for (std::int64_t row = 0; row < height; ++row) {
    const std::int64_t mapRow = row + y;
    if (mapRow < 0 || mapRow >= height) continue;
    const std::uint8_t* in = PxtBmpStoredRow(*m, static_cast<int>(mapRow));
    for (std::int64_t column = 0; column < width; ++column) {
      const std::int64_t targetColumn = column + x;
      if (targetColumn < 0 || targetColumn >= width) continue;
      // Tests the first byte of the map pixel, its blue. That is enough for threshold maps, whose
      // three channels are equal.
      if (in[column * mapPixel] == 0) {
        SetColour(*t, static_cast<int>(targetColumn), static_cast<int>(row), red & 0xFF, green & 0xFF, blue & 0xFF);
      }
    }
  }
  return 1;
}

HPXTBMP BmpCreateThresholdMap(HPXTBMP bitmap, std::int32_t threshold) {
  PxtBmpRecord* r = PxtBmpLiveDib(bitmap);
  if (!r || !TrueColour(*r)) return nullptr;
  HPXTBMP map = SameShape(*r, PxtBmpBits(*r));
  if (!map) return nullptr;
  for (int row = 0; row < PxtBmpHeight(*r); ++row) {
    for (int x = 0; x < PxtBmpWidth(*r); ++x) {
      const std::int32_t c = ColourAt(*r, x, row);
      const int luminance = PxtBmpLuminance((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
      // A luminance equal to the threshold turns white: at 128, a luminance of 127 gives 0 and 128
      // gives 255.
      const int level = luminance < threshold ? 0 : 255;
      SetColour(*map, x, row, level, level, level);
    }
  }
  return map;
}

HPXTBMP BmpCreateDisabledBitmap(HPXTBMP bitmap, std::int32_t threshold) {
  PxtBmpRecord* r = PxtBmpLiveDib(bitmap);
  if (!r || PxtBmpBits(*r) < 8) return nullptr;
  // `converted` is set just when a copy had to be made. `source` may be the caller's own bitmap,
  // so the cleanup destroys `converted` and not `source`.
  HPXTBMP converted = TrueColour(*r) ? nullptr : PxtBmpConvertTo32(bitmap);
  HPXTBMP source = TrueColour(*r) ? bitmap : converted;
  if (!source) return nullptr;
  HPXTBMP result = SameShape(*source, 32);
  HPXTBMP map = BmpCreateThresholdMap(source, threshold);
  if (result && map) {
    // The order makes the relief: grey ground, a white shape one pixel right and down, then the
    // dark grey shape over it, leaving white at the edges.
    BmpFillColor(result, 192, 192, 192, 0, 0, 0, 0);
    BmpMergeMap(result, map, 1, 1, 255, 255, 255);
    BmpMergeMap(result, map, 0, 0, 128, 128, 128);
  } else {
    // BmpDestroy accepts null, so it does not matter which of the two allocations failed.
    BmpDestroy(result);
    result = nullptr;
  }
  BmpDestroy(map);
  BmpDestroy(converted);
  return result;
}

}  // extern "C"
