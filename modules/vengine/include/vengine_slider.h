// Slider model of vengine: ocSliderClass lays a stack of horizontal bars out
// in a window rectangle, maps thumb values to pixel positions and back, finds
// the thumb under the mouse and moves it while the mouse is dragged. A bar is
// an ocSliderItemClass child of the slider, a thumb an ocSliderThumpClass
// child of its bar, each list in insertion order. Bars and thumbs are
// addressed by index among the enabled, visible children of their class.
//
// Layout of bar i in the window (X, Y, W): x = X + 5, y = Y + 5 + i * 14,
// width W - 10, height 12. A value v of the range min ... max lies at
// X + 5 + (W - 10) * (v - min) / (max - min + 1); the products are taken in
// 64 bits and the quotients truncated toward zero. A window 10 pixels wide
// or less has no room to drag in: "mMove" then moves nothing and answers 0.
//
// The signatures below are the ones each method is registered with; call a
// method through ocMethodAs<signature>(object, name).
#pragma once

#include <cstdint>

#include "vengine_core.h"

constexpr std::uint32_t OC_TYPE_SLIDER = 0x3664f3a7u;
constexpr std::uint32_t OC_TYPE_SLIDER_ITEM = 0x3664f3a8u;
constexpr std::uint32_t OC_TYPE_SLIDER_THUMP = 0x366cdc34u;

// ocSliderClass methods.
using OcSliderCreateFn = OCHANDLE(OCHANDLE cls, std::int32_t barCount);
using OcSliderAddFn = std::int32_t(OCHANDLE slider);                        // "mAdd", "mStopMove"
using OcSliderQueryFn = std::int32_t(OCHANDLE slider);                      // "mCountItem", "mGetActive..."
using OcSliderBarFn = std::int32_t(OCHANDLE slider, std::int32_t bar);       // "mCountThump", "mGetPos"
using OcSliderBarValueFn = std::int32_t(OCHANDLE slider, std::int32_t bar, std::int32_t value);  // "mAddThump"
using OcSliderThumbFn = std::int32_t(OCHANDLE slider, std::int32_t bar, std::int32_t thumb);  // "mGetPosEx", "mGetValue"
using OcSliderStartMoveFn = std::int32_t(OCHANDLE slider, std::int32_t x, std::int32_t y);
using OcSliderMoveFn = std::int32_t(OCHANDLE slider, std::int32_t x);
using OcSliderSetWindowFn = std::int32_t(OCHANDLE slider, std::int32_t x, std::int32_t y, std::int32_t width,
                                         std::int32_t height);
using OcSliderGetItemRectFn = std::int32_t(OCHANDLE slider, std::int32_t bar, std::int32_t* x, std::int32_t* y,
                                           std::int32_t* width, std::int32_t* height);
using OcSliderGetRangeFn = std::int32_t(OCHANDLE slider, std::int32_t bar, std::int32_t* minimum,
                                        std::int32_t* maximum);
using OcSliderSetRangeFn = std::int32_t(OCHANDLE slider, std::int32_t bar, std::int32_t minimum,
                                        std::int32_t maximum);
using OcSliderSetThumpRangeFn = std::int32_t(OCHANDLE slider, std::int32_t bar, std::int32_t thumb,
                                             std::int32_t minimum, std::int32_t maximum);
using OcSliderSetThumpPosFn = std::int32_t(OCHANDLE slider, std::int32_t bar, std::int32_t thumb,
                                           std::int32_t value);
using OcSliderGetBarColorFn = std::int32_t(OCHANDLE slider, std::int32_t bar, std::uint8_t* red,
                                           std::uint8_t* green, std::uint8_t* blue);
using OcSliderSetBarColorFn = std::int32_t(OCHANDLE slider, std::int32_t bar, std::int32_t red,
                                           std::int32_t green, std::int32_t blue);

// ocSliderItemClass methods (a bar).
using OcSliderItemCreateFn = OCHANDLE(OCHANDLE cls);
using OcSliderItemQueryFn = std::int32_t(OCHANDLE bar);                     // "mCountThump", "mGetPos"
using OcSliderItemValueFn = std::int32_t(OCHANDLE bar, std::int32_t value);  // "mAddThump", "mSetPos", "mGetPosEx"
using OcSliderItemSetPosExFn = std::int32_t(OCHANDLE bar, std::int32_t thumb, std::int32_t value);
using OcSliderItemGetRangeFn = std::int32_t(OCHANDLE bar, std::int32_t* minimum, std::int32_t* maximum);
using OcSliderItemSetRangeFn = std::int32_t(OCHANDLE bar, std::int32_t minimum, std::int32_t maximum);
using OcSliderItemSetThumpRangeFn = std::int32_t(OCHANDLE bar, std::int32_t thumb, std::int32_t minimum,
                                                 std::int32_t maximum);
using OcSliderItemGetColorFn = std::int32_t(OCHANDLE bar, std::uint8_t* red, std::uint8_t* green,
                                            std::uint8_t* blue);
using OcSliderItemSetColorFn = std::int32_t(OCHANDLE bar, std::int32_t red, std::int32_t green, std::int32_t blue);

// ocSliderThumpClass methods (a thumb).
using OcSliderThumpCreateFn = OCHANDLE(OCHANDLE cls, std::int32_t value, std::int32_t minimum, std::int32_t maximum);
using OcSliderThumpGetPosFn = std::int32_t(OCHANDLE thumb);
using OcSliderThumpSetPosFn = std::int32_t(OCHANDLE thumb, std::int32_t value);
using OcSliderThumpSetRangeFn = std::int32_t(OCHANDLE thumb, std::int32_t minimum, std::int32_t maximum);

extern "C" {
VENGINE_API OCHANDLE ocInitSliderClass();
VENGINE_API OCHANDLE ocInitSliderItemClass();
VENGINE_API OCHANDLE ocInitSliderThumpClass();
}
