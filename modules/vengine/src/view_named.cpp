// Named views of a view engine: copies of a view, each a viewport child
// with its name as a string child, found by name and made current.
#include "child_order.h"
#include "vengine_sys.h"
#include "view_internal.h"

namespace vengine_view::engine {

namespace {

// Looks at the first child alone, so a view with no children, or one whose newest child is a state
// saved by mPush, yields null.
OCHANDLE ViewName(OCHANDLE view) {
  OCHANDLE name = ocFind(view, OCF_FIRST_CHILD, vengine_classes::kEveryChild);
  return ocGetType(name) == OC_TYPE_STRING ? name : nullptr;
}

}  // namespace

OCHANDLE GetNamedView(OCHANDLE engine, OCHANDLE name) {
  if (!Rec(engine) || ocGetType(name) != OC_TYPE_STRING) return nullptr;
  for (OCHANDLE c = ocFind(engine, OCF_FIRST_CHILD, vengine_classes::kEveryChild); c;
       c = ocFind(c, OCF_NEXT, vengine_classes::kEveryChild)) {
    // The engine has other children too; an unnamed viewport passes this test but drops out below,
    // where its name is null.
    if (ocGetID(c) != OC_ID_VIEW_PORT || !IsViewport(c)) continue;
    OCHANDLE n = ViewName(c);
    if (n && ocMethodAs<OcStringCompareFn>(n, "mCompare")(n, name) == 1) return c;
  }
  return nullptr;
}
std::int32_t AddNamedView(OCHANDLE engine, OCHANDLE name) {
  EngineRecord* e = Rec(engine);
  // Refusing a name already in use keeps each name to one view.
  if (!e || ocGetType(name) != OC_TYPE_STRING || GetNamedView(engine, name)) return 0;
  // mCopyHandle copies the record without children, so the new view starts with the current port,
  // scale and rotation but no name or saved states.
  OCHANDLE view = Vp<VpCopyHandleFn>(e, "mCopyHandle")(e->view);
  if (!view) return 0;
  ocSetID(view, OC_ID_VIEW_PORT);
  OCHANDLE copy = ocMethodAs<OcStringCopyFn>(name, "mCopy")(name);
  if (!copy || !ocLinkAsChild(view, copy)) {
    ocDestroy(copy);
    ocDestroy(view);
    return 0;
  }
  return ocLinkAsChild(engine, view);
}
std::int32_t SetNamedView(OCHANDLE engine, OCHANDLE name) {
  OCHANDLE view = GetNamedView(engine, name);
  // SetView also refreshes the flip flags and marks the view changed.
  return view ? SetView(engine, view) : 0;
}
OCHANDLE GetViewName(OCHANDLE engine, OCHANDLE view) {
  EngineRecord* e = Rec(engine);
  if (!e) return nullptr;
  return ViewName(view ? view : e->view);
}

}  // namespace vengine_view::engine
