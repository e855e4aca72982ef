// The view engine (ocViewEngineClass): the image object of the viewer. It
// stores an image line by line in a data manager and draws any rectangle of a
// window through its current view (zoom, rotation, offset, flips), the filter
// chain of its converter manager and its palette into a new bitmap that the
// caller draws and destroys. Its children (flag sets, viewport, data manager,
// grid, converter manager with converter and filter manager, spot
// measurement) are found and cached by their IDs, so a deep copy of the tree
// (ocCopyHandle) is a working engine of its own.
//
// Engine flags (bits of the value flags): 255 the view changed since the last
// drawing pass, 254 flip x and 253 flip y of the current view, 252 draw the
// pixel grid. Clients may read every flag and set only 252.
//
// Coordinates are port (window) pixels. The signatures below are the ones
// each method is registered with; call a method through
// ocMethodAs<signature>(object, name).
#pragma once

#include <cstdint>

#include "huekit_colorhist.h"
#include "pf/gdi.h"
#include "vengine_core.h"
#include "vengine_export.h"

constexpr std::uint32_t OC_TYPE_VIEW_ENGINE = 0x32a52b7cu;

// IDs of the engine's children.
constexpr std::uint32_t OC_ID_VIEW_PORT = 0x351135b4u;  // the first view and every named view
constexpr std::uint32_t OC_ID_VIEW_FLAGS = 0x351135b5u;
constexpr std::uint32_t OC_ID_VIEW_WRITE_MASK = 0x351135b6u;
constexpr std::uint32_t OC_ID_VIEW_READ_MASK = 0x351135b7u;
constexpr std::uint32_t OC_ID_VIEW_DATA_MANAGER = 0x351135b8u;
constexpr std::uint32_t OC_ID_VIEW_CONVERTER_MANAGER = 0x351135b9u;
constexpr std::uint32_t OC_ID_VIEW_GRID = 0x351135bau;
constexpr std::uint32_t OC_ID_VIEW_FILTER_MANAGER = 0x351135bbu;
constexpr std::uint32_t OC_ID_VIEW_SPOT_MEASURE = 0x351135beu;

// Engine flag bits.
constexpr std::int32_t OC_VIEW_FLAG_CHANGED = 255;
constexpr std::int32_t OC_VIEW_FLAG_FLIP_X = 254;
constexpr std::int32_t OC_VIEW_FLAG_FLIP_Y = 253;
constexpr std::int32_t OC_VIEW_FLAG_GRID = 252;

// Creation.
using OcViewCreateFn = OCHANDLE(OCHANDLE cls, std::uint32_t id, std::int32_t type, std::int32_t width,
                                std::int32_t height);
using OcViewCreateExFn = OCHANDLE(OCHANDLE cls, std::int32_t type, std::int32_t width, std::int32_t height,
                                  std::int32_t budget, std::int32_t megabytes);

// Plain actions: "mCompress", "mMoveCenter", "mPopPort", "mPushPort",
// "mGetInputType", "mGetOutputType", "mCountStop".
using OcViewActionFn = std::int32_t(OCHANDLE engine);
// "mGetFilter", "mGetSpot", "mGetVectorHandle", "mGetView": an object or null.
using OcViewGetFilterFn = OCHANDLE(OCHANDLE engine, std::int32_t index);
using OcViewGetObjectFn = OCHANDLE(OCHANDLE engine);
// "mAddFilter", "mAddNamedView", "mSetNamedView", "mSetVectorHandle",
// "mSetView", "mSetPaletteHandle": one object.
using OcViewObjectFn = std::int32_t(OCHANDLE engine, OCHANDLE object);
// "mGetNamedView", "mGetViewName", "mGetPaletteHandle": object in, object out.
using OcViewObjectQueryFn = OCHANDLE(OCHANDLE engine, OCHANDLE object);
using OcViewCreateStockFilterFn = OCHANDLE(OCHANDLE engine, const char* name);
using OcViewSetFilterFn = std::int32_t(OCHANDLE engine, OCHANDLE filter, std::int32_t position);

// "mErase", "mSetBackground": red, green, blue.
using OcViewColorFn = std::int32_t(OCHANDLE engine, std::int32_t red, std::int32_t green, std::int32_t blue);
using OcViewFlagFn = std::int32_t(OCHANDLE engine, std::int32_t bit, std::int32_t value);
using OcViewFlipFn = std::int32_t(OCHANDLE engine, std::int32_t horizontal, std::int32_t vertical);

// Views. "mMove", "mOffsetPort", "mSetPort": two doubles.
using OcViewPairFn = std::int32_t(OCHANDLE engine, double a, double b);
// "mGetPort", "mGetScale": two double outputs.
using OcViewGetPairFn = std::int32_t(OCHANDLE engine, double* a, double* b);
using OcViewGetExtentFn = std::int32_t(OCHANDLE engine, double* left, double* top, double* right, double* bottom);
using OcViewGetRotateFn = std::int32_t(OCHANDLE engine, double* angle);
using OcViewGetSizeFn = std::int32_t(OCHANDLE engine, std::int32_t* width, std::int32_t* height);
using OcViewGetProgressFn = std::int32_t(OCHANDLE engine, std::int32_t* total, std::int32_t* done);
using OcViewGetScrollFn = std::int32_t(OCHANDLE engine, double* hPos, double* hRange, double* hPage, double* vPos,
                                       double* vRange, double* vPage);
// "mRotate" (radians), "mRotateDeg" (degrees), "mScale": a value and the clear flag.
using OcViewValueClearFn = std::int32_t(OCHANDLE engine, double value, std::int32_t clear);
using OcViewScaleExFn = std::int32_t(OCHANDLE engine, double sx, double sy, std::int32_t clear);
// "mMapPolyPointToPort", "mMapPolyPointToWorld".
using OcViewMapFn = std::int32_t(OCHANDLE engine, OCHANDLE polyline);

// Image data. "mInsert": row y, then the data manager's line arguments
// (end column, step, planes; see vengine_store.h).
using OcViewInsertFn = std::int32_t(OCHANDLE engine, std::int32_t y, std::int32_t end, std::int32_t step,
                                    const std::uint8_t* plane0, const std::uint8_t* plane1, const std::uint8_t* plane2);
// "mResize", "mScrollData".
using OcViewIntPairFn = std::int32_t(OCHANDLE engine, std::int32_t a, std::int32_t b);
using OcViewSetPaletteFn = std::int32_t(OCHANDLE engine, std::int32_t count, std::int32_t step, const std::uint8_t* red,
                                        const std::uint8_t* green, const std::uint8_t* blue);
using OcViewGetPaletteFn = std::int32_t(OCHANDLE engine, std::int32_t count, std::int32_t step, std::uint8_t* red,
                                        std::uint8_t* green, std::uint8_t* blue);

// Drawing. "mUpdate": the whole port; "mUpdatePartial": a rectangle; both a
// new bitmap owned by the caller, or null.
using OcViewUpdateFn = OCHANDLE(OCHANDLE engine);
using OcViewUpdatePartialFn = OCHANDLE(OCHANDLE engine, double x, double y, double w, double h);
using OcViewUpdateGridFn = OCHANDLE(OCHANDLE engine, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
using OcViewExposeFn = std::int32_t(OCHANDLE engine, HDC dc, std::int32_t x, std::int32_t y, std::int32_t w,
                                    std::int32_t h);
using OcViewExposeGridFn = std::int32_t(OCHANDLE engine, HDC dc, OCHANDLE grid, std::int32_t x, std::int32_t y,
                                        std::int32_t w, std::int32_t h);

// Spots.
using OcViewAddSpotFn = std::int32_t(OCHANDLE engine, double x, double y, double width, double height);
using OcViewApplySpotFn = std::int32_t(OCHANDLE engine, ColorHist* histogram);

// Counting and statistics (vengine_count.h holds the counter).
using OcViewCountColorsFn = std::int32_t(OCHANDLE engine, std::int32_t* result, std::int32_t x, std::int32_t y,
                                         std::int32_t w, std::int32_t h, std::int32_t rendered);
using OcViewGetHistogramFn = std::int32_t(OCHANDLE engine, std::int32_t* histogram, std::int32_t x, std::int32_t y,
                                          std::int32_t w, std::int32_t h);
using OcViewGetHistogramExFn = std::int32_t(OCHANDLE engine, std::int32_t* histogram, std::int32_t x, std::int32_t y,
                                            std::int32_t w, std::int32_t h, std::int32_t* totalRows,
                                            std::int32_t* rowsLeft);
// "mRequestCountStop": callable from any thread. A count running on the
// engine ends between its bands of 100 rendered rows and destroys its counter
// on its own thread; answers 1 when a count runs, 0 when none does (the
// request is not kept for a later count, so a caller that waits for its
// counting thread repeats it until that thread ends).
using OcViewRequestCountStopFn = std::int32_t(OCHANDLE engine);
using OcViewAverageColorFn = std::int32_t(OCHANDLE engine, std::int32_t x, std::int32_t y, std::int32_t w,
                                          std::int32_t h, double* red, double* green, double* blue, double* grey);

extern "C" {
VENGINE_API OCHANDLE ocInitViewEngineClass();
}
