// The drawing-layer types that pixtool's bitmap, DIB and palette functions
// take, declared without the drawing layer's header so that a client of
// pixtool needs only the base types. They name the same types as pf/gdi.h.
#pragma once

#include "pf/win_types.h"

struct HDC__;
struct HBITMAP__;
struct HPALETTE__;
using HDC = HDC__*;
using HBITMAP = HBITMAP__*;
using HPALETTE = HPALETTE__*;
struct RGBQUAD;
struct BITMAPINFOHEADER;
struct BITMAPINFO;
