// The six class methods every class object carries, and the notifier class
// ocSysNotifierClass: a notifier keeps a procedure and a user value at the
// head of its owner's chain, is found by the property fallback and is
// destroyed with its owner. The core never calls the procedure.
#include "core/oc_object.h"

using namespace pixtool_core;

namespace pixtool_notifier {

// The data block of a notifier.
struct NotifierData {
  std::uintptr_t reserved;
  PxNotifierProc procedure;
  PxParam user;
};

// Stands behind three of the class method names; it does nothing and answers 0.
std::int32_t ClassNone(PXHANDLE) { return 0; }

// Appends to the object's own list, which is searched before its class's, so a method added to an
// instance hides the class's method of that name. A second entry of the same name in one list
// stays behind the first.
std::int32_t AddMethode(PXHANDLE object, const char* name, PxFunction function, const std::type_info* signature) {
  if (!IsLive(object) || name == nullptr || function == nullptr) return 0;
  return AddMethodEntry(object, name, function, signature) ? 1 : 0;
}

std::int32_t RemoveMethode(PXHANDLE object) {
  if (!IsLive(object)) return 0;
  // Empties the whole list, not one entry. On a class this also removes the common class methods,
  // "cmAddMethode" among them.
  FreeMethodEntries(object);
  return 1;
}

PXHANDLE AddNotifier(PXHANDLE object, PxNotifierProc procedure, PxParam user) {
  // A notifier cannot own notifiers: its `notifier` field already serves as the chain link.
  if (!IsLive(object) || object->type == PX_TYPE_NOTIFIER) return nullptr;
  PXHANDLE cls = NotifierClass();
  PXHANDLE notifier = ocMethodAs<PxCreateNotifierFn>(cls, "mCreate")(cls, procedure, user);
  if (notifier == nullptr) return nullptr;
  // The new notifier goes to the head. With N1 attached, adding N2 gives owner, N2, N1: N1's
  // parent becomes N2 and N2's parent the owner. Creation came before this, so a failure leaves
  // the chain unchanged.
  notifier->notifier = object->notifier;
  if (object->notifier != nullptr) object->notifier->parent = notifier;
  notifier->parent = object;
  object->notifier = notifier;
  return notifier;
}

PXHANDLE CreateNotifier(PXHANDLE cls, PxNotifierProc procedure, PxParam user) {
  // ocCreate copies this block into the new object, so a local is enough.
  const NotifierData data{0, procedure, user};
  return ocCreate(cls, sizeof data, &data);
}

std::int32_t DestroyNotifier(PXHANDLE notifier) {
  // The type test keeps this method from destroying an object that is not a notifier.
  return ocVerifyType(notifier, PX_TYPE_NOTIFIER) ? ocDestroy(notifier) : 0;
}

std::int32_t VerifyNotifier(PXHANDLE object) { return ocVerifyType(object, PX_TYPE_NOTIFIER); }
PxParam GetPropNotifier(PXHANDLE, std::int32_t) { return 0; }
PxParam SetPropNotifier(PXHANDLE, std::int32_t, PxParam) { return 0; }

// The class's object procedure: the table's codes, 0 to everything else.
PxParam NotifierProcedure(PXHANDLE object, std::uint32_t code, PxParam argument) {
  switch (code) {
    case PXM_CREATE: {
      // For this code `object` is the class handle and the argument points to a block laid out
      // like NotifierData; a null argument creates nothing.
      const auto* block = reinterpret_cast<const NotifierData*>(argument);
      if (block == nullptr) return 0;
      return reinterpret_cast<PxParam>(CreateNotifier(object, block->procedure, block->user));
    }
    case PXM_DESTROY: return DestroyNotifier(object);
    case PXM_VERIFY: return VerifyNotifier(object);
    default: return 0;
  }
}

}  // namespace pixtool_notifier

namespace pixtool_core {

const ClassMethod* ClassMethods(std::size_t* count) {
  using namespace pixtool_notifier;
  // ocRegisterClass appends these rows in this order to each new class, and the count is derived
  // from the table, so a row added here needs no other change.
  static const ClassMethod methods[] = {
      {"cmAddParent", &typeid(PxClassNoneFn), reinterpret_cast<PxFunction>(&ClassNone)},
      {"cmAddProperties", &typeid(PxClassNoneFn), reinterpret_cast<PxFunction>(&ClassNone)},
      {"cmAddMethode", &typeid(PxAddMethodFn), reinterpret_cast<PxFunction>(&AddMethode)},
      {"cmRemoveMethode", &typeid(PxRemoveMethodFn), reinterpret_cast<PxFunction>(&RemoveMethode)},
      {"cmAddNotifier", &typeid(PxAddNotifierFn), reinterpret_cast<PxFunction>(&AddNotifier)},
      {"cmAddSubClass", &typeid(PxClassNoneFn), reinterpret_cast<PxFunction>(&ClassNone)},
  };
  *count = sizeof methods / sizeof methods[0];
  return methods;
}

PXHANDLE NotifierClass() {
  using namespace pixtool_notifier;
  // Static because the registered class keeps pointers to the tables. The row with the null name
  // ends the property search.
  static const PxPropertyDef properties[] = {{"NotifierProc", 4}, {"UserData", 8}, {nullptr, 0}};
  static const PxMethodDef methods[] = {
      pxMethodRow("mCreate", PXM_CREATE, &CreateNotifier),
      pxMethodRow("mDestroy", PXM_DESTROY, &DestroyNotifier),
      pxMethodRow("mVerify", PXM_VERIFY, &VerifyNotifier),
      pxMethodRow("mGetProp", PXM_GET_PROP, &GetPropNotifier),
      pxMethodRow("mSetProp", PXM_SET_PROP, &SetPropNotifier),
      pxMethodEnd(),
  };
  static const PxClassDescriptor descriptor{&NotifierProcedure, PX_TYPE_NOTIFIER, {0, 0}, nullptr, properties, methods};
  // May be called repeatedly: once the class is registered, ocRegisterClass finds it by name and
  // returns it.
  return ocRegisterClass("ocSysNotifierClass", &descriptor);
}

// Joins the two neighbours and frees nothing. The predecessor is either the owner or a newer
// notifier; both link through their `notifier` field, so one path serves both. Taking N2 out of
// owner, N2, N1 leaves the owner pointing to N1 and N1's parent set to the owner.
void DetachNotifier(PxObject* notifier) {
  PxObject* predecessor = notifier->parent;
  PxObject* successor = notifier->notifier;
  if (predecessor != nullptr) {
    if (predecessor->notifier == notifier) predecessor->notifier = successor;
  }
  if (successor != nullptr) successor->parent = predecessor;
  notifier->parent = nullptr;
  notifier->notifier = nullptr;
}

}  // namespace pixtool_core
