// ocBmpFileClass: Windows bitmap files read and written row by row over a
// file object (ocFileClass, a child).
//
// Reading takes the information headers of 40, 52, 56, 108 and 124 bytes,
// bit counts 1, 4, 8, 16, 24 and 32, rows stored bottom-up or top-down,
// uncompressed data (and bit fields that describe the raw layout: 5-5-5 for
// 16 bits, 8-8-8 for 32) and colour tables of up to 256 entries. Writing
// produces a 40-byte header, a top-down image, 1, 8, 24 or 32 bits.
//
// Data types (the converter manager's vocabulary): 1 run-length bilevel
// lines (written only), 2 one bit, 3 four bits, 4 eight bits, 5 sixteen bits,
// 6 twenty-four bits, 7 thirty-two bits; 0 unknown.
//
// The signatures below are the ones each method is registered with; call a
// method through ocMethodAs<signature>(object, name).
#pragma once

#include <cstdint>

#include "vengine_core.h"
#include "vengine_export.h"

constexpr std::uint32_t OC_TYPE_BMPFILE = 0x35850d6eu;

// Data types of the class.
constexpr std::int32_t OCBMP_UNKNOWN = 0;
constexpr std::int32_t OCBMP_RLC = 1;
constexpr std::int32_t OCBMP_1BIT = 2;
constexpr std::int32_t OCBMP_4BIT = 3;
constexpr std::int32_t OCBMP_8BIT = 4;
constexpr std::int32_t OCBMP_16BIT = 5;
constexpr std::int32_t OCBMP_24BIT = 6;
constexpr std::int32_t OCBMP_32BIT = 7;

// The pixels per metre written into every header (300 dots per inch).
constexpr std::int32_t OCBMP_PIXELS_PER_METRE = 11811;

// "mCreate": (class, file name or null for a new temporary file).
using OcBmpCreateFn = OCHANDLE(OCHANDLE cls, const char* name);
// "mOpen": 1 to read, 0 to write; 1 or 0.
using OcBmpOpenFn = std::int32_t(OCHANDLE bmp, std::int32_t read);
// "mClose": 1 when the headers (when writing) and the file were closed cleanly.
using OcBmpCloseFn = std::int32_t(OCHANDLE bmp);
// "mInsert": (pixel count, pixel step, red / index / run-length line, green,
// blue) -> 1 when the row was written.
using OcBmpInsertFn = std::int32_t(OCHANDLE bmp, std::int32_t count, std::int32_t step, const std::uint8_t* red,
                                   const std::uint8_t* green, const std::uint8_t* blue);
// "mExport": (line number, width, pixel step, red, green, blue) -> 1 when a
// whole row was read.
using OcBmpExportFn = std::int32_t(OCHANDLE bmp, std::int32_t* line, std::int32_t* width, std::int32_t* step,
                                   std::uint8_t** red, std::uint8_t** green, std::uint8_t** blue);
// "mGetInfo": (data type, width, height), only while open.
using OcBmpGetInfoFn = std::int32_t(OCHANDLE bmp, std::int32_t* type, std::int32_t* width, std::int32_t* height);
// "mSetInfo": (width, data type), only while closed.
using OcBmpSetInfoFn = std::int32_t(OCHANDLE bmp, std::int32_t width, std::int32_t type);
// "mGetPalette": (count, step, red, green, blue); the pointers address the
// colour table's entry 0, step bytes apart.
using OcBmpGetPaletteFn = std::int32_t(OCHANDLE bmp, std::int32_t* count, std::int32_t* step, std::uint8_t** red,
                                       std::uint8_t** green, std::uint8_t** blue);
// "mSetPalette": (count 0...256, step, red, green, blue).
using OcBmpSetPaletteFn = std::int32_t(OCHANDLE bmp, std::int32_t count, std::int32_t step,
                                       const std::uint8_t* red, const std::uint8_t* green,
                                       const std::uint8_t* blue);
// "mSetPaletteHandle": a palette object (ocPaletteClass).
using OcBmpSetPaletteHandleFn = std::int32_t(OCHANDLE bmp, OCHANDLE palette);
// "mGetName": (buffer, size) -> the name's length, as the file object's.
using OcBmpGetNameFn = std::int32_t(OCHANDLE bmp, char* buffer, std::int32_t size);
using OcBmpSetNameFn = std::int32_t(OCHANDLE bmp, const char* name);
// "mGetResolution": the horizontal pixels per metre of the header.
using OcBmpGetResolutionFn = std::int32_t(OCHANDLE bmp, double* perMetre);
using OcBmpGetBitCountFn = std::int32_t(OCHANDLE bmp, std::int32_t* bitCount);
// "mGetDimension": width and height of the header as stored (negative height: top-down).
using OcBmpGetDimensionFn = std::int32_t(OCHANDLE bmp, std::int32_t* width, std::int32_t* height);

extern "C" {
VENGINE_API OCHANDLE ocInitBmpFileClass();
// A BMP file object for the name (null: a new temporary file); null on failure.
VENGINE_API OCHANDLE ocCreateBmpFile(const char* name);
}
