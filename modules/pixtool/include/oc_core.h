// The object core of the calibration engine: classes registered by name,
// objects with a header in front of their data block, methods and properties
// found by a hash of their names, object trees and notifiers.
//
// A handle (PXHANDLE) is the address of an object's header and is
// pointer-sized in every call. Where a handle has to cross a 32-bit slot it
// crosses as an id of the process-wide id table (pxGetHandleId /
// pxGetHandleFromId). Every function that takes a handle first asks the
// core's set of live objects: a handle that is null, already destroyed or
// never made is "no object" and the function answers 0 or null.
//
// Methods are plain functions whose first argument is the object (for
// "mCreate", the class). Each row of a method table carries the function's
// C++ signature; a client asks for a method with the signature it means to
// call (ocMethodAs<F>) and gets either that function or a null method of
// the same signature that answers 0, null or 0.0.
//
// Names are compared by their hash alone: two names with the same hash are
// the same name. Each hit of a method lookup moves the method one place
// towards the front of its list.
//
// Threads: only the set of live objects is locked. Class registration,
// method lookup (which reorders the lists), trees and data blocks are used by
// one thread at a time.
//
// The C++ names of this header (types and templates) carry the prefix Px/px
// so that a program may also hold another object core that exports the same
// C function names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "pixtool_export.h"

struct PxObject;
using PXHANDLE = PxObject*;

// Notification parameters, user values and property values are pointer-sized.
using PxParam = std::intptr_t;

// The generic type under which method functions are stored; never called as it is.
using PxFunction = void (*)();

// Object procedure of a class descriptor: (object, code, argument) -> answer.
using PxObjectProc = PxParam (*)(PXHANDLE object, std::uint32_t code, PxParam argument);

// Notifier procedure, kept by a notifier and never called by the core.
using PxNotifierProc = std::int32_t (*)(PXHANDLE notifier, PxParam user, std::uint32_t code, PxParam param);

// One row of a method table: the name, the method code (carried for the
// object procedure, not read by the core), the function's signature and the
// function. The table ends with a row whose name is null.
struct PxMethodDef {
  const char* name;
  std::uint32_t code;
  const std::type_info* signature;
  PxFunction function;
};

// A row of a method table for the function f under the given name.
template <class F>
inline PxMethodDef pxMethodRow(const char* name, std::uint32_t code, F* f) {
  return PxMethodDef{name, code, &typeid(F), reinterpret_cast<PxFunction>(f)};
}
// The row that ends a method table.
inline PxMethodDef pxMethodEnd() { return PxMethodDef{nullptr, 0, nullptr, nullptr}; }

// One row of a property table; the table ends with a row whose name is null.
struct PxPropertyDef {
  const char* name;
  std::int32_t id;
};

// What a class gives to ocRegisterClass; copied into the class object.
struct PxClassDescriptor {
  PxObjectProc objectProc;  // may be null; stored, never called by the core
  std::uint32_t type;       // type id of the class's objects
  std::uintptr_t reserved[2];
  const void* exposeClass;  // only stored and returned
  const PxPropertyDef* properties;
  const PxMethodDef* methods;
};

// Words the core gives a meaning to.
enum PxCoreWord : std::uint32_t {
  PX_MAGIC = 0x31823a78u,               // in the header of every live object
  PX_TYPE_CLASS = 0x31824417u,          // type id of class objects
  PX_TYPE_NOTIFIER = 0x31af443au,       // type id of notifiers (ocSysNotifierClass)
  PX_TYPE_PROPERTY_PROVIDER = 0x31b5e20bu,  // notifiers of this type answer unknown properties
};

// Notification codes.
enum PxNotification : std::uint32_t {
  PXN_CREATED = 0x80000001u,
  PXN_DESTROYING = 0x80000002u,  // sent by ocDestroy before the object's memory goes
  PXN_RESERVED = 0x80000003u,
};

// Method codes of the notifier class's table.
enum PxNotifierCode : std::uint32_t {
  PXM_CREATE = 0x40000001u,
  PXM_DESTROY = 0x40000002u,
  PXM_VERIFY = 0x40000005u,
  PXM_GET_PROP = 0x40000006u,
  PXM_SET_PROP = 0x40000007u,
};

// Link modes of ocLink.
enum PxLinkMode : std::int32_t {
  PX_LINK_NEXT = 0,         // b and its followers become a's next siblings
  PX_LINK_FIRST_CHILD = 1,  // b becomes a's first child
};

// The kind under which objects enter the process-wide id table (a kind of the
// engine's own, above PF_ID_USER).
constexpr std::uint32_t PX_ID_KIND = 0x1000u + 0x0f01u;

// Signatures of the methods every class uses by convention.
using PxCreateFn = PXHANDLE(PXHANDLE cls);
using PxVerifyFn = std::int32_t(PXHANDLE object);
using PxNotifyFn = std::int32_t(PXHANDLE object, std::uint32_t code, PxParam param);
using PxGetPropFn = PxParam(PXHANDLE object, std::int32_t id);
using PxSetPropFn = PxParam(PXHANDLE object, std::int32_t id, PxParam value);
// "mGetProp" of a property provider: (provider, name hash, result) -> nonzero when answered.
using PxProviderGetPropFn = std::int32_t(PXHANDLE provider, std::uint32_t nameHash, PxParam* result);

// The six class methods every class object carries.
using PxClassNoneFn = std::int32_t(PXHANDLE object);  // "cmAddParent", "cmAddProperties", "cmAddSubClass"
// "cmAddMethode": (object, name, function, signature) -> 1, 0 when memory runs out.
using PxAddMethodFn = std::int32_t(PXHANDLE object, const char* name, PxFunction function,
                                   const std::type_info* signature);
// "cmRemoveMethode": (object) -> 1.
using PxRemoveMethodFn = std::int32_t(PXHANDLE object);
// "cmAddNotifier": (object, procedure, user value) -> the notifier, or null.
using PxAddNotifierFn = PXHANDLE(PXHANDLE object, PxNotifierProc procedure, PxParam user);
// The notifier class's "mCreate": (class, procedure, user value) -> the notifier, or null.
using PxCreateNotifierFn = PXHANDLE(PXHANDLE cls, PxNotifierProc procedure, PxParam user);

extern "C" {

// Classes.
PIXTOOL_API PXHANDLE ocRegisterClass(const char* name, const PxClassDescriptor* descriptor);
PIXTOOL_API std::int32_t ocUnregisterClass(PXHANDLE cls);
PIXTOOL_API PXHANDLE ocGetClassHandle(const char* name);
PIXTOOL_API PXHANDLE ocGetClass(PXHANDLE object);
PIXTOOL_API std::uint32_t ocGetClassType(PXHANDLE object);
PIXTOOL_API PxObjectProc ocGetClassProc(PXHANDLE cls);
PIXTOOL_API const void* occGetExposeClass(PXHANDLE cls);
PIXTOOL_API const PxPropertyDef* occGetProperties(PXHANDLE cls);
PIXTOOL_API const PxMethodDef* ocGetClassMethode(PXHANDLE cls);
PIXTOOL_API const char* ocGetClassName(PXHANDLE cls);
// A property of the object's class chosen by the hash of its name ("cpClassName", ...).
PIXTOOL_API PxParam occGetProperty(PXHANDLE object, std::uint32_t nameHash);

// Objects.
PIXTOOL_API PXHANDLE ocCreate(PXHANDLE cls, std::size_t size, const void* initial);
PIXTOOL_API std::int32_t ocDestroy(PXHANDLE object);
// Ignores its first argument; destroys the whole tree the object lies in.
PIXTOOL_API std::int32_t ocDestroyAll(PxParam ignored, PXHANDLE object);
PIXTOOL_API void* ocGetData(PXHANDLE object);
PIXTOOL_API std::uint32_t ocGetType(PXHANDLE object);
PIXTOOL_API std::int32_t ocVerifyType(PXHANDLE object, std::uint32_t type);
PIXTOOL_API std::uint32_t ocGetError(PXHANDLE object);
PIXTOOL_API std::uint32_t ocSetError(PXHANDLE object, std::uint32_t code);
PIXTOOL_API std::uint32_t ocGetID(PXHANDLE object);
PIXTOOL_API std::uint32_t ocSetID(PXHANDLE object, std::uint32_t id);

// Methods and properties. ocMethode never answers null: without a method it
// gives a function that answers 0 (call it only through the signature the
// method was registered with; ocMethodAs below checks that).
PIXTOOL_API PxFunction ocMethode(PXHANDLE object, const char* name);
PIXTOOL_API PxParam ocGetProperty(PXHANDLE object, const char* name);
PIXTOOL_API PxParam ocSetProperty(PXHANDLE object, const char* name, PxParam value);

// Trees.
PIXTOOL_API std::int32_t ocLink(PXHANDLE a, PXHANDLE b, std::int32_t mode);
PIXTOOL_API std::int32_t ocUnlink(PXHANDLE object);
PIXTOOL_API PXHANDLE ocFindParent(PXHANDLE object);
PIXTOOL_API PXHANDLE ocFindRoot(PXHANDLE object);
PIXTOOL_API PXHANDLE ocFindChild(PXHANDLE object);
PIXTOOL_API PXHANDLE ocFindNext(PXHANDLE object);
PIXTOOL_API PXHANDLE ocFindPrev(PXHANDLE object);
PIXTOOL_API PXHANDLE ocFindFirst(PXHANDLE object);
PIXTOOL_API PXHANDLE ocFindLast(PXHANDLE object);

// The engine's own additions, under names no other core exports.
// The hash of a name: byte i (unsigned) summed modulo 256 into byte i mod 3 of the result.
PIXTOOL_API std::uint32_t pxNameHash(const char* name);
// 1 when the handle is a live object of this core, else 0.
PIXTOOL_API std::int32_t pxIsObject(PXHANDLE object);
// Id of the process-wide table: 0 for a null or dead handle; the live object or null.
PIXTOOL_API std::uint32_t pxGetHandleId(PXHANDLE object);
PIXTOOL_API PXHANDLE pxGetHandleFromId(std::uint32_t id);
// Typed lookup, with the move forward of ocMethode: 1 and *function set when
// the method of that name has that signature; 0 when no list holds the name;
// -1 when the first method of that name has another signature.
PIXTOOL_API std::int32_t pxMethodeTyped(PXHANDLE object, const char* name, const std::type_info* signature,
                                        PxFunction* function);

}  // extern "C"

// A null method of any signature: answers 0, null or 0.0 (a value-initialised result).
template <class F>
struct PxNullMethod;
template <class R, class... A>
struct PxNullMethod<R(A...)> {
  static R Call(A...) {
    if constexpr (!std::is_void_v<R>) return R{};
  }
};
template <class R, class... A>
struct PxNullMethod<R(A..., ...)> {
  static R Call(A..., ...) {
    if constexpr (!std::is_void_v<R>) return R{};
  }
};

// The method of that name with signature F, or a null method of signature F.
template <class F>
inline F* ocMethodAs(PXHANDLE object, const char* name) {
  PxFunction f = nullptr;
  if (pxMethodeTyped(object, name, &typeid(F), &f) == 1) return reinterpret_cast<F*>(f);
  return &PxNullMethod<F>::Call;
}

// Adds a method to one object (or, on a class object, behind the class's
// rows) through the class method "cmAddMethode".
template <class F>
inline std::int32_t pxAddMethod(PXHANDLE object, const char* name, F* function) {
  return ocMethodAs<PxAddMethodFn>(object, "cmAddMethode")(object, name, reinterpret_cast<PxFunction>(function),
                                                           &typeid(F));
}
