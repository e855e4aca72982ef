// ocSysHandleClass: a holder of one pointer-sized value.
#include "class_table.h"
#include "vengine_sys.h"

namespace {

// Create hands the value to ocCreate as the new object's data, and Get and Set reach it there
// after checking the type; no method here looks behind the value.
struct HandleData {
  OCPARAM value;
};

HandleData* data(OCHANDLE object) {
  return ocGetType(object) == OC_TYPE_HANDLE ? static_cast<HandleData*>(ocGetData(object)) : nullptr;
}

std::int32_t Verify(OCHANDLE object) { return ocGetType(object) == OC_TYPE_HANDLE ? 1 : 0; }
// Nothing is released on OCN_DESTROYING, so whatever the value refers to stays with whoever stored
// it.
std::int32_t Notify(OCHANDLE, std::uint32_t, OCPARAM) { return 0; }

OCHANDLE Create(OCHANDLE cls, OCPARAM value) {
  const HandleData initial{value};
  return ocCreate(cls, sizeof(HandleData), &initial);
}

// An answer of 0 may be a stored 0 or an object of another type; Verify tells them apart.
OCPARAM Get(OCHANDLE object) {
  HandleData* d = data(object);
  return d ? d->value : 0;
}

std::int32_t Set(OCHANDLE object, OCPARAM value) {
  HandleData* d = data(object);
  if (!d) return 0;
  d->value = value;
  return 1;
}

}  // namespace

OCHANDLE ocInitSysHandleClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mVerify", Verify), ocMethodRow("mNotify", Notify), ocMethodRow("mCreate", Create),
      ocMethodRow("mGet", Get),       ocMethodRow("mSet", Set),       ocMethodEnd(),
  };
  return vengine_classes::RegisterClass("ocSysHandleClass", OC_TYPE_HANDLE, kMethods);
}

OCHANDLE ocCreateHandle(OCPARAM value) {
  OCHANDLE cls = ocInitSysHandleClass();
  return ocMethodAs<OcHandleCreateFn>(cls, "mCreate")(cls, value);
}
