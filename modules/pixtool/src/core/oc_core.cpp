// The object core: the set of live objects, class registration and lookup,
// object creation, destruction and the header's words.
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <unordered_set>

#include "core/oc_object.h"
#include "pf/idtable.h"

// Keeps objects as single heap blocks, a header followed by the data, and classes as objects whose
// data holds a descriptor and a name. A block is filled in first and then passed to Enter, which
// gives it an id and puts it in the live set. Handle functions ask IsLive before they read a
// header, so a null handle or one not in the set yields 0 or null. Classes form one sibling chain
// from g_classHead and must be registered before ocCreate can use them. ocDestroy takes an object
// apart in a fixed order and ends in Release, which undoes Enter.
static_assert(alignof(std::max_align_t) >= 16, "heap blocks must be 16-byte aligned for the data block");

namespace pixtool_core {
namespace {

struct LiveSet {
  std::mutex lock;
  // Membership is tested by address alone, so a handle can be looked up without reading the memory
  // it points to.
  std::unordered_set<const PxObject*> objects;
};

// Lives to the end of the process: objects may be destroyed by static destructors of clients.
LiveSet& Live() {
  static LiveSet* set = new LiveSet;
  return *set;
}

PxObject* g_classHead = nullptr;  // the first class registered

// A zero-filled block for a header and `size` bytes of data; null when it cannot be had.
PxObject* AllocObject(std::size_t size) {
  // Without this test a huge size would wrap around in the sum and give a block smaller than its
  // data.
  if (size > std::numeric_limits<std::size_t>::max() - sizeof(PxObject)) return nullptr;
  // The zero fill matters: null links, an empty method list and dying = 0 are the starting state
  // the other functions rely on.
  return static_cast<PxObject*>(std::calloc(1, sizeof(PxObject) + size));
}

// Enters an object in the id table and the live set; false (nothing entered) when it gets no id.
bool Enter(PxObject* object) {
  object->handleId = PfIdAdd(PX_ID_KIND, object);
  if (object->handleId == 0) return false;
  std::lock_guard<std::mutex> guard(Live().lock);
  Live().objects.insert(object);
  return true;
}

// Takes an object out of the live set and the id table and frees its block.
void Release(PxObject* object) {
  {
    std::lock_guard<std::mutex> guard(Live().lock);
    // Leaves the set before the block is freed, so IsLive already refuses the handle while the
    // rest is released.
    Live().objects.erase(object);
  }
  PfIdRelease(PX_ID_KIND, object->handleId);
  FreeMethodEntries(object);
  object->magic = 0;
  object->type = 0;
  std::free(object);
}

}  // namespace

bool IsLive(const PxObject* object) {
  if (object == nullptr) return false;
  std::lock_guard<std::mutex> guard(Live().lock);
  return Live().objects.count(object) != 0;
}

PxObject* LiveClass(PxObject* cls) {
  return IsLive(cls) && cls->type == PX_TYPE_CLASS ? cls : nullptr;
}

std::size_t LiveCount() {
  std::lock_guard<std::mutex> guard(Live().lock);
  return Live().objects.size();
}

}  // namespace pixtool_core

using namespace pixtool_core;

extern "C" {

// Adds up the characters in three byte-wide sums, by position modulo 3, each wrapping at 256.
// "abcd" gives 'a' + 'd' = 0xC5, 'b' = 0x62 and 'c' = 0x63, hence 0x6362C5. Case counts; swapping
// characters three places apart does not change the result, so "dbca" has the same hash. Null and
// the empty name give 0.
std::uint32_t pxNameHash(const char* name) {
  if (name == nullptr) return 0;
  std::uint8_t sums[3] = {0, 0, 0};
  for (std::size_t i = 0; name[i] != '\0'; ++i) sums[i % 3] = static_cast<std::uint8_t>(sums[i % 3] + static_cast<unsigned char>(name[i]));
  return sums[0] | (static_cast<std::uint32_t>(sums[1]) << 8) | (static_cast<std::uint32_t>(sums[2]) << 16);
}

std::int32_t pxIsObject(PXHANDLE object) { return IsLive(object) ? 1 : 0; }

std::uint32_t pxGetHandleId(PXHANDLE object) { return IsLive(object) ? object->handleId : 0; }

PXHANDLE pxGetHandleFromId(std::uint32_t id) {
  auto* object = static_cast<PxObject*>(PfIdGet(PX_ID_KIND, id));
  return IsLive(object) ? object : nullptr;
}

PXHANDLE ocGetClassHandle(const char* name) {
  if (name == nullptr) return nullptr;
  const std::uint32_t hash = pxNameHash(name);
  for (PxObject* cls = g_classHead; cls != nullptr; cls = cls->next) {
    // Hashes are compared, not texts: names with equal hashes count as the same class, here and in
    // ocRegisterClass.
    if (pxNameHash(RecordOf(cls)->name) == hash) return cls;
  }
  return nullptr;
}

PXHANDLE ocRegisterClass(const char* name, const PxClassDescriptor* descriptor) {
  if (name == nullptr || descriptor == nullptr) return nullptr;
  // Registering a known name again returns the existing class and ignores the new descriptor.
  if (PxObject* known = ocGetClassHandle(name)) return known;
  const std::size_t nameLength = std::strlen(name) + 1;
  PxObject* cls = AllocObject(sizeof(PxClassRecord) + nameLength);
  if (cls == nullptr) return nullptr;
  cls->magic = PX_MAGIC;
  cls->type = PX_TYPE_CLASS;
  cls->dataSize = sizeof(PxClassRecord) + nameLength;
  cls->objectProc = descriptor->objectProc;
  // A class is its own class, so ocGetClass on it returns itself and a method lookup does not
  // search the same list twice.
  cls->cls = cls;
  PxClassRecord* record = RecordOf(cls);
  // Copies the descriptor but not the method and property tables it points to. The property table
  // is read again at each lookup, so these tables must outlive the class.
  record->descriptor = *descriptor;
  record->nameLength = nameLength;
  std::memcpy(record->name, name, nameLength);
  bool ok = true;
  // The class's own rows go in ahead of the common class methods. A lookup takes the first match,
  // so an own row of the same name wins.
  for (const PxMethodDef* row = descriptor->methods; ok && row != nullptr && row->name != nullptr; ++row) {
    ok = AddMethodEntry(cls, row->name, row->function, row->signature);
  }
  std::size_t count = 0;
  const ClassMethod* methods = ClassMethods(&count);
  for (std::size_t i = 0; ok && i < count; ++i) {
    ok = AddMethodEntry(cls, methods[i].name, methods[i].function, methods[i].signature);
  }
  // A class that failed here is not in the live set, and ocDestroy would refuse it; its parts are
  // freed by hand.
  if (!ok || !Enter(cls)) {
    FreeMethodEntries(cls);
    std::free(cls);
    return nullptr;
  }
  if (g_classHead == nullptr) {
    g_classHead = cls;
  } else {
    // Inserts directly behind the head: after A, B and C are registered the chain reads A, C, B.
    // ocLink accepts live objects only, so Enter has to come first.
    ocLink(g_classHead, cls, PX_LINK_NEXT);
  }
  return cls;
}

std::int32_t ocUnregisterClass(PXHANDLE cls) {
  if (LiveClass(cls) == nullptr) return 0;
  // The head moves on while cls->next can still be read; ocDestroy unlinks and frees the class.
  if (cls == g_classHead) g_classHead = cls->next;
  ocDestroy(cls);
  return 0;
}

PXHANDLE ocGetClass(PXHANDLE object) { return IsLive(object) ? object->cls : nullptr; }

std::uint32_t ocGetClassType(PXHANDLE object) {
  // The class is checked as well as the object, since it may have been unregistered while the
  // object lives on.
  PxObject* cls = IsLive(object) ? LiveClass(object->cls) : nullptr;
  return cls != nullptr ? RecordOf(cls)->descriptor.type : 0;
}

PxObjectProc ocGetClassProc(PXHANDLE cls) {
  return LiveClass(cls) != nullptr ? RecordOf(cls)->descriptor.objectProc : nullptr;
}
const void* occGetExposeClass(PXHANDLE cls) {
  return LiveClass(cls) != nullptr ? RecordOf(cls)->descriptor.exposeClass : nullptr;
}
const PxPropertyDef* occGetProperties(PXHANDLE cls) {
  return LiveClass(cls) != nullptr ? RecordOf(cls)->descriptor.properties : nullptr;
}
const PxMethodDef* ocGetClassMethode(PXHANDLE cls) {
  return LiveClass(cls) != nullptr ? RecordOf(cls)->descriptor.methods : nullptr;
}
const char* ocGetClassName(PXHANDLE cls) {
  return LiveClass(cls) != nullptr ? RecordOf(cls)->name : nullptr;
}

PXHANDLE ocCreate(PXHANDLE cls, std::size_t size, const void* initial) {
  if (size == 0 || LiveClass(cls) == nullptr) return nullptr;
  PxObject* object = AllocObject(size);
  if (object == nullptr) return nullptr;
  object->magic = PX_MAGIC;
  object->type = RecordOf(cls)->descriptor.type;
  object->dataSize = size;
  object->objectProc = RecordOf(cls)->descriptor.objectProc;
  object->cls = cls;
  // `initial` must provide `size` bytes; without it the data block stays zero.
  if (initial != nullptr) std::memcpy(DataOf(object), initial, size);
  if (!Enter(object)) {
    std::free(object);
    return nullptr;
  }
  return object;
}

std::int32_t ocDestroy(PXHANDLE object) {
  // The dying mark refuses a nested call, such as one made from the object's own "mNotify" during
  // its destruction.
  if (!IsLive(object) || object->dying != 0) return 0;
  object->dying = 1;
  if (object->type == PX_TYPE_NOTIFIER) {
    // A notifier's `notifier` field is its link to the next older one in the owner's chain, so it
    // is taken out of the chain and the others are left alone.
    DetachNotifier(object);
  } else {
    while (PxObject* notifier = object->notifier) {
      // Detaching first moves object->notifier on to the next older one, so the loop advances
      // whatever ocDestroy returns.
      DetachNotifier(notifier);
      ocDestroy(notifier);
    }
  }
  // A destroyed child unlinks itself, which makes its next sibling the first child, until none is
  // left.
  while (object->firstChild != nullptr) {
    PxObject* child = object->firstChild;
    if (ocDestroy(child) == 0) break;  // not an object of this core: leave the rest alone
  }
  // A class object carries its class's rows, which expect an object of the class.
  if (object->type != PX_TYPE_CLASS) {
    // Called while the object is still live with its data and its place in the tree, but after its
    // notifiers and children have gone.
    if (auto* notify = FindMethod<PxNotifyFn>(object, "mNotify")) notify(object, PXN_DESTROYING, 0);
  }
  ocUnlink(object);
  Release(object);
  return 1;
}

std::int32_t ocDestroyAll(PxParam, PXHANDLE object) {
  if (!IsLive(object)) return 0;
  PxObject* top = object;
  while (PxObject* parent = ocFindParent(top)) top = parent;
  std::int32_t result = 0;
  while (PxObject* follower = top->next) {
    result = ocDestroy(follower);
    if (result == 0) break;
  }
  result = ocDestroy(top);
  return result;
}

void* ocGetData(PXHANDLE object) { return IsLive(object) ? DataOf(object) : nullptr; }

std::uint32_t ocGetType(PXHANDLE object) { return IsLive(object) ? object->type : 0; }

std::int32_t ocVerifyType(PXHANDLE object, std::uint32_t type) {
  return IsLive(object) && object->type == type ? 1 : 0;
}

std::uint32_t ocGetError(PXHANDLE object) { return IsLive(object) ? object->error : 0; }
std::uint32_t ocSetError(PXHANDLE object, std::uint32_t code) {
  if (!IsLive(object)) return 0;
  object->error = code;
  return code;
}
std::uint32_t ocGetID(PXHANDLE object) { return IsLive(object) ? object->id : 0; }
std::uint32_t ocSetID(PXHANDLE object, std::uint32_t id) {
  if (!IsLive(object)) return 0;
  object->id = id;
  return id;
}

}  // extern "C"
