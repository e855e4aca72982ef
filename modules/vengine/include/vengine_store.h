// Line stores, the data manager and the data grid: the image of a view
// engine kept in memory row by row, sampled along arbitrary straight lines.
//
// A line store covers x0 <= x < x1, y0 <= y < end line with room for
// `capacity` rows; its buffer is shared by the stores of one copy ring and
// freed with the last of them. The data manager keeps one store (or, with a
// memory budget, a growing list of stores, newest first) and samples them; the
// grid gives the 1-bit mask of pixel edges drawn over a magnified image.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vengine_core.h"
#include "vengine_export.h"

constexpr std::uint32_t OC_TYPE_DATA_STORE = 0x32eca142u;  // all three stores
constexpr std::uint32_t OC_TYPE_DATA_MANAGER = 0x32eca140u;
constexpr std::uint32_t OC_TYPE_DATA_GRID = 0x34f17572u;

// IDs: the manager's stores, its two helper polylines, an 8-bit store's palette.
constexpr std::uint32_t OC_ID_DATA_STORE = 0x35c81974u;
constexpr std::uint32_t OC_ID_DATA_POLY_LINE = 0x35c81975u;
constexpr std::uint32_t OC_ID_DATA_POLY_SIZE = 0x35c81976u;
constexpr std::uint32_t OC_ID_STORE_PALETTE = 0x358e3a3cu;

// Code a store sends its parent (and a manager its own parent) with the new
// end line or image height when rows are added: one past the last row
// stored, so the row just stored is counted.
constexpr std::uint32_t OCN_DATA_ROWS = 1;

// Store methods.
using OcStoreCreateFn = OCHANDLE(OCHANDLE cls, std::int32_t x0, std::int32_t y0, std::int32_t width,
                                 std::int32_t height);
using OcStoreCalcBufferLenFn = std::size_t(OCHANDLE store, std::int32_t samples);
using OcStoreCreateBufferFn = std::uint8_t*(OCHANDLE store, std::int32_t samples);
using OcStoreReleaseBufferFn = std::int32_t(OCHANDLE store, std::uint8_t* buffer);
// (y, end column, step, planes): the 1- and 8-bit stores take the packed or
// byte line as the first plane and ignore the step and the other planes; the
// 24-bit store takes red, green and blue planes advancing by step bytes.
using OcStoreInsertFn = std::int32_t(OCHANDLE store, std::int32_t y, std::int32_t end, std::int32_t step,
                                     const std::uint8_t* plane0, const std::uint8_t* plane1,
                                     const std::uint8_t* plane2);
using OcStoreGetLineExFn = std::int32_t(OCHANDLE store, std::uint8_t* buffer, std::int32_t first, std::int32_t n,
                                        double x0, double y0, double x1, double y1);
using OcStoreSetScaleFn = std::int32_t(OCHANDLE store, double scale);
using OcStoreValueFn = std::int32_t(OCHANDLE store);  // "mGetFreeLines", "mGetEndLine", "mCompress"
using OcStoreSetEndLineFn = std::int32_t(OCHANDLE store, std::int32_t y);
using OcStoreGetExtentFn = std::int32_t(OCHANDLE store, double* x0, double* y0, double* x1, double* endLine);
using OcStoreEraseFn = std::int32_t(OCHANDLE store, std::int32_t red, std::int32_t green, std::int32_t blue);
using OcStoreSetPaletteFn = std::int32_t(OCHANDLE store, std::int32_t count, std::int32_t step,
                                         const std::uint8_t* red, const std::uint8_t* green,
                                         const std::uint8_t* blue);
using OcStoreDataFn = std::int32_t(OCHANDLE store, std::uint8_t* pixels, std::int32_t x, std::int32_t y,
                                   std::int32_t dx, std::int32_t dy);  // "mGetData", "mSetData"
using OcStoreCountColorsFn = std::int32_t(OCHANDLE store, OCHANDLE counter, std::int32_t x, std::int32_t y,
                                          std::int32_t width, std::int32_t height);

// Data manager methods (the forwarded ones take the store's signatures).
using OcDataManagerCreateFn = OCHANDLE(OCHANDLE cls, std::uint32_t id, std::int32_t type, std::int32_t width,
                                       std::int32_t height);
using OcDataManagerCreateExFn = OCHANDLE(OCHANDLE cls, std::int32_t type, std::int32_t width, std::int32_t height,
                                         std::int32_t budget, std::int32_t megabytes);
using OcDataManagerGetLineFn = std::int32_t(OCHANDLE manager, std::uint8_t* buffer, std::int32_t n,
                                            std::int32_t* first, std::int32_t* count, double x0, double y0,
                                            double x1, double y1);
using OcDataManagerResizeFn = std::int32_t(OCHANDLE manager, std::int32_t width, std::int32_t height);
using OcDataManagerScrollFn = std::int32_t(OCHANDLE manager, std::int32_t dx, std::int32_t dy);

// Data grid methods.
using OcDataGridCreateFn = OCHANDLE(OCHANDLE cls, std::int32_t x0, std::int32_t y0, std::int32_t width,
                                    std::int32_t height);
using OcDataGridGetLineFn = std::int32_t(OCHANDLE grid, std::uint8_t* bits, std::int32_t n, double x0, double y0,
                                         double x1, double y1, double rowDx, double rowDy);

extern "C" {
VENGINE_API OCHANDLE ocInitDataM1BppClass();
VENGINE_API OCHANDLE ocInitDataM8BppClass();
VENGINE_API OCHANDLE ocInitDataM24BppClass();
VENGINE_API OCHANDLE InitDataManagerClass();
VENGINE_API OCHANDLE ocInitDataGridClass();

// Reduced levels: a 1-bit store and an 8-bit store with a grey palette keep
// copies of their pixels at 1/2, 1/4, ... (made when a view first reduces
// that far, then kept up as rows arrive; less than a third of the store's
// bytes), and a pass that reduces by 2 or more reads the coarsest level whose
// scale is not below the view's and reduces the rest of the way from there.
// ocDataManagerUseLevels turns that reading on or off for one manager (on at
// creation) and answers the previous setting (-1 for an object that is not a
// data manager); ocDataManagerLevelBytes answers the bytes the levels of the
// manager's stores hold.
VENGINE_API std::int32_t ocDataManagerUseLevels(OCHANDLE manager, std::int32_t use);
VENGINE_API std::size_t ocDataManagerLevelBytes(OCHANDLE manager);
}
