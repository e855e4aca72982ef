// The object header and the core's internal helpers, shared by the core's
// sources and the classes of the library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "oc_core.h"

// One entry of a method list; the name copy follows the entry in the same block.
struct PxMethodEntry {
  std::uint32_t hash;
  PxFunction function;
  const std::type_info* signature;
  const char* name;
};

// The header in front of every object's data block. Fields are of native
// size; the data block starts on the next 16-byte boundary.
struct alignas(16) PxObject {
  std::uint32_t magic;
  std::uint32_t type;
  std::uint32_t id;        // the owner's tag (ocSetID)
  std::uint32_t error;     // ocSetError
  std::size_t dataSize;
  std::size_t ownMethodCount;
  PxMethodEntry** ownMethods;
  PxObjectProc objectProc;
  PxObject* cls;
  PxObject* notifier;      // newest notifier; for a notifier, the next older one
  PxObject* parent;        // on the first child only; for a notifier, its predecessor
  PxObject* firstChild;
  PxObject* next;
  PxObject* prev;
  std::uint32_t handleId;  // id in the process-wide table
  std::uint32_t dying;     // 1 from the start of ocDestroy: a second destruction is refused
};
static_assert(sizeof(PxObject) % 16 == 0, "the data block must start 16-byte aligned");

// The data block of a class object: the descriptor, the name length with its
// terminator, then the name text.
struct PxClassRecord {
  PxClassDescriptor descriptor;
  std::size_t nameLength;
  char name[1];
};

namespace pixtool_core {

// Whether a handle is a live object of the core (takes the set's lock).
bool IsLive(const PxObject* object);

inline void* DataOf(PxObject* object) { return object + 1; }
inline PxClassRecord* RecordOf(PxObject* cls) { return static_cast<PxClassRecord*>(DataOf(cls)); }

// The live class object of a handle, or null.
PxObject* LiveClass(PxObject* cls);

// Appends an entry to an object's own method list; false when memory runs out (list unchanged).
bool AddMethodEntry(PxObject* object, const char* name, PxFunction function, const std::type_info* signature);
// Frees an object's own method list.
void FreeMethodEntries(PxObject* object);

// The six class methods, appended behind a class's own rows.
struct ClassMethod {
  const char* name;
  const std::type_info* signature;
  PxFunction function;
};
const ClassMethod* ClassMethods(std::size_t* count);

// The notifier class (registered on first use).
PXHANDLE NotifierClass();
// Takes a notifier out of its owner's chain.
void DetachNotifier(PxObject* notifier);

// The number of live objects, classes included (for tests).
std::size_t LiveCount();

// The typed method of an object, or null: used by the core for "mNotify" and the property methods.
template <class F>
F* FindMethod(PxObject* object, const char* name) {
  PxFunction f = nullptr;
  return pxMethodeTyped(object, name, &typeid(F), &f) == 1 ? reinterpret_cast<F*>(f) : nullptr;
}

}  // namespace pixtool_core
