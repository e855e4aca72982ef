// ocViewEngineClass: the viewer's image object, a façade over the children it
// creates and finds by ID (flag sets, viewport, data manager, grid, converter
// manager with its filter manager, spot measurement). A drawing pass maps each
// window row through the current view into the image, samples it from the
// data manager and converts and filters it into a new bitmap.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "child_order.h"
#include "class_table.h"
#include "store_internal.h"
#include "vengine_bitmap.h"
#include "vengine_count.h"
#include "vengine_geometry.h"
#include "vengine_palette.h"
#include "vengine_spots.h"
#include "vengine_store.h"
#include "vengine_sys.h"
#include "vengine_view.h"
#include "view_internal.h"
#include "view_partners.h"

namespace {

using namespace vengine_view;

// Where a colour count of an engine stands (its record's countState).
enum CountState : std::int32_t {
  kCountIdle = 0,
  kCountRunning = 1,
  kCountStopAsked = 2,
};

struct EngineRecord {
  OCHANDLE flags;
  OCHANDLE writeMask;
  OCHANDLE readMask;
  OcFlagsGetFn* flagGet;
  OcFlagsSetFn* flagSet;
  OCHANDLE dataManager;
  OcDataManagerGetLineFn* getLine;
  OcStoreCreateBufferFn* createBuffer;
  OcStoreReleaseBufferFn* releaseBuffer;
  OCHANDLE converterManager;
  CmStartFn* cmStart;
  CmActionFn* cmStop;
  CmPaletteFn* cmPrePalette;
  CmPaletteFn* cmSubPalette;
  CmConvertFn* cmConvert;
  CmCreateBitmapFn* cmCreateBitmap;
  CmInsertFn* cmInsert;
  OCHANDLE grid;
  OCHANDLE filterManager;
  OCHANDLE view;
  OCHANDLE counter;
  OCHANDLE vectorManager;
  OCHANDLE spots;
  std::uint32_t vectorManagerType;
  std::int32_t inputType;
  // Read by other threads during a pass: written with atomic stores.
  std::int32_t rowsLeft;
  std::int32_t rowsOfPass;
  // A CountState: another thread may ask a running count to stop.
  std::int32_t countState;
  std::uint8_t background[3];  // blue, green, red
  RGBQUAD palette[256];
};

EngineRecord* Rec(OCHANDLE engine) {
  return ocGetType(engine) == OC_TYPE_VIEW_ENGINE && vengine_classes::IsOfClass(engine, "ocViewEngineClass")
             ? static_cast<EngineRecord*>(ocGetData(engine))
             : nullptr;
}

void StoreRelaxed(std::int32_t& target, std::int32_t value) {
  std::atomic_ref<std::int32_t>(target).store(value, std::memory_order_relaxed);
}
std::int32_t LoadRelaxed(std::int32_t& source) {
  return std::atomic_ref<std::int32_t>(source).load(std::memory_order_relaxed);
}

// The viewport's methods, looked up on the current view.
template <class F>
F* Vp(EngineRecord* e, const char* name) {
  return ocMethodAs<F>(e->view, name);
}

std::int32_t SetFlag(EngineRecord* e, std::int32_t bit, std::int32_t on) {
  return e->flagSet ? e->flagSet(e->flags, bit, on) : 0;
}
void MarkChanged(EngineRecord* e) { SetFlag(e, OC_VIEW_FLAG_CHANGED, 1); }
// The result of a view change, marking the view changed when it succeeded.
std::int32_t ChangedIf(EngineRecord* e, std::int32_t result) {
  if (result) MarkChanged(e);
  return result;
}

// A flag as a client reads it: 0 unless the read mask allows it.
std::int32_t ReadFlag(EngineRecord* e, std::int32_t bit) {
  if (!e->flagGet || !e->readMask || !e->flags) return 0;
  return e->flagGet(e->readMask, bit) ? e->flagGet(e->flags, bit) : 0;
}

// A palette handed to the converter manager: 256 entries of blue, green,
// red and a fourth byte, as 1024 bytes.
static_assert(sizeof(RGBQUAD) == 4, "palette entries are 4 bytes");
std::uint8_t* Bytes(RGBQUAD* palette) { return reinterpret_cast<std::uint8_t*>(palette); }

bool IsViewport(OCHANDLE object) { return vengine_classes::IsOfClass(object, "ocVPortClass"); }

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

// The first viewport among the children (the first view, or the newest named view).
OCHANDLE FirstView(OCHANDLE engine) {
  for (OCHANDLE c = ocFind(engine, OCF_FIRST_CHILD, vengine_classes::kEveryChild); c;
       c = ocFind(c, OCF_NEXT, vengine_classes::kEveryChild))
    if (ocGetID(c) == OC_ID_VIEW_PORT && IsViewport(c)) return c;
  return nullptr;
}

std::int32_t SetPort(OCHANDLE engine, double width, double height);

// Flags 254 and 253 tell the current view's flips.
void StoreFlips(EngineRecord* e) {
  std::int32_t fx = 0, fy = 0;
  ocMethodAs<VpGetFlipFn>(e->view, "mGetFlip")(e->view, &fx, &fy);
  SetFlag(e, OC_VIEW_FLAG_FLIP_X, fx ? 1 : 0);
  SetFlag(e, OC_VIEW_FLAG_FLIP_Y, fy ? 1 : 0);
}

std::int32_t SetView(OCHANDLE engine, OCHANDLE view) {
  EngineRecord* e = Rec(engine);
  if (!e || !IsViewport(view)) return 0;
  e->view = view;
  double w = 0, h = 0;
  ocMethodAs<VpGetPairFn>(view, "mGetPort")(view, &w, &h);
  StoreFlips(e);
  SetPort(engine, w, h);
  return 1;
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

std::int32_t VerifyEngine(OCHANDLE engine) { return Rec(engine) ? 1 : 0; }

OCHANDLE Tagged(OCHANDLE object, std::uint32_t id) {
  if (object) ocSetID(object, id);
  return object;
}

OCHANDLE CreateEx(OCHANDLE cls, std::int32_t type, std::int32_t width, std::int32_t height, std::int32_t budget,
                  std::int32_t megabytes) {
  EngineRecord init{};
  init.inputType = type;
  OCHANDLE engine = ocCreate(ocGetClass(cls), sizeof(EngineRecord), &init);
  if (!engine) return nullptr;

  OCHANDLE flags = Tagged(ocCreateFlags(256), OC_ID_VIEW_FLAGS);
  OCHANDLE writeMask = Tagged(ocCreateFlags(256), OC_ID_VIEW_WRITE_MASK);
  OCHANDLE readMask = Tagged(ocCreateFlags(256), OC_ID_VIEW_READ_MASK);
  OCHANDLE vpClass = InitViewPortClass();
  OCHANDLE view = Tagged(ocMethodAs<VpCreateFn>(vpClass, "mCreate")(vpClass, 0), OC_ID_VIEW_PORT);
  OCHANDLE dmClass = InitDataManagerClass();
  OCHANDLE dm =
      Tagged(ocMethodAs<OcDataManagerCreateExFn>(dmClass, "mCreateEx")(dmClass, type, width, height, budget, megabytes),
             OC_ID_VIEW_DATA_MANAGER);
  OCHANDLE gridClass = ocInitDataGridClass();
  OCHANDLE grid =
      Tagged(ocMethodAs<OcDataGridCreateFn>(gridClass, "mCreate")(gridClass, 0, 0, width, height), OC_ID_VIEW_GRID);
  OCHANDLE cmClass = InitConverterManagerClass();
  OCHANDLE cm = dm ? Tagged(ocMethodAs<CmCreateFn>(cmClass, "mCreate")(cmClass, 0, dm, type, width, height),
                            OC_ID_VIEW_CONVERTER_MANAGER)
                   : nullptr;
  OCHANDLE fmClass = FilterManagerClass();
  const std::int32_t outputType = ocMethodAs<OcStoreValueFn>(dm, "mGetOutputType")(dm);
  OCHANDLE fm = Tagged(ocMethodAs<FmCreateFn>(fmClass, "mCreate")(fmClass, outputType), OC_ID_VIEW_FILTER_MANAGER);
  OCHANDLE spotClass = ocInitSpotMeasure();
  OCHANDLE spots = Tagged(ocMethodAs<OcSpotCreateFn>(spotClass, "mCreate")(spotClass), OC_ID_VIEW_SPOT_MEASURE);

  for (OCHANDLE child : {flags, writeMask, readMask, view, dm, grid, cm, spots})
    if (child) ocLinkAsChild(engine, child);
  EngineRecord* e = Rec(engine);
  if (view) {
    ocLinkAsChild(view, ocCreateString("Main"));
    e->view = view;
  }
  if (fm && cm)
    ocLinkAsChild(cm, fm);
  else
    ocDestroy(fm);
  ocMethodAs<OcFlagsSetAllFn>(readMask, "mSetAll")(readMask, 1);

  if (!e->view || !e->dataManager || !e->converterManager || !e->flags || !e->writeMask || !e->readMask) {
    ocDestroy(engine);
    return nullptr;
  }
  ocMethodAs<VpPairFn>(view, "mDefWorld")(view, width, height);
  ocMethodAs<VpPairFn>(view, "mDefView")(view, 1, 1);
  ocMethodAs<VpPairFn>(view, "mDefPort")(view, 1, 1);
  SetView(engine, view);
  e->flagSet(e->writeMask, OC_VIEW_FLAG_GRID, 1);
  e->flagSet(e->readMask, OC_VIEW_FLAG_GRID, 1);
  return engine;
}

OCHANDLE Create(OCHANDLE cls, std::uint32_t id, std::int32_t type, std::int32_t width, std::int32_t height) {
  OCHANDLE engine = CreateEx(cls, type, width, height, 0, 0);
  if (engine) ocSetID(engine, id);
  return engine;
}

// Forwarders.
OCHANDLE CreateStockFilter(OCHANDLE engine, const char* name) {
  EngineRecord* e = Rec(engine);
  return e ? ocMethodAs<FmCreateStockFn>(e->filterManager, "mCreateStock")(e->filterManager, name) : nullptr;
}
std::int32_t AddFilter(OCHANDLE engine, OCHANDLE filter) {
  EngineRecord* e = Rec(engine);
  return e ? ocMethodAs<FmAddFn>(e->filterManager, "mAdd")(e->filterManager, filter) : 0;
}
std::int32_t SetFilter(OCHANDLE engine, OCHANDLE filter, std::int32_t position) {
  EngineRecord* e = Rec(engine);
  return e ? ocMethodAs<FmSetFn>(e->filterManager, "mSet")(e->filterManager, filter, position) : 0;
}
OCHANDLE GetFilter(OCHANDLE engine, std::int32_t index) {
  EngineRecord* e = Rec(engine);
  return e ? ocMethodAs<FmGetFn>(e->filterManager, "mGet")(e->filterManager, index) : nullptr;
}
std::int32_t Erase(OCHANDLE engine, std::int32_t red, std::int32_t green, std::int32_t blue) {
  EngineRecord* e = Rec(engine);
  if (e) ocMethodAs<OcStoreEraseFn>(e->dataManager, "mErase")(e->dataManager, red, green, blue);
  return 0;
}
std::int32_t Compress(OCHANDLE engine) {
  EngineRecord* e = Rec(engine);
  return e ? ocMethodAs<OcStoreValueFn>(e->dataManager, "mCompress")(e->dataManager) : 0;
}
std::int32_t GetInputType(OCHANDLE engine) {
  EngineRecord* e = Rec(engine);
  return e ? ocMethodAs<OcStoreValueFn>(e->dataManager, "mGetType")(e->dataManager) : 0;
}
std::int32_t GetOutputType(OCHANDLE engine) {
  EngineRecord* e = Rec(engine);
  if (!e) return 0;
  ocMethodAs<FmActionFn>(e->filterManager, "mUpdate")(e->filterManager);
  return ocMethodAs<CmActionFn>(e->converterManager, "mGetOutputType")(e->converterManager);
}
std::int32_t Insert(OCHANDLE engine, std::int32_t y, std::int32_t end, std::int32_t step, const std::uint8_t* p0,
                    const std::uint8_t* p1, const std::uint8_t* p2) {
  EngineRecord* e = Rec(engine);
  if (!e || !e->converterManager || !e->cmInsert) return 0;
  return e->cmInsert(e->converterManager, y, end, step, p0, p1, p2);
}
std::int32_t ScrollData(OCHANDLE engine, std::int32_t dx, std::int32_t dy) {
  EngineRecord* e = Rec(engine);
  if (!e || !e->dataManager) return 0;
  ocMethodAs<OcDataManagerScrollFn>(e->dataManager, "mScroll")(e->dataManager, dx, dy);
  return 1;
}
std::int32_t SetBackground(OCHANDLE engine, std::int32_t red, std::int32_t green, std::int32_t blue) {
  EngineRecord* e = Rec(engine);
  if (!e) return 0;
  e->background[0] = static_cast<std::uint8_t>(blue);
  e->background[1] = static_cast<std::uint8_t>(green);
  e->background[2] = static_cast<std::uint8_t>(red);
  return 1;
}

std::int32_t Flag(OCHANDLE engine, std::int32_t bit, std::int32_t value) {
  EngineRecord* e = Rec(engine);
  if (!e || !e->flagGet) return 0;
  if (value < 0) return ReadFlag(e, bit);
  if (!e->writeMask || !e->flagGet(e->writeMask, bit)) return 0;
  return SetFlag(e, bit, value);
}

// View operations.
std::int32_t SetPort(OCHANDLE engine, double width, double height) {
  EngineRecord* e = Rec(engine);
  if (!e) return 0;
  MarkChanged(e);
  return Vp<VpPairFn>(e, "mSetPort")(e->view, width, height);
}
std::int32_t GetPort(OCHANDLE engine, double* width, double* height) {
  EngineRecord* e = Rec(engine);
  return e ? Vp<VpGetPairFn>(e, "mGetPort")(e->view, width, height) : 0;
}
std::int32_t GetScale(OCHANDLE engine, double* x, double* y) {
  EngineRecord* e = Rec(engine);
  return e ? Vp<VpGetPairFn>(e, "mGetScale")(e->view, x, y) : 0;
}
std::int32_t GetRotate(OCHANDLE engine, double* angle) {
  EngineRecord* e = Rec(engine);
  return e ? Vp<VpGetRotateFn>(e, "mGetRotate")(e->view, angle) : 0;
}
std::int32_t GetExtent(OCHANDLE engine, double* l, double* t, double* r, double* b) {
  EngineRecord* e = Rec(engine);
  return e ? Vp<VpGetExtentFn>(e, "mGetExtent")(e->view, l, t, r, b) : 0;
}
std::int32_t Flip(OCHANDLE engine, std::int32_t horizontal, std::int32_t vertical) {
  EngineRecord* e = Rec(engine);
  if (!e) return 0;
  const std::int32_t result = Vp<VpFlipFn>(e, "mFlip")(e->view, horizontal, vertical);
  // The flags follow the flips, or the viewer's flip marks would show the
  // state before the flip.
  StoreFlips(e);
  MarkChanged(e);
  return result;
}
std::int32_t Move(OCHANDLE engine, double dx, double dy) {
  EngineRecord* e = Rec(engine);
  return e ? ChangedIf(e, Vp<VpPairFn>(e, "mMove")(e->view, dx, dy)) : 0;
}
std::int32_t MoveCenter(OCHANDLE engine) {
  EngineRecord* e = Rec(engine);
  return e ? ChangedIf(e, Vp<VpActionFn>(e, "mMoveCenter")(e->view)) : 0;
}
std::int32_t OffsetPort(OCHANDLE engine, double dx, double dy) {
  EngineRecord* e = Rec(engine);
  return e ? ChangedIf(e, Vp<VpPairFn>(e, "mOffset")(e->view, dx, dy)) : 0;
}
std::int32_t PushPort(OCHANDLE engine) {
  EngineRecord* e = Rec(engine);
  return e ? Vp<VpActionFn>(e, "mPush")(e->view) : 0;
}
// A saved view restored differs from the one the last pass drew.
std::int32_t PopPort(OCHANDLE engine) {
  EngineRecord* e = Rec(engine);
  return e ? ChangedIf(e, Vp<VpActionFn>(e, "mPop")(e->view)) : 0;
}
std::int32_t Rotate(OCHANDLE engine, double angle, std::int32_t clear, const char* method) {
  EngineRecord* e = Rec(engine);
  if (!e) return 0;
  if (clear) Vp<VpActionFn>(e, "mRotateClear")(e->view);
  return ChangedIf(e, Vp<VpAngleFn>(e, method)(e->view, angle));
}
std::int32_t RotateRad(OCHANDLE engine, double angle, std::int32_t clear) {
  return Rotate(engine, angle, clear, "mRotate");
}
std::int32_t RotateDeg(OCHANDLE engine, double angle, std::int32_t clear) {
  return Rotate(engine, angle, clear, "mRotateDeg");
}
std::int32_t ScaleEx(OCHANDLE engine, double sx, double sy, std::int32_t clear) {
  EngineRecord* e = Rec(engine);
  if (!e) return 0;
  if (clear) Vp<VpActionFn>(e, "mScaleClear")(e->view);
  return ChangedIf(e, (sx != 0 || sy != 0) ? Vp<VpPairFn>(e, "mScale")(e->view, sx, sy)
                                           : Vp<VpActionFn>(e, "mScaleExtent")(e->view));
}
std::int32_t Scale(OCHANDLE engine, double factor, std::int32_t clear) {
  return ScaleEx(engine, factor, factor, clear);
}
std::int32_t MapPolyToPort(OCHANDLE engine, OCHANDLE poly) {
  EngineRecord* e = Rec(engine);
  return e ? Vp<VpMapPolyFn>(e, "mMapPolyPointToPort")(e->view, poly) : 0;
}
std::int32_t MapPolyToWorld(OCHANDLE engine, OCHANDLE poly) {
  EngineRecord* e = Rec(engine);
  return e ? Vp<VpMapPolyFn>(e, "mMapPolyPointToWorld")(e->view, poly) : 0;
}

// Scroll-bar values; 0 with every output 0 when the extent or the port
// cannot be read or the image's extent in the port is not positive in a
// direction (an image of height 0, say).
std::int32_t GetScroll(OCHANDLE engine, double* hPos, double* hRange, double* hPage, double* vPos, double* vRange,
                       double* vPage) {
  EngineRecord* e = Rec(engine);
  double* outs[] = {hPos, hRange, hPage, vPos, vRange, vPage};
  for (double* o : outs)
    if (o) *o = 0;
  if (!e) return 0;
  double l = 0, t = 0, r = 0, b = 0, pw = 0, ph = 0;
  if (!Vp<VpGetExtentFn>(e, "mGetExtent")(e->view, &l, &t, &r, &b)) return 0;
  if (!Vp<VpGetPairFn>(e, "mGetPort")(e->view, &pw, &ph)) return 0;
  const double ew = r - l, eh = b - t;
  if (!(ew > 0) || !(eh > 0) || !std::isfinite(ew) || !std::isfinite(eh)) return 0;
  const double values[] = {-l * pw / ew, pw, pw * pw / ew, -t * ph / eh, ph, ph * ph / eh};
  for (int i = 0; i < 6; ++i)
    if (outs[i]) *outs[i] = values[i];
  return 1;
}

std::int32_t GetSize(OCHANDLE engine, std::int32_t* width, std::int32_t* height) {
  OCHANDLE first = FirstView(engine);
  if (!Rec(engine) || !first) return 0;
  double w = 0, h = 0;
  const std::int32_t result = ocMethodAs<VpGetPairFn>(first, "mGetWorld")(first, &w, &h);
  if (width) *width = static_cast<std::int32_t>(w);
  if (height) *height = static_cast<std::int32_t>(h);
  return result;
}

std::int32_t GetProgress(OCHANDLE engine, std::int32_t* total, std::int32_t* done) {
  EngineRecord* e = Rec(engine);
  if (!e) return 0;
  const std::int32_t pass = LoadRelaxed(e->rowsOfPass), left = LoadRelaxed(e->rowsLeft);
  if (total) *total = pass;
  if (done) *done = pass - left;
  return 1;
}

OCHANDLE GetSpot(OCHANDLE engine) {
  EngineRecord* e = Rec(engine);
  return e ? e->spots : nullptr;
}
OCHANDLE GetVectorHandle(OCHANDLE engine) {
  EngineRecord* e = Rec(engine);
  return e ? e->vectorManager : nullptr;
}
OCHANDLE GetView(OCHANDLE engine) {
  EngineRecord* e = Rec(engine);
  return e ? e->view : nullptr;
}

std::int32_t SetVectorHandle(OCHANDLE engine, OCHANDLE manager) {
  EngineRecord* e = Rec(engine);
  if (!e || !vengine_classes::IsOfClass(manager, "ocVectorManagerClass")) return 0;
  e->vectorManager = manager;
  e->vectorManagerType = ocGetType(manager);
  ocLinkAsChild(engine, manager);
  return 1;
}

// Named views.
OCHANDLE ViewName(OCHANDLE view) {
  OCHANDLE name = ocFind(view, OCF_FIRST_CHILD, vengine_classes::kEveryChild);
  return ocGetType(name) == OC_TYPE_STRING ? name : nullptr;
}
OCHANDLE GetNamedView(OCHANDLE engine, OCHANDLE name) {
  if (!Rec(engine) || ocGetType(name) != OC_TYPE_STRING) return nullptr;
  for (OCHANDLE c = ocFind(engine, OCF_FIRST_CHILD, vengine_classes::kEveryChild); c;
       c = ocFind(c, OCF_NEXT, vengine_classes::kEveryChild)) {
    if (ocGetID(c) != OC_ID_VIEW_PORT || !IsViewport(c)) continue;
    OCHANDLE n = ViewName(c);
    if (n && ocMethodAs<OcStringCompareFn>(n, "mCompare")(n, name) == 1) return c;
  }
  return nullptr;
}
std::int32_t AddNamedView(OCHANDLE engine, OCHANDLE name) {
  EngineRecord* e = Rec(engine);
  if (!e || ocGetType(name) != OC_TYPE_STRING || GetNamedView(engine, name)) return 0;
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
  return view ? SetView(engine, view) : 0;
}
OCHANDLE GetViewName(OCHANDLE engine, OCHANDLE view) {
  EngineRecord* e = Rec(engine);
  if (!e) return nullptr;
  return ViewName(view ? view : e->view);
}

// Palette.
std::int32_t SetPalette(OCHANDLE engine, std::int32_t count, std::int32_t step, const std::uint8_t* red,
                        const std::uint8_t* green, const std::uint8_t* blue) {
  EngineRecord* e = Rec(engine);
  // A negative step is refused, as the stores refuse it.
  if (!e || count <= 0 || step < 0 || !red || !green || !blue) return 0;
  if (count > 256) count = 256;
  ocMethodAs<OcStoreSetPaletteFn>(e->dataManager, "mSetPalette")(e->dataManager, count, step, red, green, blue);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::size_t at = static_cast<std::size_t>(i) * static_cast<std::size_t>(step);
    e->palette[i] = RGBQUAD{blue[at], green[at], red[at], 0};
  }
  if (e->inputType == 1 || e->inputType == 2)
    for (int i = 2; i < 256; ++i) {
      const auto v = static_cast<std::uint8_t>(i);
      e->palette[i] = RGBQUAD{v, v, v, 0};
    }
  return 1;
}

// The palette as the filters' pre-palette step leaves it, in a pass of its own.
void FilteredPalette(EngineRecord* e, RGBQUAD* out) {
  std::memcpy(out, e->palette, sizeof e->palette);
  e->cmStart(e->converterManager, 256);
  e->cmPrePalette(e->converterManager, Bytes(out));
  e->cmStop(e->converterManager);
}

std::int32_t GetPalette(OCHANDLE engine, std::int32_t count, std::int32_t step, std::uint8_t* red, std::uint8_t* green,
                        std::uint8_t* blue) {
  EngineRecord* e = Rec(engine);
  if (!e || count < 1 || step < 0 || !red || !green || !blue) return 0;
  RGBQUAD copy[256];
  FilteredPalette(e, copy);
  if (count > 256) count = 256;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::size_t at = static_cast<std::size_t>(i) * static_cast<std::size_t>(step);
    red[at] = copy[i].rgbRed;
    green[at] = copy[i].rgbGreen;
    blue[at] = copy[i].rgbBlue;
  }
  return 1;
}
OCHANDLE GetPaletteHandle(OCHANDLE engine, OCHANDLE palette) {
  EngineRecord* e = Rec(engine);
  if (!e) return nullptr;
  if (!palette) {
    OCHANDLE cls = ocInitPaletteClass();
    palette = ocMethodAs<OcPaletteCreateFn>(cls, "mCreate")(cls);
    if (!palette) return nullptr;
  }
  RGBQUAD copy[256];
  FilteredPalette(e, copy);
  auto set = ocMethodAs<OcPaletteSetRGBFn>(palette, "mSetIndexRGB");
  for (int i = 0; i < 256; ++i) set(palette, i, copy[i].rgbRed, copy[i].rgbGreen, copy[i].rgbBlue);
  return palette;
}
std::int32_t SetPaletteHandle(OCHANDLE engine, OCHANDLE palette) {
  if (!Rec(engine) || ocGetType(palette) != OC_TYPE_PALETTE) return 0;
  std::uint8_t r[256], g[256], b[256];
  auto get = ocMethodAs<OcPaletteGetRGBFn>(palette, "mGetIndexRGB");
  for (int i = 0; i < 256; ++i) get(palette, i, &r[i], &g[i], &b[i]);
  return SetPalette(engine, 256, 1, r, g, b);
}

std::int32_t Resize(OCHANDLE engine, std::int32_t width, std::int32_t height) {
  EngineRecord* e = Rec(engine);
  if (!e) return 0;
  // The data manager keeps its store when the new one cannot be had; the
  // rest of the engine then keeps the old size too.
  if (!ocMethodAs<OcDataManagerResizeFn>(e->dataManager, "mResize")(e->dataManager, width, height)) return 0;
  ocMethodAs<CmResizeFn>(e->converterManager, "mResize")(e->converterManager, width, height);
  ocMethodAs<OcDataManagerResizeFn>(e->grid, "mResize")(e->grid, width, height);
  for (OCHANDLE c = ocFind(engine, OCF_FIRST_CHILD, vengine_classes::kEveryChild); c;
       c = ocFind(c, OCF_NEXT, vengine_classes::kEveryChild))
    if (ocGetID(c) == OC_ID_VIEW_PORT && IsViewport(c)) ocMethodAs<VpPairFn>(c, "mDefWorld")(c, width, height);
  return 1;
}

// Drawing.
struct Corners {
  OcVPoint p[4];
};

// The pixel centres of the rectangle's corners, mapped to the world: top
// left, bottom left, bottom right, top right.
bool MapCorners(EngineRecord* e, double x, double y, double w, double h, Corners* c) {
  c->p[0] = {x + 0.5, y + 0.5, 0};
  c->p[1] = {x + 0.5, y + h + 0.5, 0};
  c->p[2] = {x + w + 0.5, y + h + 0.5, 0};
  c->p[3] = {x + w + 0.5, y + 0.5, 0};
  return Vp<VpMapPointsFn>(e, "mMapPortToWorld")(e->view, c->p, 4) != 0;
}

OCHANDLE UpdatePartial(OCHANDLE engine, double x, double y, double w, double h) {
  EngineRecord* e = Rec(engine);
  if (!e || !(w > 0) || !(h > 0) || !(w < 1e9) || !(h < 1e9) || !e->converterManager || !e->dataManager) return nullptr;
  const auto rows = static_cast<std::int32_t>(h);
  const auto samples = static_cast<std::int32_t>(w);
  if (rows < 1 || samples < 1) return nullptr;
  // The converter manager's lock is held from "mStart" to "mStop": what a
  // pass changes in the engine and its children (the store's scale, the
  // progress, flag 255) is changed inside it, so that two threads drawing
  // one engine run one after the other. Every way out ends with one "mStop".
  OCHANDLE cm = e->converterManager;
  const bool started = e->cmStart(cm, samples) != 0;
  StoreRelaxed(e->rowsOfPass, rows);
  StoreRelaxed(e->rowsLeft, rows);
  double sx = 1, sy = 1;
  Vp<VpGetPairFn>(e, "mGetScale")(e->view, &sx, &sy);
  // The smaller of the two reductions: a view squeezed in one direction
  // only is no reduction for the data manager's reduced levels.
  ocMethodAs<OcStoreSetScaleFn>(e->dataManager, "mSetScale")(e->dataManager, std::min(std::fabs(sx), std::fabs(sy)));
  OCHANDLE bitmap = started ? e->cmCreateBitmap(cm, w, h) : nullptr;
  std::uint8_t* buffer = bitmap ? e->createBuffer(e->dataManager, samples) : nullptr;
  Corners c;
  if (!buffer || !MapCorners(e, x, y, w, h, &c)) {
    if (buffer) e->releaseBuffer(e->dataManager, buffer);
    ocDestroy(bitmap);
    StoreRelaxed(e->rowsLeft, 0);
    StoreRelaxed(e->rowsOfPass, 0);
    e->cmStop(cm);
    return nullptr;
  }
  ocMethodAs<OcBmSetPaletteFn>(bitmap, "mSetPalette")(bitmap, e->palette);
  ocMethodAs<OcBmEraseExFn>(bitmap, "mEraseEx")(bitmap, e->background[2], e->background[1], e->background[0]);
  RGBQUAD palette[256];
  std::memcpy(palette, e->palette, sizeof palette);
  e->cmPrePalette(cm, Bytes(palette));
  auto scanline = ocMethodAs<OcBmScanlineFn>(bitmap, "mScanline");
  const std::int32_t bitmapRows = ocMethodAs<OcBmValueFn>(bitmap, "mHeight")(bitmap);
  for (std::int32_t j = 0; j < rows && j < bitmapRows; ++j) {
    const double f = j / h;
    const double x0 = c.p[0].x + f * (c.p[1].x - c.p[0].x), y0 = c.p[0].y + f * (c.p[1].y - c.p[0].y);
    const double x1 = c.p[3].x + f * (c.p[2].x - c.p[3].x), y1 = c.p[3].y + f * (c.p[2].y - c.p[3].y);
    std::int32_t first = 0, count = 0;
    e->getLine(e->dataManager, buffer, samples, &first, &count, x0, y0, x1, y1);
    if (count > 0) e->cmConvert(cm, scanline(bitmap, j), buffer, count, first);
    StoreRelaxed(e->rowsLeft, rows - 1 - j);
  }
  StoreRelaxed(e->rowsLeft, 0);
  StoreRelaxed(e->rowsOfPass, 0);
  e->releaseBuffer(e->dataManager, buffer);
  std::memcpy(palette, e->palette, sizeof palette);
  e->cmSubPalette(cm, Bytes(palette));
  ocMethodAs<OcBmSetPaletteFn>(bitmap, "mSetPalette")(bitmap, palette);
  SetFlag(e, OC_VIEW_FLAG_CHANGED, 0);
  e->cmStop(cm);
  return bitmap;
}

OCHANDLE Update(OCHANDLE engine) {
  double w = 0, h = 0;
  GetPort(engine, &w, &h);
  return UpdatePartial(engine, 0, 0, w, h);
}

OCHANDLE UpdateGrid(OCHANDLE engine, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  EngineRecord* e = Rec(engine);
  if (!e || !e->grid || !ReadFlag(e, OC_VIEW_FLAG_GRID) || w <= 0 || h <= 0 || w > INT32_MAX - 4 || h > INT32_MAX - 4)
    return nullptr;
  double sx = 1, sy = 1;
  Vp<VpGetPairFn>(e, "mGetScale")(e->view, &sx, &sy);
  if (!(sx <= 0.125)) return nullptr;
  const std::int32_t gw = w + 4, gh = h + 4;
  Corners c;
  if (!MapCorners(e, x - 2.0, y - 2.0, gw, gh, &c)) return nullptr;
  OCHANDLE cls = ocInitBitmapClass();
  OCHANDLE bitmap = ocMethodAs<OcBmManagerCreateFn>(cls, "mCreate")(cls, 1, gw, gh);
  if (!bitmap) return nullptr;
  ocMethodAs<OcBmEraseFn>(bitmap, "mErase")(bitmap, 0);
  auto scanline = ocMethodAs<OcBmScanlineFn>(bitmap, "mScanline");
  auto getLine = ocMethodAs<OcDataGridGetLineFn>(e->grid, "mGetLine");
  const double stepX = (c.p[1].x - c.p[0].x) / gh, stepY = (c.p[1].y - c.p[0].y) / gh;
  for (std::int32_t j = 0; j < gh; ++j) {
    const double f = static_cast<double>(j) / gh;
    const double x0 = c.p[0].x + f * (c.p[1].x - c.p[0].x), y0 = c.p[0].y + f * (c.p[1].y - c.p[0].y);
    const double x1 = c.p[3].x + f * (c.p[2].x - c.p[3].x), y1 = c.p[3].y + f * (c.p[2].y - c.p[3].y);
    getLine(e->grid, scanline(bitmap, j), gw, x0, y0, x1, y1, stepX, stepY);
  }
  return bitmap;
}

// Grid pixels become exactly grey (192, 192, 192), the others keep their
// colour: first AND with {white, grey}, then OR with {black, grey}.
std::int32_t ExposeGrid(OCHANDLE engine, HDC dc, OCHANDLE grid, std::int32_t x, std::int32_t y, std::int32_t,
                        std::int32_t) {
  if (!Rec(engine) || ocGetType(grid) != OC_TYPE_BITMAP1) return 0;
  const std::int32_t gw = ocMethodAs<OcBmValueFn>(grid, "mWidth")(grid);
  const std::int32_t gh = ocMethodAs<OcBmValueFn>(grid, "mHeight")(grid);
  auto setPalette = ocMethodAs<OcBmSetPaletteFn>(grid, "mSetPalette");
  auto expose = ocMethodAs<OcBmExposeExFn>(grid, "mExposeEx");
  const RGBQUAD andTable[2] = {{255, 255, 255, 0}, {192, 192, 192, 0}};
  const RGBQUAD orTable[2] = {{0, 0, 0, 0}, {192, 192, 192, 0}};
  setPalette(grid, andTable);
  expose(grid, dc, x - 2, y - 2, gw, gh, 0, 0, gw, gh, SRCAND);
  setPalette(grid, orTable);
  expose(grid, dc, x - 2, y - 2, gw, gh, 0, 0, gw, gh, SRCPAINT);
  return 1;
}

std::int32_t Expose(OCHANDLE engine, HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  EngineRecord* e = Rec(engine);
  if (!e) return 0;
  std::int32_t result = 0;
  if (OCHANDLE bitmap = UpdatePartial(engine, x, y, w, h)) {
    result = ocMethodAs<OcBmExposeFn>(bitmap, "mExpose")(bitmap, dc, x, y);
    ocDestroy(bitmap);
  }
  if (ReadFlag(e, OC_VIEW_FLAG_GRID)) {
    if (OCHANDLE grid = UpdateGrid(engine, x, y, w, h)) {
      ExposeGrid(engine, dc, grid, x, y, w, h);
      ocDestroy(grid);
    }
  }
  return result;
}

// Spots.
std::int32_t AddSpot(OCHANDLE engine, double x, double y, double w, double h) {
  EngineRecord* e = Rec(engine);
  if (!e || !e->spots) return 0;
  ocMethodAs<OcSpotAddFn>(e->spots, "mAdd")(e->spots, x, y, w, h);
  return 1;
}

void RotateAbout(OCHANDLE poly, double cx, double cy, double angle) {
  auto offset = ocMethodAs<OcVPolyTripleFn>(poly, "mOffset");
  offset(poly, -cx, -cy, 0);
  ocMethodAs<OcVPolyTripleFn>(poly, "mRotate")(poly, 0, 0, angle);
  offset(poly, cx, cy, 0);
}

std::int32_t ApplySpot(OCHANDLE engine, ColorHist* histogram) {
  EngineRecord* e = Rec(engine);
  if (!e || !e->spots || !histogram) return 0;
  OCHANDLE set = e->spots;
  ocMethodAs<OcSpotPlainFn>(set, "mClear")(set);
  double pw = 0, ph = 0;
  GetPort(engine, &pw, &ph);
  const double cx = pw / 2, cy = ph / 2;
  auto enumerate = ocMethodAs<OcSpotEnumFn>(set, "mEnum");
  for (OCHANDLE spot = enumerate(set, nullptr); spot; spot = enumerate(set, spot)) {
    PushPort(engine);
    Scale(engine, 1, 1);
    OCHANDLE points = ocMethodAs<OcSpotPointsFn>(spot, "mPoints")(spot);
    double angle = 0;
    ocMethodAs<OcVPolyAngleFn>(points, "mAngleXY")(points, &angle, 0, 1);  // the top edge
    // Turning the view by the edge's angle (on top of its own rotation)
    // moves what the window shows by minus that angle about the port's
    // centre; the spot's points turn with it, so they stay over the same
    // image pixels and their top edge becomes horizontal.
    RotateRad(engine, angle, 0);
    RotateAbout(points, cx, cy, -angle);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    auto get = ocMethodAs<OcVPolyGetValueFn>(points, "mGetValue");
    get(points, 0, &x0, &y0, nullptr);
    get(points, 2, &x1, &y1, nullptr);
    auto add = ocMethodAs<OcSpotBitmapFn>(spot, "mAddColors");
    for (double row = y0; row < y1; row += 1) {
      if (OCHANDLE strip = UpdatePartial(engine, x0, row, x1 - x0, 1)) {
        add(spot, strip);
        ocDestroy(strip);
      }
    }
    RotateAbout(points, cx, cy, angle);
    PopPort(engine);
  }
  ocMethodAs<OcSpotApplyFn>(set, "mApply")(set, histogram, pw, ph);
  return 1;
}

// Counting (the counter class is in colorcount.cpp).
//
// A count runs on the thread that called it, and only that thread destroys
// its counter. Another thread ends it early through "mRequestCountStop": the
// request turns a running count's state to kCountStopAsked, which the count
// reads between its bands of rows; then it ends as "mCountStop" would, on its
// own thread. A request while no count runs is not kept, so it can never
// stop a later count.
std::atomic_ref<std::int32_t> CountStateOf(EngineRecord* e) { return std::atomic_ref<std::int32_t>(e->countState); }

bool CountStopAsked(EngineRecord* e) { return CountStateOf(e).load(std::memory_order_acquire) == kCountStopAsked; }

std::int32_t RequestCountStop(OCHANDLE engine) {
  EngineRecord* e = Rec(engine);
  if (!e) return 0;
  std::int32_t state = kCountRunning;
  if (CountStateOf(e).compare_exchange_strong(state, kCountStopAsked, std::memory_order_acq_rel)) return 1;
  return state == kCountStopAsked ? 1 : 0;
}

OCHANDLE NewCounter() {
  OCHANDLE cls = InitColorCountClass();
  return ocMethodAs<OcCountCreateFn>(cls, "mCreate")(cls);
}

// Renders the area in bands of 100 rows and feeds every pixel of each band
// to the running counter: the whole image at 1:1 when x, y, w and h are all
// 0, else the rectangle at the current view.
void RenderedCount(OCHANDLE engine, EngineRecord* e, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                   std::int32_t* totalRows, std::int32_t* rowsLeft) {
  const bool whole = x == 0 && y == 0 && w == 0 && h == 0;
  OcVPoint area[2];
  if (whole) {
    double l = 0, t = 0, r = 0, b = 0;
    GetExtent(engine, &l, &t, &r, &b);
    area[0] = {l, t, 0};
    area[1] = {r, b, 0};
  } else {
    area[0] = {double(x), double(y), 0};
    area[1] = {double(x) + w, double(y) + h, 0};
  }
  PushPort(engine);
  Vp<VpMapPointsFn>(e, "mMapPortToWorld")(e->view, area, 2);
  if (whole) Vp<VpActionFn>(e, "mScaleClear")(e->view);
  Vp<VpMapPointsFn>(e, "mMapWorldToPort")(e->view, area, 2);
  // The mapping back and forth leaves noise in the last bits: a width of
  // 96.99999999999999 would render 96 samples spread over 97 pixels, so one
  // column would be counted twice and others not at all. The area is taken to
  // the store's precision of 1e-8 pixel first.
  using vengine_store::Round8;
  const double left = Round8(std::min(area[0].x, area[1].x)), top = Round8(std::min(area[0].y, area[1].y));
  const double width = Round8(std::fabs(area[1].x - area[0].x)), height = Round8(std::fabs(area[1].y - area[0].y));
  const auto total = static_cast<std::int32_t>(std::min(height, 2e9));
  if (totalRows) StoreRelaxed(*totalRows, total);
  auto count = [&](OCHANDLE band) {
    ocMethodAs<OcBmCountColorsFn>(band, "mCountColors")(band, e->counter, 0, 0, 0, 0);
    ocDestroy(band);
  };
  std::int32_t done = 0;
  while (done < total && e->counter && !CountStopAsked(e)) {
    const std::int32_t band = std::min(100, total - done);
    if (OCHANDLE bitmap = UpdatePartial(engine, left, top + done, width, band)) count(bitmap);
    done += band;
    if (rowsLeft) StoreRelaxed(*rowsLeft, total - done);
  }
  PopPort(engine);
}

std::int32_t CountStop(OCHANDLE engine) {
  EngineRecord* e = Rec(engine);
  if (!e || !e->counter) return 0;
  OCHANDLE counter = e->counter;
  ocMethodAs<OcCountActionFn>(counter, "mStop")(counter);
  e->counter = nullptr;
  ocDestroy(counter);
  return 1;
}

std::int32_t CountColors(OCHANDLE engine, std::int32_t* result, std::int32_t x, std::int32_t y, std::int32_t w,
                         std::int32_t h, std::int32_t rendered) {
  EngineRecord* e = Rec(engine);
  if (result) StoreRelaxed(*result, 0);
  if (!e || e->counter) return 0;
  OCHANDLE counter = NewCounter();
  if (!counter) return 0;
  ocLinkAsChild(engine, counter);
  e->counter = counter;
  // A new counter is clear and reports at its first pixel.
  ocMethodAs<OcCountSetOutputFn>(counter, "mSetOutput")(counter, result);
  CountStateOf(e).store(kCountRunning, std::memory_order_release);
  if (rendered)
    RenderedCount(engine, e, x, y, w, h, nullptr, nullptr);
  else
    ocMethodAs<OcStoreCountColorsFn>(e->dataManager, "mCountColors")(e->dataManager, counter, x, y, w, h);
  CountStop(engine);
  CountStateOf(e).store(kCountIdle, std::memory_order_release);
  return 1;
}

std::int32_t GetHistogramEx(OCHANDLE engine, std::int32_t* histogram, std::int32_t x, std::int32_t y, std::int32_t w,
                            std::int32_t h, std::int32_t* totalRows, std::int32_t* rowsLeft) {
  EngineRecord* e = Rec(engine);
  if (!e || !histogram || e->counter) return 0;
  OCHANDLE counter = NewCounter();
  if (!counter) return 0;
  e->counter = counter;
  CountStateOf(e).store(kCountRunning, std::memory_order_release);
  RenderedCount(engine, e, x, y, w, h, totalRows, rowsLeft);
  ocMethodAs<OcCountGetHistogramFn>(counter, "mGetHistogram")(counter, histogram);
  CountStop(engine);
  CountStateOf(e).store(kCountIdle, std::memory_order_release);
  return 1;
}
std::int32_t GetHistogram(OCHANDLE engine, std::int32_t* histogram, std::int32_t x, std::int32_t y, std::int32_t w,
                          std::int32_t h) {
  return GetHistogramEx(engine, histogram, x, y, w, h, nullptr, nullptr);
}

std::int32_t AverageColor(OCHANDLE engine, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, double* red,
                          double* green, double* blue, double* grey) {
  if (!Rec(engine)) return 0;
  std::int64_t left = x, top = y, width = w, height = h;
  if (width < 0) left += width, width = -width;
  if (height < 0) top += height, height = -height;
  if (width == 0) width = 1;
  if (height == 0) height = 1;
  OCHANDLE bitmap = UpdatePartial(engine, double(left), double(top), double(width), double(height));
  if (!bitmap) return 0;
  const std::int32_t bw = ocMethodAs<OcBmValueFn>(bitmap, "mWidth")(bitmap);
  const std::int32_t bh = ocMethodAs<OcBmValueFn>(bitmap, "mHeight")(bitmap);
  double r = 0, g = 0, b = 0;
  const std::int32_t ok = ocMethodAs<OcBmAverageColorExFn>(bitmap, "mAverageColorEx")(bitmap, 0, 0, bw, bh, &r, &g, &b);
  ocDestroy(bitmap);
  if (!ok) return 0;
  if (red) *red = r;
  if (green) *green = g;
  if (blue) *blue = b;
  if (grey) *grey = 0.299 * r + 0.587 * g + 0.114 * b;
  return 1;
}

}  // namespace

OCHANDLE ocInitViewEngineClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mVerify", &VerifyEngine),
      ocMethodRow("mNotify", &Notify),
      ocMethodRow("mAddFilter", &AddFilter),
      ocMethodRow("mAddNamedView", &AddNamedView),
      ocMethodRow("mAddSpot", &AddSpot),
      ocMethodRow("mApplySpot", &ApplySpot),
      ocMethodRow("mAverageColor", &AverageColor),
      ocMethodRow("mCompress", &Compress),
      ocMethodRow("mCountColors", &CountColors),
      ocMethodRow("mCountStop", &CountStop),
      ocMethodRow("mCreate", &Create),
      ocMethodRow("mCreateEx", &CreateEx),
      ocMethodRow("mCreateStockFilter", &CreateStockFilter),
      ocMethodRow("mErase", &Erase),
      ocMethodRow("mExpose", &Expose),
      ocMethodRow("mExposeGrid", &ExposeGrid),
      ocMethodRow("mFlag", &Flag),
      ocMethodRow("mFlip", &Flip),
      ocMethodRow("mGetExtent", &GetExtent),
      ocMethodRow("mGetFilter", &GetFilter),
      ocMethodRow("mGetHistogram", &GetHistogram),
      ocMethodRow("mGetHistogramEx", &GetHistogramEx),
      ocMethodRow("mGetInputType", &GetInputType),
      ocMethodRow("mGetNamedView", &GetNamedView),
      ocMethodRow("mGetOutputType", &GetOutputType),
      ocMethodRow("mGetPalette", &GetPalette),
      ocMethodRow("mGetPaletteHandle", &GetPaletteHandle),
      ocMethodRow("mGetPort", &GetPort),
      ocMethodRow("mGetProgress", &GetProgress),
      ocMethodRow("mGetRotate", &GetRotate),
      ocMethodRow("mGetScale", &GetScale),
      ocMethodRow("mGetScroll", &GetScroll),
      ocMethodRow("mGetSize", &GetSize),
      ocMethodRow("mGetSpot", &GetSpot),
      ocMethodRow("mGetVectorHandle", &GetVectorHandle),
      ocMethodRow("mGetView", &GetView),
      ocMethodRow("mGetViewName", &GetViewName),
      ocMethodRow("mInsert", &Insert),
      ocMethodRow("mMapPolyPointToPort", &MapPolyToPort),
      ocMethodRow("mMapPolyPointToWorld", &MapPolyToWorld),
      ocMethodRow("mMove", &Move),
      ocMethodRow("mMoveCenter", &MoveCenter),
      ocMethodRow("mOffsetPort", &OffsetPort),
      ocMethodRow("mPopPort", &PopPort),
      ocMethodRow("mPushPort", &PushPort),
      ocMethodRow("mRequestCountStop", &RequestCountStop),
      ocMethodRow("mResize", &Resize),
      ocMethodRow("mRotate", &RotateRad),
      ocMethodRow("mRotateDeg", &RotateDeg),
      ocMethodRow("mScale", &Scale),
      ocMethodRow("mScaleEx", &ScaleEx),
      ocMethodRow("mScrollData", &ScrollData),
      ocMethodRow("mSetBackground", &SetBackground),
      ocMethodRow("mSetFilter", &SetFilter),
      ocMethodRow("mSetNamedView", &SetNamedView),
      ocMethodRow("mSetPalette", &SetPalette),
      ocMethodRow("mSetPaletteHandle", &SetPaletteHandle),
      ocMethodRow("mSetPort", &SetPort),
      ocMethodRow("mSetVectorHandle", &SetVectorHandle),
      ocMethodRow("mSetView", &SetView),
      ocMethodRow("mUpdate", &Update),
      ocMethodRow("mUpdateGrid", &UpdateGrid),
      ocMethodRow("mUpdatePartial", &UpdatePartial),
      ocMethodEnd(),
  };
  InitColorCountClass();
  return vengine_classes::RegisterClass("ocViewEngineClass", OC_TYPE_VIEW_ENGINE, kMethods);
}
