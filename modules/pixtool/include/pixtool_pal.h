// pixtool's palette functions: between logical palettes (PALETTEENTRY
// {red, green, blue, flags}) and DIB colour tables (RGBQUAD {blue, green,
// red, 0}), sorting, inverting, grey and RGB palettes. Palettes made here
// have version 0x300 and flags 0; palettes of more than 256 entries are
// refused.
#pragma once

#include <cstdint>

#include "pixtool_export.h"
#include "pixtool_gdi_types.h"

// The most entries a palette of these functions has.
constexpr std::int32_t PXT_PAL_MAX_COLORS = 256;

extern "C" {

// The number of entries; 0 on failure.
PIXTOOL_API std::int32_t PalGetColorCount(HPALETTE palette);
// Every entry into `colors` as {blue, green, red} (the fourth byte
// untouched); `colors`, or 0 when the palette cannot be read or `colors` is
// null.
PIXTOOL_API RGBQUAD* PalGetColor(HPALETTE palette, RGBQUAD* colors);
// Sets every entry of the palette from `colors` (flags 0); `colors`, or 0.
PIXTOOL_API RGBQUAD* PalSetColor(HPALETTE palette, RGBQUAD* colors);
// Sorts the entries by brightness, the integer part of
// sqrt(red^2 + green^2 + blue^2), darkest first. 0.
PIXTOOL_API std::int32_t PalSortColors(HPALETTE palette);
// Every channel c becomes 255 - c. 0.
PIXTOOL_API std::int32_t PaletteInvertColor(HPALETTE palette);
// The palette's entries become the colour table of the DIB section selected
// into the DC: 0; 1 for a null palette; 2 when it cannot be read.
PIXTOOL_API std::int32_t PalToDib(HDC dc, HPALETTE palette);
// 256 entries, entry i = (i, i, i).
PIXTOOL_API HPALETTE PaletteCreateGraytone();
// `count` entries (1 to 256) from the colour table; 0 else.
PIXTOOL_API HPALETTE PalCreateRgb(std::int32_t count, const RGBQUAD* colors);
// `count` entries (1 to 256), entry i from the i-th element of each
// sequence, the pointers moving on by `stride` bytes; null else.
PIXTOOL_API HPALETTE PalCreateRgbEx(std::int32_t count, const std::uint8_t* red, const std::uint8_t* green,
                                    const std::uint8_t* blue, std::int32_t stride);
// Deletes the palette: the drawing layer's answer.
PIXTOOL_API BOOL PaletteDestroy(HPALETTE palette);

}  // extern "C"
