// Graph model of vengine: ocGraphClass draws curves of integer samples
// (ocGraphDataClass children, each with its colour and shown flag) into a
// sunken frame of its window rectangle, with vertical guide lines
// (ocGuidesClass children) over them. Data sets are addressed by their index
// among the graph's data-set children.
//
// "mDraw" narrows the DC's clip region to the inside of the frame and leaves
// it so. Products are taken in 64 bits and quotients truncated toward zero;
// while the guide range high - low + 1 is not positive no guide is drawn.
//
// The signatures below are the ones each method is registered with; call a
// method through ocMethodAs<signature>(object, name).
#pragma once

#include <cstdint>

#include "pf/gdi.h"
#include "vengine_core.h"

constexpr std::uint32_t OC_TYPE_GRAPH = 0x36711377u;
constexpr std::uint32_t OC_TYPE_GUIDES = 0x36711378u;
constexpr std::uint32_t OC_TYPE_GRAPH_DATA = 0x36711379u;

// The error code a data set keeps after a sample index outside its samples.
constexpr std::int32_t OC_GRAPH_BAD_INDEX = static_cast<std::int32_t>(0x80020000u);

// ocGraphClass methods.
using OcGraphCreateFn = OCHANDLE(OCHANDLE cls);
using OcGraphDrawFn = std::int32_t(OCHANDLE graph, HDC dc);
using OcGraphSetWindowFn = std::int32_t(OCHANDLE graph, std::int32_t x, std::int32_t y, std::int32_t width,
                                        std::int32_t height);
using OcGraphAddGuidesFn = std::int32_t(OCHANDLE graph, std::int32_t position, std::int32_t vertical);
using OcGraphClearGuidesFn = std::int32_t(OCHANDLE graph);
using OcGraphAddDataFn = std::int32_t(OCHANDLE graph, std::int32_t count, const std::int32_t* samples);
using OcGraphSetDataColorFn = std::int32_t(OCHANDLE graph, std::int32_t set, std::int32_t red, std::int32_t green,
                                           std::int32_t blue);
using OcGraphSetRangeFn = std::int32_t(OCHANDLE graph, std::int32_t low, std::int32_t high);
using OcGraphReplaceDataFn = std::int32_t(OCHANDLE graph, std::int32_t set, const std::int32_t* samples);
using OcGraphShowDataFn = std::int32_t(OCHANDLE graph, std::int32_t set, std::int32_t flag);
using OcGraphGetValueFn = std::int32_t(OCHANDLE graph, std::int32_t set, std::int32_t index);

// ocGraphDataClass methods.
using OcGraphDataCreateFn = OCHANDLE(OCHANDLE cls, std::int32_t count, const std::int32_t* samples);
using OcGraphDataGetValueFn = std::int32_t(OCHANDLE data, std::int32_t index);
using OcGraphDataGetCountFn = std::int32_t(OCHANDLE data);
using OcGraphDataGetRangeFn = std::int32_t(OCHANDLE data, std::int32_t* minimum, std::int32_t* maximum);
using OcGraphDataReplaceFn = std::int32_t(OCHANDLE data, const std::int32_t* samples);
using OcGraphDataGetColorFn = std::int32_t(OCHANDLE data, std::uint8_t* red, std::uint8_t* green,
                                           std::uint8_t* blue);
using OcGraphDataSetColorFn = std::int32_t(OCHANDLE data, std::int32_t red, std::int32_t green, std::int32_t blue);
using OcGraphDataShowFn = std::int32_t(OCHANDLE data, std::int32_t flag);

// ocGuidesClass methods.
using OcGuidesCreateFn = OCHANDLE(OCHANDLE cls, std::int32_t position, std::int32_t vertical);
using OcGuidesQueryFn = std::int32_t(OCHANDLE guide);  // "mGetPos", "mIsVert"

extern "C" {
VENGINE_API OCHANDLE ocInitGraphClass();
VENGINE_API OCHANDLE ocInitGraphDataClass();
VENGINE_API OCHANDLE ocInitGuidesClass();
}
