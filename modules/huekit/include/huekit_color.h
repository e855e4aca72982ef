// Colour arithmetic: RGB and HSV, the HSV-like distance coordinates,
// interpolated and linear palette colours, palette sorting and information,
// and the per-pixel grey, black-and-white and HSV adjustments.
//
// A colour quad is a 4-byte unit laid out blue, green, red, unused (the
// layout of a DIB colour table entry); quad arguments point at one quad or at
// an array of them. A palette is 256 quads. Pixel planes are byte pointers for
// red, green and blue that advance by a common step in bytes.
#pragma once

#include "huekit_export.h"

#include "pf/win_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// What RgbGetColorPalInfo fills in.
typedef struct RgbPalInfo {
  LONG count;          // number of colours
  BYTE quads[256][4];  // the colours (blue, green, red, unused)
  BYTE grey[256];      // their grey values
  LONG darkest;        // index of the first darkest colour
  LONG brightest;      // index of the first brightest colour (grey above 0)
} RgbPalInfo;

// Conversions. Hue in degrees 0 <= H < 360, saturation 0..1, value 0..255.
HUEKIT_API int RgbToHsv(double* h, double* s, double* v, double r, double g, double b);
HUEKIT_API int HsvFromRgb(double* h, double* s, double* v, double r, double g, double b);
HUEKIT_API int HsvToRgb(double* r, double* g, double* b, double h, double s, double v);
HUEKIT_API double HsvGetRgbMax(double r, double g, double b);
HUEKIT_API double HsvGetRgbMin(double r, double g, double b);
HUEKIT_API int HsvGetLevel(const void* quad);
HUEKIT_API int RgbToAsmHsv(double* x, double* y, double* v, double r, double g, double b);

// Palette colours.
HUEKIT_API int RgbInsertColors(const void* first, const void* last, void* out, int n);
HUEKIT_API int HsvInsertColors(const void* first, const void* last, void* out, int n);
HUEKIT_API int RgbGenerateLinearPalColors(void* out, int nRed, int nGreen, int nBlue);
HUEKIT_API int RgbGetColorPalInfo(RgbPalInfo* info, const void* quads, int n);

// Sorting a palette of 256 quads. `order` (optional) receives for each
// position the original index of the colour now there; with `apply` set the
// quads are rearranged.
HUEKIT_API int RgbSortColors(void* quads, int* order, int kind, int apply);
HUEKIT_API int RgbSortColorsByDistance(void* quads, int* order, int apply, int r, int g, int b);
HUEKIT_API int RgbSortColorsByHsvDistance(void* quads, int* order, int apply, int r, int g, int b);
HUEKIT_API int _RgbSortColorsByHsvDistance(void* quads, int* order, int apply, int r, int g, int b);
HUEKIT_API int RgbSortColorsByDistanceEx(void* quads, int* order, int apply, int r, int g, int b, int mode);

// Pixel adjustments, in place.
HUEKIT_API int coMathGetRgbGraytone(int r, int g, int b);
HUEKIT_API int coMathRgbToGraytone(BYTE* red, BYTE* green, BYTE* blue, int count, int step);
HUEKIT_API int coMathRgbToBlackWhite(BYTE* red, BYTE* green, BYTE* blue, int threshold, int count, int step);
HUEKIT_API int coMathAdjustHsvColors(BYTE* red, BYTE* green, BYTE* blue, int count, int step, int hue,
                                     int saturation, int value, int hueShift);

#ifdef __cplusplus
}
#endif
