// Byte transfer tables: 256 new values for the byte values 0..255, for
// brightness, contrast, stretch and per-channel percentage corrections.
#pragma once

#include "huekit_export.h"

#include "pf/win_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Declares a C interface to byte look-up tables held through an opaque pointer: callers get a
// table from one of the create functions, pass it to the functions that read, change or apply it,
// and hand it back to be destroyed. The struct stays incomplete here, so code that includes this
// header can neither allocate a table itself nor reach its members.
typedef struct CoTransTable CoTransTable;

#define COTRANS_MAGIC 0x303C7C20u

HUEKIT_API CoTransTable* coTransCreate(void);
HUEKIT_API int coTransDestroy(CoTransTable* table);
HUEKIT_API CoTransTable* coTransCreateBrightnessContrast(int brightness, int contrast);
HUEKIT_API CoTransTable* coTransCreateStretch(int low, int high);
HUEKIT_API int coTransGetItems(CoTransTable* table, BYTE* out, int n);
HUEKIT_API int coTransSetItems(CoTransTable* table, const BYTE* in, int start, int n);
HUEKIT_API int coTransBytes(CoTransTable* table, BYTE* bytes, int n);
HUEKIT_API int coTransBytesEx(CoTransTable* table, BYTE* bytes, int n, int step);

HUEKIT_API CoTransTable* coMathCreateBrightnessContrast(int brightness, int contrast);
HUEKIT_API int coMathDestroyBrightnessContrast(CoTransTable* table);
HUEKIT_API int coMathAdjustBrightnessContrast(CoTransTable* table, BYTE* red, BYTE* green, BYTE* blue, int count,
                                              int step);
// Takes no table, unlike the function above: the corrections come as three percentages, one per
// channel.
HUEKIT_API int coMathAdjustRgbColors(BYTE* red, BYTE* green, BYTE* blue, int count, int step, int redPercent,
                                     int greenPercent, int bluePercent);

#ifdef __cplusplus
}
#endif
