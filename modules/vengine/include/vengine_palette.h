// Colour tables of vengine: ocPaletteClass, the 256-entry table of 32-bit
// values (blue in bits 0-7, green 8-15, red 16-23) that the engine's classes
// exchange, and ocLutClass, a table of red, green and blue entries with a
// used set, a selection set (the lock operations work on the same set) and a
// current selection.
//
// The signatures below are the ones each method is registered with; call a
// method through ocMethodAs<signature>(object, name).
#pragma once

#include <cstdint>

#include "vengine_core.h"

constexpr std::uint32_t OC_TYPE_PALETTE = 0x358e26c3u;
constexpr std::uint32_t OC_TYPE_LUT = 0x33e6cc09u;

// ocPaletteClass methods (every entry index is taken modulo 256).
using OcPaletteCreateFn = OCHANDLE(OCHANDLE cls);  // "mCreate", "mCreateGraytone"
using OcPaletteCopyFn = std::int32_t(OCHANDLE palette, OCHANDLE source);
using OcPaletteNearestFn = std::int32_t(OCHANDLE palette, std::int32_t red, std::int32_t green, std::int32_t blue);
using OcPaletteGetRGBFn = std::int32_t(OCHANDLE palette, std::int32_t index, std::uint8_t* red,
                                       std::uint8_t* green, std::uint8_t* blue);
using OcPaletteSetRGBFn = std::int32_t(OCHANDLE palette, std::int32_t index, std::int32_t red,
                                       std::int32_t green, std::int32_t blue);
using OcPaletteGetColorRefFn = std::uint32_t(OCHANDLE palette, std::int32_t index);
using OcPaletteSetColorRefFn = std::int32_t(OCHANDLE palette, std::int32_t index, std::uint32_t value);
using OcPaletteChannelFn = std::int32_t(OCHANDLE palette, std::int32_t index);  // "mGetRValue", ...

// ocLutClass methods (indexes outside 0...255 answer 0 and change nothing).
using OcLutCreateFn = OCHANDLE(OCHANDLE cls);
using OcLutPushSelectionFn = std::int32_t(OCHANDLE lut);
using OcLutPopSelectionFn = std::int32_t(OCHANDLE lut, std::uint32_t mode);  // an OCP_ mode
// "mPalLock", "mPalSelect", "mPalUsed": index < 0 sets every bit to the
// value; value < 0 answers the bit; else sets the bit to the value.
using OcLutBitFn = std::int32_t(OCHANDLE lut, std::int32_t index, std::int32_t value);
using OcLutGetCurSelectFn = std::int32_t(OCHANDLE lut);
using OcLutSetCurSelectFn = std::int32_t(OCHANDLE lut, std::int32_t index);
using OcLutGetColorFn = std::int32_t(OCHANDLE lut, std::int32_t index, std::uint8_t* red, std::uint8_t* green,
                                     std::uint8_t* blue);
using OcLutSetColorFn = std::int32_t(OCHANDLE lut, std::int32_t index, std::int32_t red, std::int32_t green,
                                     std::int32_t blue);
using OcLutFillLinearFn = std::int32_t(OCHANDLE lut, std::int32_t redSteps, std::int32_t greenSteps,
                                       std::int32_t blueSteps);

extern "C" {
VENGINE_API OCHANDLE ocInitPaletteClass();
VENGINE_API OCHANDLE ocInitLutClass();
}
