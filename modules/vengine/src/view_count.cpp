// Colour counts, histograms and average colours of what a view engine shows
// or holds (the counter class is in colorcount.cpp).
//
// A count runs on the thread that called it, and only that thread destroys
// its counter. Another thread ends it early through "mRequestCountStop": the
// request turns a running count's state to kCountStopAsked, which the count
// reads between its bands of rows; then it ends as "mCountStop" would, on its
// own thread. A request while no count runs is not kept, so it can never
// stop a later count.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "store_internal.h"
#include "vengine_bitmap.h"
#include "vengine_count.h"
#include "vengine_geometry.h"
#include "view_internal.h"

namespace vengine_view::engine {

namespace {

std::atomic_ref<std::int32_t> CountStateOf(EngineRecord* e) { return std::atomic_ref<std::int32_t>(e->countState); }

bool CountStopAsked(EngineRecord* e) { return CountStateOf(e).load(std::memory_order_acquire) == kCountStopAsked; }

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

}  // namespace

std::int32_t RequestCountStop(OCHANDLE engine) {
  EngineRecord* e = Rec(engine);
  if (!e) return 0;
  std::int32_t state = kCountRunning;
  if (CountStateOf(e).compare_exchange_strong(state, kCountStopAsked, std::memory_order_acq_rel)) return 1;
  return state == kCountStopAsked ? 1 : 0;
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

}  // namespace vengine_view::engine
