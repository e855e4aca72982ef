// The system classes of vengine: a file by name (ocFileClass), a bit set with
// saved states (ocSysFlagsClass), a holder of one value (ocSysHandleClass)
// and a text (ocSysStringClass). Each has a creation shortcut that registers
// its class on first use and calls its "mCreate". The notifier class is the
// core's (vengine_core.h).
//
// The signatures below are the ones each method is registered with; call a
// method through ocMethodAs<signature>(object, name).
#pragma once

#include <cstdint>

#include "vengine_core.h"

// A null method for a signature with a variable argument list ("mWriteF").
template <class R, class... A>
struct OcNullMethod<R(A..., ...)> {
  static R Call(A..., ...) {
    if constexpr (!std::is_void_v<R>) return R{};
  }
};

// Type ids.
constexpr std::uint32_t OC_TYPE_FILE = 0x32872dc4u;
constexpr std::uint32_t OC_TYPE_FLAGS = 0x33b2391du;
constexpr std::uint32_t OC_TYPE_HANDLE = 0x34c70662u;
constexpr std::uint32_t OC_TYPE_STRING = 0x34c70663u;

// File record defaults and bits.
constexpr std::uint32_t OCFILE_SHARE_DEFAULT = 3;             // others may read and write (kept, not enforced)
constexpr std::uint32_t OCFILE_ACCESS_READ = 0x80000000u;
constexpr std::uint32_t OCFILE_ACCESS_WRITE = 0x40000000u;
constexpr std::uint32_t OCFILE_ATTRIBUTES_DEFAULT = 0x08000080u;  // sequential scan, normal file
constexpr std::uint32_t OCFILE_ATTRIBUTE_TEMPORARY = 0x100u;      // the object deletes the file
constexpr int OCFILE_WRITEF_LIMIT = 500;  // "mWriteF" writes texts shorter than this

// "mPop" modes of a flag set; a saved state is a child with the ID OC_TYPE_FLAGS.
constexpr std::uint32_t OCP_POP = 0x3417a30fu;      // copy the bits back, destroy the state
constexpr std::uint32_t OCP_DROP = 0x3417a364u;     // destroy the state
constexpr std::uint32_t OCP_TEST = 0x3417a344u;     // change nothing
constexpr std::uint32_t OCP_RESTORE = 0x3417aa19u;  // copy the bits back, keep the state

// ocFileClass methods (besides "mVerify" and "mNotify").
using OcFileCreateFn = OCHANDLE(OCHANDLE cls, const char* name);  // null name: a new temporary file
using OcFileActionFn = std::int32_t(OCHANDLE file);  // "mOpen", "mClear", "mClose", "mDelete", "mIsOpen"
using OcFileReadFn = std::uint32_t(OCHANDLE file, std::uint32_t count, void* buffer);
using OcFileWriteFn = std::int32_t(OCHANDLE file, std::uint32_t count, const void* buffer);
using OcFileWriteFFn = std::int32_t(OCHANDLE file, const char* format, ...);
using OcFileGetPointerFn = std::int32_t(OCHANDLE file, std::uint32_t* position);
using OcFileSetPointerFn = std::int32_t(OCHANDLE file, std::int32_t origin, std::int64_t distance);
using OcFileGetNameFn = std::int32_t(OCHANDLE file, std::int32_t size, char* buffer);
using OcFileSetNameFn = std::int32_t(OCHANDLE file, const char* name);
using OcFileSetModeFn = std::int32_t(OCHANDLE file, std::int32_t mode);

// ocSysFlagsClass methods.
using OcFlagsCreateFn = OCHANDLE(OCHANDLE cls, std::int32_t bits);
using OcFlagsPushFn = std::int32_t(OCHANDLE flags);
using OcFlagsPopFn = std::int32_t(OCHANDLE flags, std::uint32_t mode);
using OcFlagsGetFn = std::int32_t(OCHANDLE flags, std::int32_t bit);
using OcFlagsSetFn = std::int32_t(OCHANDLE flags, std::int32_t bit, std::int32_t on);
using OcFlagsSetAllFn = std::int32_t(OCHANDLE flags, std::int32_t on);

// ocSysHandleClass methods: the value is pointer-sized, so a handle fits.
using OcHandleCreateFn = OCHANDLE(OCHANDLE cls, OCPARAM value);
using OcHandleGetFn = OCPARAM(OCHANDLE object);
using OcHandleSetFn = std::int32_t(OCHANDLE object, OCPARAM value);

// ocSysStringClass methods.
using OcStringCreateFn = OCHANDLE(OCHANDLE clsOrString, const char* text);
using OcStringTextFn = const char*(OCHANDLE string, const char* text);  // "mAdd", "mSet"
using OcStringGetFn = const char*(OCHANDLE string);
using OcStringSizeFn = std::int32_t(OCHANDLE string);
using OcStringCompareFn = std::int32_t(OCHANDLE string, OCHANDLE other);
using OcStringCopyFn = OCHANDLE(OCHANDLE string);

extern "C" {

// A file object for the name, or with a null name one for a new empty
// temporary file ("ocf..." in GetTempPathA's folder) that the object deletes
// when it is destroyed; null on failure.
VENGINE_API OCHANDLE ocCreateFile(const char* name);
// A flag set of that many bits, all clear; null for 0 bits or fewer.
VENGINE_API OCHANDLE ocCreateFlags(std::int32_t bits);
// A handle object holding the value.
VENGINE_API OCHANDLE ocCreateHandle(OCPARAM value);
// A string object holding a copy of the text (empty for a null text).
VENGINE_API OCHANDLE ocCreateString(const char* text);

// The class objects (registered on the first call).
VENGINE_API OCHANDLE ocInitFileClass();
VENGINE_API OCHANDLE ocInitSysFlagsClass();
VENGINE_API OCHANDLE ocInitSysHandleClass();
VENGINE_API OCHANDLE ocInitSysStringClass();

}  // extern "C"
