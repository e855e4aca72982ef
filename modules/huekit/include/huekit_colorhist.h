// The colour histogram (the suite's LUT): pixel counts over colour cells, a
// map from each cell to a palette index, and a palette of 256 entries with
// per-entry flags and pixel counts, with an undo history.
//
// A colour cell is an RGB colour reduced to a few bits per channel (5/5/5 by
// default): red | green << bR | blue << (bR + bG), red in the low bits.
// Colours passed as separate values are integers 0..255 in the order red,
// green, blue; colour quads are 4 bytes blue, green, red, unused.
//
// Handles cross deliverables as 32-bit ids (ColorHistGetId/ColorHistFromId).
// Functions that check their handle look it up in the library's table of
// live handles first, so a destroyed or foreign pointer is refused without
// being read. The counting and mapping functions do not check the handle.
#pragma once

#include "huekit_export.h"

#include "pf/win_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ColorHist ColorHist;

#define COLORHIST_MAGIC 0x2FB87090u

// Flags word of a histogram (ColorHistEnable* results).
#define COLORHIST_MAPPING 1u
#define COLORHIST_QUANTISED 4u  // also the grey-tone flag: one bit
#define COLORHIST_HSV 8u

// Flags of a palette entry.
#define COLORHIST_ENTRY_SELECTED 1u
#define COLORHIST_ENTRY_FREE 2u
#define COLORHIST_ENTRY_LOCKED 4u
#define COLORHIST_ENTRY_MERGED 16u

// Operations of ColorHistHistory.
#define COLORHIST_HISTORY_SAVE 0
#define COLORHIST_HISTORY_UNDO 1
#define COLORHIST_HISTORY_REDO 2
#define COLORHIST_HISTORY_CLEAR 3
#define COLORHIST_HISTORY_QUERY 4

// Life cycle and copies.
HUEKIT_API ColorHist* ColorHistCreate(void);
HUEKIT_API int ColorHistDestroy(ColorHist* h);
HUEKIT_API int ColorHistVerify(ColorHist* h);
HUEKIT_API int ColorHistClear(ColorHist* h);
HUEKIT_API int ColorHistDuplicate(ColorHist* target, ColorHist* source);
HUEKIT_API ColorHist* ColorHistCopyHandle(ColorHist* source);
HUEKIT_API int ColorHistDuplicatePalette(ColorHist* target, ColorHist* source);

// 32-bit ids of live handles: 0 for a bad handle; null for 0, an unknown or
// a destroyed id. An id is not given again while its record lives.
HUEKIT_API DWORD ColorHistGetId(ColorHist* h);
HUEKIT_API ColorHist* ColorHistFromId(DWORD id);

// Bits per channel and cell index.
HUEKIT_API int ColorHistSetRgbBitCount(ColorHist* h, int red, int green, int blue);
HUEKIT_API int ColorHistGetRgbBitCount(ColorHist* h, int* red, int* green, int* blue);
HUEKIT_API int ColorHistRgbToIndex(ColorHist* h, int r, int g, int b);
HUEKIT_API int ColorHistNBitRgbToIndex(ColorHist* h, int r, int g, int b);
HUEKIT_API int ColorHistIndexToRgb(ColorHist* h, int cell, int* r, int* g, int* b);
HUEKIT_API int ColorHistNBitRgbToRgb(ColorHist* h, int* r, int* g, int* b);
HUEKIT_API BYTE ColorHistNBitsTo8Bits(BYTE v, int n);
HUEKIT_API BYTE ColorHist8BitsToNBits(BYTE v, int n);

// Cell map and counts (no handle check). Counts saturate at 2147483647.
HUEKIT_API int ColorHistGetColorMap(ColorHist* h, int r, int g, int b);
HUEKIT_API int ColorHistSetColorMap(ColorHist* h, int r, int g, int b, int index);
HUEKIT_API LONG ColorHistGetCount(ColorHist* h, int r, int g, int b);
HUEKIT_API LONG ColorHistSetCount(ColorHist* h, int r, int g, int b, LONG n);
HUEKIT_API LONG ColorHistIncCount(ColorHist* h, int r, int g, int b);
HUEKIT_API LONG ColorHistIncCountByValue(ColorHist* h, int r, int g, int b, LONG n);
HUEKIT_API int ColorHistIncCountEx(ColorHist* h, const BYTE* red, const BYTE* green, const BYTE* blue, int count,
                                   int step);
HUEKIT_API LONG ColorHistIndexGetCount(ColorHist* h, int cell);
HUEKIT_API int ColorHistCopyCount(ColorHist* target, ColorHist* source);
HUEKIT_API int ColorHistResetCount(ColorHist* h);
HUEKIT_API int ColorHistDuplicateColorCount(ColorHist* source, ColorHist* target);

// Palette entries (index 0..255; value below 0 queries, 0 clears, above 0 sets).
HUEKIT_API int ColorHistGetIndexRgb(ColorHist* h, int* r, int* g, int* b, int index);
HUEKIT_API int ColorHistSetIndexRgb(ColorHist* h, int r, int g, int b, int index);
HUEKIT_API int ColorHistCopyIndexColor(ColorHist* h, int target, int source);
HUEKIT_API int ColorHistInsertPalColor(ColorHist* h, int r, int g, int b, int index);
HUEKIT_API LONG ColorHistGetIndexColorCount(ColorHist* h, int index);
HUEKIT_API int ColorHistGetUsedPalColors(ColorHist* h);
HUEKIT_API int ColorHistSetSelect(ColorHist* h, int index, int value);
HUEKIT_API int ColorHistSetCurSelect(ColorHist* h, int index);
HUEKIT_API int ColorHistGetCurSelect(ColorHist* h);
HUEKIT_API int ColorHistLockIndex(ColorHist* h, int index, int value);
HUEKIT_API int ColorHistSetRemovePalColor(ColorHist* h, int index, int value);
HUEKIT_API int ColorHistRemoveIndexColor(ColorHist* h, int index);
HUEKIT_API int ColorHistReusedPalColor(ColorHist* h, int index);
HUEKIT_API int ColorHistMergedIndex(ColorHist* h, int index);
HUEKIT_API int ColorHistMergeReset(ColorHist* h);
HUEKIT_API int ColorHistMergeIndexColor(ColorHist* h, int target, int source);

// Flags (-1 for a null handle).
HUEKIT_API int ColorHistEnableMapping(ColorHist* h, int value);
HUEKIT_API int ColorHistEnableQuantisize(ColorHist* h, int value);
HUEKIT_API int ColorHistIsQuantisize(ColorHist* h);
HUEKIT_API int ColorHistEnableGrayTone(ColorHist* h, int value);
HUEKIT_API int ColorHistSetHsvSpace(ColorHist* h, int value);

// Pixel conversion (no handle check).
HUEKIT_API int ColorHistMapColors(ColorHist* h, BYTE* redOut, BYTE* greenOut, BYTE* blueOut, const BYTE* redIn,
                                  const BYTE* greenIn, const BYTE* blueIn, int step, int count);
HUEKIT_API int ColorHistMapColorsToIndexColors(ColorHist* h, BYTE* indexOut, const BYTE* redIn, const BYTE* greenIn,
                                               const BYTE* blueIn, int step, int count);
HUEKIT_API int ColorHistAddToSelected(ColorHist* h, int value, int count, int step, BYTE* out, const BYTE* in);

// Whole-palette maintenance.
HUEKIT_API int ColorHistUpdateHitOnPalColor(ColorHist* h);
HUEKIT_API int ColorHistInsertLinearPalette(ColorHist* h, int nRed, int nGreen, int nBlue);

// Undo history.
HUEKIT_API int ColorHistHistory(ColorHist* h, int operation);

// Remapping and entry splitting (no handle check).
HUEKIT_API int ColorHistGetNearestIndex(ColorHist* h, int r, int g, int b);
HUEKIT_API int ColorHistGetNearestIndexHsv(ColorHist* h, int r, int g, int b);
HUEKIT_API int ColorHistRemapColors(ColorHist* h, int hsv, int mode, int freeUnused);
HUEKIT_API int ColorHistRemapColorsEx(ColorHist* h, int hsv, int mode);
HUEKIT_API int ColorHistReplaceColorMap(ColorHist* h, int target, int source);
HUEKIT_API int ColorHistSplitPalColor(ColorHist* h, int entry, void* outQuads);
HUEKIT_API int ColorHistExplodePalColor(ColorHist* h, int entry, int n, void* outQuads);

// Adaptive palette.
HUEKIT_API int DibAdaptivePalEx(ColorHist* h, int kind, int n);
HUEKIT_API int DibAdaptivePal(ColorHist* h, int kind);
HUEKIT_API int ColorHistQuantisize(ColorHist* h, int mode, int kind, int n);

#ifdef __cplusplus
}
#endif
