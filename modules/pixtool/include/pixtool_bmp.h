// pixtool's bitmap functions: a bitmap handle over a device-independent
// bitmap (or wrapping a device bitmap), pixel and colour-table access, a grey
// threshold map, a "disabled" rendering, drawing, and BMP files.
//
// Pixels keep the DIB layout: rows from the bottom of the image up, each row
// padded to 4 bytes; up to 8 bits a pixel indexes the colour table of
// RGBQUAD {blue, green, red, 0}; 24-bit pixels are blue, green, red; 32-bit
// ones blue, green, red, unused. Colours answered by the pixel functions are
// 0x00RRGGBB. A wrapped device bitmap answers the size queries and draws;
// the colour-table, pixel, fill, map and file functions need a DIB and
// answer 0 (or -1) for it. Failures answer 0, null or -1; nothing is shown.
#pragma once

#include <cstdint>

#include "pixtool_export.h"
#include "pixtool_gdi_types.h"

// A bitmap handle: opaque; destroyed with BmpDestroy.
struct PxtBmpRecord;
using HPXTBMP = PxtBmpRecord*;

// The magic word a live bitmap record carries.
constexpr std::uint32_t PXT_BMP_MAGIC = 0x30CEDEC4u;

extern "C" {

// A new DIB of zero pixels; bits 0 means 8. Up to 8 bits the colour table
// holds the first 2^bits entries of the display's system palette. Null for
// a width or height of 0 or less, another depth, or an image too large.
PIXTOOL_API HPXTBMP BmpCreate(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel,
                              std::uint8_t** bits);
// 1 for null and for the bitmap it destroys; 0 for anything that is no live
// bitmap (one destroyed already, say).
PIXTOOL_API std::int32_t BmpDestroy(HPXTBMP bitmap);

// Below 16 bits a handle wrapping the device bitmap; else a new DIB of its
// size and depth with its pixels, and the device bitmap is deleted.
PIXTOOL_API HPXTBMP BmpConvertToDib(HBITMAP device);
// Always a new DIB (up to 8 bits with the system palette as colour table);
// the device bitmap is deleted.
PIXTOOL_API HPXTBMP _BmpConvertToDib(HBITMAP device);

// Copies the bitmap (cut to its size, from (sourceX, sourceY) counted from
// the top) to (x, y) of the DC. 0.
PIXTOOL_API std::int32_t _BmpDraw(HDC dc, HBITMAP device, std::int32_t x, std::int32_t y,
                                  std::int32_t width, std::int32_t height, std::int32_t sourceX,
                                  std::int32_t sourceY);
PIXTOOL_API std::int32_t BmpDraw(HDC dc, HPXTBMP bitmap, std::int32_t x, std::int32_t y,
                                 std::int32_t width, std::int32_t height, std::int32_t sourceX,
                                 std::int32_t sourceY);
// As BmpDraw, with a DIB's colour table realised as a palette and the given
// raster operation.
PIXTOOL_API std::int32_t BmpDrawEx(HDC dc, HPXTBMP bitmap, std::int32_t x, std::int32_t y,
                                   std::int32_t width, std::int32_t height, std::int32_t sourceX,
                                   std::int32_t sourceY, DWORD rop);
// The whole DIB stretched into the rectangle. 0.
PIXTOOL_API std::int32_t BmpPrint(HDC dc, HPXTBMP bitmap, std::int32_t x, std::int32_t y,
                                  std::int32_t width, std::int32_t height);

// A 256 x 256 8-bit DIB of 16 x 16 blocks, block c filled with index c, over
// the palette's colours (sorted by brightness first when `sort` is set).
PIXTOOL_API HPXTBMP BmpCreatePaletteBitmap(HPALETTE palette, std::int32_t sort);

PIXTOOL_API std::int32_t BmpGetColorCount(HPXTBMP bitmap);
// Stores *colour as entry `index` (0 to 255) and returns `colour`; 0 else.
PIXTOOL_API RGBQUAD* BmpSetRgbColor(HPXTBMP bitmap, RGBQUAD* colour, std::int32_t index);
// The colour-count entries into `buffer`, or into a new block the caller
// releases with free(); 0 without colour table.
PIXTOOL_API RGBQUAD* BmpGetRgbColors(HPXTBMP bitmap, RGBQUAD* buffer);
// The palette's entries become the colour table. 1 or 0.
PIXTOOL_API std::int32_t BmpImportPalette(HPXTBMP bitmap, HPALETTE palette);
// A new palette of the colour table (the caller deletes it); null without.
PIXTOOL_API HPALETTE BmpExportPalette(HPXTBMP bitmap);
// A new block with the info header and the colour table (or bit masks).
PIXTOOL_API BITMAPINFO* BmpCreateBitmapInfo(HPXTBMP bitmap);
PIXTOOL_API std::int32_t BmpDestroyBitmapInfo(BITMAPINFO* info);
// The 40-byte info header into `buffer`, or a new block released with free().
PIXTOOL_API BITMAPINFOHEADER* BmpGetInfoHeader(HPXTBMP bitmap, BITMAPINFOHEADER* buffer);

PIXTOOL_API std::int32_t BmpGetWidth(HPXTBMP bitmap);
PIXTOOL_API std::int32_t BmpGetHeight(HPXTBMP bitmap);
PIXTOOL_API std::int32_t BmpGetBPP(HPXTBMP bitmap);
PIXTOOL_API std::uint8_t* BmpGetBits(HPXTBMP bitmap);
PIXTOOL_API std::int32_t BmpGetScanLineWidth(HPXTBMP bitmap);
// Rounded up to a multiple of 4.
PIXTOOL_API std::int32_t BmpWidthToScanWidth(std::int32_t bytes);
// 2^bits up to 8 bits, else 0.
PIXTOOL_API std::int32_t BmpBppToColors(std::int32_t bitsPerPixel);

// The colour at column x, row y counted from the top; -1 outside the image
// or for a depth other than 8 and 32 bits.
PIXTOOL_API std::int32_t BmpGetPixel(HPXTBMP bitmap, std::int32_t x, std::int32_t y);
// Readers of one depth; rows counted from the bottom (as stored).
PIXTOOL_API std::int32_t BmpGetPixel8Bpp(HPXTBMP bitmap, std::int32_t x, std::int32_t storedRow);
PIXTOOL_API std::int32_t BmpGetPixel32Bpp(HPXTBMP bitmap, std::int32_t x, std::int32_t storedRow);
// Always -1.
PIXTOOL_API std::int32_t BmpGetPixel1Bpp(HPXTBMP bitmap, std::int32_t x, std::int32_t storedRow);

// The mean colour of columns x to x + width and rows y to y + height (both
// ends included, rows from the top, cut to the image; negative extents
// count backwards). 1; 0, the outputs untouched, for a depth other than 8,
// 24 and 32 bits or a rectangle wholly outside the image.
PIXTOOL_API std::int32_t BmpGetAverageColor(HPXTBMP bitmap, std::uint8_t* red, std::uint8_t* green,
                                            std::uint8_t* blue, std::int32_t x, std::int32_t y,
                                            std::int32_t width, std::int32_t height);
// 24 and 32 bits: every pixel takes the colour (the rectangle does not limit
// it). 1; 0 below 24 bits.
PIXTOOL_API std::int32_t BmpFillColor(HPXTBMP bitmap, std::int32_t red, std::int32_t green,
                                      std::int32_t blue, std::int32_t x, std::int32_t y,
                                      std::int32_t width, std::int32_t height);
// Where the map's pixel (shifted by x, y) has a blue byte of 0 the target's
// pixel takes the colour. Both of one size and 24 or 32 bits; 1 or 0.
PIXTOOL_API std::int32_t BmpMergeMap(HPXTBMP target, HPXTBMP map, std::int32_t x, std::int32_t y,
                                     std::int32_t red, std::int32_t green, std::int32_t blue);
// A copy in black (luminance below the threshold) and white; null below 24
// bits.
PIXTOOL_API HPXTBMP BmpCreateThresholdMap(HPXTBMP bitmap, std::int32_t threshold);
// A new 32-bit "disabled" rendering: dark parts dark grey with a white edge
// on light grey. Sources of 8, 16, 24 and 32 bits; 0 else.
PIXTOOL_API HPXTBMP BmpCreateDisabledBitmap(HPXTBMP bitmap, std::int32_t threshold);
// Copies the source's pixels over the destination at (0, 0): 0 done, 1 when
// a DC cannot be made, 2 when a bitmap cannot be selected (or is no bitmap).
PIXTOOL_API std::int32_t BmpCopyBitmap(HPXTBMP destination, HPXTBMP source);

// A new DIB from the BMP file open in `file` (read from its start), and a
// new palette of its colour table through `palette` when asked (null above
// 8 bits; the caller deletes it). 0 for anything but an uncompressed BMP
// (bit fields at 16 and 32 bits) of 1, 4, 8, 16, 24 or 32 bits whose table
// and pixels lie inside the file.
PIXTOOL_API HPXTBMP BmpReadFile(HANDLE file, HPALETTE* palette);
// Writes the DIB as a BMP file. 1, or 0 when the file cannot be opened or
// written.
PIXTOOL_API std::int32_t BmpWriteFile(const char* path, HPXTBMP bitmap);

}  // extern "C"
