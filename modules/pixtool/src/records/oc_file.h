// The file object (ocFileClass): a named file opened through the kernel
// layer (CreateFileA) for reading and writing with reading and writing
// shared, so that a second file object may read a file that a first one is
// still appending to. Reached by method name.
#pragma once

#include <cstdint>

#include "oc_core.h"

// Type id of the class's objects.
constexpr std::uint32_t PX_TYPE_FILE = 0x32872dc4u;

// Origins of "SetPointer"; any other value counts from the start.
enum PxFileOrigin : std::int32_t {
  PX_FILE_BEGIN = 0,
  PX_FILE_CURRENT = 1,
  PX_FILE_END = 2,
};

// Room of the formatted writes: at most this many bytes, the terminating NUL included.
constexpr std::uint32_t PX_FORMAT_BUFFER_SIZE = 500;

// "mCreate": (class, file name) -> the object, no file opened.
using PxFileCreateFn = PXHANDLE(PXHANDLE cls, const char* fileName);
// "Open", "OpenNew", "Clear", "Close", "Delete".
using PxFileOpFn = std::int32_t(PXHANDLE object);
using PxFileReadFn = std::int32_t(PXHANDLE object, std::uint32_t size, void* buffer);
using PxFileWriteFn = std::int32_t(PXHANDLE object, std::uint32_t size, const void* buffer);
// "WriteF": (object, printf format, arguments...).
using PxFileWriteFFn = std::int32_t(PXHANDLE object, const char* format, ...);
using PxFileSetPointerFn = std::int32_t(PXHANDLE object, std::int32_t origin, std::int32_t offset);
using PxFileGetSizeFn = std::uint32_t(PXHANDLE object);
using PxFileSetSizeFn = std::int32_t(PXHANDLE object, std::uint32_t size);

// Registers the class on the first call; the class object on every call.
// Called by each user of file objects inside the library.
PXHANDLE pxInitializeFileClass();

// Reads up to `size` bytes at the current position of an open file object:
// the count read (fewer only at the end of the file), -1 when the object is
// not an open file object or the system reports an error.
std::int64_t pxFileReadSome(PXHANDLE object, void* buffer, std::uint32_t size);
// The size of an open file object; -1 when closed or on error.
std::int64_t pxFileLength(PXHANDLE object);
