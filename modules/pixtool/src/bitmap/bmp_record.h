// The bitmap record behind a bitmap handle, and what the bitmap functions
// share: creation from an info header, the live check, pixel addressing and
// the object query.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pf/gdi.h"
#include "pixtool_bmp.h"

// Either a DIB (info block and pixels, no device bitmap) or a wrapped
// device bitmap (device bitmap only). Fields are native words.
struct PxtBmpRecord {
  std::uint32_t magic = PXT_BMP_MAGIC;
  HBITMAP device = nullptr;
  BITMAPINFO* info = nullptr;  // header + room for 256 colour-table entries
  std::uint8_t* bits = nullptr;
  std::uint8_t* bitsEnd = nullptr;  // bits + image size
};

// The room of an info block: the header and 256 entries (or 3 bit masks).
constexpr std::size_t kPxtBmpInfoBytes = sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD);
// The largest pixel block a bitmap gets (its size is a 32-bit field).
constexpr std::int64_t kPxtBmpMaxImageBytes = 0x7FFFFFFF;

// The record when `bitmap` is a live one, else null.
PxtBmpRecord* PxtBmpLive(HPXTBMP bitmap);
// The record when it is a live DIB, else null.
PxtBmpRecord* PxtBmpLiveDib(HPXTBMP bitmap);

// Bytes per row of `width` pixels of `bits`, or -1 past the limit.
std::int64_t PxtBmpStride(std::int64_t width, int bits);
// True for the depths a bitmap may have.
bool PxtBmpDepthSupported(int bits);

// A new DIB from an info header (its geometry, depth and compression; the
// image size is worked out from them) and, up to 8 bits, `tableEntries`
// colour-table entries (the rest zero); with bit fields, the three masks
// from `table`. Pixels zero. Null for a header it refuses.
HPXTBMP PxtBmpCreateFromHeader(const BITMAPINFOHEADER& header, const RGBQUAD* table, std::size_t tableEntries);
// A new record wrapping a device bitmap.
HPXTBMP PxtBmpWrap(HBITMAP device);

// The header of a DIB record.
inline BITMAPINFOHEADER& PxtBmpHeader(PxtBmpRecord& r) { return r.info->bmiHeader; }
inline RGBQUAD* PxtBmpTable(PxtBmpRecord& r) { return r.info->bmiColors; }
inline int PxtBmpBits(const PxtBmpRecord& r) { return r.info->bmiHeader.biBitCount; }
inline int PxtBmpWidth(const PxtBmpRecord& r) { return r.info->bmiHeader.biWidth; }
inline int PxtBmpHeight(const PxtBmpRecord& r) { return r.info->bmiHeader.biHeight; }
inline std::int64_t PxtBmpRowBytes(const PxtBmpRecord& r) { return PxtBmpStride(PxtBmpWidth(r), PxtBmpBits(r)); }
// Stored row `row` (0 is the bottom row of the image).
inline std::uint8_t* PxtBmpStoredRow(PxtBmpRecord& r, int row) { return r.bits + row * PxtBmpRowBytes(r); }
// The grey level of a colour: (299 red + 587 green + 114 blue) / 1000.
inline int PxtBmpLuminance(int red, int green, int blue) { return (299 * red + 587 * green + 114 * blue) / 1000; }
// The colour-table entries a depth has (2^bits up to 8 bits, else 0).
int PxtBmpColorsOf(int bits);

// The drawing layer's object query on a bitmap: the device bitmap's own for
// a wrapped one; for a DIB sizeof(BITMAP) gives a BITMAP and
// sizeof(DIBSECTION) a DIBSECTION; other sizes (and no buffer) answer 0.
int PxtBmpGetObject(HPXTBMP bitmap, int size, void* buffer);

// A 32-bit copy of a DIB of 8, 16 (5-5-5), 24 or 32 bits; null else.
HPXTBMP PxtBmpConvertTo32(HPXTBMP bitmap);

// A new DIB from the bytes of a BMP file (and its palette when asked);
// null for anything but a sound file.
HPXTBMP PxtBmpReadBytes(const std::uint8_t* data, std::size_t size, HPALETTE* palette);
