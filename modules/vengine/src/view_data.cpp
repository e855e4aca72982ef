// What a view engine holds and how it turns it into pixels: the data
// manager's image (lines inserted, erased, compressed, resized, scrolled),
// its size and type, the output type after the filters, the filter chain
// and the background of a drawing pass.
#include "child_order.h"
#include "vengine_geometry.h"
#include "view_internal.h"

namespace vengine_view::engine {

// Lines go in through the converter manager rather than straight to the data manager, using the
// function cached when that manager was linked. Its result is returned as it is.
std::int32_t Insert(OCHANDLE engine, std::int32_t y, std::int32_t end, std::int32_t step, const std::uint8_t* p0,
                    const std::uint8_t* p1, const std::uint8_t* p2) {
  EngineRecord* e = Rec(engine);
  if (!e || !e->converterManager || !e->cmInsert) return 0;
  return e->cmInsert(e->converterManager, y, end, step, p0, p1, p2);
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

// Brings every holder of the image size to the new one, data manager first because only its resize
// can call off the rest. On 0 nothing else has been touched.
std::int32_t Resize(OCHANDLE engine, std::int32_t width, std::int32_t height) {
  EngineRecord* e = Rec(engine);
  if (!e) return 0;
  // The data manager keeps its store when the new one cannot be had; the
  // rest of the engine then keeps the old size too.
  if (!ocMethodAs<OcDataManagerResizeFn>(e->dataManager, "mResize")(e->dataManager, width, height)) return 0;
  ocMethodAs<CmResizeFn>(e->converterManager, "mResize")(e->converterManager, width, height);
  ocMethodAs<OcDataManagerResizeFn>(e->grid, "mResize")(e->grid, width, height);
  // Each viewport has its own world, so named views that aren't current need the new size too;
  // otherwise switching to one would map through the old size.
  for (OCHANDLE c = ocFind(engine, OCF_FIRST_CHILD, vengine_classes::kEveryChild); c;
       c = ocFind(c, OCF_NEXT, vengine_classes::kEveryChild))
    if (ocGetID(c) == OC_ID_VIEW_PORT && IsViewport(c)) ocMethodAs<VpPairFn>(c, "mDefWorld")(c, width, height);
  return 1;
}

// The size is the world of the first viewport, not a question to the data manager. Notify raises
// the height of that same world when more rows are reported: an engine created at 640 by 480 gives
// 640 and 500 after a report of 500 rows.
std::int32_t GetSize(OCHANDLE engine, std::int32_t* width, std::int32_t* height) {
  OCHANDLE first = FirstView(engine);
  if (!Rec(engine) || !first) return 0;
  double w = 0, h = 0;
  const std::int32_t result = ocMethodAs<VpGetPairFn>(first, "mGetWorld")(first, &w, &h);
  // Fractions are cut off, and either pointer may be null.
  if (width) *width = static_cast<std::int32_t>(w);
  if (height) *height = static_cast<std::int32_t>(h);
  return result;
}

// Moves the image data in the store; the current view stays as it is.
std::int32_t ScrollData(OCHANDLE engine, std::int32_t dx, std::int32_t dy) {
  EngineRecord* e = Rec(engine);
  if (!e || !e->dataManager) return 0;
  ocMethodAs<OcDataManagerScrollFn>(e->dataManager, "mScroll")(e->dataManager, dx, dy);
  return 1;
}
// Stored blue first; UpdatePartial reads index 2 as red when it erases the new bitmap. The casts
// keep the low 8 bits, so 256 becomes 0 and -1 becomes 255. Nothing is redrawn here, the next pass
// picks the colour up.
std::int32_t SetBackground(OCHANDLE engine, std::int32_t red, std::int32_t green, std::int32_t blue) {
  EngineRecord* e = Rec(engine);
  if (!e) return 0;
  e->background[0] = static_cast<std::uint8_t>(blue);
  e->background[1] = static_cast<std::uint8_t>(green);
  e->background[2] = static_cast<std::uint8_t>(red);
  return 1;
}

// Asks the data manager, not the inputType kept in the record.
std::int32_t GetInputType(OCHANDLE engine) {
  EngineRecord* e = Rec(engine);
  return e ? ocMethodAs<OcStoreValueFn>(e->dataManager, "mGetType")(e->dataManager) : 0;
}
std::int32_t GetOutputType(OCHANDLE engine) {
  EngineRecord* e = Rec(engine);
  if (!e) return 0;
  // The filter manager is updated before the question, so that the answer takes in the present
  // filter chain.
  ocMethodAs<FmActionFn>(e->filterManager, "mUpdate")(e->filterManager);
  return ocMethodAs<CmActionFn>(e->converterManager, "mGetOutputType")(e->converterManager);
}

// Like the three methods after it, this only forwards to the filter manager; positions and indexes
// are passed on unchecked.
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

}  // namespace vengine_view::engine
