// The object core of vengine: classes registered by name, objects with a
// header and a data block, methods found by name, object trees, state bits,
// copy rings, notifiers and notifications.
//
// A handle is the address of an object's header and is pointer-sized in every
// call. Where a handle has to cross a 32-bit slot, it crosses as an id of the
// process-wide id table (ocGetHandleId / ocGetHandleFromId). Every function
// that takes a handle first asks the core's index of live objects: a handle
// that is null, already destroyed or never made is "no object" and the
// function answers 0 or null.
//
// Methods are plain functions whose first argument is the object (for
// "mCreate", the class). Each row of a method table carries the function's
// C++ signature, so a client asks for a method with the signature it means to
// call (ocMethodAs<F>) and gets either that function or a null method of the
// same signature that answers 0, null or 0.0.
//
// Threads: class registration and lookup, method lookup and the check that a
// handle is live take the core's lock and may run on several threads at once.
// Trees, states, notifications and data blocks are not locked: the objects of
// one tree are used by one thread at a time, and an object is not destroyed
// while another thread still calls it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "vengine_export.h"

struct ObjectHeader;
using OCHANDLE = ObjectHeader*;

// Notification parameters, user values and property values are pointer-sized.
using OCPARAM = std::intptr_t;

// The generic type under which method functions are stored; never called as it is.
using OcFunction = void (*)();

// Notifier procedure: (notifier, user value, code, parameter) -> answer.
using OcNotifierProc = std::int32_t (*)(OCHANDLE notifier, OCPARAM user, std::uint32_t code, OCPARAM param);

// Object procedure of a class descriptor; no class registers one.
using OcObjectProc = OCPARAM (*)(OCHANDLE object, std::uint32_t message, OCPARAM param);

// One row of a class's method table: the name, the function's signature and
// the function. The table ends with a row whose name is null.
struct MethodDef {
  const char* name;
  const std::type_info* signature;
  OcFunction function;
};

// A row of a method table for the function f under the given name.
template <class F>
inline MethodDef ocMethodRow(const char* name, F* f) {
  return MethodDef{name, &typeid(F), reinterpret_cast<OcFunction>(f)};
}
// The row that ends a method table.
inline MethodDef ocMethodEnd() { return MethodDef{nullptr, nullptr, nullptr}; }

// One row of a class's property table; the table ends with a row whose name is null.
struct PropertyDef {
  const char* name;
  std::int32_t id;
};

// What a class gives to ocRegisterClass; read once and copied.
struct ClassDescriptor {
  OcObjectProc objectProc;  // 0 in every class
  std::uint32_t type;       // the class's type id
  std::uintptr_t reserved[2];
  const void* exposeClass;  // 0 in every class
  const PropertyDef* properties;
  const MethodDef* methods;
};

// Type ids the core treats specially.
constexpr std::uint32_t OC_MAGIC = 0x31823a78u;
constexpr std::uint32_t OC_TYPE_CLASS = 0x31824417u;
constexpr std::uint32_t OC_TYPE_NOTIFIER = 0x31af443au;

// The kind under which objects enter the process-wide id table (a module kind,
// above PF_ID_USER).
constexpr std::uint32_t OC_ID_KIND = 0x1000u + 0x0e01u;

// State bits.
constexpr std::uint32_t OCS_HIDDEN = 1;
constexpr std::uint32_t OCS_DISABLED = 2;
constexpr std::uint32_t OCS_UNSELECTED = 4;

// Find modes and filter bits.
constexpr std::int32_t OCF_ROOT = 1;
constexpr std::int32_t OCF_PARENT = 2;
constexpr std::int32_t OCF_FIRST_CHILD = 3;
constexpr std::int32_t OCF_NEXT = 4;
constexpr std::int32_t OCF_LAST = 5;
constexpr std::int32_t OCF_PREV = 6;
constexpr std::int32_t OCF_BOTTOM = 8;
constexpr std::uint32_t OCF_ENABLED = 1;
constexpr std::uint32_t OCF_DISABLED = 2;
constexpr std::uint32_t OCF_VISIBLE = 4;
constexpr std::uint32_t OCF_HIDDEN = 8;

// Notification codes sent by the core. Codes below 0x80000000 are the classes' own.
constexpr std::uint32_t OCN_CREATED = 0x80000001u;
constexpr std::uint32_t OCN_DESTROYING = 0x80000002u;
constexpr std::uint32_t OCN_RESERVED = 0x80000003u;
constexpr std::uint32_t OCN_COPYING = 0x80000006u;
constexpr std::uint32_t OCN_COPIED = 0x80000008u;
constexpr std::uint32_t OCN_FIRST_CHILD_SET = 0x80010001u;
constexpr std::uint32_t OCN_PARENT_SET = 0x80010002u;
constexpr std::uint32_t OCN_NEXT_SET = 0x80010003u;
constexpr std::uint32_t OCN_PREV_SET = 0x80010004u;
constexpr std::uint32_t OCN_NOTIFIER_SET = 0x80010005u;
constexpr std::uint32_t OCN_CHILD_REMOVED = 0x80011001u;
constexpr std::uint32_t OCN_REMOVED = 0x80011002u;
constexpr std::uint32_t OCN_NEXT_REMOVED = 0x80011003u;
constexpr std::uint32_t OCN_PREV_REMOVED = 0x80011004u;
constexpr std::uint32_t OCN_CHILD_LINKED = 0x80012001u;
constexpr std::uint32_t OCN_LINKED = 0x80012002u;
constexpr std::uint32_t OCN_SIBLING_LINKED = 0x80012003u;
constexpr std::uint32_t OCN_DESCENDANT_LINKED = 0x80012005u;
constexpr std::uint32_t OCN_CHILD_UNLINKED = 0x80013001u;
constexpr std::uint32_t OCN_PARENT_UNLINKED = 0x80013002u;
constexpr std::uint32_t OCN_SIBLING_UNLINKED = 0x80013003u;
constexpr std::uint32_t OCN_DESCENDANT_UNLINKED = 0x80013005u;
constexpr std::uint32_t OCN_CHILD_ENABLED = 0x80014001u;
constexpr std::uint32_t OCN_CHILD_DISABLED = 0x80014002u;
constexpr std::uint32_t OCN_CHILD_HIDDEN = 0x80014003u;
constexpr std::uint32_t OCN_CHILD_SHOWN = 0x80014004u;
constexpr std::uint32_t OCN_CHILD_SELECT = 0x80014005u;
constexpr std::uint32_t OCN_ENABLED = 0x80015001u;
constexpr std::uint32_t OCN_DISABLED = 0x80015002u;
constexpr std::uint32_t OCN_HIDDEN = 0x80015003u;
constexpr std::uint32_t OCN_SHOWN = 0x80015004u;

// Signatures of the methods every class uses by convention.
using OcNotifyFn = std::int32_t(OCHANDLE object, std::uint32_t code, OCPARAM param);
using OcVerifyFn = std::int32_t(OCHANDLE object);
using OcGetPropFn = OCPARAM(OCHANDLE object, std::int32_t id);
using OcSetPropFn = OCPARAM(OCHANDLE object, std::int32_t id, OCPARAM value);
// The class handler "cmAddMethode": (object, name, function, signature) -> 1, 0 on failure.
using OcAddMethodFn = std::int32_t(OCHANDLE object, const char* name, OcFunction function,
                                   const std::type_info* signature);
// The class handler "cmRemoveMethode": (object) -> 1.
using OcRemoveMethodFn = std::int32_t(OCHANDLE object);

extern "C" {

// The hash of a name: three byte accumulators, byte i (unsigned) added to accumulator i mod 3.
VENGINE_API std::uint32_t NameHash(const char* name);

// Answers 0 to any call; what ocMethode gives when there is no method.
VENGINE_API std::intptr_t NullMethod(...);

// Memory of the process heap.
VENGINE_API void* ocMalloc(std::size_t size);
VENGINE_API void* ocCalloc(std::size_t count, std::size_t size);  // null when count * size overflows
VENGINE_API std::int32_t ocFree(void* block);

// Classes.
VENGINE_API OCHANDLE ocRegisterClass(const char* name, const ClassDescriptor* descriptor);
VENGINE_API std::int32_t ocUnregisterClass(OCHANDLE cls);
VENGINE_API OCHANDLE ocGetClassHandle(const char* name);
VENGINE_API OCHANDLE ocGetClass(OCHANDLE object);
VENGINE_API std::uint32_t ocGetClassType(OCHANDLE object);
VENGINE_API OcObjectProc ocGetClassProc(OCHANDLE object);
VENGINE_API const char* ocGetClassName(OCHANDLE object);
VENGINE_API const MethodDef* ocGetClassMethode(OCHANDLE cls);
VENGINE_API const PropertyDef* occGetProperties(OCHANDLE cls);
VENGINE_API const void* occGetExposeClass(OCHANDLE cls);
VENGINE_API OCPARAM occGetProperty(OCHANDLE object, std::uint32_t nameHash);

// Objects.
VENGINE_API OCHANDLE ocCreate(OCHANDLE classOrObject, std::size_t size, const void* initial);
VENGINE_API std::int32_t ocDestroy(OCHANDLE object);
VENGINE_API void* ocGetData(OCHANDLE object);
VENGINE_API std::size_t ocGetDataSize(OCHANDLE object);
VENGINE_API std::uint32_t ocGetType(OCHANDLE object);
VENGINE_API std::int32_t ocVerifyType(OCHANDLE object, std::uint32_t type);
VENGINE_API std::uint32_t ocGetID(OCHANDLE object);
VENGINE_API std::uint32_t ocSetID(OCHANDLE object, std::uint32_t id);
VENGINE_API std::int32_t ocGetError(OCHANDLE object);
VENGINE_API std::int32_t ocSetError(OCHANDLE object, std::int32_t code);
VENGINE_API OCPARAM ocGetProperty(OCHANDLE object, const char* name);
VENGINE_API OCPARAM ocSetProperty(OCHANDLE object, const char* name, OCPARAM value);

// 1 when the handle is a live object of this core, else 0.
VENGINE_API std::int32_t ocIsObject(OCHANDLE object);

// Ids of the process-wide table: 0 for a null or dead handle; the live object or null.
VENGINE_API std::uint32_t ocGetHandleId(OCHANDLE object);
VENGINE_API OCHANDLE ocGetHandleFromId(std::uint32_t id);

// Untyped lookup: the function stored under the name, or NullMethod.
VENGINE_API OcFunction ocMethode(OCHANDLE object, const char* name);

// Typed lookup: 1 and *function set when a method of that name has that
// signature; 0 when there is no such method; -1 when one exists with another
// signature (reported to the mismatch handler).
VENGINE_API std::int32_t ocMethodeTyped(OCHANDLE object, const char* name, const std::type_info* signature,
                                        OcFunction* function);

// Called on a signature mismatch with the object, the name and the two
// signatures (asked, stored). Without a handler a debug build asserts.
using OcMismatchHandler = void (*)(OCHANDLE object, const char* name, const std::type_info* asked,
                                   const std::type_info* stored);
VENGINE_API OcMismatchHandler ocSetMismatchHandler(OcMismatchHandler handler);

// Tree, notifications, state bits, copies and notifiers.
VENGINE_API std::int32_t ocNotify(OCHANDLE object, std::uint32_t code, OCPARAM param);
VENGINE_API std::int32_t ocLinkAsChild(OCHANDLE parent, OCHANDLE object);
VENGINE_API std::int32_t ocLinkAsNext(OCHANDLE anchor, OCHANDLE object);
VENGINE_API std::int32_t ocLinkAsPrev(OCHANDLE anchor, OCHANDLE object);
VENGINE_API std::int32_t ocUnlink(OCHANDLE object);
VENGINE_API OCHANDLE ocFind(OCHANDLE object, std::int32_t mode, std::uint32_t filter);
VENGINE_API OCHANDLE ocFindRoot(OCHANDLE object);    // the top of the object's tree
VENGINE_API OCHANDLE ocFindParent(OCHANDLE object);
VENGINE_API OCHANDLE ocFindChild(OCHANDLE object);
VENGINE_API OCHANDLE ocFindNext(OCHANDLE object);
VENGINE_API OCHANDLE ocFindPrev(OCHANDLE object);
VENGINE_API OCHANDLE ocFindLast(OCHANDLE object);
VENGINE_API OCHANDLE ocFindBottom(OCHANDLE object);
VENGINE_API OCHANDLE ocFindFirst(OCHANDLE object);   // the first enabled visible sibling
VENGINE_API OCHANDLE ocEnum(OCHANDLE root, OCHANDLE current, std::int32_t forward);
VENGINE_API std::int32_t ocDestroyAll(OCPARAM reserved, OCHANDLE object);
VENGINE_API std::int32_t ocEnable(OCHANDLE object, std::int32_t mode);
VENGINE_API std::int32_t ocHide(OCHANDLE object, std::int32_t mode);
VENGINE_API std::int32_t ocSelect(OCHANDLE object, std::int32_t mode);
VENGINE_API OCHANDLE ocGetNextCopy(OCHANDLE object);
VENGINE_API std::int32_t ocCopyCount(OCHANDLE object);
VENGINE_API OCHANDLE ocCopyHandle(OCHANDLE source, OCHANDLE newParent);

// The notifier class (type OC_TYPE_NOTIFIER): data {procedure, user value}.
VENGINE_API OCHANDLE ocInitSysNotifierClass();
VENGINE_API OCHANDLE ocCreateNotifier(OCHANDLE object, OcNotifierProc procedure, OCPARAM user);

}  // extern "C"

// A null method of any signature: answers 0, null or 0.0 (a value-initialised result).
template <class F>
struct OcNullMethod;
template <class R, class... A>
struct OcNullMethod<R(A...)> {
  static R Call(A...) {
    if constexpr (!std::is_void_v<R>) return R{};
  }
};

// The method of that name with signature F, or a null method of signature F.
template <class F>
inline F* ocMethodAs(OCHANDLE object, const char* name) {
  OcFunction f = nullptr;
  if (ocMethodeTyped(object, name, &typeid(F), &f) == 1) return reinterpret_cast<F*>(f);
  return &OcNullMethod<F>::Call;
}

// Looks the method up with the signature its arguments give and calls it.
template <class R, class... A>
inline R ocCall(OCHANDLE object, const char* name, A... args) {
  return ocMethodAs<R(OCHANDLE, A...)>(object, name)(object, args...);
}

// Adds a method to one object (or, on a class object, behind the class's rows)
// through the class handler "cmAddMethode".
template <class F>
inline std::int32_t ocAddMethod(OCHANDLE object, const char* name, F* function) {
  return ocMethodAs<OcAddMethodFn>(object, "cmAddMethode")(object, name, reinterpret_cast<OcFunction>(function),
                                                           &typeid(F));
}
