// Scan previews: the preview object that shows the lines of a running scan
// reduced to its window (ocBxlPreViewClass) with its renderers, the page
// renderers for a known paper length (ocBxlPV1RClass, ocBxlPV1Class,
// ocBxlPV4Class, ocBxlPV8Class, ocBxlPV24Class) and the wide renderer for an
// unknown one (ocBxlPVWClass, lines of ocPVLineClass); and the live scan view
// that shows them 1:1 (ocBxlScanViewClass) with its roll and scroll renderers.
//
// Threads: lines arrive on one thread ("mInsert", "mSetLinePos") while another
// paints ("mExpose"), resizes ("mSetWindow") and maps points. Every entry
// point of a preview object and of a live view takes that object's own
// recursive lock; the wide renderer takes a lock of its own as well.
// Renderers are reached only through their preview object or view. Lock
// order: preview object or view, then renderer, then the window layer's image
// lock (a leaf, taken for one drawing call). Host callbacks run on the
// inserting thread under the lock; they may draw, scroll the window image or
// post, and never wait for the window thread.
//
// A bitmap returned by a preview's "mInsert" is new and the caller's: the
// caller draws it after the call, outside the lock, at (0, *row) and destroys
// it with ocDestroy. A live view's line bitmap belongs to the view and stays
// valid until that view's next "mInsert". "mReset", "mSetFormat",
// "mSetPaperSize" and destruction must not overlap an insertion on another
// thread (a debug build asserts it).
//
// A copied preview object or live view comes out reset, with its own buffers
// and lock.
#pragma once

#include <cstdint>

#include "pf/gdi.h"
#include "vengine_core.h"
#include "vengine_export.h"

constexpr std::uint32_t OC_TYPE_PREVIEW = 0x3376de34u;
constexpr std::uint32_t OC_TYPE_PV1R = 0x360ba0c1u;
constexpr std::uint32_t OC_TYPE_PV1 = 0x338a8da5u;
constexpr std::uint32_t OC_TYPE_PV4 = 0x35da9dfcu;
constexpr std::uint32_t OC_TYPE_PV8 = 0x338a8da6u;
constexpr std::uint32_t OC_TYPE_PV24 = 0x338a8da7u;
constexpr std::uint32_t OC_TYPE_PVW = 0x345837e5u;
constexpr std::uint32_t OC_TYPE_PVLINE = 0x345837e6u;
constexpr std::uint32_t OC_TYPE_SCANVIEW = 0x335b72f1u;  // the view and its roll renderer
constexpr std::uint32_t OC_TYPE_SCANVIEW_SCROLL = 0x3588d8b3u;

// IDs of the children: a preview's renderer and palette, a live view's renderer.
constexpr std::uint32_t OC_ID_PREVIEW_RENDERER = 0x356131b9u;
constexpr std::uint32_t OC_ID_PREVIEW_PALETTE = 0x3595ffa8u;
constexpr std::uint32_t OC_ID_SCANVIEW_RENDERER = 0x3588d8b2u;

// View callback codes: scroll the window content vertically by the value
// (negative: up); the roll view advanced by a page; repaint the whole window.
constexpr std::uint32_t VCB_SCROLL = 0x10005u;
constexpr std::uint32_t VCB_PAGE = 0x10006u;
constexpr std::uint32_t VCB_REPAINT = 0x10007u;

// Line formats: run-length bilevel 1, one bit per pixel 2, four bits per
// pixel 3, one byte per pixel 4, three planes 6 (7 is taken as 6).
constexpr std::int32_t PVF_RLC = 1;
constexpr std::int32_t PVF_BIT = 2;
constexpr std::int32_t PVF_NIBBLE = 3;
constexpr std::int32_t PVF_BYTE = 4;
constexpr std::int32_t PVF_RGB = 6;
constexpr std::int32_t PVF_RGB_ALT = 7;

// The host's function: (object, code, value, user value); its result is ignored.
using ViewCallback = std::int32_t (*)(OCHANDLE object, std::uint32_t code, std::int32_t value, OCPARAM user);

// Methods shared by the preview object, the live view and the renderers.
using OcPvExposeFn = std::int32_t(OCHANDLE object, HDC dc, std::int32_t x, std::int32_t y, std::int32_t width,
                                  std::int32_t height);
using OcPvSizeFn = std::int32_t(OCHANDLE object, std::int32_t width, std::int32_t height);  // "mSetWindow", "mSetPaperSize"
using OcPvValueFn = std::int32_t(OCHANDLE object);  // "mReset", "mGetViewLineNo", "mGetCurPaperLineNo", "mMoveToTop"
using OcPvIntFn = std::int32_t(OCHANDLE object, std::int32_t value);  // "mSetFormat", "mDirection", "mSetLinePos", "mSetXOffset", "mInFormat"
// (count, step, red, green, blue): palette entries 0..count-1 from bytes advancing by step.
using OcPvSetPaletteFn = std::int32_t(OCHANDLE object, std::int32_t count, std::int32_t step, const std::uint8_t* red,
                                      const std::uint8_t* green, const std::uint8_t* blue);
// (row out, width, step, planes): a line; the bitmap to draw at (0, *row), or null.
using OcPvInsertFn = OCHANDLE(OCHANDLE object, std::int32_t* row, std::int32_t width, std::int32_t step,
                              const std::uint8_t* plane1, const std::uint8_t* plane2, const std::uint8_t* plane3);
using OcPvMapFn = std::int32_t(OCHANDLE object, std::int32_t x, std::int32_t y, std::int32_t* outX,
                               std::int32_t* outY);  // "mPointToPaper", "mPaperToPoint"
using OcPvSetBackgroundFn = std::int32_t(OCHANDLE object, std::int32_t red, std::int32_t green, std::int32_t blue);
using OcPvScrollFn = std::int32_t(OCHANDLE preview, std::int32_t dx, std::int32_t dy);  // "nScroll"

// The preview object.
using OcPreviewCreateFn = OCHANDLE(OCHANDLE cls, ViewCallback callback, OCPARAM user, std::int32_t screenWidth,
                                   std::int32_t screenHeight);

// Renderers of the preview: "mCreate"(class, screen width, screen height),
// "mSetPalette"(renderer, palette object), "mUpdatePartial"(x, y, w, h) -> a
// new 32-bit bitmap of that part of the window.
using OcPvRendererCreateFn = OCHANDLE(OCHANDLE cls, std::int32_t screenWidth, std::int32_t screenHeight);
using OcPvSetPaletteObjectFn = std::int32_t(OCHANDLE renderer, OCHANDLE palette);
using OcPvUpdatePartialFn = OCHANDLE(OCHANDLE renderer, std::int32_t x, std::int32_t y, std::int32_t width,
                                     std::int32_t height);

// The wide renderer's lines: "mCreate"(class, width, accumulator or null, s);
// an accumulator entry is three 32-bit sums (blue, green, red).
using OcPvLineCreateFn = OCHANDLE(OCHANDLE cls, std::int32_t width, const std::int32_t* accumulator,
                                  std::int32_t shift);
using OcPvLineWriteFn = std::int32_t(OCHANDLE line, const std::int32_t* accumulator);
using OcPvLineReadFn = std::int32_t(OCHANDLE line, std::int32_t first, std::int32_t count, std::int32_t step,
                                    std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue);
using OcPvLineReadExFn = std::int32_t(OCHANDLE line, std::int32_t first, std::int32_t sourceWidth,
                                      std::int32_t outputWidth, std::int32_t count, std::int32_t step,
                                      std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue);

// The live view: "mCreate"(class, mode 0 scroll / 1 roll, screen width, screen height).
using OcScanViewCreateFn = OCHANDLE(OCHANDLE cls, std::int32_t mode, std::int32_t screenWidth,
                                    std::int32_t screenHeight);
using OcScanViewSetNotifierFn = std::int32_t(OCHANDLE view, ViewCallback callback, OCPARAM user);
using OcScanViewGetBackgroundFn = std::int32_t(OCHANDLE view, std::uint8_t* red, std::uint8_t* green,
                                               std::uint8_t* blue, std::int32_t* index);
// Live renderers: "mCreate"(class, view callback, view, screen width, screen height).
using OcScanRendererCreateFn = OCHANDLE(OCHANDLE cls, ViewCallback callback, OCHANDLE view,
                                        std::int32_t screenWidth, std::int32_t screenHeight);

extern "C" {
VENGINE_API OCHANDLE ocInitPreViewClass();
VENGINE_API OCHANDLE ocInitPV1RClass();
VENGINE_API OCHANDLE ocInitPV1Class();
VENGINE_API OCHANDLE ocInitPV4Class();
VENGINE_API OCHANDLE ocInitPV8Class();
VENGINE_API OCHANDLE ocInitPV24Class();
VENGINE_API OCHANDLE ocInitPVWClass();
VENGINE_API OCHANDLE ocInitScanViewClass();
VENGINE_API OCHANDLE ocInitScanViewRollClass();
}
