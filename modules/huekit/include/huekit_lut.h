// LUT editing on a colour histogram: selection, protection, adding,
// removing, inserting, copying, merging and splitting colours, palette
// reduction by distance, remapping and undo.
//
// Every function checks its handle first; a bad handle gives 0, or -1 where
// the result is an entry index, or -2 where it is the current entry.
#pragma once

#include "huekit_colorhist.h"

#ifdef __cplusplus
extern "C" {
#endif

// Selection and current entry.
HUEKIT_API int LutGetSelectCount(ColorHist* h);
HUEKIT_API int LutSetSelectedColor(ColorHist* h, int index, int value);
HUEKIT_API int LutClearSelection(ColorHist* h);
HUEKIT_API int LutSelectAll(ColorHist* h);
HUEKIT_API int LutInvertSelection(ColorHist* h);
HUEKIT_API int LutGetCurrentSelected(ColorHist* h);
HUEKIT_API int LutSetCurSelectedIndex(ColorHist* h, int index);
HUEKIT_API int LutGetCurSelectedColor(ColorHist* h, int* r, int* g, int* b);
HUEKIT_API int LutSetCurSelectedColor(ColorHist* h, int r, int g, int b);
HUEKIT_API int LutGetFirstSelectedColor(ColorHist* h, int* r, int* g, int* b);
HUEKIT_API int LutGetNextSelectedColor(ColorHist* h, int* r, int* g, int* b, int previous);
HUEKIT_API int LutSelectMinor(ColorHist* h, int limit);
HUEKIT_API int LutSelectSimilar(ColorHist* h, int distance);

// Protection.
HUEKIT_API int LutProtectIndex(ColorHist* h, int index, int value);
HUEKIT_API int LutProtect(ColorHist* h);
HUEKIT_API int LutUnprotect(ColorHist* h);

// Palette changes. Quads are 4 bytes blue, green, red, unused.
HUEKIT_API int LutGetFreeColorCount(ColorHist* h);
HUEKIT_API int LutAddColor(ColorHist* h, const void* quad, int remap);
HUEKIT_API int LutRemoveEx(ColorHist* h, int remap);
HUEKIT_API int LutRemove(ColorHist* h);
HUEKIT_API int LutInsert(ColorHist* h, const void* first, const void* last, int n, int hsv);
HUEKIT_API int LutCopy(ColorHist* h);
HUEKIT_API int LutMerge(ColorHist* h);
HUEKIT_API int LutSplitColor(ColorHist* h);
HUEKIT_API int LutExplodeColor(ColorHist* h, int n);
HUEKIT_API int LutDistance(ColorHist* h, int distance);

// Remapping and look-up.
HUEKIT_API int LutSetHsvSpace(ColorHist* h, int value);
HUEKIT_API int LutRemapEx(ColorHist* h, int hsv, int mode);
HUEKIT_API int LutRemap(ColorHist* h);
HUEKIT_API int LutRgbToPal(ColorHist* h, int r, int g, int b);

// Undo.
HUEKIT_API int LutHistorySave(ColorHist* h);
HUEKIT_API int LutHistoryUndo(ColorHist* h);
HUEKIT_API int LutHistoryCanUndo(ColorHist* h);

#ifdef __cplusplus
}
#endif
