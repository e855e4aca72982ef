// Line converters and the converter manager: what stands between a view
// engine and its data manager. On the way in a converter turns an incoming
// image line into the form its line store keeps (run-length lines decoded to
// packed bits, 4-bit lines spread to a byte a pixel, the others unchanged);
// on the way out it turns a row of samples into pixels of the output depth
// (8 bits a pixel, or 32 bits for 24-bit images), which the converter manager
// hands to its filter manager for the final pixels.
//
// The converter manager owns a recursive lock that brackets one drawing pass:
// "mStart" enters it (also when it answers 0) and the matching "mStop" leaves
// it, so two threads drawing one engine run one after the other. Every
// "mStart" must be followed by exactly one "mStop" on the same thread.
//
// The signatures below are the ones each method is registered with; call a
// method through ocMethodAs<signature>(object, name).
#pragma once

#include <cstdint>

#include "vengine_core.h"
#include "vengine_export.h"
#include "vengine_filters.h"
#include "vengine_store.h"

constexpr std::uint32_t OC_TYPE_CONVERTER_MANAGER = 0x32ecbad0u;
constexpr std::uint32_t OC_TYPE_CONVERTER_1BPP_RUN = 0x32ecbad1u;
constexpr std::uint32_t OC_TYPE_CONVERTER_1BPP = 0x32ecbad2u;
constexpr std::uint32_t OC_TYPE_CONVERTER_4BPP = 0x32ecbad3u;
constexpr std::uint32_t OC_TYPE_CONVERTER_8BPP = 0x32ecbad4u;  // shared by the 24-bit converter
constexpr std::uint32_t OC_TYPE_CONVERTER_24BPP = 0x32ecbad4u;

// The ID of a converter manager's converter child.
constexpr std::uint32_t OC_ID_CONVERTER = 0x35fcc5e5u;

// Image data types a converter manager is created for, and output type codes.
constexpr std::int32_t OC_DATA_RUN_LENGTH = 1;  // 1 bit, run-length lines
constexpr std::int32_t OC_DATA_1BPP = 2;        // packed 1-bit lines, most significant bit first
constexpr std::int32_t OC_DATA_4BPP = 3;        // two pixels a byte, high half first
constexpr std::int32_t OC_DATA_8BPP = 4;
constexpr std::int32_t OC_DATA_16BPP = 5;  // no converter
constexpr std::int32_t OC_DATA_24BPP = 6;
constexpr std::int32_t OC_DATA_32BPP = 7;

// Converter methods ("mInsert" takes the data manager's line arguments,
// OcStoreInsertFn: converter, y, end column, step, planes).
using OcConverterCreateFn = OCHANDLE(OCHANDLE cls, std::uint32_t id, OCHANDLE dataManager, std::int32_t width,
                                     std::int32_t height);
using OcConverterCreateBitmapFn = OCHANDLE(OCHANDLE converter, double width, double height);
// (destination row, samples, count, first): samples first ... first + count - 1.
using OcConverterConvertFn = std::int32_t(OCHANDLE converter, std::uint8_t* destination, const std::uint8_t* samples,
                                          std::int32_t count, std::int32_t first);
using OcConverterValueFn = std::int32_t(OCHANDLE converter);  // "mGetOutputType", "mStop"
using OcConverterResizeFn = std::int32_t(OCHANDLE converter, std::int32_t width, std::int32_t height);
using OcConverterSetDataManagerFn = std::int32_t(OCHANDLE converter, OCHANDLE dataManager);

// Converter manager methods (besides those shared with the converters).
using OcConverterManagerCreateFn = OCHANDLE(OCHANDLE cls, std::uint32_t id, OCHANDLE dataManager, std::int32_t type,
                                            std::int32_t width, std::int32_t height);
using OcConverterStartFn = std::int32_t(OCHANDLE manager, std::int32_t samples);
// "mPrePalette", "mSubPalette": the 1024-byte palette (256 entries of blue,
// green, red and a fourth byte), handed to the filter manager and changed in place.
using OcConverterPaletteFn = std::int32_t(OCHANDLE manager, std::uint8_t* palette);

// What the converter manager calls on its filter manager child (the class
// registered as "ocFilterManagerClass") takes the signatures of
// vengine_filters.h: OcFilterGetOutBppFn, OcFilterStartFn, OcFilterStopFn,
// OcFilterProcessFn and OcFilterPaletteFn.

extern "C" {
VENGINE_API OCHANDLE ocInitConverter1BppRunClass();
VENGINE_API OCHANDLE ocInitConverter1BppClass();
VENGINE_API OCHANDLE ocInitConverter4BppClass();
VENGINE_API OCHANDLE ocInitConverter8BppClass();
VENGINE_API OCHANDLE ocInitConverter24BppClass();
VENGINE_API OCHANDLE InitConverterManagerClass();
}
