// DIB handles: creation, the attached bitmap and palette, geometry, scan
// lines, pixels and colour tables.
#include <algorithm>
#include <new>

#include "bitmap/dib_record.h"
#include "bitmap/live_records.h"
#include "pixtool_pal.h"

namespace {

// Keeps the set of live DIB records and serves the calls made on their handles. A call that takes
// a handle looks it up here, through PxtDibLive or PxtDibBitmap, before using it, so a stale
// handle gives null, 0 or -1. Records are made only in DibSetBitmap, where AttachBitmap caches the
// bitmap's geometry. The plain getters and DibGetScanLine read that cache, while pixel and colour
// calls go to the bitmap itself. DibDestroyHandle ends both record and bitmap but leaves the
// attached palette alone.
PxtLiveRecords<PxtDibRecord>& LiveDibs() {
  // Never destroyed: records may be destroyed by static destructors at exit.
  static auto* live = new PxtLiveRecords<PxtDibRecord>;
  return *live;
}

// Copies the bitmap's geometry into the record.
void AttachBitmap(PxtDibRecord& d, HPXTBMP bitmap) {
  // These fields are a snapshot: they go stale if the bitmap is destroyed, and only another attach
  // refreshes them.
  d.bitmap = bitmap;
  d.bits = BmpGetBits(bitmap);
  d.width = BmpGetWidth(bitmap);
  d.height = BmpGetHeight(bitmap);
  d.scanLineWidth = BmpGetScanLineWidth(bitmap);
  d.colorCount = BmpGetColorCount(bitmap);
  d.bitsPerPixel = BmpGetBPP(bitmap);
  // Attaching drops the palette handle without deleting it, so callers set the new palette after
  // DibSetBitmap, not before.
  d.palette = nullptr;
}

}  // namespace

PxtDibRecord* PxtDibLive(HPXTDIB dib) { return LiveDibs().Checked(dib, PXT_DIB_MAGIC); }

// The bitmap is checked on every call because it can be destroyed through its own handle while
// this record still points at it. A wrapped device bitmap gives null as well.
PxtBmpRecord* PxtDibBitmap(HPXTDIB dib) {
  PxtDibRecord* d = PxtDibLive(dib);
  return d ? PxtBmpLiveDib(d->bitmap) : nullptr;
}

namespace {

// A field of a live record; zero (null) for anything else.
template <class T>
T FieldOf(HPXTDIB dib, T PxtDibRecord::*field) {
  PxtDibRecord* d = PxtDibLive(dib);
  return d ? d->*field : T{};
}

}  // namespace

extern "C" {

// With a null dib this makes a new record, otherwise it re-attaches the given one and returns the
// same handle. The bitmap held before is not destroyed here, so a caller that wants to free it
// must fetch it with DibGetBitmap first.
HPXTDIB DibSetBitmap(HPXTDIB dib, HPXTBMP bitmap) {
  if (!bitmap || !PxtBmpLive(bitmap)) return nullptr;
  if (dib) {
    PxtDibRecord* d = PxtDibLive(dib);
    if (!d) return nullptr;
    AttachBitmap(*d, bitmap);
    return d;
  }
  auto* d = new (std::nothrow) PxtDibRecord;
  if (!d) return nullptr;
  AttachBitmap(*d, bitmap);
  // The record enters the live set only once it is filled in, so no lookup finds it half built.
  LiveDibs().Add(d);
  return d;
}

HPXTDIB DibCreate(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel) {
  HPXTBMP bitmap = BmpCreate(width, height, bitsPerPixel, nullptr);
  HPXTDIB dib = DibSetBitmap(nullptr, bitmap);
  // On failure no record took the bitmap over, so it has to be released here.
  if (!dib) BmpDestroy(bitmap);
  return dib;
}

HPXTDIB DibCreatePalBitmap(HPALETTE palette, std::int32_t sort) {
  HPXTBMP bitmap = BmpCreatePaletteBitmap(palette, sort);
  HPXTDIB dib = DibSetBitmap(nullptr, bitmap);
  if (!dib) {
    BmpDestroy(bitmap);
    return nullptr;
  }
  dib->palette = palette;
  return dib;
}

std::int32_t DibDestroyHandle(HPXTDIB dib) {
  // Remove decides under the lock who destroys the record: of two calls racing on one handle, only
  // one gets past this line.
  if (!PxtDibLive(dib) || !LiveDibs().Remove(dib)) return 0;
  BmpDestroy(dib->bitmap);
  dib->magic = 0;
  delete dib;
  return 1;
}

HPXTBMP DibGetBitmap(HPXTDIB dib) { return FieldOf(dib, &PxtDibRecord::bitmap); }
std::uint8_t* DibGetBits(HPXTDIB dib) { return FieldOf(dib, &PxtDibRecord::bits); }
std::int32_t DibGetWidth(HPXTDIB dib) { return FieldOf(dib, &PxtDibRecord::width); }
std::int32_t DibGetHeight(HPXTDIB dib) { return FieldOf(dib, &PxtDibRecord::height); }
std::int32_t DibGetScanLineWidth(HPXTDIB dib) { return FieldOf(dib, &PxtDibRecord::scanLineWidth); }
std::int32_t DibGetBPP(HPXTDIB dib) { return FieldOf(dib, &PxtDibRecord::bitsPerPixel); }
std::int32_t DibGetColorCount(HPXTDIB dib) { return FieldOf(dib, &PxtDibRecord::colorCount); }
HPALETTE DibGetPalette(HPXTDIB dib) { return FieldOf(dib, &PxtDibRecord::palette); }

std::uint8_t* DibGetScanLine(HPXTDIB dib, std::int32_t y) {
  PxtDibRecord* d = PxtDibLive(dib);
  if (!d || !d->bits || y < 0 || y >= d->height) return nullptr;
  // Callers count rows from the top but storage starts at the bottom row: with height 10, y 0 is
  // stored row 9 and y 9 is stored row 0. The cast widens the product where pointers are 64 bits.
  return d->bits + static_cast<std::ptrdiff_t>(d->scanLineWidth) * (d->height - y - 1);
}

std::int32_t DibGetPixel(HPXTDIB dib, std::int32_t x, std::int32_t y) {
  PxtDibRecord* d = PxtDibLive(dib);
  return d ? BmpGetPixel(d->bitmap, x, y) : -1;
}

std::int32_t DibGetAverageColor(HPXTDIB dib, std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue,
                                std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  PxtDibRecord* d = PxtDibLive(dib);
  return d ? BmpGetAverageColor(d->bitmap, red, green, blue, x, y, width, height) : 0;
}

RGBQUAD* DibGetColors(HPXTDIB dib, RGBQUAD* buffer) {
  PxtDibRecord* d = PxtDibLive(dib);
  return d ? BmpGetRgbColors(d->bitmap, buffer) : nullptr;
}

const RGBQUAD* DibSetColorIndex(HPXTDIB dib, RGBQUAD colour, std::int32_t index) {
  PxtBmpRecord* r = PxtDibBitmap(dib);
  if (!r || !BmpSetRgbColor(r, &colour, index)) return nullptr;
  // The address is formed only after BmpSetRgbColor accepted the index. It points into the
  // bitmap's own table, so it is valid only while the bitmap lives.
  return &PxtBmpTable(*r)[index];
}

std::int32_t DibSetIndexColor(HPXTDIB dib, const std::uint8_t* red, const std::uint8_t* green,
                              const std::uint8_t* blue, std::int32_t count, std::int32_t stride) {
  PxtBmpRecord* r = PxtDibBitmap(dib);
  if (!r || !red || !green || !blue) return 0;
  // The cap keeps writes within the info block's colour table; a zero or negative count writes
  // nothing.
  const std::int32_t n = std::min(count, PXT_PAL_MAX_COLORS);
  for (std::int32_t i = 0; i < n; ++i) {
    // The stride is in bytes between values of one channel: 1 for three separate arrays, 4 for
    // channels interleaved in four-byte entries.
    const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(i) * stride;
    PxtBmpTable(*r)[i] = RGBQUAD{blue[at], green[at], red[at], 0};
  }
  return 0;
}

std::int32_t DibImportPalette(HPXTDIB dib, HPALETTE palette) {
  PxtDibRecord* d = PxtDibLive(dib);
  return d ? BmpImportPalette(d->bitmap, palette) : 0;
}

HPALETTE DibExportPalette(HPXTDIB dib) {
  PxtDibRecord* d = PxtDibLive(dib);
  return d ? BmpExportPalette(d->bitmap) : nullptr;
}

// Copies the palette's colours into the bitmap, then attaches the handle. The previous handle goes
// back to the caller, as nothing here deletes it.
HPALETTE DibSetPalette(HPXTDIB dib, HPALETTE palette) {
  PxtDibRecord* d = PxtDibLive(dib);
  if (!d) return nullptr;
  BmpImportPalette(d->bitmap, palette);
  HPALETTE previous = d->palette;
  d->palette = palette;
  return previous;
}

std::int32_t DibAssignColorMap(HPXTDIB dib, HPALETTE palette, const std::uint32_t* map) {
  PxtDibRecord* d = PxtDibLive(dib);
  PxtBmpRecord* r = PxtDibBitmap(dib);
  RGBQUAD colours[PXT_PAL_MAX_COLORS] = {};
  if (!d || !r || !map || !PalGetColor(palette, colours) || PxtBmpBits(*r) != 24) return 0;
  // PalGetColor has already refused palettes larger than the colours array, so an index below this
  // count stays inside it.
  const std::uint32_t entries = static_cast<std::uint32_t>(PalGetColorCount(palette));
  for (int row = 0; row < PxtBmpHeight(*r); ++row) {
    std::uint8_t* p = PxtBmpStoredRow(*r, row);
    for (int x = 0; x < PxtBmpWidth(*r); ++x, p += 3) {
      // The top five bits of each channel form a 15-bit cell, so the map needs 32768 entries. Red
      // 255, green 128, blue 8 give 31, 16 and 1, hence cell 31744 + 512 + 1 = 32257.
      const std::uint32_t cell = ((p[2] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[0] >> 3);
      const std::uint32_t index = map[cell];
      if (index >= entries) continue;  // no such palette colour: the pixel stays
      p[0] = colours[index].rgbBlue;
      p[1] = colours[index].rgbGreen;
      p[2] = colours[index].rgbRed;
    }
  }
  return 0;
}

}  // extern "C"
