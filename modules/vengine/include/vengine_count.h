// The colour counter (ocColorCountClass): one bit per 24-bit colour and a
// 256-bin grey histogram, fed pixel by pixel by a bitmap's or a store's
// "mCountColors" ("mAdd", vengine_bitmap.h). The view engine registers the
// class on first use and runs one counter per count; the running count is
// reported through an integer of the caller at the first pixel and after
// every further 1001 pixels, written with atomic stores so that another
// thread may read it during the count.
//
// The signatures below are the ones each method is registered with; call a
// method through ocMethodAs<signature>(object, name).
#pragma once

#include <cstdint>

#include "vengine_bitmap.h"
#include "vengine_core.h"

constexpr std::uint32_t OC_TYPE_COLOR_COUNT = 0x34b33d75u;
constexpr std::int32_t OC_COLOR_COUNT_INTERVAL = 1000;

// "mCreate" on the class: a counter with everything 0.
using OcCountCreateFn = OCHANDLE(OCHANDLE cls);
// "mSetOutput": where the count is reported (null: nowhere).
using OcCountSetOutputFn = std::int32_t(OCHANDLE counter, std::int32_t* output);
// "mStart", "mStop", "mVerify".
using OcCountActionFn = std::int32_t(OCHANDLE counter);
// "mGetHistogram": 256 counters copied out.
using OcCountGetHistogramFn = std::int32_t(OCHANDLE counter, std::int32_t* histogram);
// "mAdd" is OcColorAddFn (vengine_bitmap.h).
// "mAddRepeated": the same as `times` calls of "mAdd" with one colour (the
// reports fall where those calls would have made them).
using OcCountAddRepeatedFn = std::int32_t(OCHANDLE counter, std::int32_t red, std::int32_t green, std::int32_t blue,
                                          std::int32_t times);
// "mAddBgrx": "mAdd" for each of n pixels of four bytes: blue, green, red, unused.
using OcCountAddBgrxFn = std::int32_t(OCHANDLE counter, const std::uint8_t* pixels, std::int32_t n);
