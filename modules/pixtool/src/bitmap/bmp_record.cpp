// Bitmap records: creation, destruction, the live check, the size queries
// and the object query.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "bitmap/bmp_record.h"
#include "bitmap/live_records.h"

namespace {

// Creates, registers, describes and destroys bitmap records. A record holds either a device bitmap
// handle or a DIB made of a header block and a pixel buffer, and both creators enter it into one
// set of live records. Later calls pass their handle through PxtBmpLive, which checks it against
// that set, before using the record. The size queries all go through PxtBmpGetObject, so both
// kinds of bitmap answer them alike. BmpDestroy takes the record out of the set first and then
// releases what it owns.
PxtLiveRecords<PxtBmpRecord>& LiveBitmaps() {
  // Never destroyed: records may be destroyed by static destructors at exit.
  static auto* live = new PxtLiveRecords<PxtBmpRecord>;
  return *live;
}

// Called once a record is fully set up, since from here on PxtBmpLive can hand it to other
// callers.
HPXTBMP EnterBitmap(PxtBmpRecord* record) {
  LiveBitmaps().Add(record);
  return record;
}

// The BITMAP a DIB record answers.
BITMAP DescribeDib(PxtBmpRecord& r) {
  BITMAP bm{};
  bm.bmType = 0;
  bm.bmWidth = PxtBmpWidth(r);
  bm.bmHeight = PxtBmpHeight(r);
  // Division by zero cannot happen, as PxtBmpCreateFromHeader refuses heights of 0 or less.
  bm.bmWidthBytes = static_cast<LONG>((r.bitsEnd - r.bits) / PxtBmpHeight(r));
  bm.bmPlanes = 1;
  bm.bmBitsPixel = static_cast<WORD>(PxtBmpBits(r));
  bm.bmBits = r.bits;
  return bm;
}

// The BITMAP of any bitmap, through the object query.
bool DescribeBitmap(HPXTBMP bitmap, BITMAP* bm) {
  *bm = BITMAP{};
  return PxtBmpGetObject(bitmap, sizeof(BITMAP), bm) == static_cast<int>(sizeof(BITMAP));
}

}  // namespace

PxtBmpRecord* PxtBmpLive(HPXTBMP bitmap) { return LiveBitmaps().Checked(bitmap, PXT_BMP_MAGIC); }

// Asks for both header and pixels, which PxtBmpWrap does not set, so code working on pixel bytes
// gets no device bitmap.
PxtBmpRecord* PxtBmpLiveDib(HPXTBMP bitmap) {
  PxtBmpRecord* r = PxtBmpLive(bitmap);
  return r && r->info && r->bits ? r : nullptr;
}

// Rows are padded to whole 4-byte units: 10 pixels at 24 bits are 30 bytes and take 32. Bad
// arguments and rows above the image limit give -1, which callers must check before multiplying.
std::int64_t PxtBmpStride(std::int64_t width, int bits) {
  if (width <= 0 || bits <= 0) return -1;
  const std::int64_t stride = (width * bits + 31) / 32 * 4;
  return stride > kPxtBmpMaxImageBytes ? -1 : stride;
}

bool PxtBmpDepthSupported(int bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// 4 bits give 16 colours; depths above 8 have no table and give 0.
int PxtBmpColorsOf(int bits) { return bits >= 1 && bits <= 8 ? 1 << bits : 0; }

// Copies what it needs from the header and table, so the caller keeps both. Null comes back for an
// unsupported layout, an image over the limit or lack of memory.
HPXTBMP PxtBmpCreateFromHeader(const BITMAPINFOHEADER& header, const RGBQUAD* table, std::size_t tableEntries) {
  const int bits = header.biBitCount;
  if (header.biWidth <= 0 || header.biHeight <= 0 || !PxtBmpDepthSupported(bits)) return nullptr;
  const bool bitFields = header.biCompression == BI_BITFIELDS && (bits == 16 || bits == 32);
  if (header.biCompression != BI_RGB && !bitFields) return nullptr;
  const std::int64_t stride = PxtBmpStride(header.biWidth, bits);
  if (stride < 0 || stride * header.biHeight > kPxtBmpMaxImageBytes) return nullptr;
  const std::size_t imageBytes = static_cast<std::size_t>(stride * header.biHeight);

  auto* info = static_cast<BITMAPINFO*>(std::calloc(1, kPxtBmpInfoBytes));
  // One spare row beyond the image, as a reader one row too far finds zeros.
  auto* pixels = static_cast<std::uint8_t*>(std::calloc(imageBytes + static_cast<std::size_t>(stride), 1));
  auto* record = info && pixels ? new (std::nothrow) PxtBmpRecord : nullptr;
  if (!record) {
    // Either pointer may be null here, which free accepts.
    std::free(info);
    std::free(pixels);
    return nullptr;
  }
  BITMAPINFOHEADER& h = info->bmiHeader;
  h = header;
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biPlanes = 1;
  h.biSizeImage = static_cast<DWORD>(imageBytes);
  const std::size_t colours = static_cast<std::size_t>(PxtBmpColorsOf(bits));
  // Zero means the full table for the depth, which is what the block holds even if the caller
  // passed fewer entries.
  h.biClrUsed = 0;
  h.biClrImportant = 0;
  if (table && colours > 0) {
    // Entries beyond those given stay black from calloc: 10 colours for an 8-bit image leave 246
    // black ones.
    std::memcpy(info->bmiColors, table, std::min(tableEntries, colours) * sizeof(RGBQUAD));
    for (std::size_t i = 0; i < colours; ++i) info->bmiColors[i].rgbReserved = 0;
  } else if (table && bitFields && tableEntries >= 3) {
    // Masks are copied whole; clearing the reserved byte as above would cut off their top 8 bits.
    std::memcpy(info->bmiColors, table, 3 * sizeof(RGBQUAD));
  }
  record->info = info;
  record->bits = pixels;
  // Marks the end of the image proper, without the spare row, so sizes computed from it match
  // biSizeImage.
  record->bitsEnd = pixels + imageBytes;
  return EnterBitmap(record);
}

// On success the record owns the handle and BmpDestroy deletes it; on null it stays with the
// caller.
HPXTBMP PxtBmpWrap(HBITMAP device) {
  if (GetObjectType(device) != OBJ_BITMAP) return nullptr;
  auto* record = new (std::nothrow) PxtBmpRecord;
  if (!record) return nullptr;
  record->device = device;
  return EnterBitmap(record);
}

int PxtBmpGetObject(HPXTBMP bitmap, int size, void* buffer) {
  PxtBmpRecord* r = PxtBmpLive(bitmap);
  if (!r || !buffer) return 0;
  if (r->device) return GetObjectA(r->device, size, buffer);
  if (!r->info) return 0;
  // A DIB answers exactly two buffer sizes, BITMAP and DIBSECTION; another size gives 0 and leaves
  // the buffer alone.
  if (size == static_cast<int>(sizeof(BITMAP))) {
    const BITMAP bm = DescribeDib(*r);
    std::memcpy(buffer, &bm, sizeof(bm));
    return size;
  }
  if (size == static_cast<int>(sizeof(DIBSECTION))) {
    // The masks and section fields stay zero; just the bitmap and header parts are filled.
    DIBSECTION ds{};
    ds.dsBm = DescribeDib(*r);
    ds.dsBmih = PxtBmpHeader(*r);
    std::memcpy(buffer, &ds, sizeof(ds));
    return size;
  }
  return 0;
}

extern "C" {

// A depth of 0 means 8 bits. `*bits` points into the record's own buffer and is good until
// BmpDestroy.
HPXTBMP BmpCreate(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel, std::uint8_t** bits) {
  if (bits) *bits = nullptr;
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(header);
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(bitsPerPixel == 0 ? 8 : bitsPerPixel);
  // Tests the full argument, because the cast to WORD above would turn 65544 into a valid-looking
  // 8.
  if (bitsPerPixel < 0 || bitsPerPixel > 32) return nullptr;
  header.biCompression = BI_RGB;
  RGBQUAD table[256] = {};
  const int colours = PxtBmpColorsOf(header.biBitCount);
  if (colours > 0) {
    HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    PALETTEENTRY entries[256] = {};
    // Palette depths start with the display's current system colours; entries the call does not
    // fill stay black.
    GetSystemPaletteEntries(screen, 0, static_cast<UINT>(colours), entries);
    if (screen) DeleteDC(screen);
    for (int i = 0; i < colours; ++i) table[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
  }
  HPXTBMP bitmap = PxtBmpCreateFromHeader(header, table, static_cast<std::size_t>(colours));
  if (bitmap && bits) *bits = bitmap->bits;
  return bitmap;
}

// Null counts as done and gives 1, while a handle that is not live gives 0 and nothing is freed.
std::int32_t BmpDestroy(HPXTBMP bitmap) {
  if (!bitmap) return 1;
  // The record leaves the live set before anything is freed, so no lookup can return one that is
  // partly torn down.
  if (!PxtBmpLive(bitmap) || !LiveBitmaps().Remove(bitmap)) return 0;
  bitmap->magic = 0;
  if (bitmap->device) DeleteObject(bitmap->device);
  std::free(bitmap->info);
  std::free(bitmap->bits);
  delete bitmap;
  return 1;
}

// This and the queries below give 0 or null when the bitmap cannot be described.
std::int32_t BmpGetWidth(HPXTBMP bitmap) {
  BITMAP bm;
  return DescribeBitmap(bitmap, &bm) ? bm.bmWidth : 0;
}

std::int32_t BmpGetHeight(HPXTBMP bitmap) {
  BITMAP bm;
  return DescribeBitmap(bitmap, &bm) ? bm.bmHeight : 0;
}

std::int32_t BmpGetBPP(HPXTBMP bitmap) {
  BITMAP bm;
  return DescribeBitmap(bitmap, &bm) ? bm.bmBitsPixel : 0;
}

std::uint8_t* BmpGetBits(HPXTBMP bitmap) {
  BITMAP bm;
  return DescribeBitmap(bitmap, &bm) ? static_cast<std::uint8_t*>(bm.bmBits) : nullptr;
}

std::int32_t BmpGetScanLineWidth(HPXTBMP bitmap) {
  BITMAP bm;
  return DescribeBitmap(bitmap, &bm) ? bm.bmWidthBytes : 0;
}

// Takes bytes, not pixels: 5 gives 8 and 8 stays 8. The sum is done in 64 bits so that adding 3
// cannot overflow.
std::int32_t BmpWidthToScanWidth(std::int32_t bytes) {
  return static_cast<std::int32_t>((static_cast<std::int64_t>(bytes) + 3) / 4 * 4);
}

std::int32_t BmpBppToColors(std::int32_t bitsPerPixel) { return PxtBmpColorsOf(bitsPerPixel); }

// A bitmap that cannot be described has depth 0 and therefore 0 colours, the same answer as for
// depths above 8 bits.
std::int32_t BmpGetColorCount(HPXTBMP bitmap) { return PxtBmpColorsOf(BmpGetBPP(bitmap)); }

}  // extern "C"
