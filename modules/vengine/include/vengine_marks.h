// Corner-mark finder: ocFindMarksClass looks, once at creation, in a 32-bit
// bitmap object for the frame of a bright image area and for four
// registration marks near its corners. The methods only report the results.
//
// The signatures below are the ones each method is registered with; call a
// method through ocMethodAs<signature>(object, name).
#pragma once

#include <cstdint>

#include "vengine_core.h"
#include "vengine_export.h"

constexpr std::uint32_t OC_TYPE_FIND_MARKS = 0x3395661au;

// "mCreate" on the class: the bitmap to search (kept, not owned; may be null).
using OcMarksCreateFn = OCHANDLE(OCHANDLE cls, OCHANDLE bitmap);
// "mGetPos": left, top, right, bottom of the frame to the non-null pointers; 1.
using OcMarksGetPosFn = std::int32_t(OCHANDLE finder, std::int32_t* left, std::int32_t* top, std::int32_t* right,
                                     std::int32_t* bottom);
// "mGetUL", "mGetLL", "mGetUR", "mGetLR": the mark's position; its found flag.
using OcMarksGetMarkFn = std::int32_t(OCHANDLE finder, std::int32_t* x, std::int32_t* y);

extern "C" {
VENGINE_API OCHANDLE ocInitFindMarksClass();
}
