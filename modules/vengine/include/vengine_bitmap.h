// Bitmaps: device-independent bitmaps held in one object block (record,
// BITMAPINFOHEADER, colour table and bottom-up rows), drawn with the GDI
// layer's StretchDIBits straight from the block. Four classes, one per depth
// (1, 8, 24 and 32 bits), share one method vocabulary; the bitmap manager
// creates the right one for a depth.
//
// Rows are addressed top-down by every method: row y (0 = top) lives at
// bits + (height - y - 1) * stride.
//
// A colour given as one 32-bit value ("mErase") is 0x00RRGGBB for the 1- and
// 8-bit classes (the colour table's order) and 0x00BBGGRR for the 24- and
// 32-bit classes (a COLORREF).
#pragma once

#include <cstdint>

#include "pf/gdi.h"
#include "vengine_core.h"
#include "vengine_export.h"

constexpr std::uint32_t OC_TYPE_BITMAP_MANAGER = 0x319d9cb0u;
constexpr std::uint32_t OC_TYPE_BITMAP1 = 0x319d9cb1u;
constexpr std::uint32_t OC_TYPE_BITMAP8 = 0x319d9cb2u;
constexpr std::uint32_t OC_TYPE_BITMAP24 = 0x319d9cb4u;
constexpr std::uint32_t OC_TYPE_BITMAP32 = 0x319d9cb5u;

// The record at the start of a bitmap's data block; the colour table (2
// entries for 1 bit, 256 for 8 bits, none otherwise) follows the header
// directly, so header and table form the BITMAPINFO handed to the system.
// The bits pointer and the bits follow the table (see "mBits").
struct OcBitmapRecord {
  std::int32_t width;
  std::int32_t height;
  std::int32_t stride;
  BITMAPINFOHEADER header;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "the bitmap header is 40 bytes of 32-bit fields");
static_assert(sizeof(OcBitmapRecord) == 52, "the colour table follows the header directly");

// Method signatures (the first argument is the bitmap, or the class for "mCreate").
using OcBmCreateFn = OCHANDLE(OCHANDLE cls, std::int32_t width, std::int32_t height);
using OcBmManagerCreateFn = OCHANDLE(OCHANDLE cls, std::int32_t bitsPerPixel, std::int32_t width,
                                     std::int32_t height);
using OcBmValueFn = std::int32_t(OCHANDLE bitmap);  // "mWidth", "mHeight", "mScanlineWidth"
using OcBmScanlineFn = std::uint8_t*(OCHANDLE bitmap, std::int32_t y);
using OcBmBitsFn = std::uint8_t*(OCHANDLE bitmap);
using OcBmInfoFn = std::int32_t(OCHANDLE bitmap, std::int32_t* bitsPerPixel, std::int32_t* stride,
                                std::int32_t* width, std::int32_t* height);
using OcBmBitsPerPixelFn = std::int32_t(OCHANDLE bitmap, std::int32_t* bitsPerPixel);
using OcBmExposeFn = std::int32_t(OCHANDLE bitmap, HDC dc, std::int32_t x, std::int32_t y);
using OcBmExposeExFn = std::int32_t(OCHANDLE bitmap, HDC dc, std::int32_t xDest, std::int32_t yDest,
                                    std::int32_t destWidth, std::int32_t destHeight, std::int32_t xSrc,
                                    std::int32_t ySrc, std::int32_t srcWidth, std::int32_t srcHeight,
                                    std::uint32_t rop);
using OcBmEraseFn = std::int32_t(OCHANDLE bitmap, std::uint32_t colour);
using OcBmEraseExFn = std::int32_t(OCHANDLE bitmap, std::int32_t red, std::int32_t green, std::int32_t blue);
using OcBmGetPaletteFn = std::int32_t(OCHANDLE bitmap, RGBQUAD* destination);
using OcBmSetPaletteFn = std::int32_t(OCHANDLE bitmap, const RGBQUAD* source);
using OcBmSetPaletteExFn = std::int32_t(OCHANDLE bitmap, std::int32_t first, std::int32_t count,
                                        std::int32_t step, const std::uint8_t* red, const std::uint8_t* green,
                                        const std::uint8_t* blue);
using OcBmImportPaletteFn = std::int32_t(OCHANDLE bitmap, OCHANDLE palette);
using OcBmGetPaletteColorFn = std::int32_t(OCHANDLE bitmap, std::int32_t index, std::uint8_t* red,
                                           std::uint8_t* green, std::uint8_t* blue);
using OcBmSetPaletteColorFn = std::int32_t(OCHANDLE bitmap, std::int32_t index, std::int32_t red,
                                           std::int32_t green, std::int32_t blue);
using OcBmSetPixelFn = std::int32_t(OCHANDLE bitmap, std::int32_t x, std::int32_t y, std::int32_t index);
// 1 bit: (y, first source bit, count, ignored, packed source).
using OcBmInsert1Fn = std::int32_t(OCHANDLE bitmap, std::int32_t y, std::int32_t firstBit, std::int32_t count,
                                   OCPARAM ignored, const std::uint8_t* source);
// 8 bits: (y, first, end, step, plane).
using OcBmInsert8Fn = std::int32_t(OCHANDLE bitmap, std::int32_t y, std::int32_t first, std::int32_t end,
                                   std::int32_t step, const std::uint8_t* plane);
// 32 bits: (y, first, end, step, red, green and blue planes).
using OcBmInsert32Fn = std::int32_t(OCHANDLE bitmap, std::int32_t y, std::int32_t first, std::int32_t end,
                                    std::int32_t step, const std::uint8_t* red, const std::uint8_t* green,
                                    const std::uint8_t* blue);
// (y, source offset, two ignored words, run-length line ending with a 0 byte).
using OcBmInsertRLCFn = std::int32_t(OCHANDLE bitmap, std::int32_t y, std::int32_t offset, OCPARAM ignored1,
                                     OCPARAM ignored2, const std::uint8_t* line);
using OcBmCountColorsFn = std::int32_t(OCHANDLE bitmap, OCHANDLE counter, std::int32_t x, std::int32_t y,
                                       std::int32_t width, std::int32_t height);
using OcBmAverageColorExFn = std::int32_t(OCHANDLE bitmap, std::int32_t x, std::int32_t y, std::int32_t width,
                                          std::int32_t height, double* red, double* green, double* blue);
using OcBmAverageColorFn = std::int32_t(OCHANDLE bitmap, std::int32_t x, std::int32_t y, std::int32_t w,
                                        std::int32_t h, std::uint8_t* red, std::uint8_t* green,
                                        std::uint8_t* blue);
using OcBmScrollFn = std::int32_t(OCHANDLE bitmap, std::int32_t dx);

// A colour counter's "mAdd": one pixel's red, green and blue.
using OcColorAddFn = std::int32_t(OCHANDLE counter, std::int32_t red, std::int32_t green, std::int32_t blue);

extern "C" {
VENGINE_API OCHANDLE ocInitBitmapClass();  // the bitmap manager
VENGINE_API OCHANDLE ocInitBitmap1BppClass();
VENGINE_API OCHANDLE ocInitBitmap8BppClass();
VENGINE_API OCHANDLE ocInitBitmap24BppClass();
VENGINE_API OCHANDLE ocInitBitmap32BppClass();
}
