// Object trees: linking with a mode, unlinking and the find functions. The
// parent is recorded on the first object of a sibling chain only.
#include "core/oc_object.h"

using namespace pixtool_core;

extern "C" {

std::int32_t ocLink(PXHANDLE a, PXHANDLE b, std::int32_t mode) {
  if (a == b || !IsLive(a) || !IsLive(b)) return 0;
  // b must head a chain of its own that does not hold a: a link into the
  // middle of a chain, or into itself, would tear or loop the tree.
  if (b->prev != nullptr) return 0;
  PxObject* last = b;
  for (; last->next != nullptr; last = last->next) {
    if (last->next == a) return 0;
  }
  if (mode == PX_LINK_FIRST_CHILD) {
    PxObject* former = a->firstChild;
    if (former != nullptr) {
      last->next = former;
      former->prev = last;
      former->parent = nullptr;
    }
    a->firstChild = b;
    b->parent = a;
    return 1;
  }
  if (mode == PX_LINK_NEXT) {
    PxObject* formerNext = a->next;
    a->next = b;
    b->prev = a;
    last->next = formerNext;
    if (formerNext != nullptr) formerNext->prev = last;
    if (PxObject* parent = b->parent) {
      b->parent = nullptr;
      parent->firstChild = a;
      a->parent = parent;
    }
    return 1;
  }
  return 0;
}

std::int32_t ocUnlink(PXHANDLE object) {
  if (!IsLive(object)) return 0;
  PxObject* prev = object->prev;
  PxObject* next = object->next;
  if (prev != nullptr) prev->next = next;
  if (next != nullptr) next->prev = prev;
  if (prev == nullptr && object->parent != nullptr && object->type != PX_TYPE_NOTIFIER) {
    PxObject* parent = object->parent;
    if (parent->firstChild == object) parent->firstChild = next;
    if (next != nullptr) next->parent = parent;
  }
  object->parent = nullptr;
  object->next = nullptr;
  object->prev = nullptr;
  return 1;
}

PXHANDLE ocFindFirst(PXHANDLE object) {
  if (!IsLive(object)) return nullptr;
  while (object->prev != nullptr) object = object->prev;
  return object;
}

PXHANDLE ocFindLast(PXHANDLE object) {
  if (!IsLive(object)) return nullptr;
  while (object->next != nullptr) object = object->next;
  return object;
}

PXHANDLE ocFindParent(PXHANDLE object) {
  PxObject* first = ocFindFirst(object);
  return first != nullptr ? first->parent : nullptr;
}

PXHANDLE ocFindRoot(PXHANDLE object) {
  if (!IsLive(object)) return nullptr;
  while (PxObject* parent = ocFindParent(object)) object = parent;
  return object;
}

PXHANDLE ocFindChild(PXHANDLE object) { return IsLive(object) ? object->firstChild : nullptr; }
PXHANDLE ocFindNext(PXHANDLE object) { return IsLive(object) ? object->next : nullptr; }
PXHANDLE ocFindPrev(PXHANDLE object) { return IsLive(object) ? object->prev : nullptr; }

}  // extern "C"
