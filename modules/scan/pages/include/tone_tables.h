// The transfer tables that the grey-tone and colour pages hand the scanner:
// one output byte per input value of the scanner's table. Both builders keep
// no state and may be called from any thread.
#pragma once

#include "pf/win_types.h"

// Fills table[0 .. length-1] with the curve 255 * (i / (length-1))^(1/gamma);
// gamma is held to 0.001 .. 9 (not a number counts as 0.001). A table shorter
// than 2 entries has no slope and is left untouched.
void BuildGammaTable(double gamma, BYTE* table, int length);

// Fills table[0 .. length-1] with the straight line through (contrast,
// brightness) and (length/q - contrast, brightness + 256) for a 256-entry
// table, q = length / 256, clipped to 0 .. 255. The contrast is held so that
// the line's divisor stays at least 1. Returns length; a table shorter than
// 2 entries is left untouched and gives length / 256 (0 for 1).
int BuildBrightnessContrastTable(int brightness, int contrast, BYTE* table, int length);
