// Colour filters: the filter manager ocFilterManagerClass, which keeps a chain
// of filter objects as its children, and the ten stock filter classes it
// creates by name ("mCreateStock").
//
// The chain is the manager's children that are enabled and not hidden, in
// sibling order. Each filter keeps the next filter of the chain (told by the
// notification OCN_FILTER_NEXT) and its protocol methods, so one line passes
// from the first filter to the last: every filter but the last changes the
// source line in place, the last one writes the destination.
//
// Line formats (the converter manager's output type codes):
//   2  1 bit per pixel, most significant bit first
//   4  8 bits: one palette index per byte
//   6  24 bits: blue, green, red
//   7  32 bits: blue, green, red and a fourth byte (never changed in place)
// A palette handed to the chain is 256 entries of blue, green, red and a
// fourth byte (1024 bytes), changed in place.
//
// The signatures below are the ones each method is registered with; call a
// method through ocMethodAs<signature>(object, name).
#pragma once

#include <cstdint>

#include "vengine_core.h"
#include "vengine_export.h"

struct ColorHist;

// Type ids. They are not unique: the inversion class shares the RGB class's
// id and the stretch class the grey-tone class's; classes are told apart by
// their registered names.
constexpr std::uint32_t OC_TYPE_FILTER_MANAGER = 0x34851b76u;
constexpr std::uint32_t OC_TYPE_FILTER_ADJUST_CB = 0x348ff74fu;
constexpr std::uint32_t OC_TYPE_FILTER_ADJUST_HSV = 0x348ff750u;
constexpr std::uint32_t OC_TYPE_FILTER_ADJUST_RGB = 0x34851b77u;
constexpr std::uint32_t OC_TYPE_FILTER_GAMMA = 0x351bbd8eu;
constexpr std::uint32_t OC_TYPE_FILTER_GRAYTONE = 0x348e6c5fu;
constexpr std::uint32_t OC_TYPE_FILTER_INVERT = 0x34851b77u;
constexpr std::uint32_t OC_TYPE_FILTER_LUT_BLINK = 0x3599d89eu;
constexpr std::uint32_t OC_TYPE_FILTER_LUT = 0x3506741cu;
constexpr std::uint32_t OC_TYPE_FILTER_STRETCH = 0x348e6c5fu;
constexpr std::uint32_t OC_TYPE_FILTER_THRESHOLD = 0x348e6c5du;

// The ID a stock filter gets from "mCreateStock", and the ID the view engine
// gives its filter manager.
constexpr std::uint32_t OC_ID_STOCK_FILTER = 0x348bb7a9u;
constexpr std::uint32_t OC_ID_FILTER_MANAGER = 0x351135bbu;

// Line formats.
constexpr std::int32_t OC_FILTER_FORMAT_1BIT = 2;
constexpr std::int32_t OC_FILTER_FORMAT_8BIT = 4;
constexpr std::int32_t OC_FILTER_FORMAT_24BIT = 6;
constexpr std::int32_t OC_FILTER_FORMAT_32BIT = 7;

// Notification to a filter: the parameter is the next filter of the chain
// (an OCHANDLE, or 0 for the last one).
constexpr std::uint32_t OCN_FILTER_NEXT = 1u;

// Registered class names.
#define OC_FILTER_MANAGER_CLASS "ocFilterManagerClass"
#define OC_ADJUST_CB_FILTER_CLASS "ocAdjustCbFilterClass"
#define OC_ADJUST_HSV_FILTER_CLASS "ocAdjustHsvFilterClass"
#define OC_ADJUST_RGB_FILTER_CLASS "ocAdjustRgbFilterClass"
#define OC_GAMMA_FILTER_CLASS "ocGammaFilterClass"
#define OC_GRAYTONE_FILTER_CLASS "ocGraytoneFilterClass"
#define OC_INVERT_COLOR_FILTER_CLASS "ocInvertColorFilterClass"
#define OC_LUT_BLINK_CLASS "ocLutBlinkClass"
#define OC_LUT_FILTER_CLASS "ocLutFilterClass"
#define OC_STRETCH_FILTER_CLASS "ocStretchFilterClass"
#define OC_THRESHOLD_CLASS "ocThresholdClass"

// Stock names ("mCreateStock", "mIsName").
#define OC_STOCK_ADJUST_CB "ocAdjustCB"
#define OC_STOCK_ADJUST_HSV "ocAdjustHSV"
#define OC_STOCK_ADJUST_RGB "ocAdjustRGB"
#define OC_STOCK_GAMMA "ocGammaFilter"
#define OC_STOCK_GRAYTONE "ocGraytone"
#define OC_STOCK_INVERT_COLOR "ocInvertColor"
#define OC_STOCK_LUT_BLINK "ocLutBlinkFilter"
#define OC_STOCK_LUT "ocLutFilter"
#define OC_STOCK_STRETCH "ocStretch"
#define OC_STOCK_THRESHOLD "ocThreshold"

// ---- Filter manager methods ----
// "mCreate" (on the class): a new unlinked manager; format 1, 2 and 3 are
// stored as 4 and 6 as 7, every other value as given.
using OcFilterManagerCreateFn = OCHANDLE(OCHANDLE cls, std::int32_t format);
// "mCreateStock": a new unlinked stock filter (ID OC_ID_STOCK_FILTER), or null.
using OcFilterCreateStockFn = OCHANDLE(OCHANDLE manager, const char* stockName);
// "mUpdate": passes the manager's format down the chain; 1.
using OcFilterUpdateFn = std::int32_t(OCHANDLE manager);
// "mAdd": links the filter behind the last child; the link result.
using OcFilterAddFn = std::int32_t(OCHANDLE manager, OCHANDLE filter);
// "mSet": position 0 (or no children): first child; n >= 1: behind the child
// at index n (or the last); negative: behind the first child. The link result.
using OcFilterSetFn = std::int32_t(OCHANDLE manager, OCHANDLE filter, std::int32_t position);
// "mDelete": destroys the filter when it is a child of the manager; 1, else 0.
using OcFilterDeleteFn = std::int32_t(OCHANDLE manager, OCHANDLE filter);
// "mGet": the child at the 0-based index among children of any state, or null.
using OcFilterGetFn = OCHANDLE(OCHANDLE manager, std::int32_t index);
// "mProcess" (manager), "mProcessData" (filter): pixels first ... first +
// count - 1 of the source line into the destination line.
using OcFilterProcessFn = std::int32_t(OCHANDLE object, std::int32_t first, std::int32_t count, std::uint8_t* source,
                                       std::uint8_t* destination);

// ---- Methods of the manager and of every filter ----
// "mGetOutBpp": the bit depth that leaves the chain (1, 8, 24 or 32; 0 unknown).
using OcFilterGetOutBppFn = std::int32_t(OCHANDLE object);
// "mStart" (pass width in pixels) and "mStop": 1 or 0.
using OcFilterStartFn = std::int32_t(OCHANDLE object, std::int32_t width);
using OcFilterStopFn = std::int32_t(OCHANDLE object);
// "mPrePalette" (before the lines of a pass) and "mSubPalette" (after them):
// the 1024-byte palette, changed in place.
using OcFilterPaletteFn = std::int32_t(OCHANDLE object, std::uint8_t* palette);

// ---- Filter protocol ----
using OcFilterCreateFn = OCHANDLE(OCHANDLE cls);                                 // "mCreate"
using OcFilterIsNameFn = std::int32_t(OCHANDLE filter, const char* name);        // "mIsName"
using OcFilterSetFormatFn = std::int32_t(OCHANDLE filter, std::int32_t format);  // "mSetFormat"
// "mEnable" (contrast/brightness and stretch): negative asks, 0 clears, positive sets.
using OcFilterEnableFn = std::int32_t(OCHANDLE filter, std::int32_t mode);

// "mSetParam" / "mGetParam" per class (the getter writes to non-null pointers; both return 1).
// Contrast/brightness (contrast, brightness) and stretch (low, high):
using OcFilterSetParam2Fn = std::int32_t(OCHANDLE filter, std::int32_t a, std::int32_t b);
using OcFilterGetParam2Fn = std::int32_t(OCHANDLE filter, std::int32_t* a, std::int32_t* b);
// HSV (hue, saturation, value), RGB (red, green, blue gain in percent), inversion (three values):
using OcFilterSetParam3Fn = std::int32_t(OCHANDLE filter, std::int32_t a, std::int32_t b, std::int32_t c);
using OcFilterGetParam3Fn = std::int32_t(OCHANDLE filter, std::int32_t* a, std::int32_t* b, std::int32_t* c);
// Gamma (red, green, blue):
using OcFilterSetGammaFn = std::int32_t(OCHANDLE filter, double red, double green, double blue);
using OcFilterGetGammaFn = std::int32_t(OCHANDLE filter, double* red, double* green, double* blue);
// Grey tone (no parameters):
using OcFilterNoParamFn = std::int32_t(OCHANDLE filter);
// Threshold:
using OcFilterSetParam1Fn = std::int32_t(OCHANDLE filter, std::int32_t threshold);
using OcFilterGetParam1Fn = std::int32_t(OCHANDLE filter, std::int32_t* threshold);
// LUT and LUT blink: the colour-histogram handle (not owned; the filter
// passes lines and palette unchanged while it has no live handle):
using OcFilterSetLutFn = std::int32_t(OCHANDLE filter, ColorHist* lut);
using OcFilterGetLutFn = std::int32_t(OCHANDLE filter, ColorHist** lut);

extern "C" {
// Registers the filter manager class on first use and returns the class
// object; the stock filter classes are registered by "mCreateStock".
VENGINE_API OCHANDLE ocInitFilterManagerClass();
}
