// pixtool's DIB functions: a second handle over a bitmap of pixtool_bmp.h
// that keeps its geometry and a logical palette beside it, with files,
// colour tables, scan lines and colour remapping. Every function answers 0
// (DibGetPixel -1) for anything that is no live DIB handle.
#pragma once

#include <cstdint>

#include "pixtool_bmp.h"
#include "pixtool_export.h"
#include "pixtool_gdi_types.h"

// A DIB handle: opaque; destroyed with DibDestroyHandle, which destroys its
// bitmap too. The attached palette stays the caller's: it is never deleted
// here.
struct PxtDibRecord;
using HPXTDIB = PxtDibRecord*;

// The magic word a live DIB record carries.
constexpr std::uint32_t PXT_DIB_MAGIC = 0x2F6E8B9Au;

extern "C" {

PIXTOOL_API HPXTDIB DibCreate(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel);
// Over BmpCreatePaletteBitmap, with the palette attached.
PIXTOOL_API HPXTDIB DibCreatePalBitmap(HPALETTE palette, std::int32_t sort);
// Attaches the bitmap (palette field cleared) to `dib`, or to a new handle
// when `dib` is null; a bitmap attached before is not destroyed. 0 for a
// null bitmap.
PIXTOOL_API HPXTDIB DibSetBitmap(HPXTDIB dib, HPXTBMP bitmap);
PIXTOOL_API std::int32_t DibDestroyHandle(HPXTDIB dib);

PIXTOOL_API HPXTBMP DibGetBitmap(HPXTDIB dib);
PIXTOOL_API std::uint8_t* DibGetBits(HPXTDIB dib);
PIXTOOL_API std::int32_t DibGetWidth(HPXTDIB dib);
PIXTOOL_API std::int32_t DibGetHeight(HPXTDIB dib);
PIXTOOL_API std::int32_t DibGetScanLineWidth(HPXTDIB dib);
PIXTOOL_API std::int32_t DibGetBPP(HPXTDIB dib);
PIXTOOL_API std::int32_t DibGetColorCount(HPXTDIB dib);
PIXTOOL_API HPALETTE DibGetPalette(HPXTDIB dib);
// Row y counted from the top; 0 outside 0 <= y < height.
PIXTOOL_API std::uint8_t* DibGetScanLine(HPXTDIB dib, std::int32_t y);
PIXTOOL_API std::int32_t DibGetPixel(HPXTDIB dib, std::int32_t x, std::int32_t y);
PIXTOOL_API std::int32_t DibGetAverageColor(HPXTDIB dib, std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue,
                                            std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
PIXTOOL_API RGBQUAD* DibGetColors(HPXTDIB dib, RGBQUAD* buffer);
// Entry `index` of the colour table; a pointer to the handle's copy of it,
// or 0.
PIXTOOL_API const RGBQUAD* DibSetColorIndex(HPXTDIB dib, RGBQUAD colour, std::int32_t index);
// Colour-table entries 0 to min(count, 256) - 1 from the three sequences,
// each pointer moving on by `stride` bytes. 0.
PIXTOOL_API std::int32_t DibSetIndexColor(HPXTDIB dib, const std::uint8_t* red, const std::uint8_t* green,
                                          const std::uint8_t* blue, std::int32_t count, std::int32_t stride);
PIXTOOL_API std::int32_t DibImportPalette(HPXTDIB dib, HPALETTE palette);
PIXTOOL_API HPALETTE DibExportPalette(HPXTDIB dib);
// Copies the palette into the colour table, attaches it and returns the one
// attached before.
PIXTOOL_API HPALETTE DibSetPalette(HPXTDIB dib, HPALETTE palette);
// A 24-bit DIB's pixels become palette colours: pixel (blue, green, red)
// takes the colour at map[(red >> 3) * 1024 + (green >> 3) * 32 +
// (blue >> 3)] of the 32768-entry map; a pixel whose map entry lies beyond
// the palette stays. 0.
PIXTOOL_API std::int32_t DibAssignColorMap(HPXTDIB dib, HPALETTE palette, const std::uint32_t* map);

// 1 when the file can be opened to read and begins with "BM".
PIXTOOL_API std::int32_t DibVerifyFile(const char* path);
// A handle of the existing file opened to read while denying writers
// (closed with CloseHandle); the invalid handle value on failure.
PIXTOOL_API HANDLE DibOpenFile(const char* path);
// A new DIB handle from the BMP file, with the palette it made attached.
PIXTOOL_API HPXTDIB DibReadFile(HANDLE file);
// Opens, reads (as DibReadFile) and closes the file; the attached palette
// goes to `palette` when given. The first argument is not read.
PIXTOOL_API HPXTDIB DibAddFile(void* unused, const char* path, HPALETTE* palette);

// Work on the handle's bitmap. Grey: each 24-bit pixel, and each 16-bit
// 5-5-5 pixel field by field, set to (299 red + 587 green + 114 blue) /
// 1000; 1, or 0 for other depths. Filter (24 bits): each channel greater
// than the colour's (0x00RRGGBB) becomes 0; 1 or 0. Fill count (16 bits):
// the pixels, stored row after row, numbered by a running 16-bit count;
// 1 or 0.
PIXTOOL_API std::int32_t DibToGray(HPXTDIB dib);
PIXTOOL_API std::int32_t DibFilterColor(HPXTDIB dib, std::uint32_t colour);
PIXTOOL_API std::int32_t DibFillCount(HPXTDIB dib);

}  // extern "C"
