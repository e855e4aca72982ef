// Object trees: notifications, links, finds and walks, state bits, copy
// rings, notifiers and destruction. A tree is used by one thread at a time;
// only the index of live objects is asked under the core's lock.
#include <vector>

#include "core_internal.h"

using namespace vengine_core;

namespace {

// Links objects into trees by parent, first child and sibling pointers and tells the objects
// concerned through ocNotify. The link functions check the pair with CanLink, take the object out
// of its old place with ocUnlink, then write the pointers through the Set helpers, which notify as
// they go. ocCopyHandle and ocDestroy recurse over the children on top of these calls. Notifiers
// hang off an object in a chain of their own, called after the object's class handler. Handlers
// therefore run in the middle of a change, and the order of the pointer writes decides what they
// see.
OCPARAM P(ObjectHeader* object) { return reinterpret_cast<OCPARAM>(object); }

bool IsClass(const ObjectHeader* object) { return object->type == OC_TYPE_CLASS; }
bool IsNotifier(const ObjectHeader* object) { return object->type == OC_TYPE_NOTIFIER; }

// A live object that may take part in a tree: neither a class nor a notifier.
bool IsTreeObject(ObjectHeader* object) { return IsLive(object) && !IsClass(object) && !IsNotifier(object); }

// The filter must name the object's state in both pairs, enabled or disabled and visible or
// hidden. A filter of OCF_ENABLED alone passes nothing, because the visibility half fails.
bool Passes(const ObjectHeader* object, std::uint32_t filter) {
  const std::uint32_t enabled = (object->state & OCS_DISABLED) ? OCF_DISABLED : OCF_ENABLED;
  const std::uint32_t visible = (object->state & OCS_HIDDEN) ? OCF_HIDDEN : OCF_VISIBLE;
  return (filter & enabled) != 0 && (filter & visible) != 0;
}

constexpr std::uint32_t kDefaultFilter = OCF_ENABLED | OCF_VISIBLE;

ObjectHeader* FirstChild(ObjectHeader* object, std::uint32_t filter) {
  for (ObjectHeader* c = object->firstChild; c != nullptr; c = c->next)
    if (Passes(c, filter)) return c;
  return nullptr;
}
ObjectHeader* NextSibling(ObjectHeader* object, std::uint32_t filter) {
  for (ObjectHeader* s = object->next; s != nullptr; s = s->next)
    if (Passes(s, filter)) return s;
  return nullptr;
}
ObjectHeader* PrevSibling(ObjectHeader* object, std::uint32_t filter) {
  for (ObjectHeader* s = object->prev; s != nullptr; s = s->prev)
    if (Passes(s, filter)) return s;
  return nullptr;
}
// The starting object is the answer when no later sibling passes, and it is not tested itself.
// With siblings A, B, C and C hidden, the default filter gives B from A, and C from C.
ObjectHeader* LastSibling(ObjectHeader* object, std::uint32_t filter) {
  ObjectHeader* last = object;
  for (ObjectHeader* s = object->next; s != nullptr; s = s->next)
    if (Passes(s, filter)) last = s;
  return last;
}
// Takes the last passing child again and again until an object has none; an object without passing
// children is its own bottom.
ObjectHeader* Bottom(ObjectHeader* object) {
  for (;;) {
    ObjectHeader* child = FirstChild(object, kDefaultFilter);
    if (child == nullptr) return object;
    object = LastSibling(child, kDefaultFilter);
  }
}

// Whether `object` is `ancestor` or lies below it.
bool IsWithin(ObjectHeader* object, ObjectHeader* ancestor) {
  for (ObjectHeader* o = object; o != nullptr; o = o->parent)
    if (o == ancestor) return true;
  return false;
}

// As in the other Set helpers, the pointer is written before the notification, so the handler sees
// the new link. Clearing a link to null is silent.
void SetParent(ObjectHeader* object, ObjectHeader* parent) {
  object->parent = parent;
  if (parent != nullptr) ocNotify(object, OCN_PARENT_SET, P(parent));
}
void SetNext(ObjectHeader* object, ObjectHeader* next) {
  object->next = next;
  if (next != nullptr) ocNotify(object, OCN_NEXT_SET, P(next));
}
void SetPrev(ObjectHeader* object, ObjectHeader* prev) {
  object->prev = prev;
  if (prev != nullptr) ocNotify(object, OCN_PREV_SET, P(prev));
}
void SetFirstChild(ObjectHeader* parent, ObjectHeader* child) {
  parent->firstChild = child;
  if (child != nullptr) ocNotify(parent, OCN_FIRST_CHILD_SET, P(child));
}
void SetFirstNotifier(ObjectHeader* object, ObjectHeader* notifier) {
  object->firstNotifier = notifier;
  if (notifier != nullptr) ocNotify(object, OCN_NOTIFIER_SET, P(notifier));
}

void SiblingsLinked(ObjectHeader* sibling, ObjectHeader* object) {
  if (sibling == nullptr) return;
  ocNotify(sibling, OCN_SIBLING_LINKED, P(object));
  ocNotify(object, OCN_SIBLING_LINKED, P(sibling));
}

// The notifications of a link beside an anchor, after the links are set.
void LinkedBeside(ObjectHeader* anchor, ObjectHeader* object) {
  // The parent hears OCN_CHILD_LINKED, so the climb with OCN_DESCENDANT_LINKED starts one level
  // above it. OCN_LINKED carries the anchor here, but the parent in ocLinkAsChild. Without a
  // parent only the siblings are told.
  if (ObjectHeader* parent = object->parent) {
    ocNotify(parent, OCN_CHILD_LINKED, P(object));
    ocNotify(object, OCN_LINKED, P(anchor));
    for (ObjectHeader* a = parent->parent; a != nullptr; a = a->parent) ocNotify(a, OCN_DESCENDANT_LINKED, P(object));
  }
  SiblingsLinked(object->prev, object);
  SiblingsLinked(object->next, object);
}

// Checks shared by the three link functions: both tree objects, different,
// and the anchor (or parent) not inside the object's own subtree.
bool CanLink(ObjectHeader* place, ObjectHeader* object) {
  // Linking an object under its own grandchild is refused, since the climb from the grandchild
  // meets the object. Such a link would close a cycle, and the loops that climb by parent would
  // not end. Callers check before ocUnlink, so a refused object keeps its place.
  return IsTreeObject(place) && IsTreeObject(object) && place != object && !IsWithin(place, object);
}

// The ring is linked one way, so the predecessor is found by going all the way round. In A, B, C,
// removing B makes A point to C; in A, B, removing B leaves A pointing to itself, a ring of one.
void LeaveCopyRing(ObjectHeader* object) {
  if (object->copyRing == nullptr) return;
  ObjectHeader* pred = object;
  while (pred->copyRing != object) pred = pred->copyRing;
  pred->copyRing = (object->copyRing == object) ? nullptr : object->copyRing;
  object->copyRing = nullptr;
}

// In a notifier, parent is the next newer notifier, or the watched object for the newest, and
// firstNotifier is the next older one. Taking the middle one out of a chain of three joins its two
// neighbours both ways.
void DestroyNotifier(ObjectHeader* notifier) {
  ocNotify(notifier, OCN_DESTROYING, 0);
  ObjectHeader* pred = notifier->parent;
  ObjectHeader* succ = notifier->firstNotifier;
  if (succ != nullptr) {
    SetParent(succ, pred);
    if (pred != nullptr) SetFirstNotifier(pred, succ);
  } else if (pred != nullptr) {
    pred->firstNotifier = nullptr;
  }
  notifier->parent = nullptr;
  notifier->firstNotifier = nullptr;
  DestroyBlock(notifier);
}

// The notifier class: its data is the procedure and the user value.
struct NotifierData {
  OcNotifierProc procedure;
  OCPARAM user;
};

OCHANDLE NotifierCreate(OCHANDLE cls, OcNotifierProc procedure, OCPARAM user) {
  const NotifierData data{procedure, user};
  return ocCreate(cls, sizeof data, &data);
}

std::int32_t NotifierNotify(OCHANDLE notifier, std::uint32_t code, OCPARAM param) {
  // These codes never reach the procedure. ocDestroy also removes an object's notifiers before it
  // sends that object's OCN_DESTROYING.
  if (code == OCN_CREATED || code == OCN_DESTROYING) return 0;
  auto* data = static_cast<NotifierData*>(ocGetData(notifier));
  if (data == nullptr || data->procedure == nullptr) return 0;
  return data->procedure(notifier, data->user, code, param);
}

std::int32_t NotifierVerify(OCHANDLE notifier) { return ocGetType(notifier) == OC_TYPE_NOTIFIER ? 1 : 0; }

}  // namespace

extern "C" {

std::int32_t ocNotify(OCHANDLE object, std::uint32_t code, OCPARAM param) {
  if (!IsLive(object) || object->cls == nullptr || IsClass(object)) return 0;
  OcNotifyFn* notify = NotifyOf(object->cls);
  // A notifier gets only its own handler call: its firstNotifier is the next older notifier, which
  // the loop below reaches by itself. Only this path returns a handler's answer; for other objects
  // the answers are dropped and the result is 0.
  if (IsNotifier(object)) return notify(object, code, param);
  notify(object, code, param);
  for (ObjectHeader* n = object->firstNotifier; n != nullptr;) {
    ObjectHeader* older = n->firstNotifier;  // the handler may destroy this notifier
    ocNotify(n, code, param);
    n = older;
  }
  return 0;
}

std::int32_t ocLinkAsChild(OCHANDLE parent, OCHANDLE object) {
  if (!CanLink(parent, object)) return 0;
  ocUnlink(object);
  SetParent(object, parent);
  // Read after the unlink, because the object may have been this parent's first child. With
  // children A, B, linking A again first leaves B at the head, so A is put before B and not before
  // itself. The newest link always comes first.
  ObjectHeader* old = parent->firstChild;
  SetFirstChild(parent, object);
  if (old != nullptr) {
    SetPrev(old, object);
    SetNext(object, old);
  }
  SiblingsLinked(old, object);
  ocNotify(parent, OCN_CHILD_LINKED, P(object));
  ocNotify(object, OCN_LINKED, P(parent));
  for (ObjectHeader* a = parent->parent; a != nullptr; a = a->parent) ocNotify(a, OCN_DESCENDANT_LINKED, P(object));
  return 1;
}

std::int32_t ocLinkAsNext(OCHANDLE anchor, OCHANDLE object) {
  if (!CanLink(anchor, object)) return 0;
  ObjectHeader* parent = anchor->parent;
  ocUnlink(object);
  SetParent(object, parent);
  // Read after the unlink, since the object may already follow the anchor: with A, X, B, linking X
  // after A must find B here. The parent's first child needs no change, as the anchor stays ahead
  // of the object.
  ObjectHeader* next = anchor->next;
  SetNext(object, next);
  if (next != nullptr) SetPrev(next, object);
  SetPrev(object, anchor);
  SetNext(anchor, object);
  LinkedBeside(anchor, object);
  return 1;
}

std::int32_t ocLinkAsPrev(OCHANDLE anchor, OCHANDLE object) {
  if (!CanLink(anchor, object)) return 0;
  ocUnlink(object);
  ObjectHeader* parent = anchor->parent;
  // Also read after the unlink, which moves the parent's first child on if the object held that
  // place.
  ObjectHeader* first = parent != nullptr ? parent->firstChild : nullptr;
  ObjectHeader* prev = anchor->prev;
  SetPrev(anchor, object);
  SetNext(object, anchor);
  if (prev != nullptr) {
    SetNext(prev, object);
    SetPrev(object, prev);
  }
  SetParent(object, parent);
  // Only when the anchor headed the list does the object become the new head; otherwise the parent
  // would lose the siblings before it.
  if (parent != nullptr && first == anchor) SetFirstChild(parent, object);
  LinkedBeside(anchor, object);
  return 1;
}

std::int32_t ocUnlink(OCHANDLE object) {
  if (object == nullptr) return 1;
  if (!IsTreeObject(object)) return 0;
  ObjectHeader* next = object->next;
  ObjectHeader* prev = object->prev;
  ObjectHeader* parent = object->parent;
  ObjectHeader* firstChild = object->firstChild;
  ObjectHeader* parentsFirst = parent != nullptr ? parent->firstChild : nullptr;

  // All removal notices go out while the old links still stand, so handlers can still walk from
  // the object to its former neighbours.
  if (parent != nullptr) {
    ocNotify(parent, OCN_CHILD_REMOVED, P(object));
    ocNotify(object, OCN_REMOVED, P(parent));
    ocNotify(parent, OCN_CHILD_UNLINKED, P(object));
    // This climb starts at the parent itself, unlike the one for linking, so the parent gets
    // OCN_DESCENDANT_UNLINKED as well as the two child codes.
    for (ObjectHeader* a = parent; a != nullptr; a = a->parent) ocNotify(a, OCN_DESCENDANT_UNLINKED, P(object));
  }
  if (prev != nullptr) {
    ocNotify(prev, OCN_NEXT_REMOVED, P(object));
    for (ObjectHeader* s = prev; s != nullptr; s = s->prev) ocNotify(s, OCN_SIBLING_UNLINKED, P(object));
  }
  if (next != nullptr) {
    ocNotify(next, OCN_PREV_REMOVED, P(object));
    for (ObjectHeader* s = next; s != nullptr; s = s->next) ocNotify(s, OCN_SIBLING_UNLINKED, P(object));
  }
  // Only the first child is told. The children stay attached, so the whole subtree leaves with the
  // object.
  if (firstChild != nullptr) ocNotify(firstChild, OCN_PARENT_UNLINKED, P(object));

  // Closes the gap: with A, X, B, removing X joins B to A both ways. If X was the first child, the
  // parent moves on to X's next sibling, or to null when there is none.
  if (next != nullptr) SetPrev(next, prev);
  if (prev != nullptr) SetNext(prev, next);
  if (parent != nullptr && parentsFirst == object) SetFirstChild(parent, next);
  object->parent = nullptr;
  object->next = nullptr;
  object->prev = nullptr;
  return 1;
}

OCHANDLE ocFind(OCHANDLE object, std::int32_t mode, std::uint32_t filter) {
  if (!IsLive(object) || IsClass(object) || IsNotifier(object)) return nullptr;
  // A filter of 0 in its low four bits means enabled and visible. Root, parent and bottom searches
  // take no notice of the filter.
  filter &= 0xfu;
  if (filter == 0) filter = kDefaultFilter;
  switch (mode & 0xf) {
    case OCF_ROOT: {
      ObjectHeader* o = object;
      while (o->parent != nullptr) o = o->parent;
      return o;
    }
    case OCF_PARENT: return object->parent;
    case OCF_FIRST_CHILD: return FirstChild(object, filter);
    case OCF_NEXT: return NextSibling(object, filter);
    case OCF_LAST: return LastSibling(object, filter);
    case OCF_PREV: return PrevSibling(object, filter);
    case OCF_BOTTOM: return Bottom(object);
    default: return nullptr;
  }
}

OCHANDLE ocFindRoot(OCHANDLE object) { return ocFind(object, OCF_ROOT, kDefaultFilter); }
OCHANDLE ocFindParent(OCHANDLE object) { return ocFind(object, OCF_PARENT, kDefaultFilter); }
OCHANDLE ocFindChild(OCHANDLE object) { return ocFind(object, OCF_FIRST_CHILD, kDefaultFilter); }
OCHANDLE ocFindNext(OCHANDLE object) { return ocFind(object, OCF_NEXT, kDefaultFilter); }
OCHANDLE ocFindPrev(OCHANDLE object) { return ocFind(object, OCF_PREV, kDefaultFilter); }
OCHANDLE ocFindLast(OCHANDLE object) { return ocFind(object, OCF_LAST, kDefaultFilter); }
OCHANDLE ocFindBottom(OCHANDLE object) { return ocFind(object, OCF_BOTTOM, kDefaultFilter); }

// Goes back to the head by prev without filtering, which also works for siblings that have no
// parent. The answer is null when none of the siblings is enabled and visible.
OCHANDLE ocFindFirst(OCHANDLE object) {
  if (!IsTreeObject(object)) return nullptr;
  ObjectHeader* first = object;
  while (first->prev != nullptr) first = first->prev;
  return Passes(first, kDefaultFilter) ? first : NextSibling(first, kDefaultFilter);
}

// Forward, a parent comes before its children: a root with A (holding A1, A2) and B gives A, A1,
// A2, B, then null. The root itself is not returned, and a null current starts the walk.
OCHANDLE ocEnum(OCHANDLE root, OCHANDLE current, std::int32_t forward) {
  if (!IsTreeObject(root)) return nullptr;
  if (current != nullptr && !IsTreeObject(current)) return nullptr;
  if (forward != 0) {
    if (current == nullptr) return FirstChild(root, kDefaultFilter);
    if (ObjectHeader* child = FirstChild(current, kDefaultFilter)) return child;
    // Climbs until an ancestor has a later passing sibling. Stopping at root keeps the walk from
    // running on into root's own siblings.
    for (ObjectHeader* o = current; o != nullptr && o != root; o = o->parent)
      if (ObjectHeader* sibling = NextSibling(o, kDefaultFilter)) return sibling;
    return nullptr;
  }
  if (current == nullptr) {
    ObjectHeader* bottom = Bottom(root);
    return bottom == root ? nullptr : bottom;
  }
  for (ObjectHeader* o = current; o != nullptr && o != root; o = o->parent)
    if (ObjectHeader* sibling = PrevSibling(o, kDefaultFilter)) return Bottom(sibling);
  return nullptr;
}

std::int32_t ocDestroy(OCHANDLE object) {
  if (!IsLive(object) || IsClass(object)) return 0;
  if (IsNotifier(object)) {
    DestroyNotifier(object);
    return 1;
  }
  while (object->firstNotifier != nullptr) ocDestroy(object->firstNotifier);
  while (object->firstChild != nullptr) ocDestroy(object->firstChild);
  // Sent after the notifiers and children are gone but before the object leaves its parent, so
  // only the class handler hears it, with the links to parent and siblings still in place.
  ocNotify(object, OCN_DESTROYING, 0);
  // Must come before the block is freed, or the other copies' ring would lead into it.
  LeaveCopyRing(object);
  // With a parent, this still sends OCN_REMOVED to the object, so its class handler can run again
  // after OCN_DESTROYING and must have left its data fit for that.
  ocUnlink(object);
  DestroyBlock(object);
  return 1;
}

std::int32_t ocDestroyAll(OCPARAM, OCHANDLE object) {
  if (!IsTreeObject(object)) return 0;
  // Siblings that follow the root are destroyed first and the root last, so the result is that of
  // the root's own ocDestroy.
  ObjectHeader* root = ocFindRoot(object);
  std::int32_t result = 0;
  while (root->next != nullptr) result = ocDestroy(root->next);
  result = ocDestroy(root);
  return result;
}

// A negative mode asks, 0 disables, a positive one enables. Notifications go out only when the
// state really changes, but setting the state it already has still answers 1.
std::int32_t ocEnable(OCHANDLE object, std::int32_t mode) {
  if (!IsTreeObject(object)) return 0;
  const bool disabled = (object->state & OCS_DISABLED) != 0;
  if (mode < 0) return disabled ? 0 : 1;
  if (mode > 0 && disabled) {
    object->state &= ~OCS_DISABLED;
    ocNotify(object, OCN_ENABLED, 0);
    ocNotify(object->parent, OCN_CHILD_ENABLED, P(object));
  } else if (mode == 0 && !disabled) {
    object->state |= OCS_DISABLED;
    ocNotify(object, OCN_DISABLED, 0);
    ocNotify(object->parent, OCN_CHILD_DISABLED, P(object));
  }
  return 1;
}

std::int32_t ocHide(OCHANDLE object, std::int32_t mode) {
  if (!IsTreeObject(object)) return 0;
  const bool hidden = (object->state & OCS_HIDDEN) != 0;
  if (mode < 0) return hidden ? 1 : 0;
  if (mode > 0 && !hidden) {
    object->state |= OCS_HIDDEN;
    ocNotify(object, OCN_HIDDEN, 0);
    ocNotify(object->parent, OCN_CHILD_HIDDEN, P(object));
  } else if (mode == 0 && hidden) {
    object->state &= ~OCS_HIDDEN;
    ocNotify(object, OCN_SHOWN, 0);
    ocNotify(object->parent, OCN_CHILD_SHOWN, P(object));
  }
  return 1;
}

// The state bit is kept inverted, so a clear bit means selected. Only the parent is told, with the
// same code both ways; its handler has to ask with a negative mode which way it went.
std::int32_t ocSelect(OCHANDLE object, std::int32_t mode) {
  if (!IsTreeObject(object)) return 0;
  const bool selected = (object->state & OCS_UNSELECTED) == 0;
  if (mode < 0) return selected ? 1 : 0;
  if (mode > 0 && !selected) {
    object->state &= ~OCS_UNSELECTED;
    ocNotify(object->parent, OCN_CHILD_SELECT, P(object));
  } else if (mode == 0 && selected) {
    object->state |= OCS_UNSELECTED;
    ocNotify(object->parent, OCN_CHILD_SELECT, P(object));
  }
  return 1;
}

// An object without a ring gets a ring of one, so a loop that runs until it is back at its start
// also works for an object never copied.
OCHANDLE ocGetNextCopy(OCHANDLE object) {
  if (!IsLive(object)) return nullptr;
  if (object->copyRing == nullptr) object->copyRing = object;
  return object->copyRing;
}

std::int32_t ocCopyCount(OCHANDLE object) {
  if (!IsLive(object)) return 0;
  if (object->copyRing == nullptr) return 1;
  std::int32_t count = 1;
  for (ObjectHeader* o = object->copyRing; o != object; o = o->copyRing) ++count;
  return count;
}

OCHANDLE ocCopyHandle(OCHANDLE source, OCHANDLE newParent) {
  if (!IsTreeObject(source)) return nullptr;
  if (newParent != nullptr && !IsTreeObject(newParent)) return nullptr;
  // The children as they are now: a copy linked inside the source's own
  // subtree must not be copied again.
  std::vector<ObjectHeader*> children;
  for (ObjectHeader* c = source->firstChild; c != nullptr; c = c->next) children.push_back(c);

  // The copy starts with the source's bytes, so pointers in the data are shared until the class
  // handler replaces them on OCN_COPIED.
  ObjectHeader* copy = ocCreate(source->cls, source->dataSize, DataOf(source));
  if (copy == nullptr) return nullptr;
  copy->id = source->id;
  copy->state = source->state;
  if (source->copyRing == nullptr) {
    source->copyRing = copy;
    copy->copyRing = source;
  } else {
    // The new copy goes in just before the source, which keeps the ring in order of copying:
    // source, first copy, second copy, and back to the source.
    ObjectHeader* pred = source;
    while (pred->copyRing != source) pred = pred->copyRing;
    pred->copyRing = copy;
    copy->copyRing = source;
  }
  if (newParent != nullptr) ocLinkAsChild(newParent, copy);

  ocNotify(source, OCN_COPYING, P(copy));
  // Each copied child is linked as the first child, so children A, B, C arrive as C, B, A. A
  // handler may have destroyed a listed child meanwhile, hence the check.
  for (ObjectHeader* child : children)
    if (IsLive(child)) ocCopyHandle(child, copy);
  for (ObjectHeader* c = copy->firstChild; c != nullptr; c = c->next)
    if (c->firstChild != nullptr) ocNotify(copy, OCN_DESCENDANT_LINKED, P(c->firstChild));
  // Sent last, when the copied children are in place, so a class handler can rearrange them.
  ocNotify(copy, OCN_COPIED, P(source));
  return copy;
}

OCHANDLE ocInitSysNotifierClass() {
  static const MethodDef methods[] = {
      ocMethodRow("mCreate", &NotifierCreate),
      ocMethodRow("mNotify", &NotifierNotify),
      ocMethodRow("mVerify", &NotifierVerify),
      ocMethodEnd(),
  };
  static const PropertyDef properties[] = {{nullptr, 0}};
  ClassDescriptor descriptor{};
  descriptor.type = OC_TYPE_NOTIFIER;
  descriptor.properties = properties;
  descriptor.methods = methods;
  return ocRegisterClass("ocSysNotifierClass", &descriptor);
}

OCHANDLE ocCreateNotifier(OCHANDLE object, OcNotifierProc procedure, OCPARAM user) {
  if (!IsTreeObject(object)) return nullptr;
  OCHANDLE cls = ocInitSysNotifierClass();
  OCHANDLE notifier =
      ocMethodAs<OCHANDLE(OCHANDLE, OcNotifierProc, OCPARAM)>(cls, "mCreate")(cls, procedure, user);
  if (notifier == nullptr) return nullptr;
  // The new notifier goes to the head of the chain, in front of the older ones. Its procedure can
  // already be called by the Set helpers below, before the caller has the handle.
  ObjectHeader* old = object->firstNotifier;
  SetFirstNotifier(object, notifier);
  SetParent(notifier, object);
  if (old != nullptr) {
    SetFirstNotifier(notifier, old);
    SetParent(old, notifier);
  }
  return notifier;
}

}  // extern "C"
