// The view engine's record and what its sources share: the helpers over the
// record and the method functions, by the source that defines them. view.cpp
// creates an engine and registers the methods; the others hold one concept
// each: the children it keeps (view_children.cpp), the image data and the
// filters (view_data.cpp), the current view's geometry (view_geometry.cpp),
// named views (view_named.cpp), the palette (view_palette.cpp), drawing
// (view_drawing.cpp), spots (view_spots.cpp) and colour counts, histograms
// and average colours (view_count.cpp). Also the classes the library
// registers itself, without an exported init function.
#pragma once

#include <atomic>
#include <cstdint>

#include "class_table.h"
#include "vengine_core.h"
#include "vengine_store.h"
#include "vengine_sys.h"
#include "vengine_view.h"
#include "view_partners.h"

namespace vengine_view {

// ocColorCountClass, registered on the first call.
OCHANDLE InitColorCountClass();

// The engine's own names keep to a namespace of their own: a class of the
// family whose functions are defined in vengine_view (the colour counter)
// would otherwise find the engine's "Create" or "Notify" in place of its
// own file's.
namespace engine {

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

inline EngineRecord* Rec(OCHANDLE engine) {
  return ocGetType(engine) == OC_TYPE_VIEW_ENGINE && vengine_classes::IsOfClass(engine, "ocViewEngineClass")
             ? static_cast<EngineRecord*>(ocGetData(engine))
             : nullptr;
}

inline void StoreRelaxed(std::int32_t& target, std::int32_t value) {
  std::atomic_ref<std::int32_t>(target).store(value, std::memory_order_relaxed);
}
inline std::int32_t LoadRelaxed(std::int32_t& source) {
  return std::atomic_ref<std::int32_t>(source).load(std::memory_order_relaxed);
}

// The viewport's methods, looked up on the current view.
template <class F>
F* Vp(EngineRecord* e, const char* name) {
  return ocMethodAs<F>(e->view, name);
}

inline std::int32_t SetFlag(EngineRecord* e, std::int32_t bit, std::int32_t on) {
  return e->flagSet ? e->flagSet(e->flags, bit, on) : 0;
}

// A flag as a client reads it: 0 unless the read mask allows it.
inline std::int32_t ReadFlag(EngineRecord* e, std::int32_t bit) {
  if (!e->flagGet || !e->readMask || !e->flags) return 0;
  return e->flagGet(e->readMask, bit) ? e->flagGet(e->flags, bit) : 0;
}

// A palette handed to the converter manager: 256 entries of blue, green,
// red and a fourth byte, as 1024 bytes.
static_assert(sizeof(RGBQUAD) == 4, "palette entries are 4 bytes");
inline std::uint8_t* Bytes(RGBQUAD* palette) { return reinterpret_cast<std::uint8_t*>(palette); }

inline bool IsViewport(OCHANDLE object) { return vengine_classes::IsOfClass(object, "ocVPortClass"); }

// view.cpp: creation.
std::int32_t VerifyEngine(OCHANDLE engine);
OCHANDLE CreateEx(OCHANDLE cls, std::int32_t type, std::int32_t width, std::int32_t height, std::int32_t budget,
                  std::int32_t megabytes);
OCHANDLE Create(OCHANDLE cls, std::uint32_t id, std::int32_t type, std::int32_t width, std::int32_t height);

// view_children.cpp: the children the engine keeps, their flags and what it
// hands out of them.
std::int32_t Notify(OCHANDLE engine, std::uint32_t code, OCPARAM param);
// The first viewport among the children (the first view, or the newest named view).
OCHANDLE FirstView(OCHANDLE engine);
std::int32_t Flag(OCHANDLE engine, std::int32_t bit, std::int32_t value);
OCHANDLE GetSpot(OCHANDLE engine);
OCHANDLE GetVectorHandle(OCHANDLE engine);
std::int32_t SetVectorHandle(OCHANDLE engine, OCHANDLE manager);

// view_data.cpp: the image data, its types and the filters.
std::int32_t Insert(OCHANDLE engine, std::int32_t y, std::int32_t end, std::int32_t step, const std::uint8_t* p0,
                    const std::uint8_t* p1, const std::uint8_t* p2);
std::int32_t Erase(OCHANDLE engine, std::int32_t red, std::int32_t green, std::int32_t blue);
std::int32_t Compress(OCHANDLE engine);
std::int32_t Resize(OCHANDLE engine, std::int32_t width, std::int32_t height);
std::int32_t GetSize(OCHANDLE engine, std::int32_t* width, std::int32_t* height);
std::int32_t ScrollData(OCHANDLE engine, std::int32_t dx, std::int32_t dy);
std::int32_t SetBackground(OCHANDLE engine, std::int32_t red, std::int32_t green, std::int32_t blue);
std::int32_t GetInputType(OCHANDLE engine);
std::int32_t GetOutputType(OCHANDLE engine);
OCHANDLE CreateStockFilter(OCHANDLE engine, const char* name);
std::int32_t AddFilter(OCHANDLE engine, OCHANDLE filter);
std::int32_t SetFilter(OCHANDLE engine, OCHANDLE filter, std::int32_t position);
OCHANDLE GetFilter(OCHANDLE engine, std::int32_t index);

// view_geometry.cpp: the current view, its port, scale, rotation and flips,
// and the scroll-bar values.
std::int32_t SetView(OCHANDLE engine, OCHANDLE view);
OCHANDLE GetView(OCHANDLE engine);
std::int32_t SetPort(OCHANDLE engine, double width, double height);
std::int32_t GetPort(OCHANDLE engine, double* width, double* height);
std::int32_t GetScale(OCHANDLE engine, double* x, double* y);
std::int32_t GetRotate(OCHANDLE engine, double* angle);
std::int32_t GetExtent(OCHANDLE engine, double* l, double* t, double* r, double* b);
std::int32_t Flip(OCHANDLE engine, std::int32_t horizontal, std::int32_t vertical);
std::int32_t Move(OCHANDLE engine, double dx, double dy);
std::int32_t MoveCenter(OCHANDLE engine);
std::int32_t OffsetPort(OCHANDLE engine, double dx, double dy);
std::int32_t PushPort(OCHANDLE engine);
std::int32_t PopPort(OCHANDLE engine);
std::int32_t RotateRad(OCHANDLE engine, double angle, std::int32_t clear);
std::int32_t RotateDeg(OCHANDLE engine, double angle, std::int32_t clear);
std::int32_t ScaleEx(OCHANDLE engine, double sx, double sy, std::int32_t clear);
std::int32_t Scale(OCHANDLE engine, double factor, std::int32_t clear);
std::int32_t MapPolyToPort(OCHANDLE engine, OCHANDLE poly);
std::int32_t MapPolyToWorld(OCHANDLE engine, OCHANDLE poly);
std::int32_t GetScroll(OCHANDLE engine, double* hPos, double* hRange, double* hPage, double* vPos, double* vRange,
                       double* vPage);

// view_named.cpp: views kept under a name.
OCHANDLE GetNamedView(OCHANDLE engine, OCHANDLE name);
std::int32_t AddNamedView(OCHANDLE engine, OCHANDLE name);
std::int32_t SetNamedView(OCHANDLE engine, OCHANDLE name);
OCHANDLE GetViewName(OCHANDLE engine, OCHANDLE view);

// view_palette.cpp: the engine's palette, as set and as the filters leave it.
std::int32_t SetPalette(OCHANDLE engine, std::int32_t count, std::int32_t step, const std::uint8_t* red,
                        const std::uint8_t* green, const std::uint8_t* blue);
std::int32_t GetPalette(OCHANDLE engine, std::int32_t count, std::int32_t step, std::uint8_t* red, std::uint8_t* green,
                        std::uint8_t* blue);
OCHANDLE GetPaletteHandle(OCHANDLE engine, OCHANDLE palette);
std::int32_t SetPaletteHandle(OCHANDLE engine, OCHANDLE palette);

// view_drawing.cpp: drawing passes, the grid and drawing into a window.
OCHANDLE UpdatePartial(OCHANDLE engine, double x, double y, double w, double h);
OCHANDLE Update(OCHANDLE engine);
OCHANDLE UpdateGrid(OCHANDLE engine, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
std::int32_t ExposeGrid(OCHANDLE engine, HDC dc, OCHANDLE grid, std::int32_t x, std::int32_t y, std::int32_t w,
                        std::int32_t h);
std::int32_t Expose(OCHANDLE engine, HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
std::int32_t GetProgress(OCHANDLE engine, std::int32_t* total, std::int32_t* done);

// view_spots.cpp: spot measurement.
std::int32_t AddSpot(OCHANDLE engine, double x, double y, double w, double h);
std::int32_t ApplySpot(OCHANDLE engine, ColorHist* histogram);

// view_count.cpp: colour counts, histograms and average colours.
std::int32_t CountColors(OCHANDLE engine, std::int32_t* result, std::int32_t x, std::int32_t y, std::int32_t w,
                         std::int32_t h, std::int32_t rendered);
std::int32_t CountStop(OCHANDLE engine);
std::int32_t RequestCountStop(OCHANDLE engine);
std::int32_t GetHistogram(OCHANDLE engine, std::int32_t* histogram, std::int32_t x, std::int32_t y, std::int32_t w,
                          std::int32_t h);
std::int32_t GetHistogramEx(OCHANDLE engine, std::int32_t* histogram, std::int32_t x, std::int32_t y, std::int32_t w,
                            std::int32_t h, std::int32_t* totalRows, std::int32_t* rowsLeft);
std::int32_t AverageColor(OCHANDLE engine, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, double* red,
                          double* green, double* blue, double* grey);

}  // namespace engine

}  // namespace vengine_view
