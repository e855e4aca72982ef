// The children a view engine keeps: it caches each by its ID as it is
// linked (the flag sets, data manager, grid, converter and filter managers,
// spot measurement) and forgets it when unlinked, rebinds them in a copy, and
// hands out its flags, its spot measurement and its vector manager.
#include "child_order.h"
#include "vengine_count.h"
#include "vengine_geometry.h"
#include "vengine_spots.h"
#include "view_internal.h"

namespace vengine_view::engine {

namespace {

// The filter manager below a converter manager.
OCHANDLE FindFilterManager(OCHANDLE converterManager) {
  for (OCHANDLE c = ocFind(converterManager, OCF_FIRST_CHILD, vengine_classes::kEveryChild); c;
       c = ocFind(c, OCF_NEXT, vengine_classes::kEveryChild))
    if (ocGetID(c) == OC_ID_VIEW_FILTER_MANAGER) return c;
  return nullptr;
}

void Cache(EngineRecord* e, OCHANDLE object) {
  switch (ocGetID(object)) {
    case OC_ID_VIEW_FLAGS:
    case OC_ID_VIEW_WRITE_MASK:
    case OC_ID_VIEW_READ_MASK: {
      const std::uint32_t id = ocGetID(object);
      (id == OC_ID_VIEW_FLAGS ? e->flags : id == OC_ID_VIEW_WRITE_MASK ? e->writeMask : e->readMask) = object;
      e->flagGet = ocMethodAs<OcFlagsGetFn>(object, "mGet");
      e->flagSet = ocMethodAs<OcFlagsSetFn>(object, "mSet");
      break;
    }
    case OC_ID_VIEW_DATA_MANAGER:
      e->dataManager = object;
      e->getLine = ocMethodAs<OcDataManagerGetLineFn>(object, "mGetLine");
      e->createBuffer = ocMethodAs<OcStoreCreateBufferFn>(object, "mCreateBuffer");
      e->releaseBuffer = ocMethodAs<OcStoreReleaseBufferFn>(object, "mReleaseBuffer");
      break;
    case OC_ID_VIEW_CONVERTER_MANAGER:
      e->converterManager = object;
      e->cmStart = ocMethodAs<CmStartFn>(object, "mStart");
      e->cmStop = ocMethodAs<CmActionFn>(object, "mStop");
      e->cmPrePalette = ocMethodAs<CmPaletteFn>(object, "mPrePalette");
      e->cmSubPalette = ocMethodAs<CmPaletteFn>(object, "mSubPalette");
      e->cmConvert = ocMethodAs<CmConvertFn>(object, "mConvert");
      e->cmCreateBitmap = ocMethodAs<CmCreateBitmapFn>(object, "mCreateBitmap");
      e->cmInsert = ocMethodAs<CmInsertFn>(object, "mInsert");
      if (OCHANDLE f = FindFilterManager(object)) e->filterManager = f;
      break;
    case OC_ID_VIEW_GRID: e->grid = object; break;
    case OC_ID_VIEW_FILTER_MANAGER: e->filterManager = object; break;
    case OC_ID_VIEW_SPOT_MEASURE: e->spots = object; break;
    default: break;
  }
}

void Forget(EngineRecord* e, OCHANDLE object) {
  for (OCHANDLE* ref : {&e->flags, &e->writeMask, &e->readMask, &e->dataManager, &e->grid, &e->converterManager,
                        &e->filterManager, &e->view, &e->counter, &e->spots})
    if (*ref == object) *ref = nullptr;
  if (e->vectorManager && ocGetType(object) == e->vectorManagerType && e->vectorManager == object)
    e->vectorManager = nullptr;
}

// The index of a child among all children, or -1.
int ChildIndex(OCHANDLE parent, OCHANDLE child) {
  int i = 0;
  for (OCHANDLE c = ocFind(parent, OCF_FIRST_CHILD, vengine_classes::kEveryChild); c;
       c = ocFind(c, OCF_NEXT, vengine_classes::kEveryChild), ++i)
    if (c == child) return i;
  return -1;
}
OCHANDLE ChildAt(OCHANDLE parent, int index) {
  int i = 0;
  for (OCHANDLE c = ocFind(parent, OCF_FIRST_CHILD, vengine_classes::kEveryChild); c;
       c = ocFind(c, OCF_NEXT, vengine_classes::kEveryChild), ++i)
    if (i == index) return c;
  return nullptr;
}

// A copy made by ocCopyHandle: its children come in reverse order and its
// record still holds the source's references. The children are put back in
// the source's order (re-cached as they are linked), the view that was
// current in the source becomes current, a counter copied in the middle of a
// count is dropped and the copy is idle.
void Copied(OCHANDLE engine, EngineRecord* e, OCHANDLE source) {
  EngineRecord* s = Rec(source);
  const int current = s ? ChildIndex(source, s->view) : -1;
  const int counter = s && s->counter ? ChildIndex(source, s->counter) : -1;
  e->view = nullptr;
  e->counter = nullptr;
  e->vectorManager = nullptr;
  StoreRelaxed(e->rowsLeft, 0);
  StoreRelaxed(e->rowsOfPass, 0);
  std::atomic_ref<std::int32_t>(e->countState).store(kCountIdle);
  vengine_classes::ReverseChildren(engine);
  OCHANDLE copiedCounter = counter >= 0 ? ChildAt(engine, counter) : nullptr;
  if (ocGetType(copiedCounter) == OC_TYPE_COLOR_COUNT) ocDestroy(copiedCounter);
  for (OCHANDLE c = ocFind(engine, OCF_FIRST_CHILD, vengine_classes::kEveryChild); c;
       c = ocFind(c, OCF_NEXT, vengine_classes::kEveryChild))
    if (vengine_classes::IsOfClass(c, "ocVectorManagerClass")) {
      e->vectorManager = c;
      e->vectorManagerType = ocGetType(c);
    }
  ocMethodAs<CmSetDataManagerFn>(e->converterManager, "mSetDataManager")(e->converterManager, e->dataManager);
  OCHANDLE view = current >= 0 ? ChildAt(engine, current) : nullptr;
  if (!IsViewport(view)) view = FirstView(engine);
  SetView(engine, view);
}

}  // namespace

// The first viewport among the children (the first view, or the newest named view).
OCHANDLE FirstView(OCHANDLE engine) {
  for (OCHANDLE c = ocFind(engine, OCF_FIRST_CHILD, vengine_classes::kEveryChild); c;
       c = ocFind(c, OCF_NEXT, vengine_classes::kEveryChild))
    if (ocGetID(c) == OC_ID_VIEW_PORT && IsViewport(c)) return c;
  return nullptr;
}

std::int32_t Notify(OCHANDLE engine, std::uint32_t code, OCPARAM param) {
  EngineRecord* e = Rec(engine);
  if (!e) return 0;
  OCHANDLE object = reinterpret_cast<OCHANDLE>(param);
  switch (code) {
    case OCN_CHILD_LINKED:
    case OCN_DESCENDANT_LINKED: Cache(e, object); return 1;
    case OCN_CHILD_UNLINKED:
    case OCN_DESCENDANT_UNLINKED: Forget(e, object); return 1;
    case OCN_COPIED: Copied(engine, e, object); return 1;
    case OCN_DATA_ROWS: {
      ocNotify(e->converterManager, OCN_DATA_ROWS, param);
      OCHANDLE first = FirstView(engine);
      double w = 0, h = 0;
      ocMethodAs<VpGetPairFn>(first, "mGetWorld")(first, &w, &h);
      if (static_cast<double>(param) > h)
        ocMethodAs<VpPairFn>(first, "mDefWorld")(first, w, static_cast<double>(param));
      return 1;
    }
    default: return 0;
  }
}

std::int32_t Flag(OCHANDLE engine, std::int32_t bit, std::int32_t value) {
  EngineRecord* e = Rec(engine);
  if (!e || !e->flagGet) return 0;
  if (value < 0) return ReadFlag(e, bit);
  if (!e->writeMask || !e->flagGet(e->writeMask, bit)) return 0;
  return SetFlag(e, bit, value);
}

OCHANDLE GetSpot(OCHANDLE engine) {
  EngineRecord* e = Rec(engine);
  return e ? e->spots : nullptr;
}
OCHANDLE GetVectorHandle(OCHANDLE engine) {
  EngineRecord* e = Rec(engine);
  return e ? e->vectorManager : nullptr;
}

std::int32_t SetVectorHandle(OCHANDLE engine, OCHANDLE manager) {
  EngineRecord* e = Rec(engine);
  if (!e || !vengine_classes::IsOfClass(manager, "ocVectorManagerClass")) return 0;
  e->vectorManager = manager;
  e->vectorManagerType = ocGetType(manager);
  ocLinkAsChild(engine, manager);
  return 1;
}

}  // namespace vengine_view::engine
