// The object header and the core's internal helpers, shared by the core's
// sources and the classes built into the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "vengine_core.h"

// One method of an own-method list: hash, function, signature and the name
// copy that follows the entry in the same block.
struct MethodEntry {
  std::uint32_t hash;
  OcFunction function;
  const std::type_info* signature;
  const char* name;
};

// The header in front of every object's data block. Fields are of native
// size; the data block starts on the next 16-byte boundary.
struct alignas(16) ObjectHeader {
  std::uint32_t magic;
  std::uint32_t type;
  std::uint32_t id;        // the owner's tag (ocSetID)
  std::int32_t error;
  std::size_t dataSize;
  std::size_t ownMethodCount;
  std::uint32_t state;     // OCS_ bits
  std::uint32_t handleId;  // id in the process-wide table
  const char* className;
  MethodEntry** ownMethods;
  OcObjectProc objectProc;
  ObjectHeader* cls;
  ObjectHeader* copyRing;
  ObjectHeader* firstNotifier;
  ObjectHeader* parent;
  ObjectHeader* firstChild;
  ObjectHeader* next;
  ObjectHeader* prev;
};
static_assert(sizeof(ObjectHeader) % 16 == 0, "the data block must start 16-byte aligned");

// The data block of a class object.
struct ClassRecord {
  ClassDescriptor descriptor;
  std::size_t nameLength;  // bytes including the terminating zero
  OcNotifyFn* notify;
  const char* name;
  // the name text follows
};

namespace vengine_core {

// The core's lock: the index of live objects, the class list, registration
// and every method list.
std::mutex& CoreLock();

// Whether a handle is in the index of live objects; the caller holds CoreLock.
bool IsLiveLocked(const ObjectHeader* object);

// Whether a handle is in the index of live objects (takes CoreLock).
bool IsLive(const ObjectHeader* object);

// The data block of a live object of the class registered under the name,
// else null: what ocGetClassName, a comparison of the names and ocGetData
// answer together, with one look into the index (takes CoreLock once).
void* DataOfClass(ObjectHeader* object, const char* className);

inline void* DataOf(ObjectHeader* object) { return object + 1; }

}  // namespace vengine_core

namespace vengine_core {
// The notify function a class took at registration.
OcNotifyFn* NotifyOf(ObjectHeader* cls);
// Frees an object's block after it has left every link: index, id, methods, memory.
void DestroyBlock(ObjectHeader* object);
}  // namespace vengine_core
