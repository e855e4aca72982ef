// The logger (ocLoggerClass) and its log records (ocLogRecordClass): an
// ordered list of typed binary records kept as children of the logger, oldest
// first. A record holds a 32-bit type and its own copy of a block of bytes,
// stored in the record object itself.
//
// The signatures below are the ones each method is registered with; call a
// method through ocMethodAs<signature>(object, name).
#pragma once

#include <cstdint>

#include "vengine_core.h"
#include "vengine_export.h"

constexpr std::uint32_t OC_TYPE_LOGGER = 0x36c7f27du;
constexpr std::uint32_t OC_TYPE_LOG_RECORD = 0x36c7f280u;
constexpr std::uint32_t OC_ID_LOG_RECORD = 0x36c7f27eu;  // every record under a logger

using OcLoggerCreateFn = OCHANDLE(OCHANDLE cls);
using OcLoggerClearFn = std::int32_t(OCHANDLE logger);
using OcLoggerEnumFn = OCHANDLE(OCHANDLE logger, OCHANDLE previous);  // null starts, null ends
using OcLoggerAddFn = std::int32_t(OCHANDLE logger, std::int32_t type, std::int32_t length, const void* bytes);

using OcLogRecordCreateFn = OCHANDLE(OCHANDLE cls, std::int32_t type, std::int32_t length, const void* bytes);
using OcLogRecordGetTypeFn = std::int32_t(OCHANDLE record);
// (size, buffer): copies min(size, length) bytes when buffer is not null and
// size > 0; answers the record's length.
using OcLogRecordGetDataFn = std::int32_t(OCHANDLE record, std::int32_t size, void* buffer);

extern "C" {
VENGINE_API OCHANDLE ocInitLoggerClass();
VENGINE_API OCHANDLE ocInitLogRecordClass();
}
