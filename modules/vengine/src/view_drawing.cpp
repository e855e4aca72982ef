// Drawing with a view engine: a pass maps each row of a rectangle of the
// window through the current view into the image, samples it from the data
// manager and converts and filters it into a new bitmap; the grid is drawn
// over it when the view is enlarged enough, and both are drawn into a window.
// Other threads read how far a running pass has come.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "vengine_bitmap.h"
#include "vengine_geometry.h"
#include "view_internal.h"

namespace vengine_view::engine {

namespace {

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

}  // namespace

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

std::int32_t GetProgress(OCHANDLE engine, std::int32_t* total, std::int32_t* done) {
  EngineRecord* e = Rec(engine);
  if (!e) return 0;
  const std::int32_t pass = LoadRelaxed(e->rowsOfPass), left = LoadRelaxed(e->rowsLeft);
  if (total) *total = pass;
  if (done) *done = pass - left;
  return 1;
}

}  // namespace vengine_view::engine
