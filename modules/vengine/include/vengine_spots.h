// Spot measurement: ocSpotMeasureClass. One object of the class is the spot
// set; its children of the same class are the spots, rectangles of the image
// (each a four-point polyline child) whose colours are counted and blended,
// with a weight per spot, into a huekit colour histogram so that a palette
// built from it favours the marked areas.
//
// Every object counts colours in 32768 cells of 5 bits per channel:
// cell = (blue / 8) * 1024 + (green / 8) * 32 + red / 8.
//
// The signatures below are the ones each method is registered with; call a
// method through ocMethodAs<signature>(object, name).
#pragma once

#include <cstdint>

#include "huekit_colorhist.h"
#include "pf/gdi.h"
#include "vengine_core.h"
#include "vengine_export.h"

constexpr std::uint32_t OC_TYPE_SPOT_MEASURE = 0x36342dddu;
constexpr std::uint32_t OC_SPOT_KIND_SET = 0x36342de0u;
constexpr std::uint32_t OC_SPOT_KIND_SPOT = 0x36342de1u;
constexpr std::uint32_t OC_ID_SPOT = 0x36342ddeu;       // every new set and spot
constexpr std::uint32_t OC_ID_SPOT_RECT = 0x36342ddfu;  // a spot's rectangle polyline
constexpr std::uint32_t OC_ID_VIEW_SPOTS = 0x351135beu; // the view engine's set
constexpr std::int32_t OC_SPOT_CELLS = 32768;

// "mCreate" on the class: a new unlinked spot set.
using OcSpotCreateFn = OCHANDLE(OCHANDLE cls);
// "mAdd" (set only): x, y, width, height of the new spot; the spot or null.
using OcSpotAddFn = OCHANDLE(OCHANDLE set, double x, double y, double width, double height);
// "mAddColors", "mInsertBmp": a 24- or 32-bit bitmap object.
using OcSpotBitmapFn = std::int32_t(OCHANDLE object, OCHANDLE bitmap);
// "mApply" (set only): the histogram and the port's width and height.
using OcSpotApplyFn = std::int32_t(OCHANDLE set, ColorHist* histogram, double width, double height);
// "mClear", "mSetSelect", "mVerify"
using OcSpotPlainFn = std::int32_t(OCHANDLE object);
// "mEnum": the spot after the given one (null: the first); null at the end.
using OcSpotEnumFn = OCHANDLE(OCHANDLE set, OCHANDLE previous);
using OcSpotGetCountFn = std::uint32_t(OCHANDLE object, std::int32_t red, std::int32_t green, std::int32_t blue);
using OcSpotSetCountFn = std::int32_t(OCHANDLE object, std::int32_t red, std::int32_t green, std::int32_t blue,
                                      std::uint32_t value);
// "mInsertLineData": count pixels, three byte pointers advancing by step bytes.
using OcSpotLineDataFn = std::int32_t(OCHANDLE object, std::int32_t count, const std::uint8_t* red,
                                      const std::uint8_t* green, const std::uint8_t* blue, std::int32_t step);
using OcSpotPaintFn = std::int32_t(OCHANDLE object, HDC dc);
// "mPoints" (a spot's rectangle), "mPickPoints" (the picked spot's rectangle).
using OcSpotPointsFn = OCHANDLE(OCHANDLE object);
using OcSpotGetWeightFn = std::int32_t(OCHANDLE object, double* weight);
using OcSpotSetWeightFn = std::int32_t(OCHANDLE object, double weight);
using OcSpotMoveFn = std::int32_t(OCHANDLE object, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                  std::int32_t y2);
// "mMoveHandle": where the picked corner is dragged to.
using OcSpotMoveHandleFn = std::int32_t(OCHANDLE set, double x, double y);
// "mPickHandle": a point in image pixels; 1 when a corner handle holds it.
using OcSpotPickHandleFn = std::int32_t(OCHANDLE set, std::int32_t x, std::int32_t y);
// "mGetEditHandle": the spot whose corner handle holds the point, the corner through the pointer.
using OcSpotEditHandleFn = OCHANDLE(OCHANDLE object, std::int32_t x, std::int32_t y, std::int32_t* corner);

extern "C" {
VENGINE_API OCHANDLE ocInitSpotMeasure();
}
