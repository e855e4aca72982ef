// Method lists and lookups by name hash, with the move one place forward on
// each hit, and the property lookups.
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/oc_object.h"

namespace pixtool_core {
namespace {

// Answers 0 to any call: the untyped "no method".
std::intptr_t NoMethod(...) { return 0; }

// The index of the first entry with that hash in an object's own list, moved
// one place forward; -1 when none. *entry receives the entry.
long FindAndMoveForward(PxObject* object, std::uint32_t hash, PxMethodEntry** entry) {
  for (std::size_t i = 0; i < object->ownMethodCount; ++i) {
    PxMethodEntry* e = object->ownMethods[i];
    if (e->hash != hash) continue;
    if (i > 0) {
      object->ownMethods[i] = object->ownMethods[i - 1];
      object->ownMethods[i - 1] = e;
    }
    *entry = e;
    return static_cast<long>(i);
  }
  return -1;
}

// The first entry of that name in the object's list, then in its class's; null when none.
PxMethodEntry* Lookup(PxObject* object, const char* name) {
  if (!IsLive(object) || name == nullptr) return nullptr;
  const std::uint32_t hash = pxNameHash(name);
  PxMethodEntry* entry = nullptr;
  if (FindAndMoveForward(object, hash, &entry) >= 0) return entry;
  PxObject* cls = object->cls;
  if (cls != object && LiveClass(cls) != nullptr && FindAndMoveForward(cls, hash, &entry) >= 0) return entry;
  return nullptr;
}

// The row of a name in the property table of the object's class.
struct PropertyRow {
  bool hasTable = false;  // a live object whose class has a property table, and a name
  bool found = false;
  std::int32_t id = 0;
};
PropertyRow FindProperty(PxObject* object, const char* name) {
  PropertyRow result;
  PxObject* cls = IsLive(object) ? LiveClass(object->cls) : nullptr;
  const PxPropertyDef* table = cls != nullptr ? RecordOf(cls)->descriptor.properties : nullptr;
  if (table == nullptr || name == nullptr) return result;
  result.hasTable = true;
  const std::uint32_t hash = pxNameHash(name);
  for (const PxPropertyDef* row = table; row->name != nullptr; ++row) {
    if (pxNameHash(row->name) == hash) {
      result.found = true;
      result.id = row->id;
      break;
    }
  }
  return result;
}

}  // namespace

bool AddMethodEntry(PxObject* object, const char* name, PxFunction function, const std::type_info* signature) {
  const std::size_t length = std::strlen(name) + 1;
  auto* entry = static_cast<PxMethodEntry*>(std::malloc(sizeof(PxMethodEntry) + length));
  if (entry == nullptr) return false;
  auto** list = static_cast<PxMethodEntry**>(
      std::realloc(object->ownMethods, (object->ownMethodCount + 1) * sizeof(PxMethodEntry*)));
  if (list == nullptr) {
    std::free(entry);
    return false;
  }
  char* copy = reinterpret_cast<char*>(entry + 1);
  std::memcpy(copy, name, length);
  entry->hash = pxNameHash(name);
  entry->function = function;
  entry->signature = signature;
  entry->name = copy;
  object->ownMethods = list;
  object->ownMethods[object->ownMethodCount++] = entry;
  return true;
}

void FreeMethodEntries(PxObject* object) {
  for (std::size_t i = 0; i < object->ownMethodCount; ++i) std::free(object->ownMethods[i]);
  std::free(object->ownMethods);
  object->ownMethods = nullptr;
  object->ownMethodCount = 0;
}

}  // namespace pixtool_core

using namespace pixtool_core;

extern "C" {

PxFunction ocMethode(PXHANDLE object, const char* name) {
  PxMethodEntry* entry = Lookup(object, name);
  return entry != nullptr ? entry->function : reinterpret_cast<PxFunction>(&NoMethod);
}

std::int32_t pxMethodeTyped(PXHANDLE object, const char* name, const std::type_info* signature,
                            PxFunction* function) {
  PxMethodEntry* entry = Lookup(object, name);
  if (entry == nullptr) return 0;
  if (signature == nullptr || entry->signature == nullptr || *entry->signature != *signature) return -1;
  if (function != nullptr) *function = entry->function;
  return 1;
}

PxParam occGetProperty(PXHANDLE object, std::uint32_t nameHash) {
  PxObject* cls = IsLive(object) ? LiveClass(object->cls) : nullptr;
  if (cls == nullptr) return 0;
  const PxClassRecord* record = RecordOf(cls);
  if (nameHash == pxNameHash("cpExposeClass")) return reinterpret_cast<PxParam>(record->descriptor.exposeClass);
  if (nameHash == pxNameHash("cpProperties")) return reinterpret_cast<PxParam>(record->descriptor.properties);
  if (nameHash == pxNameHash("cpMethodes") || nameHash == pxNameHash("cpExBytes"))
    return reinterpret_cast<PxParam>(record->descriptor.methods);
  if (nameHash == pxNameHash("cpObjectProc")) return reinterpret_cast<PxParam>(record->descriptor.objectProc);
  if (nameHash == pxNameHash("cpClassName")) return reinterpret_cast<PxParam>(record->name);
  return 0;
}

PxParam ocGetProperty(PXHANDLE object, const char* name) {
  const PropertyRow row = FindProperty(object, name);
  if (!row.hasTable) return 0;
  if (row.found) return ocMethodAs<PxGetPropFn>(object, "mGetProp")(object, row.id);
  const std::uint32_t hash = pxNameHash(name);
  // Providers attached to the object answer names its class does not know.
  for (PxObject* n = object->notifier; n != nullptr && IsLive(n); n = n->notifier) {
    if (n->type != PX_TYPE_PROPERTY_PROVIDER) continue;
    PxParam result = 0;
    if (ocMethodAs<PxProviderGetPropFn>(n, "mGetProp")(n, hash, &result) != 0) return result;
  }
  return occGetProperty(object, hash);
}

PxParam ocSetProperty(PXHANDLE object, const char* name, PxParam value) {
  const PropertyRow row = FindProperty(object, name);
  return row.found ? ocMethodAs<PxSetPropFn>(object, "mSetProp")(object, row.id, value) : 0;
}

}  // extern "C"
