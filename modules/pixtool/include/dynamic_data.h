// The record file object (ocDynamicDataClass): an append-only file of tagged
// records with a forward search and an enumeration of named user-data
// records. Reached by method name; the signatures below are the methods' own.
//
// A record is a 16-byte header of four little-endian 32-bit words {magic,
// kind, payload size, sequence number} followed by the payload; the file has
// no header and no padding. The sequence number counts the records the
// object wrote before this one since it was made or last cleared.
#pragma once

#include <cstdint>

#include "oc_core.h"

// Type id of the class's objects, also the magic word of every record.
constexpr std::uint32_t PX_TYPE_DYNAMIC_DATA = 0x32217ca0u;
constexpr std::uint32_t PX_RECORD_MAGIC = 0x32217ca0u;
constexpr std::uint32_t PX_RECORD_HEADER_SIZE = 16;

// Kinds of record written by the object itself; "AddData" takes any kind.
enum PxRecordKind : std::uint32_t {
  PX_RECORD_SCAN_LINE = 1,             // one scanned line, 3 bytes a pixel
  PX_RECORD_STRING = 0x08000001u,      // "AddString": text with its NUL
  PX_RECORD_DEBUG_STRING = 0x08000003u,  // "AddDebugString": text with its NUL
  PX_RECORD_USER_DATA = 0x08000004u,   // "AddUserData": name with its NUL, then the data
};

// "mCreate" (a new or emptied file) and "mOpen" (an existing file): (class, file name).
using PxRecordFileCreateFn = PXHANDLE(PXHANDLE cls, const char* fileName);
using PxAddDataFn = std::int32_t(PXHANDLE object, std::uint32_t kind, std::uint32_t size, const void* data);
using PxAddUserDataFn = std::int32_t(PXHANDLE object, const char* name, const void* data, std::uint32_t size);
// "AddString", "AddDebugString": (object, printf format, arguments...); the text is cut at 499 bytes.
using PxAddStringFn = std::int32_t(PXHANDLE object, const char* format, ...);
// "Clear", "Close", "FindStop".
using PxRecordFileOpFn = std::int32_t(PXHANDLE object);
// "GetFileName": the name the object was made over (valid while it lives); null for no record file.
using PxRecordFileNameFn = const char*(PXHANDLE object);
// "FindStart": (object, records to skip, payload size out) -> the payload, or null.
using PxFindStartFn = void*(PXHANDLE object, std::int32_t skip, std::uint32_t* size);
// "FindNext": (object, payload size out) -> the payload, or null.
using PxFindNextFn = void*(PXHANDLE object, std::uint32_t* size);
// The callback of "EnumUserData": (object, user value, data after the name) -> nonzero to go on.
using PxEnumUserDataProc = std::int32_t (*)(PXHANDLE object, PxParam user, const void* data);
using PxEnumUserDataFn = std::int32_t(PXHANDLE object, const char* name, PxEnumUserDataProc callback, PxParam user);

extern "C" {
// Registers the class on the first call; the class object on every call.
PIXTOOL_API PXHANDLE InitializeDynamicData();
}
