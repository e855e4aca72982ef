// Doubly linked lists of variable-size items.
//
// Memory layout: an object is one block, its header followed by the item's
// data (at least kMinData bytes are allocated, so that a look at the first
// word of any item stays inside its block). A list is one block too, with a
// zeroed prefix of the size of an object header in front of the record: the
// functions that accept either an item or a list look for an object header in
// front of the pointer, and for a list handle that prefix is readable and
// carries no object magic.
#include "huekit_list.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

struct alignas(16) ListObj {
  std::uint32_t magic;
  std::uint32_t flags;  // bit 0 selected
  std::uint32_t size;   // data size in bytes
  ListObj* prev;
  ListObj* next;
  ListRec* list;
};

struct ListRec {
  std::uint32_t magic;
  std::int32_t count;  // objects created for the list, linked or not
  ListObj* first;
  ListObj* last;
  std::int32_t extraSize;
};

namespace {

constexpr std::uint32_t kSelected = 1;
constexpr std::size_t kMinData = 8;
constexpr std::size_t kListPrefix = sizeof(ListObj);
// Extra bytes start behind the record, aligned like an object's data.
constexpr std::size_t kListRecordSize = (sizeof(ListRec) + 15) & ~std::size_t{15};

std::atomic<int> g_lastError{0};

char* dataOf(ListObj* obj) { return reinterpret_cast<char*>(obj) + sizeof(ListObj); }

bool validList(const ListRec* list) { return list && list->magic == LIST_MAGIC; }

bool validObj(const ListObj* obj) { return obj && obj->magic == LIST_OBJ_MAGIC; }

bool isLinked(const ListObj* obj) {
  return obj->prev || obj->next || (obj->list && obj->list->first == obj);
}

void unlink(ListObj* obj) {
  ListRec* list = obj->list;
  if (obj->prev) obj->prev->next = obj->next;
  else if (list && list->first == obj) list->first = obj->next;
  if (obj->next) obj->next->prev = obj->prev;
  else if (list && list->last == obj) list->last = obj->prev;
  obj->prev = nullptr;
  obj->next = nullptr;
}

void freeObj(ListObj* obj) {
  obj->magic = 0;
  std::free(obj);
}

ListObj* objAt(ListRec* list, int position) {
  ListObj* obj = list->first;
  if (position < 0) return obj;
  for (int i = 0; obj && i < position; ++i) obj = obj->next;
  return obj;
}

void freeAll(ListRec* list) {
  ListObj* obj = list->first;
  while (obj) {
    ListObj* next = obj->next;
    freeObj(obj);
    obj = next;
  }
  list->first = nullptr;
  list->last = nullptr;
  list->count = 0;
}

void selectAll(ListRec* list, int value) {
  for (ListObj* obj = list->first; obj; obj = obj->next) {
    if (value > 0) obj->flags |= kSelected;
    else obj->flags &= ~kSelected;
  }
}

// Links an unlinked object of `list` after `ref` (at the end when ref is null).
void linkAfter(ListRec* list, ListObj* ref, ListObj* obj) {
  if (!ref) ref = list->last;
  obj->prev = ref;
  if (ref) {
    obj->next = ref->next;
    if (ref->next) ref->next->prev = obj;
    else list->last = obj;
    ref->next = obj;
  } else {
    obj->next = nullptr;
    list->first = list->last = obj;
  }
}

// Links an unlinked object of `list` before `ref` (at the front when ref is null).
void linkBefore(ListRec* list, ListObj* ref, ListObj* obj) {
  if (!ref) ref = list->first;
  obj->next = ref;
  if (ref) {
    obj->prev = ref->prev;
    if (ref->prev) ref->prev->next = obj;
    else list->first = obj;
    ref->prev = obj;
  } else {
    obj->prev = nullptr;
    list->first = list->last = obj;
  }
}

// The reference of a link must be a linked object of the same list.
bool usableReference(const ListObj* ref, const ListRec* list) {
  if (!ref) return true;
  return validObj(ref) && ref->list == list && isLinked(ref);
}

int linkObj(ListObj* ref, ListObj* obj, bool after) {
  if (!validObj(obj) || !validList(obj->list) || isLinked(obj)) return 0;
  ListRec* list = obj->list;
  // In a list of one object the new one goes beside that object.
  if (list->first && list->first == list->last) ref = list->first;
  if (!usableReference(ref, list)) return 0;
  if (after) linkAfter(list, ref, obj);
  else linkBefore(list, ref, obj);
  return 1;
}

}  // namespace

extern "C" {

ListRec* ListCreate(int extraBytes) {
  if (extraBytes < 0) return nullptr;
  void* block = std::calloc(1, kListPrefix + kListRecordSize + static_cast<std::size_t>(extraBytes));
  if (!block) return nullptr;
  auto* list = reinterpret_cast<ListRec*>(static_cast<char*>(block) + kListPrefix);
  list->magic = LIST_MAGIC;
  list->extraSize = extraBytes;
  return list;
}

int ListDestroy(ListRec* list) {
  if (!validList(list)) return 0;
  freeAll(list);
  list->magic = 0;
  std::free(reinterpret_cast<char*>(list) - kListPrefix);
  return 1;
}

int ListClear(ListRec* list) {
  if (!validList(list)) return 0;
  freeAll(list);
  return 1;
}

int ListVerify(ListRec* list) { return validList(list) ? 1 : 0; }

void* ListGetExBytes(ListRec* list) {
  if (!validList(list)) return nullptr;
  return reinterpret_cast<char*>(list) + kListRecordSize;
}

int ListGetCount(ListRec* list) { return validList(list) ? list->count : -1; }

void* ListGetItem(ListRec* list, int position) {
  if (!validList(list)) return nullptr;
  ListObj* obj = objAt(list, position);
  return obj ? dataOf(obj) : nullptr;
}

int ListGetSelectCount(ListRec* list) {
  if (!validList(list)) return -1;
  int n = 0;
  for (ListObj* obj = list->first; obj; obj = obj->next)
    if (obj->flags & kSelected) ++n;
  return n;
}

void* ListGetSelItem(ListRec* list, int n) {
  if (!validList(list) || n < 0) return nullptr;
  for (ListObj* obj = list->first; obj; obj = obj->next) {
    if (!(obj->flags & kSelected)) continue;
    if (n-- == 0) return dataOf(obj);
  }
  return nullptr;
}

int ListSelect(ListRec* list, int position, int value) {
  if (!validList(list)) return 0;
  if (position >= 0) {
    ListObj* obj = objAt(list, position);
    return obj ? ListObjSelect(obj, value) : 0;
  }
  selectAll(list, value);
  return 1;
}

int ListSetSelect(ListRec* list, int position, int value) {
  if (!validList(list)) return 0;
  if (position >= 0) return ListItemSelect(ListGetItem(list, position), value);
  selectAll(list, value);
  return 1;
}

int ListRemoveItem(ListRec* list, int position) {
  if (!validList(list)) return 0;
  ListObj* obj = objAt(list, position);
  if (!validObj(obj)) return 0;
  unlink(obj);
  --list->count;
  freeObj(obj);
  return 1;
}

int ListError(int value) {
  if (value < 0) return g_lastError.load();
  g_lastError.store(value);
  return value;
}

void* ListItemAdd(ListRec* list, int dataSize, const void* data) {
  ListObj* obj = ListObjCreate(list, dataSize, data);
  if (!obj) return nullptr;
  linkAfter(list, nullptr, obj);
  return dataOf(obj);
}

void* ListItemCreate(ListRec* list, int dataSize, const void* data) {
  ListObj* obj = ListObjCreate(list, dataSize, data);
  return obj ? dataOf(obj) : nullptr;
}

void* ListItemInsert(ListRec* list, void* reference, int placement, int dataSize, const void* data) {
  if (!validList(list)) return nullptr;
  ListObj* ref = nullptr;
  if (reference) {
    ref = ListItemToObj(reference);
    if (!ref) return nullptr;
  }
  ListObj* obj = ListObjCreate(list, dataSize, data);
  if (!obj) return nullptr;
  int linked = 0;
  if (!ref) linked = ListObjSetNext(nullptr, obj);
  else if (placement == 0) linked = ListObjSetNext(ref, obj);
  else if (placement == 1) linked = ListObjSetPrev(ref, obj);
  if (!linked) {
    ListObjDestroy(list, obj);
    return nullptr;
  }
  return dataOf(obj);
}

void* ListItemDestroy(ListRec* list, void* item) {
  ListObj* obj = ListItemToObj(item);
  if (!obj || (list && obj->list != list)) return nullptr;
  ListObj* next = ListObjRemove(obj);
  ListObjDestroy(obj->list, obj);
  return next ? dataOf(next) : nullptr;
}

int ListItemSelect(void* item, int value) { return ListObjSelect(ListItemToObj(item), value); }

int ListItemGetDataSize(void* item) {
  ListObj* obj = ListItemToObj(item);
  return obj ? static_cast<int>(obj->size) : 0;
}

int ListItemGetIndex(void* item) {
  ListObj* obj = ListItemToObj(item);
  if (!obj || !validList(obj->list)) return -1;
  int i = 0;
  for (ListObj* o = obj->list->first; o; o = o->next, ++i)
    if (o == obj) return i;
  return -1;
}

void* ListItemGetNext(void* itemOrList) {
  if (!itemOrList) return nullptr;
  if (ListObj* obj = ListItemToObj(itemOrList)) return obj->next ? dataOf(obj->next) : nullptr;
  auto* list = static_cast<ListRec*>(itemOrList);
  if (validList(list)) return list->first ? dataOf(list->first) : nullptr;
  return nullptr;
}

void* ListItemGetPrev(void* item) {
  ListObj* obj = ListItemToObj(item);
  if (!obj) {
    ListError(LIST_ERROR_NOT_AN_ITEM);
    return nullptr;
  }
  if (!obj->prev) {
    ListError(LIST_ERROR_NO_PREVIOUS);
    return nullptr;
  }
  ListError(LIST_ERROR_FOUND);
  return dataOf(obj->prev);
}

ListObj* ListItemToObj(void* item) {
  if (!item) return nullptr;
  auto* obj = reinterpret_cast<ListObj*>(static_cast<char*>(item) - sizeof(ListObj));
  return validObj(obj) ? obj : nullptr;
}

ListObj* ListObjCreate(ListRec* list, int dataSize, const void* data) {
  if (!validList(list) || dataSize < 0) return nullptr;
  const std::size_t size = static_cast<std::size_t>(dataSize);
  auto* obj = static_cast<ListObj*>(std::calloc(1, sizeof(ListObj) + (size < kMinData ? kMinData : size)));
  if (!obj) return nullptr;
  obj->magic = LIST_OBJ_MAGIC;
  obj->size = static_cast<std::uint32_t>(size);
  obj->list = list;
  if (data && size) std::memcpy(dataOf(obj), data, size);
  ++list->count;
  return obj;
}

int ListObjDestroy(ListRec* list, ListObj* obj) {
  if (!validObj(obj) || (list && obj->list != list)) return 0;
  // An object still in its chain is taken out first, so the list is never
  // left pointing at freed memory.
  if (isLinked(obj)) unlink(obj);
  if (validList(obj->list)) --obj->list->count;
  freeObj(obj);
  return 1;
}

ListObj* ListObjRemove(ListObj* obj) {
  if (!validObj(obj)) return nullptr;
  ListObj* next = obj->next;
  if (isLinked(obj)) unlink(obj);
  return next;
}

int ListObjSetNext(ListObj* reference, ListObj* obj) { return linkObj(reference, obj, true); }

int ListObjSetPrev(ListObj* reference, ListObj* obj) { return linkObj(reference, obj, false); }

int ListObjSelect(ListObj* obj, int value) {
  if (!validObj(obj)) return 0;
  const int previous = (obj->flags & kSelected) ? 1 : 0;
  if (value > 0) obj->flags |= kSelected;
  else if (value == 0) obj->flags &= ~kSelected;
  return previous;
}

ListRec* ListObjGetList(ListObj* obj) { return obj ? obj->list : nullptr; }

ListObj* ListObjGetNext(ListObj* obj) { return obj ? obj->next : nullptr; }

ListObj* ListObjGetPrev(ListObj* obj) { return obj ? obj->prev : nullptr; }

void* ListObjToItem(ListObj* obj) { return validObj(obj) ? dataOf(obj) : nullptr; }

int ListObjVerify(ListObj* obj) { return validObj(obj) ? 1 : 0; }

}  // extern "C"
