// Image lists: equally sized images kept side by side, each with an optional
// mask, drawn onto a device context as they are or with what lies under
// their masked pixels left alone.
//
// A list is known by its handle until ImageList_Destroy; calls with an
// unknown or destroyed handle fail (ERROR_INVALID_HANDLE) instead of using it.
#pragma once

#include "pf/gdi.h"
#include "pf/win_types.h"
#include "pf_controls_export.h"

// The list itself is the layer's own (imagelist.cpp).
struct PfImageList;
using HIMAGELIST = PfImageList*;

// Creation flags: ILC_MASK keeps a mask per image; the colour depth flags
// are accepted and ignored (every image keeps 32-bit colour).
constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLORDDB = 0x00FE;
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR8 = 0x0008;
constexpr UINT ILC_COLOR16 = 0x0010;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;

// Drawing styles: ILD_NORMAL fills masked pixels with the list's background
// colour, or leaves them alone while that is CLR_NONE; ILD_TRANSPARENT
// always leaves them alone.
constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
// ILD_BLEND50 (ILD_SELECTED) mixes the image's own pixels half and half with
// the foreground colour of ImageList_DrawEx (ImageList_Draw: the highlight
// colour).
constexpr UINT ILD_BLEND50 = 0x0004;
constexpr UINT ILD_SELECTED = ILD_BLEND50;
// The overlay bits of a style; no overlay images are kept, so an overlay
// index draws nothing over the image.
constexpr UINT ILD_OVERLAYMASK = 0x0F00;
constexpr UINT INDEXTOOVERLAYMASK(UINT index) { return index << 8; }

constexpr COLORREF CLR_NONE = 0xFFFFFFFFu;
constexpr COLORREF CLR_DEFAULT = 0xFF000000u;

// A list of images `cx` x `cy`; `initial` and `grow` are room hints.
// Null for a size below 1 pixel.
PF_CONTROLS_API HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
PF_CONTROLS_API BOOL ImageList_Destroy(HIMAGELIST list);
// The number of images; 0 for an unknown list.
PF_CONTROLS_API int ImageList_GetImageCount(HIMAGELIST list);
PF_CONTROLS_API BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// The colour that ILD_NORMAL puts under masked pixels (CLR_NONE: none);
// returns the previous one, CLR_NONE for an unknown list.
PF_CONTROLS_API COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
PF_CONTROLS_API COLORREF ImageList_GetBkColor(HIMAGELIST list);
// Adds every whole image of `bitmap` (its width / cx images, left to right,
// its top cy rows); pixels of colour `maskColor` become the masked ones when
// the list keeps masks. The bitmap is copied and stays the caller's.
// Returns the index of the first added image, -1 on failure.
PF_CONTROLS_API int ImageList_AddMasked(HIMAGELIST list, HBITMAP bitmap, COLORREF maskColor);
// Draws image `index` with its top left corner at (x, y) in `dc`'s logical
// coordinates.
PF_CONTROLS_API BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
// ImageList_Draw with the colours given: `background` under masked pixels
// (CLR_DEFAULT: the list's, CLR_NONE: none) and `foreground` for a blend
// (CLR_DEFAULT: the highlight colour, CLR_NONE: no blend). `width` and
// `height` draw only the top left part of the image (0: all of it).
PF_CONTROLS_API BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int width, int height,
                                      COLORREF background, COLORREF foreground, UINT style);
