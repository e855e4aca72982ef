// The object core: the index of live objects, class registration and lookup,
// object creation and destruction, method lookup and properties.
#include <atomic>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <unordered_set>

#include "core_internal.h"
#include "pf/idtable.h"

// Keeps a set of the addresses of live objects behind one mutex, and checks handles against it
// before reading through them. Classes are objects too: their data block is a ClassRecord, and
// they are chained from one start pointer. Registration builds a class completely under the lock
// before publishing it; creation fills a header, enters the object in the id table and then the
// index, and sends the creation notice last. A method lookup tries the object's own list, then its
// class's. Helpers ending in Locked expect the caller to hold the mutex, which is not recursive.
static_assert(alignof(std::max_align_t) >= 16, "heap blocks must be 16-byte aligned for the data block");

namespace vengine_core {
namespace {

struct Core {
  std::mutex lock;
  std::unordered_set<const ObjectHeader*> live;
  ObjectHeader* classStart = nullptr;  // the first class registered
};

// Lives to the end of the process: objects may be destroyed by static destructors of clients.
Core& TheCore() {
  static Core* core = new Core;
  return *core;
}

// Atomic because ocMethodeTyped reads it after giving up the core lock.
std::atomic<OcMismatchHandler> g_mismatch{nullptr};

std::int32_t NoNotify(OCHANDLE, std::uint32_t, OCPARAM) { return 0; }

// The cast is unchecked, so the argument has to be a class object; an instance's data block has
// another layout.
ClassRecord* RecordOf(ObjectHeader* cls) { return static_cast<ClassRecord*>(DataOf(cls)); }

// A zero-filled block for a header and `size` bytes of data; null when the size cannot be had.
ObjectHeader* AllocObject(std::size_t size) {
  // Without this test the sum could wrap: a size of SIZE_MAX would ask for one byte less than the
  // header itself.
  if (size > std::numeric_limits<std::size_t>::max() - sizeof(ObjectHeader)) return nullptr;
  void* block = std::calloc(1, sizeof(ObjectHeader) + size);
  return static_cast<ObjectHeader*>(block);
}

// Enters an object in the id table and in the index; false when it has no id.
bool Enter(ObjectHeader* object) {
  // The id comes first and the index second; in between, ocGetHandleFromId finds the pointer but
  // answers null because it is not live yet. On failure the block still belongs to the caller.
  object->handleId = PfIdAdd(OC_ID_KIND, object);
  if (object->handleId == 0) return false;
  std::lock_guard<std::mutex> guard(TheCore().lock);
  TheCore().live.insert(object);
  return true;
}

// Each entry and its name share one block, so one free per entry is enough. The list is left empty
// but usable, and methods can be added again afterwards.
void FreeMethodsLocked(ObjectHeader* object) {
  for (std::size_t i = 0; i < object->ownMethodCount; ++i) std::free(object->ownMethods[i]);
  std::free(object->ownMethods);
  object->ownMethods = nullptr;
  object->ownMethodCount = 0;
}

// Takes an object out of the index and the id table and frees its block.
void Leave(ObjectHeader* object) {
  {
    // Leaving the index comes before the memory goes, so later handle checks fail first. The next
    // and prev links are not touched here; a class must be unchained beforehand, as
    // ocUnregisterClass does.
    std::lock_guard<std::mutex> guard(TheCore().lock);
    TheCore().live.erase(object);
    FreeMethodsLocked(object);
  }
  PfIdRelease(OC_ID_KIND, object->handleId);
  object->magic = 0;
  object->type = 0;
  object->handleId = 0;
  std::free(object);
}

// Copies the name into the entry's own block but keeps the signature pointer as given. Both
// allocations are made before the list is changed, so a failure leaves the object's methods as
// they were. An existing name is not replaced: the new entry goes to the end and the earlier one
// keeps being found.
bool AddEntryLocked(ObjectHeader* object, const char* name, OcFunction function, const std::type_info* signature) {
  const std::size_t length = std::strlen(name) + 1;
  auto* entry = static_cast<MethodEntry*>(std::malloc(sizeof(MethodEntry) + length));
  if (entry == nullptr) return false;
  const std::size_t count = object->ownMethodCount;
  auto** list = static_cast<MethodEntry**>(std::malloc((count + 1) * sizeof(MethodEntry*)));
  if (list == nullptr) {
    std::free(entry);
    return false;
  }
  char* text = reinterpret_cast<char*>(entry + 1);
  std::memcpy(text, name, length);
  entry->hash = NameHash(name);
  entry->function = function;
  entry->signature = signature;
  entry->name = text;
  // An empty list is a null pointer, which memcpy must not be given even for zero bytes.
  if (count > 0) std::memcpy(list, object->ownMethods, count * sizeof(MethodEntry*));
  list[count] = entry;
  std::free(object->ownMethods);
  object->ownMethods = list;
  object->ownMethodCount = count + 1;
  return true;
}

// Searches one list; on a hit at index i > 0 swaps it with its predecessor.
MethodEntry* SearchLocked(ObjectHeader* object, std::uint32_t hash, const char* name) {
  // Names asked for often drift to the front: with a, b, c, a search for c leaves a, c, b, and a
  // second one c, a, b. A lookup therefore writes to the list and needs the lock just as an
  // insertion does.
  MethodEntry** list = object->ownMethods;
  for (std::size_t i = 0; i < object->ownMethodCount; ++i) {
    MethodEntry* entry = list[i];
    // Different names can share a hash, so it only filters; strcmp decides.
    if (entry->hash != hash || std::strcmp(entry->name, name) != 0) continue;
    if (i > 0) {
      list[i] = list[i - 1];
      list[i - 1] = entry;
    }
    return entry;
  }
  return nullptr;
}

// The object's own list first, then its class's.
MethodEntry* LookupLocked(ObjectHeader* object, const char* name) {
  const std::uint32_t hash = NameHash(name);
  if (MethodEntry* entry = SearchLocked(object, hash, name)) return entry;
  // A class object is its own class, and the second test keeps its list from being searched twice.
  if (object->cls != nullptr && object->cls != object) return SearchLocked(object->cls, hash, name);
  return nullptr;
}

ObjectHeader* FindClassLocked(const char* name) {
  const std::uint32_t hash = NameHash(name);
  for (ObjectHeader* cls = TheCore().classStart; cls != nullptr; cls = cls->next) {
    const ClassRecord* record = RecordOf(cls);
    if (NameHash(record->name) == hash && std::strcmp(record->name, name) == 0) return cls;
  }
  return nullptr;
}

// The class handlers every class object answers.
std::int32_t HandlerNone(OCHANDLE) { return 0; }
// Adds to the one object passed in. On an instance the method hides the class's method of that
// name; on a class it is found by all instances without their own. Adding "mNotify" to a class
// here does not change the notify function stored in its record.
std::int32_t HandlerAddMethod(OCHANDLE object, const char* name, OcFunction function,
                              const std::type_info* signature) {
  if (name == nullptr) return 0;
  std::lock_guard<std::mutex> guard(TheCore().lock);
  if (!IsLiveLocked(object)) return 0;
  return AddEntryLocked(object, name, function, signature) ? 1 : 0;
}
// On a class this also drops the cm handlers entered at registration, while the notify function
// already stored in the record stays.
std::int32_t HandlerRemoveMethods(OCHANDLE object) {
  std::lock_guard<std::mutex> guard(TheCore().lock);
  if (!IsLiveLocked(object)) return 0;
  FreeMethodsLocked(object);
  return 1;
}

}  // namespace

std::mutex& CoreLock() { return TheCore().lock; }

// Compares the address without reading through it, so the pointer need not refer to existing
// memory.
bool IsLiveLocked(const ObjectHeader* object) {
  return object != nullptr && TheCore().live.find(object) != TheCore().live.end();
}

bool IsLive(const ObjectHeader* object) {
  if (object == nullptr) return false;
  // Code that already holds the core lock must call IsLiveLocked instead, or it would deadlock
  // here.
  std::lock_guard<std::mutex> guard(TheCore().lock);
  return IsLiveLocked(object);
}

// A class object passes as a member of its own class, so giving it with its own name returns its
// ClassRecord.
void* DataOfClass(ObjectHeader* object, const char* className) {
  if (object == nullptr || className == nullptr) return nullptr;
  std::lock_guard<std::mutex> guard(TheCore().lock);
  if (!IsLiveLocked(object) || object->cls == nullptr) return nullptr;
  const char* name = RecordOf(object->cls)->name;
  return name != nullptr && std::strcmp(name, className) == 0 ? DataOf(object) : nullptr;
}

OcNotifyFn* NotifyOf(ObjectHeader* cls) { return RecordOf(cls)->notify; }

void DestroyBlock(ObjectHeader* object) { Leave(object); }

}  // namespace vengine_core

using namespace vengine_core;

extern "C" {

// Sums the characters into three byte lanes by position modulo 3, each wrapping at 256, and packs
// them into 24 bits. For "abcd" the lanes are 97+100=197, 98 and 99, giving 0x6362C5; "dbca" gives
// the same. Null and the empty string both give 0.
std::uint32_t NameHash(const char* name) {
  std::uint8_t acc[3] = {0, 0, 0};
  if (name == nullptr) return 0;
  for (std::size_t i = 0; name[i] != '\0'; ++i)
    acc[i % 3] = static_cast<std::uint8_t>(acc[i % 3] + static_cast<unsigned char>(name[i]));
  return static_cast<std::uint32_t>(acc[0]) | (static_cast<std::uint32_t>(acc[1]) << 8) |
         (static_cast<std::uint32_t>(acc[2]) << 16);
}

// ocMethode returns this address on a miss, rather than null.
std::intptr_t NullMethod(...) { return 0; }

void* ocMalloc(std::size_t size) { return std::malloc(size); }

void* ocCalloc(std::size_t count, std::size_t size) {
  // Dividing avoids the overflow it tests for: with a 64-bit size_t, 2^61 items of 16 bytes would
  // wrap to 0. The zero test protects the division.
  if (size != 0 && count > std::numeric_limits<std::size_t>::max() / size) return nullptr;
  return std::calloc(count, size);
}

std::int32_t ocFree(void* block) {
  if (block == nullptr) return 0;
  std::free(block);
  return 1;
}

OCHANDLE ocRegisterClass(const char* name, const ClassDescriptor* descriptor) {
  if (name == nullptr || descriptor == nullptr) return nullptr;
  std::unique_lock<std::mutex> guard(TheCore().lock);
  // Registering a known name returns the existing class and ignores the new descriptor. The lock
  // is held from this search to the end, so two threads cannot both add the same name.
  if (ObjectHeader* existing = FindClassLocked(name)) return existing;

  const std::size_t length = std::strlen(name) + 1;
  ObjectHeader* cls = AllocObject(sizeof(ClassRecord) + length);
  if (cls == nullptr) return nullptr;
  cls->magic = OC_MAGIC;
  cls->type = OC_TYPE_CLASS;
  cls->dataSize = sizeof(ClassRecord) + length;
  // Being its own class lets ocGetClass, and the queries built on it, take a class handle or an
  // instance alike.
  cls->cls = cls;
  ClassRecord* record = RecordOf(cls);
  // The name lives in the class's own block, behind the record, so the pointers handed out for it
  // last as long as the class.
  char* text = reinterpret_cast<char*>(record + 1);
  std::memcpy(text, name, length);
  // This copies the pointers to the method and property tables, not the rows; the property table
  // is read again on later property calls, so it must outlive the class.
  record->descriptor = *descriptor;
  record->nameLength = length;
  record->name = text;
  // The default, kept when the class has no "mNotify" of the expected signature.
  record->notify = &NoNotify;
  cls->className = text;
  cls->objectProc = descriptor->objectProc;

  bool ok = true;
  // The table ends at a row with a null name. These rows go in before the cm handlers, so a
  // class's own method of the same name is the one found.
  for (const MethodDef* row = descriptor->methods; ok && row != nullptr && row->name != nullptr; ++row)
    ok = AddEntryLocked(cls, row->name, row->function, row->signature);
  struct Handler {
    const char* name;
    OcFunction function;
    const std::type_info* signature;
  };
  const Handler handlers[] = {
      {"cmAddParent", reinterpret_cast<OcFunction>(&HandlerNone), &typeid(OcVerifyFn)},
      {"cmAddProperties", reinterpret_cast<OcFunction>(&HandlerNone), &typeid(OcVerifyFn)},
      {"cmAddMethode", reinterpret_cast<OcFunction>(&HandlerAddMethod), &typeid(OcAddMethodFn)},
      {"cmRemoveMethode", reinterpret_cast<OcFunction>(&HandlerRemoveMethods), &typeid(OcRemoveMethodFn)},
      {"cmAddSubClass", reinterpret_cast<OcFunction>(&HandlerNone), &typeid(OcVerifyFn)},
  };
  for (const Handler& h : handlers)
    if (ok) ok = AddEntryLocked(cls, h.name, h.function, h.signature);
  if (ok) {
    cls->handleId = PfIdAdd(OC_ID_KIND, cls);
    ok = cls->handleId != 0;
  }
  // The class is not yet in the index or the chain, and taking the id was the last step that could
  // fail, so there is no id to release.
  if (!ok) {
    FreeMethodsLocked(cls);
    std::free(cls);
    return nullptr;
  }
  TheCore().live.insert(cls);

  ObjectHeader*& start = TheCore().classStart;
  if (start == nullptr) {
    start = cls;
  } else {
    // New classes go in behind the first one, which stays the start: registering A, B, C gives the
    // chain A, C, B.
    cls->next = start->next;
    if (cls->next != nullptr) cls->next->prev = cls;
    start->next = cls;
    cls->prev = start;
  }

  // The notify function is taken once, at registration.
  if (MethodEntry* notify = SearchLocked(cls, NameHash("mNotify"), "mNotify")) {
    if (notify->signature != nullptr && *notify->signature == typeid(OcNotifyFn))
      record->notify = reinterpret_cast<OcNotifyFn*>(notify->function);
  }
  return cls;
}

std::int32_t ocUnregisterClass(OCHANDLE cls) {
  {
    std::lock_guard<std::mutex> guard(TheCore().lock);
    if (!IsLiveLocked(cls) || cls->type != OC_TYPE_CLASS) return 0;
    ObjectHeader*& start = TheCore().classStart;
    if (start == cls) {
      start = cls->next;
      if (start != nullptr) start->prev = nullptr;
    } else {
      if (cls->prev != nullptr) cls->prev->next = cls->next;
      if (cls->next != nullptr) cls->next->prev = cls->prev;
    }
    cls->next = cls->prev = nullptr;
  }
  // Runs after the block above has released the lock, because Leave takes it again.
  Leave(cls);
  return 0;
}

OCHANDLE ocGetClassHandle(const char* name) {
  if (name == nullptr) return nullptr;
  std::lock_guard<std::mutex> guard(TheCore().lock);
  return FindClassLocked(name);
}

OCHANDLE ocGetClass(OCHANDLE object) { return IsLive(object) ? object->cls : nullptr; }

std::uint32_t ocGetClassType(OCHANDLE object) {
  OCHANDLE cls = ocGetClass(object);
  // Reads the type the class gives its instances; for a class handle this differs from ocGetType,
  // which answers OC_TYPE_CLASS.
  return cls != nullptr ? RecordOf(cls)->descriptor.type : 0;
}

OcObjectProc ocGetClassProc(OCHANDLE object) {
  OCHANDLE cls = ocGetClass(object);
  return cls != nullptr ? RecordOf(cls)->descriptor.objectProc : nullptr;
}

const char* ocGetClassName(OCHANDLE object) {
  OCHANDLE cls = ocGetClass(object);
  return cls != nullptr ? RecordOf(cls)->name : nullptr;
}

const MethodDef* ocGetClassMethode(OCHANDLE cls) {
  cls = ocGetClass(cls);
  return cls != nullptr ? RecordOf(cls)->descriptor.methods : nullptr;
}

const PropertyDef* occGetProperties(OCHANDLE cls) {
  cls = ocGetClass(cls);
  return cls != nullptr ? RecordOf(cls)->descriptor.properties : nullptr;
}

const void* occGetExposeClass(OCHANDLE cls) {
  cls = ocGetClass(cls);
  return cls != nullptr ? RecordOf(cls)->descriptor.exposeClass : nullptr;
}

// Answers the class-level names by hash alone. An unknown hash, a dead handle and a null field all
// give 0.
OCPARAM occGetProperty(OCHANDLE object, std::uint32_t nameHash) {
  OCHANDLE cls = ocGetClass(object);
  if (cls == nullptr) return 0;
  const ClassRecord* record = RecordOf(cls);
  if (nameHash == NameHash("cpExposeClass")) return reinterpret_cast<OCPARAM>(record->descriptor.exposeClass);
  if (nameHash == NameHash("cpProperties")) return reinterpret_cast<OCPARAM>(record->descriptor.properties);
  if (nameHash == NameHash("cpMethodes") || nameHash == NameHash("cpExBytes"))
    return reinterpret_cast<OCPARAM>(record->descriptor.methods);
  if (nameHash == NameHash("cpObjectProc")) return reinterpret_cast<OCPARAM>(record->descriptor.objectProc);
  if (nameHash == NameHash("cpClassName")) return reinterpret_cast<OCPARAM>(record->name);
  return 0;
}

// The first argument may be a class or an existing instance, whose class is then used. When
// `initial` is given it must supply `size` bytes; otherwise the data block stays zero.
OCHANDLE ocCreate(OCHANDLE classOrObject, std::size_t size, const void* initial) {
  OCHANDLE cls = ocGetClass(classOrObject);
  if (cls == nullptr || size == 0) return nullptr;
  ObjectHeader* object = AllocObject(size);
  if (object == nullptr) return nullptr;
  object->magic = OC_MAGIC;
  object->type = RecordOf(cls)->descriptor.type;
  object->dataSize = size;
  object->objectProc = RecordOf(cls)->descriptor.objectProc;
  object->cls = cls;
  object->className = RecordOf(cls)->name;
  if (initial != nullptr) std::memcpy(DataOf(object), initial, size);
  // The header and data are complete by now, since entering the index makes the object reachable
  // from other threads.
  if (!Enter(object)) {
    std::free(object);
    return nullptr;
  }
  // Sent once the object is live and with the core lock free, so a notify function can use the
  // handle. The result is not consulted.
  ocNotify(object, OCN_CREATED, 0);
  return object;
}

void* ocGetData(OCHANDLE object) { return IsLive(object) ? DataOf(object) : nullptr; }

std::size_t ocGetDataSize(OCHANDLE object) { return IsLive(object) ? object->dataSize : 0; }

std::uint32_t ocGetType(OCHANDLE object) { return IsLive(object) ? object->type : 0; }

std::int32_t ocVerifyType(OCHANDLE object, std::uint32_t type) {
  return IsLive(object) && object->type == type ? 1 : 0;
}

std::uint32_t ocGetID(OCHANDLE object) { return IsLive(object) ? object->id : 0; }

// Returns the tag just set, so setting 0 looks the same as a dead handle.
std::uint32_t ocSetID(OCHANDLE object, std::uint32_t id) {
  if (!IsLive(object)) return 0;
  object->id = id;
  return id;
}

std::int32_t ocGetError(OCHANDLE object) { return IsLive(object) ? object->error : 0; }

std::int32_t ocSetError(OCHANDLE object, std::int32_t code) {
  if (!IsLive(object)) return 0;
  object->error = code;
  return code;
}

std::int32_t ocIsObject(OCHANDLE object) { return IsLive(object) ? 1 : 0; }

std::uint32_t ocGetHandleId(OCHANDLE object) { return IsLive(object) ? object->handleId : 0; }

OCHANDLE ocGetHandleFromId(std::uint32_t id) {
  auto* object = static_cast<ObjectHeader*>(PfIdGet(OC_ID_KIND, id));
  // The id table and the index change at different moments in Enter and Leave, so a pointer from
  // the table counts only if the index has it too.
  return IsLive(object) ? object : nullptr;
}

OcFunction ocMethode(OCHANDLE object, const char* name) {
  if (name != nullptr) {
    std::lock_guard<std::mutex> guard(TheCore().lock);
    if (IsLiveLocked(object))
      if (MethodEntry* entry = LookupLocked(object, name)) return entry->function;
  }
  return reinterpret_cast<OcFunction>(&NullMethod);
}

// Answers 1 with the function stored, 0 for a null argument, dead handle or unknown name, and -1
// when the signature differs. The output is written only in the first case.
std::int32_t ocMethodeTyped(OCHANDLE object, const char* name, const std::type_info* signature,
                            OcFunction* function) {
  if (name == nullptr || signature == nullptr || function == nullptr) return 0;
  const std::type_info* stored = nullptr;
  {
    std::lock_guard<std::mutex> guard(TheCore().lock);
    if (!IsLiveLocked(object)) return 0;
    MethodEntry* entry = LookupLocked(object, name);
    if (entry == nullptr) return 0;
    // Compares the type_info objects by value, not by address. An entry stored without a signature
    // counts as a mismatch.
    if (entry->signature != nullptr && *entry->signature == *signature) {
      *function = entry->function;
      return 1;
    }
    stored = entry->signature;
  }
  // Called with the lock released, so the handler may call back into the core. With no handler
  // set, the assert stops a build that has assertions on; with NDEBUG only the -1 remains.
  if (OcMismatchHandler handler = g_mismatch.load()) {
    handler(object, name, signature, stored);
  } else {
    assert(!"a method was asked for with a signature other than its own");
  }
  return -1;
}

// Returns the previous handler so the caller can put it back; passing null brings back the assert.
OcMismatchHandler ocSetMismatchHandler(OcMismatchHandler handler) { return g_mismatch.exchange(handler); }

OCPARAM ocGetProperty(OCHANDLE object, const char* name) {
  const PropertyDef* table = occGetProperties(object);
  if (table == nullptr || name == nullptr) return 0;
  const std::uint32_t hash = NameHash(name);
  // The hash alone decides, as the table's names are only ever compared by hash.
  for (const PropertyDef* row = table; row->name != nullptr; ++row)
    if (NameHash(row->name) == hash) return ocMethodAs<OcGetPropFn>(object, "mGetProp")(object, row->id);
  // Names that are not in the table fall back to the class-level ones, such as "cpClassName".
  return occGetProperty(object, hash);
}

OCPARAM ocSetProperty(OCHANDLE object, const char* name, OCPARAM value) {
  const PropertyDef* table = occGetProperties(object);
  if (table == nullptr || name == nullptr) return 0;
  const std::uint32_t hash = NameHash(name);
  for (const PropertyDef* row = table; row->name != nullptr; ++row)
    if (NameHash(row->name) == hash) return ocMethodAs<OcSetPropFn>(object, "mSetProp")(object, row->id, value);
  // Unlike reading, setting has no fallback: class-level names cannot be written this way.
  return 0;
}

}  // extern "C"
