// The bitmap classes and the bitmap manager.
#include <algorithm>
#include <cstring>

#include "class_table.h"
#include "store_internal.h"
#include "vengine_bitmap.h"
#include "vengine_count.h"

namespace {

using vengine_store::AddSize;
using vengine_store::MulSize;
using vengine_store::PutBits;
using vengine_store::RowStride;

// The colour table lies directly behind the record. ExposeEx passes the record's header to the
// system as a BITMAPINFO, which expects the table right after the header, so the header has to
// stay at the very end of the record.
constexpr std::size_t kTableOffset = sizeof(OcBitmapRecord);

// Depths 24 and 32 have no table, so the palette loops and copies below cover zero entries for
// them.
std::size_t PaletteEntries(int depth) { return depth == 1 ? 2 : depth == 8 ? 256 : 0; }

// Offset of the bits pointer behind the colour table, and of the bits.
std::size_t PointerOffset(int depth) { return (kTableOffset + 4 * PaletteEntries(depth) + 7) & ~std::size_t{7}; }
// Rounds up to a multiple of 16 from the start of the block: a pointer that ends at byte 1096 puts
// the bits at 1104.
std::size_t BitsOffset(int depth) { return (PointerOffset(depth) + sizeof(void*) + 15) & ~std::size_t{15}; }

// A null from ocGetData is passed on, so each method tests the result before it touches the
// record.
OcBitmapRecord* Rec(OCHANDLE bitmap) { return static_cast<OcBitmapRecord*>(ocGetData(bitmap)); }
int Depth(const OcBitmapRecord* r) { return r->header.biBitCount; }
RGBQUAD* Table(OcBitmapRecord* r) {
  return reinterpret_cast<RGBQUAD*>(reinterpret_cast<std::uint8_t*>(r) + kTableOffset);
}
// Answers a reference, so the same function reads and sets the pointer. Its place depends on the
// depth in the header, so biBitCount must be stored before the first call.
std::uint8_t*& BitsPointer(OcBitmapRecord* r) {
  return *reinterpret_cast<std::uint8_t**>(reinterpret_cast<std::uint8_t*>(r) + PointerOffset(Depth(r)));
}
// Rows are stored bottom-up while y counts from the top: with height 3, row 0 starts 2 * stride
// bytes into the bits and row 2 at their beginning. There is no range check here; y must lie in
// 0..height - 1.
std::uint8_t* Row(OcBitmapRecord* r, std::int32_t y) {
  return BitsPointer(r) + static_cast<std::size_t>(r->height - y - 1) * static_cast<std::size_t>(r->stride);
}

// The class object of a depth.
OCHANDLE ClassOf(int depth);

// Puts the record, colour table, bits pointer and pixels into one object block, so they live and
// are copied together. The table and the pixels are not filled here. Null when a side is zero or
// negative, when the size overflows, or when the object cannot be made.
OCHANDLE CreateBitmap(OCHANDLE cls, int depth, std::int32_t width, std::int32_t height) {
  if (width <= 0 || height <= 0) return nullptr;
  const std::size_t stride = RowStride(depth, width);
  std::size_t bits = 0, total = 0;
  // The stride is kept as a 32-bit signed value, so a longer row is refused, and the block size is
  // built with checked arithmetic so that a wrapped product never leads to a block that is too
  // small.
  if (stride > INT32_MAX || !MulSize(stride, static_cast<std::size_t>(height), &bits) ||
      !AddSize(BitsOffset(depth), bits, &total))
    return nullptr;
  OCHANDLE object = ocCreate(cls, total, nullptr);
  if (!object) return nullptr;
  OcBitmapRecord* r = Rec(object);
  r->width = width;
  r->height = height;
  r->stride = static_cast<std::int32_t>(stride);
  r->header.biSize = sizeof(BITMAPINFOHEADER);
  r->header.biWidth = width;
  // A positive height tells GDI that the rows are bottom-up, which matches Row.
  r->header.biHeight = height;
  r->header.biPlanes = 1;
  r->header.biBitCount = static_cast<WORD>(depth);
  r->header.biCompression = 0;
  // Has to come after biBitCount is set: both the place of the pointer and the offset stored in it
  // follow from the depth.
  BitsPointer(r) = reinterpret_cast<std::uint8_t*>(r) + BitsOffset(depth);
  return object;
}

// The depth is fixed by the template argument, so each class registers its own instance while
// "mCreate" keeps the same signature in all four.
template <int D>
OCHANDLE Create(OCHANDLE cls, std::int32_t width, std::int32_t height) {
  return CreateBitmap(ocGetClass(cls), D, width, height);
}

// One instance per type id; an object of another bitmap depth answers 0.
template <std::uint32_t T>
std::int32_t Verify(OCHANDLE bitmap) {
  return ocGetType(bitmap) == T ? 1 : 0;
}

// The byte copy of a copied bitmap still points into its source's block: the
// copy takes its own bits.
std::int32_t Notify(OCHANDLE bitmap, std::uint32_t code, OCPARAM) {
  // Other notifications need no work, because the pixels are part of the object's own block and
  // there is nothing else to release.
  if (code == OCN_COPIED) {
    // Without this, drawing into the copy would change the source, and the pointer would dangle
    // once the source is destroyed. The depth is already right, as it came over with the copied
    // header.
    if (OcBitmapRecord* r = Rec(bitmap)) BitsPointer(r) = reinterpret_cast<std::uint8_t*>(r) + BitsOffset(Depth(r));
  }
  return 0;
}

std::int32_t Width(OCHANDLE bitmap) {
  const OcBitmapRecord* r = Rec(bitmap);
  return r ? r->width : 0;
}
std::int32_t Height(OCHANDLE bitmap) {
  const OcBitmapRecord* r = Rec(bitmap);
  return r ? r->height : 0;
}
// The bytes from one row to the next, padding included, so it can be larger than the width times
// the pixel size.
std::int32_t ScanlineWidth(OCHANDLE bitmap) {
  const OcBitmapRecord* r = Rec(bitmap);
  return r ? r->stride : 0;
}
// Row y from the top, or null outside the bitmap. To go one row down in the picture, step back by
// the stride, not forward.
std::uint8_t* Scanline(OCHANDLE bitmap, std::int32_t y) {
  OcBitmapRecord* r = Rec(bitmap);
  if (!r || y < 0 || y >= r->height) return nullptr;
  return Row(r, y);
}
// The start of the pixel memory, which is the bottom row of the picture; the top row is what
// Scanline answers for y 0.
std::uint8_t* Bits(OCHANDLE bitmap) {
  OcBitmapRecord* r = Rec(bitmap);
  return r ? BitsPointer(r) : nullptr;
}
// Each output may be null when the caller does not need it. Without a record nothing is written.
std::int32_t Info(OCHANDLE bitmap, std::int32_t* bpp, std::int32_t* stride, std::int32_t* width,
                  std::int32_t* height) {
  const OcBitmapRecord* r = Rec(bitmap);
  if (!r) return 0;
  if (bpp) *bpp = Depth(r);
  if (stride) *stride = r->stride;
  if (width) *width = r->width;
  if (height) *height = r->height;
  return 1;
}
std::int32_t BitsPerPixel(OCHANDLE bitmap, std::int32_t* bpp) {
  if (!Rec(bitmap)) return 0;
  // A constant is enough because just the 32-bit class registers this method.
  if (bpp) *bpp = 32;
  return 1;
}

// Draws a source rectangle, given from the top left, scaled to the destination rectangle. Clipping
// is left to GDI; the rectangle is not checked against the bitmap.
std::int32_t ExposeEx(OCHANDLE bitmap, HDC dc, std::int32_t xDest, std::int32_t yDest, std::int32_t destWidth,
                      std::int32_t destHeight, std::int32_t xSrc, std::int32_t ySrc, std::int32_t srcWidth,
                      std::int32_t srcHeight, std::uint32_t rop) {
  OcBitmapRecord* r = Rec(bitmap);
  if (!r) return 0;
  // The rows are bottom-up: the system counts the source y from the bottom row.
  const std::int64_t bottomY = static_cast<std::int64_t>(r->height) - ySrc - srcHeight;
  // With height 100, ySrc 10 and srcHeight 20 the rectangle starts 70 rows above the bottom. The
  // sum is made in 64 bits, so extreme arguments are refused here and do not wrap into a wrong
  // position.
  if (bottomY < INT32_MIN || bottomY > INT32_MAX) return 0;
  const int result = StretchDIBits(dc, xDest, yDest, destWidth, destHeight, xSrc, static_cast<int>(bottomY),
                                   srcWidth, srcHeight, BitsPointer(r),
                                   reinterpret_cast<const BITMAPINFO*>(&r->header), DIB_RGB_COLORS, rop);
  // The result is the number of scan lines copied; 0 and GDI_ERROR, which is -1 as an int, both
  // become a failure.
  return result > 0 ? 1 : 0;
}
// Draws the whole bitmap at its own size with its top left corner at (x, y).
std::int32_t Expose(OCHANDLE bitmap, HDC dc, std::int32_t x, std::int32_t y) {
  const OcBitmapRecord* r = Rec(bitmap);
  if (!r) return 0;
  return ExposeEx(bitmap, dc, x, y, r->width, r->height, 0, 0, r->width, r->height, SRCCOPY);
}

// Squared distance of a colour to a table entry.
std::int32_t Distance(const RGBQUAD& q, std::int32_t red, std::int32_t green, std::int32_t blue) {
  // With components of 0 to 255 the largest result is 3 * 255 * 255 = 195075, well inside 32 bits.
  const std::int32_t dr = q.rgbRed - red, dg = q.rgbGreen - green, db = q.rgbBlue - blue;
  return dr * dr + dg * dg + db * db;
}

// Fills the bitmap with the colour given by components.
std::int32_t FillRGB(OcBitmapRecord* r, std::int32_t red, std::int32_t green, std::int32_t blue) {
  // Keeps the low byte of each component, so 256 turns into 0 and -1 into 255.
  red &= 0xff;
  green &= 0xff;
  blue &= 0xff;
  // Counts whole strides, so the fills for 1 and 8 bits also overwrite the padding at the row
  // ends.
  const std::size_t total = static_cast<std::size_t>(r->stride) * static_cast<std::size_t>(r->height);
  std::uint8_t* bits = BitsPointer(r);
  const RGBQUAD* table = Table(r);
  switch (Depth(r)) {
    case 1: {
      // The nearer of the two table colours wins and a tie goes to entry 0. The byte 0xff sets
      // eight pixels to index 1 at once.
      const bool one = Distance(table[1], red, green, blue) < Distance(table[0], red, green, blue);
      std::memset(bits, one ? 0xff : 0x00, total);
      return 1;
    }
    case 8: {
      int best = 0;
      std::int32_t bestDistance = Distance(table[0], red, green, blue);
      for (int i = 1; i < 256; ++i) {
        const std::int32_t d = Distance(table[i], red, green, blue);
        // Strictly less, so among equally near entries the lowest index is used. The result
        // depends on the palette at this moment; changing the palette later changes the colour
        // seen.
        if (d < bestDistance) {
          bestDistance = d;
          best = i;
        }
      }
      std::memset(bits, best, total);
      return 1;
    }
    // Pixels are written as blue, green, red, and a 32-bit pixel gets 0 in its fourth byte.
    // Padding at the end of a 24-bit row is left alone.
    case 24:
    case 32: {
      const int bytes = Depth(r) / 8;
      for (std::int32_t y = 0; y < r->height; ++y) {
        std::uint8_t* p = Row(r, y);
        for (std::int32_t x = 0; x < r->width; ++x, p += bytes) {
          p[0] = static_cast<std::uint8_t>(blue);
          p[1] = static_cast<std::uint8_t>(green);
          p[2] = static_cast<std::uint8_t>(red);
          if (bytes == 4) p[3] = 0;
        }
      }
      return 1;
    }
    default: return 0;
  }
}

// The byte order of the colour depends on the depth: 0x00FF0000 is red for a bitmap of 1 or 8 bits
// and blue for one of 24 or 32 bits. The top byte is ignored. Callers that do not know the depth
// can pass components to EraseEx where the class has it.
std::int32_t Erase(OCHANDLE bitmap, std::uint32_t colour) {
  OcBitmapRecord* r = Rec(bitmap);
  if (!r) return 0;
  const std::int32_t lo = colour & 0xff, mid = (colour >> 8) & 0xff, hi = (colour >> 16) & 0xff;
  if (Depth(r) <= 8) return FillRGB(r, hi, mid, lo);  // 0x00RRGGBB
  return FillRGB(r, lo, mid, hi);                     // 0x00BBGGRR
}
std::int32_t EraseEx(OCHANDLE bitmap, std::int32_t red, std::int32_t green, std::int32_t blue) {
  OcBitmapRecord* r = Rec(bitmap);
  return r ? FillRGB(r, red, green, blue) : 0;
}

// Copies the whole table, so the destination needs room for 2 entries at 1 bit or 256 entries at 8
// bits.
std::int32_t GetPalette(OCHANDLE bitmap, RGBQUAD* destination) {
  OcBitmapRecord* r = Rec(bitmap);
  if (!r || !destination) return 0;
  std::memcpy(destination, Table(r), 4 * PaletteEntries(Depth(r)));
  return 1;
}
// Reads a whole table from the source, 8 bytes at 1 bit or 1024 at 8 bits. The reserved bytes are
// taken over as given, while the other palette setters store 0 there.
std::int32_t SetPalette(OCHANDLE bitmap, const RGBQUAD* source) {
  OcBitmapRecord* r = Rec(bitmap);
  if (!r || !source) return 0;
  std::memcpy(Table(r), source, 4 * PaletteEntries(Depth(r)));
  return 1;
}
// Sets `count` entries from `first` on. The step is in bytes between two values of one component:
// 1 reads three separate planes, 3 reads packed triples through pointers one byte apart, and 0
// repeats a single colour.
std::int32_t SetPaletteEx(OCHANDLE bitmap, std::int32_t first, std::int32_t count, std::int32_t step,
                          const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue) {
  OcBitmapRecord* r = Rec(bitmap);
  if (!r || first < 0 || count < 0 || step < 0) return 0;
  // The range has to fit completely, nothing is clipped: with 256 entries, first 250 takes a count
  // of 6 but not 7. The 64-bit sum keeps a huge count from wrapping past the test.
  if (static_cast<std::int64_t>(first) + count > static_cast<std::int64_t>(PaletteEntries(Depth(r)))) return 0;
  // A count of 0 is a valid call that changes nothing, and then the planes may be null.
  if (count > 0 && (!red || !green || !blue)) return 0;
  RGBQUAD* table = Table(r);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::size_t at = static_cast<std::size_t>(i) * static_cast<std::size_t>(step);
    table[first + i] = RGBQUAD{blue[at], green[at], red[at], 0};
  }
  return 1;
}
// Fills the whole table from a palette object, asking it for the indexes from 0 on; a 1-bit bitmap
// takes the first two colours.
std::int32_t ImportPalette(OCHANDLE bitmap, OCHANDLE palette) {
  OcBitmapRecord* r = Rec(bitmap);
  if (!r || !ocIsObject(palette)) return 0;
  auto colorRef = ocMethodAs<std::uint32_t(OCHANDLE, std::int32_t)>(palette, "mGetColorRef");
  RGBQUAD* table = Table(r);
  const int n = static_cast<int>(PaletteEntries(Depth(r)));
  for (int i = 0; i < n; ++i) {
    const std::uint32_t v = colorRef(palette, i);  // 0x00RRGGBB
    // RGBQUAD starts with blue, which is the low byte of the value, so the bytes go over in rising
    // order.
    table[i] = RGBQUAD{static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16), 0};
  }
  return 1;
}
std::int32_t GetPaletteColor(OCHANDLE bitmap, std::int32_t index, std::uint8_t* red, std::uint8_t* green,
                             std::uint8_t* blue) {
  OcBitmapRecord* r = Rec(bitmap);
  // The fixed limit of 255 suits the 8-bit class, the one that registers this method and
  // SetPaletteColor; a 1-bit table has just two entries.
  if (!r || index < 0 || index > 255) return 0;
  const RGBQUAD& q = Table(r)[index];
  if (red) *red = q.rgbRed;
  if (green) *green = q.rgbGreen;
  if (blue) *blue = q.rgbBlue;
  return 1;
}
std::int32_t SetPaletteColor(OCHANDLE bitmap, std::int32_t index, std::int32_t red, std::int32_t green,
                             std::int32_t blue) {
  OcBitmapRecord* r = Rec(bitmap);
  if (!r || index < 0 || index > 255) return 0;
  // The casts keep the low byte, so a component of 300 is stored as 44.
  Table(r)[index] = RGBQUAD{static_cast<BYTE>(blue), static_cast<BYTE>(green), static_cast<BYTE>(red), 0};
  return 1;
}
std::int32_t SetPixel8(OCHANDLE bitmap, std::int32_t x, std::int32_t y, std::int32_t index) {
  OcBitmapRecord* r = Rec(bitmap);
  if (!r || x < 0 || y < 0 || x >= r->width || y >= r->height) return 0;
  // One byte is one pixel, which holds for the 8-bit class that registers this. The index is cut
  // to its low byte.
  Row(r, y)[x] = static_cast<std::uint8_t>(index);
  return 1;
}

// Copies packed bits into the start of row y, reading from bit `firstBit` of the source. The
// unnamed argument is ignored.
std::int32_t Insert1(OCHANDLE bitmap, std::int32_t y, std::int32_t firstBit, std::int32_t count, OCPARAM,
                     const std::uint8_t* source) {
  OcBitmapRecord* r = Rec(bitmap);
  if (!r || !source || y < 0 || y >= r->height || firstBit < 0) return 0;
  // A longer count is cut to the row; a shorter one leaves the remaining pixels as they were. The
  // source has to hold firstBit + n bits.
  const std::int32_t n = std::min(count, r->width);
  if (n <= 0) return 0;
  vengine_store::CopyBits(Row(r, y), source, static_cast<std::size_t>(firstBit), static_cast<std::size_t>(n));
  return 1;
}
// Takes source columns `first` up to but not including `end` and writes them from column 0 of the
// row on. Pixels beyond the copied part keep their values.
std::int32_t Insert8(OCHANDLE bitmap, std::int32_t y, std::int32_t first, std::int32_t end, std::int32_t step,
                     const std::uint8_t* plane) {
  OcBitmapRecord* r = Rec(bitmap);
  if (!r || !plane || y < 0 || y >= r->height || first < 0 || step < 0) return 0;
  // For first 10, end 50 and a width of 30, n is 30: source columns 10 to 39 land in 0 to 29. The
  // 64-bit difference cannot overflow for a very negative end.
  const std::int64_t n = std::min<std::int64_t>(static_cast<std::int64_t>(end) - first, r->width);
  if (n <= 0) return 0;
  std::uint8_t* row = Row(r, y);
  for (std::int64_t i = 0; i < n; ++i) row[i] = plane[static_cast<std::size_t>(first + i) * static_cast<std::size_t>(step)];
  return 1;
}
// Uses the same column rules as Insert8, but gathers each pixel from three planes. Separate planes
// use step 1; packed triples use step 3 with pointers to the first red, green and blue byte.
std::int32_t Insert32(OCHANDLE bitmap, std::int32_t y, std::int32_t first, std::int32_t end, std::int32_t step,
                      const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue) {
  OcBitmapRecord* r = Rec(bitmap);
  if (!r || !red || !green || !blue || y < 0 || y >= r->height || first < 0 || step < 0) return 0;
  const std::int64_t n = std::min<std::int64_t>(static_cast<std::int64_t>(end) - first, r->width);
  if (n <= 0) return 0;
  std::uint8_t* p = Row(r, y);
  for (std::int64_t i = 0; i < n; ++i, p += 4) {
    // The step applies to the source column, so `first` is counted in pixels, not in bytes.
    const std::size_t at = static_cast<std::size_t>(first + i) * static_cast<std::size_t>(step);
    p[0] = blue[at];
    p[1] = green[at];
    p[2] = red[at];
    p[3] = 0;
  }
  return 1;
}

// Writes a run-length line (one byte a run: bit 7 the colour, bits 0-6 the
// length; a 0 byte ends the line) into row y. The 1-bit class first skips
// `offset` decoded pixels; the 8-bit class writes 0xff or 0x00 per pixel and
// ignores the offset. Pixels past the line's end keep their values.
std::int32_t InsertRLC(OCHANDLE bitmap, std::int32_t y, std::int32_t offset, OCPARAM, OCPARAM,
                       const std::uint8_t* line) {
  OcBitmapRecord* r = Rec(bitmap);
  if (!r || !line || y < 0 || y >= r->height) return 0;
  const bool oneBit = Depth(r) == 1;
  // A negative offset counts as 0.
  std::int64_t skip = oneBit ? std::max(offset, 0) : 0;
  std::uint8_t* row = Row(r, y);
  std::int32_t x = 0;
  // Ends at the 0 byte or when the row is full, so a line that fills the row needs no end byte to
  // be reached.
  for (const std::uint8_t* p = line; *p != 0 && x < r->width; ++p) {
    const bool set = (*p & 0x80) != 0;
    // A byte of 0x80 is a run of length 0: it draws nothing and does not end the line.
    std::int64_t run = *p & 0x7f;
    // The skip is taken out of the runs as they come. With offset 10 and the bytes 0x88 and 0x05,
    // the first run of 8 vanishes, 2 more pixels come off the second, and 3 clear pixels are
    // written at column 0.
    const std::int64_t skipped = std::min(run, skip);
    skip -= skipped;
    run -= skipped;
    // Cuts the last run at the right edge, so it cannot write into the padding or the next row.
    const std::int32_t n = static_cast<std::int32_t>(std::min<std::int64_t>(run, r->width - x));
    if (oneBit) {
      PutBits(row, static_cast<std::size_t>(x), static_cast<std::size_t>(n), set);
      x += n;
    } else {
      std::memset(row + x, set ? 0xff : 0x00, static_cast<std::size_t>(n));
      x += n;
    }
  }
  return 1;
}

// Reads pixel (x, y) as red, green and blue.
void PixelRGB(OcBitmapRecord* r, std::int32_t x, std::int32_t y, std::int32_t* red, std::int32_t* green,
              std::int32_t* blue) {
  const std::uint8_t* row = Row(r, y);
  // Handles 8 bits through the colour table and takes anything else as 4 bytes a pixel. A 1-bit or
  // 24-bit bitmap must not come here, and those classes do not register the methods that use it.
  if (Depth(r) == 8) {
    const RGBQUAD& q = Table(r)[row[x]];
    *red = q.rgbRed;
    *green = q.rgbGreen;
    *blue = q.rgbBlue;
  } else {
    const std::uint8_t* p = row + 4 * static_cast<std::size_t>(x);
    *blue = p[0];
    *green = p[1];
    *red = p[2];
  }
}

// Feeds the pixels to the counter a row at a time: an 8-bit row as its
// palette entries with how often each occurs, a 32-bit row as it lies.
std::int32_t CountColors(OCHANDLE bitmap, OCHANDLE counter, std::int32_t x, std::int32_t y, std::int32_t width,
                         std::int32_t height) {
  OcBitmapRecord* r = Rec(bitmap);
  if (!r) return 0;
  std::int64_t x0, x1, y0, y1;
  // Trims the rectangle to the bitmap; from here on x0 and y0 are inclusive, x1 and y1 exclusive.
  vengine_store::ClipSpan(x, width, r->width, &x0, &x1);
  vengine_store::ClipSpan(y, height, r->height, &y0, &y1);
  if (Depth(r) == 8) {
    auto addRepeated = ocMethodAs<OcCountAddRepeatedFn>(counter, "mAddRepeated");
    const RGBQUAD* table = Table(r);
    for (std::int64_t j = y0; j < y1; ++j) {
      // Starts from zero for each row, so a count cannot exceed the row's width and fits 32 bits
      // however many rows there are.
      std::int32_t times[256] = {};
      const std::uint8_t* row = Row(r, static_cast<std::int32_t>(j));
      for (std::int64_t i = x0; i < x1; ++i) ++times[row[i]];
      // At most 256 calls a row, whatever its width. Indexes that share a colour are reported
      // separately.
      for (int index = 0; index < 256; ++index)
        if (times[index])
          addRepeated(counter, table[index].rgbRed, table[index].rgbGreen, table[index].rgbBlue, times[index]);
    }
  } else {
    auto addBgrx = ocMethodAs<OcCountAddBgrxFn>(counter, "mAddBgrx");
    for (std::int64_t j = y0; j < y1; ++j)
      addBgrx(counter, Row(r, static_cast<std::int32_t>(j)) + 4 * x0, static_cast<std::int32_t>(x1 - x0));
  }
  return 1;
}

// Sums red, green and blue over columns x0..x1 - 1 and rows y0..y1 - 1.
void Sum(OcBitmapRecord* r, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::uint64_t* sr,
         std::uint64_t* sg, std::uint64_t* sb) {
  *sr = *sg = *sb = 0;
  // The callers have checked the rectangle against the bitmap, so no pixel is tested here. The
  // totals are 64 bits wide because a 32-bit one would overflow after about 16.8 million pixels of
  // value 255.
  for (std::int64_t j = y0; j < y1; ++j)
    for (std::int64_t i = x0; i < x1; ++i) {
      std::int32_t red, green, blue;
      PixelRGB(r, static_cast<std::int32_t>(i), static_cast<std::int32_t>(j), &red, &green, &blue);
      *sr += static_cast<std::uint64_t>(red);
      *sg += static_cast<std::uint64_t>(green);
      *sb += static_cast<std::uint64_t>(blue);
    }
}

// The mean over width x height pixels from (x, y); 0 when the rectangle is
// empty, negative or leaves the bitmap.
std::int32_t AverageColorEx(OCHANDLE bitmap, std::int32_t x, std::int32_t y, std::int32_t width,
                            std::int32_t height, double* red, double* green, double* blue) {
  OcBitmapRecord* r = Rec(bitmap);
  if (!r || x < 0 || y < 0 || width <= 0 || height <= 0) return 0;
  // The right and bottom edges are formed in 64 bits, so a large width cannot wrap around and pass
  // the test below.
  const std::int64_t x1 = static_cast<std::int64_t>(x) + width, y1 = static_cast<std::int64_t>(y) + height;
  if (x1 > r->width || y1 > r->height) return 0;
  std::uint64_t sr, sg, sb;
  Sum(r, x, y, x1, y1, &sr, &sg, &sb);
  // Each side is converted before multiplying, as the product of two 32-bit sizes may not fit an
  // int.
  const double n = static_cast<double>(width) * static_cast<double>(height);
  if (red) *red = static_cast<double>(sr) / n;
  if (green) *green = static_cast<double>(sg) / n;
  if (blue) *blue = static_cast<double>(sb) / n;
  return 1;
}

// The mean over the inclusive rectangle x..x + w, y..y + h, as bytes.
std::int32_t AverageColor(OCHANDLE bitmap, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                          std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue) {
  OcBitmapRecord* r = Rec(bitmap);
  if (!r || x < 0 || y < 0 || w < 0 || h < 0) return 0;
  // The + 1 turns the inclusive size into an exclusive edge: x 2 with w 3 covers columns 2 to 5,
  // four pixels, and w 0 with h 0 is a single pixel. AverageColorEx takes plain pixel counts
  // instead.
  const std::int64_t x1 = static_cast<std::int64_t>(x) + w + 1, y1 = static_cast<std::int64_t>(y) + h + 1;
  if (x1 > r->width || y1 > r->height) return 0;
  std::uint64_t sr, sg, sb;
  Sum(r, x, y, x1, y1, &sr, &sg, &sb);
  const std::uint64_t n = static_cast<std::uint64_t>(x1 - x) * static_cast<std::uint64_t>(y1 - y);
  // Integer division drops the fraction: a sum of 509 over 2 pixels gives 254.
  if (red) *red = static_cast<std::uint8_t>(sr / n);
  if (green) *green = static_cast<std::uint8_t>(sg / n);
  if (blue) *blue = static_cast<std::uint8_t>(sb / n);
  return 1;
}

// Moves every row's pixels dx places to the right (left for a negative dx);
// the pixels moved out of the row are lost, those moved from outside keep
// their old values.
std::int32_t Scroll(OCHANDLE bitmap, std::int32_t dx) {
  OcBitmapRecord* r = Rec(bitmap);
  if (!r) return 0;
  // Widened before the sign changes, because the negative of the smallest 32-bit value does not
  // fit 32 bits.
  const std::int64_t shift = dx < 0 ? -static_cast<std::int64_t>(dx) : dx;
  // When no pixel would stay in the row, the bitmap is left as it is and the call still counts as
  // a success.
  if (dx == 0 || shift >= r->width) return 1;
  // Four bytes a pixel, as just the 32-bit class registers this. For width 10 and dx 3, 28 bytes
  // move by 12, and columns 0 to 2 keep their old pixels.
  const std::size_t keep = 4 * static_cast<std::size_t>(r->width - shift), by = 4 * static_cast<std::size_t>(shift);
  for (std::int32_t y = 0; y < r->height; ++y) {
    std::uint8_t* row = Row(r, y);
    // The two ranges of the row overlap whenever the shift is less than half the width, so the
    // move has to be memmove.
    if (dx > 0)
      std::memmove(row + by, row, keep);
    else
      std::memmove(row, row + by, keep);
  }
  return 1;
}

// The manager has no bits pointer to repair after a copy, so it ignores notifications.
std::int32_t ManagerNotify(OCHANDLE, std::uint32_t, OCPARAM) { return 0; }

// Picks the class by depth and leaves the size checks to that class's "mCreate". Null for a depth
// other than 1, 8, 24 or 32.
OCHANDLE ManagerCreate(OCHANDLE, std::int32_t bitsPerPixel, std::int32_t width, std::int32_t height) {
  OCHANDLE cls = ClassOf(bitsPerPixel);
  if (!cls) return nullptr;
  return ocMethodAs<OcBmCreateFn>(cls, "mCreate")(cls, width, height);
}

// Goes through the init functions, so the class of a depth need not have been asked for
// beforehand.
OCHANDLE ClassOf(int depth) {
  switch (depth) {
    case 1: return ocInitBitmap1BppClass();
    case 8: return ocInitBitmap8BppClass();
    case 24: return ocInitBitmap24BppClass();
    case 32: return ocInitBitmap32BppClass();
    default: return nullptr;
  }
}

}  // namespace

OCHANDLE ocInitBitmapClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mNotify", &ManagerNotify),
      ocMethodRow("mVerify", &Verify<OC_TYPE_BITMAP_MANAGER>),
      ocMethodRow("mCreate", &ManagerCreate),
      ocMethodEnd(),
  };
  return vengine_classes::RegisterClass("ocBitmapManagerClass", OC_TYPE_BITMAP_MANAGER, kMethods);
}

// Has no averaging, counting or single pixel methods: the shared code for those reads whole bytes
// per pixel.
OCHANDLE ocInitBitmap1BppClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mNotify", &Notify),
      ocMethodRow("mVerify", &Verify<OC_TYPE_BITMAP1>),
      ocMethodRow("mErase", &Erase),
      ocMethodRow("mEraseEx", &EraseEx),
      ocMethodRow("mExpose", &Expose),
      ocMethodRow("mExposeEx", &ExposeEx),
      ocMethodRow("mCreate", &Create<1>),
      ocMethodRow("mScanlineWidth", &ScanlineWidth),
      ocMethodRow("mScanline", &Scanline),
      ocMethodRow("mGetPalette", &GetPalette),
      ocMethodRow("mSetPalette", &SetPalette),
      ocMethodRow("mSetPaletteEx", &SetPaletteEx),
      ocMethodRow("mBits", &Bits),
      ocMethodRow("mWidth", &Width),
      ocMethodRow("mHeight", &Height),
      ocMethodRow("mInsert", &Insert1),
      ocMethodRow("mInsertRLC", &InsertRLC),
      ocMethodRow("mImportPalette", &ImportPalette),
      ocMethodEnd(),
  };
  return vengine_classes::RegisterClass("ocBitmap1BppClass", OC_TYPE_BITMAP1, kMethods);
}

// The one class with both a palette and the averaging and counting methods. Its "mInsert" takes a
// single plane of indexes, unlike the 32-bit one, so callers must pick the signature by depth.
OCHANDLE ocInitBitmap8BppClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mNotify", &Notify),
      ocMethodRow("mVerify", &Verify<OC_TYPE_BITMAP8>),
      ocMethodRow("mAverageColorEx", &AverageColorEx),
      ocMethodRow("mAverageColor", &AverageColor),
      ocMethodRow("mErase", &Erase),
      ocMethodRow("mEraseEx", &EraseEx),
      ocMethodRow("mExpose", &Expose),
      ocMethodRow("mExposeEx", &ExposeEx),
      ocMethodRow("mCreate", &Create<8>),
      ocMethodRow("mScanlineWidth", &ScanlineWidth),
      ocMethodRow("mScanline", &Scanline),
      ocMethodRow("mGetPalette", &GetPalette),
      ocMethodRow("mSetPalette", &SetPalette),
      ocMethodRow("mSetPaletteEx", &SetPaletteEx),
      ocMethodRow("mBits", &Bits),
      ocMethodRow("mWidth", &Width),
      ocMethodRow("mHeight", &Height),
      ocMethodRow("mSetPixel", &SetPixel8),
      ocMethodRow("mInsert", &Insert8),
      ocMethodRow("mInsertRLC", &InsertRLC),
      ocMethodRow("mCountColors", &CountColors),
      ocMethodRow("mGetPaletteColor", &GetPaletteColor),
      ocMethodRow("mSetPaletteColor", &SetPaletteColor),
      ocMethodRow("mInfo", &Info),
      ocMethodRow("mImportPalette", &ImportPalette),
      ocMethodEnd(),
  };
  return vengine_classes::RegisterClass("ocBitmap8BppClass", OC_TYPE_BITMAP8, kMethods);
}

// Registers no "mInsert" and no palette methods; pixels are put in through "mScanline" or "mBits",
// in blue, green, red order.
OCHANDLE ocInitBitmap24BppClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mNotify", &Notify),
      ocMethodRow("mVerify", &Verify<OC_TYPE_BITMAP24>),
      ocMethodRow("mErase", &Erase),
      ocMethodRow("mExpose", &Expose),
      ocMethodRow("mExposeEx", &ExposeEx),
      ocMethodRow("mCreate", &Create<24>),
      ocMethodRow("mScanlineWidth", &ScanlineWidth),
      ocMethodRow("mScanline", &Scanline),
      ocMethodRow("mBits", &Bits),
      ocMethodRow("mWidth", &Width),
      ocMethodRow("mHeight", &Height),
      ocMethodRow("mInfo", &Info),
      ocMethodEnd(),
  };
  return vengine_classes::RegisterClass("ocBitmap24BppClass", OC_TYPE_BITMAP24, kMethods);
}

// Leaves out the palette methods, as its colour table has no entries and the bits pointer follows
// the record.
OCHANDLE ocInitBitmap32BppClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mNotify", &Notify),
      ocMethodRow("mVerify", &Verify<OC_TYPE_BITMAP32>),
      ocMethodRow("mAverageColorEx", &AverageColorEx),
      ocMethodRow("mAverageColor", &AverageColor),
      ocMethodRow("mEraseEx", &EraseEx),
      ocMethodRow("mErase", &Erase),
      ocMethodRow("mExpose", &Expose),
      ocMethodRow("mExposeEx", &ExposeEx),
      ocMethodRow("mCreate", &Create<32>),
      ocMethodRow("mScanlineWidth", &ScanlineWidth),
      ocMethodRow("mScanline", &Scanline),
      ocMethodRow("mBits", &Bits),
      ocMethodRow("mBitsPerPixel", &BitsPerPixel),
      ocMethodRow("mWidth", &Width),
      ocMethodRow("mHeight", &Height),
      ocMethodRow("mInsert", &Insert32),
      ocMethodRow("mScroll", &Scroll),
      ocMethodRow("mInfo", &Info),
      ocMethodRow("mCountColors", &CountColors),
      ocMethodEnd(),
  };
  return vengine_classes::RegisterClass("ocBitmap32BppClass", OC_TYPE_BITMAP32, kMethods);
}
