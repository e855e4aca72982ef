// The data manager (stores of one image, sampled along lines) and the data
// grid (the mask of pixel edges over a magnified image).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "class_table.h"
#include "plane_sampling.h"
#include "store_internal.h"
#include "store_levels.h"
#include "vengine_geometry.h"
#include "vengine_store.h"

namespace {

using vengine_store::Round8;

struct ManagerRecord {
  OCHANDLE storeClass;
  std::int32_t width;
  std::int32_t height;  // with a budget: the rows received so far
  std::int32_t inputType;
  std::int32_t outputType;
  std::int32_t budget;
  std::size_t budgetBytes;
  // The view's reduction of the pass being drawn (image pixels per window
  // pixel, "mSetScale"), and whether reduced draws may read the stores'
  // reduced levels.
  double scale;
  std::int32_t useLevels;
  // Two polylines of two points each, owned by the manager but not linked as
  // children: the first carries the end points of a sampled line and their
  // clipped form, the second holds the point (width, height).
  OCHANDLE line;
  OCHANDLE size;
  // Methods of the stores, cached from the first one.
  OcStoreInsertFn* insert;
  OcStoreGetLineExFn* getLineEx;
  OcStoreCreateBufferFn* createBuffer;
  OcStoreReleaseBufferFn* releaseBuffer;
  OcStoreEraseFn* erase;
  OcStoreGetExtentFn* getExtent;
  OcVPolyGetValueFn* getValue;
  OcVPolySetValueFn* setValue;
  // What the samplings of a drawing pass keep from row to row; made on the
  // first line drawn, owned (a copy makes its own). Drawing passes over one
  // manager run one after the other (the converter manager's lock).
  vengine_store::SampleScratch* scratch;
};

ManagerRecord* Rec(OCHANDLE manager) { return static_cast<ManagerRecord*>(ocGetData(manager)); }

OCHANDLE StoreClassOf(std::int32_t type) {
  switch (type) {
    case 1:
    case 2: return ocInitDataM1BppClass();
    case 3:
    case 4: return ocInitDataM8BppClass();
    case 6:
    case 7: return ocInitDataM24BppClass();
    default: return nullptr;
  }
}

// The stores: the children with the store ID, newest first.
OCHANDLE NextStore(OCHANDLE manager, OCHANDLE after) {
  for (OCHANDLE c = after ? ocFind(after, OCF_NEXT, 15) : ocFind(manager, OCF_FIRST_CHILD, 15); c;
       c = ocFind(c, OCF_NEXT, 15))
    if (ocGetID(c) == OC_ID_DATA_STORE) return c;
  return nullptr;
}

OCHANDLE NewStore(ManagerRecord* m, std::int32_t y0, std::int32_t rows) {
  return ocMethodAs<OcStoreCreateFn>(m->storeClass, "mCreate")(m->storeClass, 0, y0, m->width, rows);
}

void Adopt(OCHANDLE manager, OCHANDLE store) {
  ManagerRecord* m = Rec(manager);
  ocSetID(store, OC_ID_DATA_STORE);
  ocLinkAsChild(manager, store);
  m->insert = ocMethodAs<OcStoreInsertFn>(store, "mInsert");
  m->getLineEx = ocMethodAs<OcStoreGetLineExFn>(store, "mGetLineEx");
  m->createBuffer = ocMethodAs<OcStoreCreateBufferFn>(store, "mCreateBuffer");
  m->releaseBuffer = ocMethodAs<OcStoreReleaseBufferFn>(store, "mReleaseBuffer");
  m->erase = ocMethodAs<OcStoreEraseFn>(store, "mErase");
  m->getExtent = ocMethodAs<OcStoreGetExtentFn>(m->storeClass, "mGetExtent");
}

// Makes the two helper polylines of a manager (the second holding
// (width, height)) and binds the polyline methods; false when either cannot
// be had, with nothing left behind.
bool MakeHelpers(ManagerRecord* m) {
  OCHANDLE cls = ocInitVPolyPointClass();
  auto create = ocMethodAs<OcVPolyCreateFn>(cls, "mCreate");
  m->getValue = ocMethodAs<OcVPolyGetValueFn>(cls, "mGetValue");
  m->setValue = ocMethodAs<OcVPolySetValueFn>(cls, "mSetValue");
  m->line = create(cls, OC_ID_DATA_POLY_LINE, 2);
  m->size = create(cls, OC_ID_DATA_POLY_SIZE, 2);
  if (!m->line || !m->size) {
    ocDestroy(m->line);
    ocDestroy(m->size);
    m->line = m->size = nullptr;
    return false;
  }
  m->setValue(m->size, 1, m->width, m->height, 0);
  return true;
}

void DestroyHelpers(ManagerRecord* m) {
  ocDestroy(m->line);
  ocDestroy(m->size);
  m->line = m->size = nullptr;
}

std::int32_t Verify(OCHANDLE manager) { return ocGetType(manager) == OC_TYPE_DATA_MANAGER ? 1 : 0; }

// Code OCN_DATA_ROWS from a store: the image grows to the new end line, and
// the manager's parent hears of it. The helper polylines are not children, so
// the manager frees them itself, and a copy makes its own instead of sharing
// the source's.
std::int32_t Notify(OCHANDLE manager, std::uint32_t code, OCPARAM param) {
  ManagerRecord* m = Rec(manager);
  if (!m) return 0;
  if (code == OCN_DESTROYING) {
    DestroyHelpers(m);
    vengine_store::FreeSampleScratch(m->scratch);
    m->scratch = nullptr;
  } else if (code == OCN_COPIED) {
    m->line = m->size = nullptr;
    m->scratch = nullptr;
    MakeHelpers(m);
  } else if (code == OCN_DATA_ROWS && param > m->height && param <= INT32_MAX) {
    m->height = static_cast<std::int32_t>(param);
    ocNotify(ocFindParent(manager), OCN_DATA_ROWS, param);
  }
  return 0;
}

OCHANDLE CreateEx(OCHANDLE cls, std::int32_t type, std::int32_t width, std::int32_t height, std::int32_t budget,
                  std::int32_t megabytes) {
  ManagerRecord init{};
  init.storeClass = StoreClassOf(type);
  init.width = width;
  init.height = height;
  init.inputType = type;
  init.outputType = type >= 6 ? 6 : 4;
  init.budget = budget ? 1 : 0;
  init.scale = 1;
  init.useLevels = 1;
  if (!init.storeClass) return nullptr;
  if (!MakeHelpers(&init)) return nullptr;
  std::int32_t rows = height;
  if (budget) {
    if (!vengine_store::MulSize(static_cast<std::size_t>(std::max(megabytes, 1)), 1048576, &init.budgetBytes)) {
      DestroyHelpers(&init);
      return nullptr;
    }
    init.height = 1;
    const std::size_t row = ocMethodAs<OcStoreCalcBufferLenFn>(init.storeClass, "mCalcBufferLen")(init.storeClass, width);
    const std::size_t perStore = std::max<std::size_t>(init.budgetBytes / std::max<std::size_t>(row, 1), 1);
    rows = static_cast<std::int32_t>(std::min<std::size_t>(perStore, INT32_MAX));
  }
  OCHANDLE manager = ocCreate(ocGetClass(cls), sizeof(ManagerRecord), &init);
  if (!manager) {
    DestroyHelpers(&init);
    return nullptr;
  }
  // An image of no rows has nothing to store: the manager stays without a
  // store and its methods answer as for an empty image.
  if (rows == 0 && !budget) return manager;
  OCHANDLE store = NewStore(Rec(manager), 0, rows);
  if (!store) {
    ocDestroy(manager);
    return nullptr;
  }
  // A store of the whole image is filled whole; a budget store grows.
  if (budget)
    ocMethodAs<OcStoreSetEndLineFn>(store, "mSetEndLine")(store, 0);
  else
    vengine_store::CommitBuffer(store);
  Adopt(manager, store);
  return manager;
}

OCHANDLE Create(OCHANDLE cls, std::uint32_t id, std::int32_t type, std::int32_t width, std::int32_t height) {
  OCHANDLE manager = CreateEx(cls, type, width, height, 0, 0);
  if (manager) ocSetID(manager, id);
  return manager;
}

std::int32_t OfferRow(OCHANDLE manager, std::int32_t y, std::int32_t end, std::int32_t step,
                      const std::uint8_t* p0, const std::uint8_t* p1, const std::uint8_t* p2) {
  std::int32_t taken = 0;
  for (OCHANDLE s = NextStore(manager, nullptr); s; s = NextStore(manager, s))
    taken |= Rec(manager)->insert(s, y, end, step, p0, p1, p2);
  return taken;
}

// Stores a row in every store that takes it; with a budget, a full first
// store gets a new store in front of it, starting at its end line with the
// image height reached so far (every row received) as its capacity.
std::int32_t Insert(OCHANDLE manager, std::int32_t y, std::int32_t end, std::int32_t step, const std::uint8_t* p0,
                    const std::uint8_t* p1, const std::uint8_t* p2) {
  ManagerRecord* m = Rec(manager);
  if (!m || y < 0) return 0;
  if (OfferRow(manager, y, end, step, p0, p1, p2)) return 1;
  if (!m->budget) return 0;
  OCHANDLE first = NextStore(manager, nullptr);
  if (!first || ocMethodAs<OcStoreValueFn>(first, "mGetFreeLines")(first) > 0) return 0;
  const std::int32_t endLine = ocMethodAs<OcStoreValueFn>(first, "mGetEndLine")(first);
  OCHANDLE store = NewStore(m, endLine, m->height);
  if (!store) return 0;
  ocMethodAs<OcStoreSetEndLineFn>(store, "mSetEndLine")(store, endLine + 1);
  Adopt(manager, store);
  return OfferRow(manager, y, end, step, p0, p1, p2);
}

// The reduced level that a reduction of `pixels` image pixels per window
// pixel may read: the coarsest whose scale is not below the view's (2^level
// <= pixels). Up to 1:2 nothing is read through levels (0), so every view
// from 1:2 upwards draws exactly as from the store itself.
int LevelFor(double pixels) {
  if (!(pixels > 2)) return 0;
  if (!(pixels < 0x1p30)) return vengine_store::ReducedLevels::kMaxLevel;
  int exponent = 0;
  std::frexp(pixels, &exponent);
  return std::min(exponent - 1, vengine_store::ReducedLevels::kMaxLevel);
}

// Samples the line in every store: the smallest first index and the total
// count of samples filled. For each store the rounded end points go into the
// first helper polyline, are replaced there by the clipped ones and are read
// back for the store's walk. A reduced view reads the stores' reduced levels
// where they have them: the level allowed by both the pass's reduction and
// this line's own step from sample to sample, so a line drawn 1:1 never
// reads a level whatever the last pass was.
std::int32_t GetLine(OCHANDLE manager, std::uint8_t* buffer, std::int32_t n, std::int32_t* first,
                     std::int32_t* count, double x0, double y0, double x1, double y1) {
  ManagerRecord* m = Rec(manager);
  std::int32_t f = n, c = 0;
  if (m && !m->scratch) m->scratch = vengine_store::NewSampleScratch();
  if (m && m->line && buffer && n > 0) {
    x0 = Round8(x0), y0 = Round8(y0), x1 = Round8(x1), y1 = Round8(y1);
    const double sx = (x1 - x0) / n, sy = (y1 - y0) / n;
    const int level = m->useLevels ? std::min(LevelFor(m->scale), LevelFor(std::max(std::fabs(sx), std::fabs(sy)))) : 0;
    for (OCHANDLE s = NextStore(manager, nullptr); s; s = NextStore(manager, s)) {
      m->setValue(m->line, 0, x0, y0, 0);
      m->setValue(m->line, 1, x1, y1, 0);
      double ex0 = 0, ey0 = 0, ex1 = 0, ey1 = 0;
      m->getExtent(s, &ex0, &ey0, &ex1, &ey1);
      const vengine_store::ClipPart part = vengine_store::ClipSamples(n, x0, y0, x1, y1, ex0, ey0, ex1, ey1);
      if (part.count <= 0) continue;
      const double k0 = part.first, k1 = static_cast<double>(part.first) + part.count;
      m->setValue(m->line, 0, x0 + k0 * sx, y0 + k0 * sy, 0);
      m->setValue(m->line, 1, x0 + k1 * sx, y0 + k1 * sy, 0);
      double px0 = 0, py0 = 0, px1 = 0, py1 = 0;
      m->getValue(m->line, 0, &px0, &py0, nullptr);
      m->getValue(m->line, 1, &px1, &py1, nullptr);
      if (level == 0 ||
          !vengine_store::GetLineReduced(s, level, buffer, part.first, part.count, px0, py0, px1, py1, m->scratch))
        vengine_store::GetLineFromStore(s, buffer, part.first, part.count, px0, py0, px1, py1, m->scratch);
      f = std::min(f, part.first);
      c += part.count;
    }
  }
  if (first) *first = f;
  if (count) *count = c;
  return 1;
}

std::int32_t GetType(OCHANDLE manager) {
  const ManagerRecord* m = Rec(manager);
  return m ? m->inputType : 0;
}
std::int32_t GetOutputType(OCHANDLE manager) {
  const ManagerRecord* m = Rec(manager);
  return m ? m->outputType : 0;
}
std::uint8_t* CreateBuffer(OCHANDLE manager, std::int32_t n) {
  OCHANDLE s = NextStore(manager, nullptr);
  return s ? Rec(manager)->createBuffer(s, n) : nullptr;
}
std::int32_t ReleaseBuffer(OCHANDLE manager, std::uint8_t* buffer) {
  OCHANDLE s = NextStore(manager, nullptr);
  return s ? Rec(manager)->releaseBuffer(s, buffer) : 0;
}
std::int32_t Compress(OCHANDLE manager) {
  OCHANDLE s = NextStore(manager, nullptr);
  return ocMethodAs<OcStoreValueFn>(s, "mCompress")(s);
}
std::int32_t CountColors(OCHANDLE manager, OCHANDLE counter, std::int32_t x, std::int32_t y, std::int32_t w,
                         std::int32_t h) {
  OCHANDLE s = NextStore(manager, nullptr);
  return ocMethodAs<OcStoreCountColorsFn>(s, "mCountColors")(s, counter, x, y, w, h);
}
std::int32_t Erase(OCHANDLE manager, std::int32_t red, std::int32_t green, std::int32_t blue) {
  OCHANDLE s = NextStore(manager, nullptr);
  return ocMethodAs<OcStoreEraseFn>(s, "mErase")(s, red, green, blue);
}
std::int32_t SetPalette(OCHANDLE manager, std::int32_t count, std::int32_t step, const std::uint8_t* red,
                        const std::uint8_t* green, const std::uint8_t* blue) {
  OCHANDLE s = NextStore(manager, nullptr);
  return ocMethodAs<OcStoreSetPaletteFn>(s, "mSetPalette")(s, count, step, red, green, blue);
}
std::int32_t SetScale(OCHANDLE manager, double scale) {
  if (ManagerRecord* m = Rec(manager)) m->scale = std::fabs(scale);
  OCHANDLE s = NextStore(manager, nullptr);
  return ocMethodAs<OcStoreSetScaleFn>(s, "mSetScale")(s, scale);
}

// Throws every row away: one store of the new size, or none for an image of
// no rows (as a manager made with no rows). The new store is made before the
// old ones go, so that a size that cannot be had (no memory, rows of no
// pixels) answers 0 and leaves the image as it was.
std::int32_t Resize(OCHANDLE manager, std::int32_t width, std::int32_t height) {
  ManagerRecord* m = Rec(manager);
  if (!m) return 0;
  OCHANDLE store = nullptr;
  if (height != 0) {
    store = ocMethodAs<OcStoreCreateFn>(m->storeClass, "mCreate")(m->storeClass, 0, 0, width, height);
    if (!store) return 0;
  }
  while (OCHANDLE s = NextStore(manager, nullptr)) ocDestroy(s);
  m->width = width;
  m->height = height;
  m->budget = 0;
  m->setValue(m->size, 1, width, height, 0);
  if (store) Adopt(manager, store);
  return 1;
}

// Shifts a 24-bit image of one store by dx columns and dy rows; what moves in
// from outside is black.
std::int32_t Scroll(OCHANDLE manager, std::int32_t dx, std::int32_t dy) {
  ManagerRecord* m = Rec(manager);
  OCHANDLE s = NextStore(manager, nullptr);
  if (!m || !s || m->outputType != 6) return 0;
  double ex0 = 0, ey0 = 0, ex1 = 0, ey1 = 0;
  m->getExtent(s, &ex0, &ey0, &ex1, &ey1);
  const std::int32_t w = static_cast<std::int32_t>(ex1 - ex0), h = static_cast<std::int32_t>(ey1 - ey0);
  if (w <= 0 || h <= 0) return 0;
  auto get = ocMethodAs<OcStoreDataFn>(s, "mGetData");
  auto set = ocMethodAs<OcStoreDataFn>(s, "mSetData");
  std::uint8_t* row = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(w), 3));
  std::uint8_t* shifted = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(w), 3));
  if (!row || !shifted) {
    std::free(row);
    std::free(shifted);
    return 0;
  }
  const std::int32_t x0 = static_cast<std::int32_t>(ex0), y0 = static_cast<std::int32_t>(ey0);
  // Rows are walked against the shift so that no row is read after it was written.
  for (std::int32_t i = 0; i < h; ++i) {
    const std::int32_t y = dy > 0 ? h - 1 - i : i;
    const std::int64_t from = static_cast<std::int64_t>(y) - dy;
    std::memset(shifted, 0, static_cast<std::size_t>(w) * 3);
    if (from >= 0 && from < h) {
      get(s, row, x0, y0 + static_cast<std::int32_t>(from), w - 1, 0);
      for (std::int64_t x = 0; x < w; ++x) {
        const std::int64_t src = x - dx;
        if (src >= 0 && src < w) std::memcpy(shifted + 3 * x, row + 3 * src, 3);
      }
    }
    set(s, shifted, x0, y0 + y, w - 1, 0);
  }
  std::free(row);
  std::free(shifted);
  return 1;
}

// The grid.
struct GridRecord {
  double x0, x1, y0, y1;
  std::int32_t width, height;
};
GridRecord* Grid(OCHANDLE grid) { return static_cast<GridRecord*>(ocGetData(grid)); }

std::int32_t GridVerify(OCHANDLE grid) { return ocGetType(grid) == OC_TYPE_DATA_GRID ? 1 : 0; }
std::int32_t GridNotify(OCHANDLE, std::uint32_t, OCPARAM) { return 0; }
OCHANDLE GridCreate(OCHANDLE cls, std::int32_t x0, std::int32_t y0, std::int32_t width, std::int32_t height) {
  GridRecord init{double(x0), double(x0) + width, double(y0), double(y0) + height, width, height};
  return ocCreate(ocGetClass(cls), sizeof(GridRecord), &init);
}
std::uint8_t* GridCreateBuffer(OCHANDLE, std::int32_t n) {
  return n > 0 ? static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(n), 1)) : nullptr;
}
std::int32_t GridReleaseBuffer(OCHANDLE, std::uint8_t* buffer) {
  if (!buffer) return 0;
  std::free(buffer);
  return 1;
}
std::int32_t GridResize(OCHANDLE grid, std::int32_t width, std::int32_t height) {
  GridRecord* g = Grid(grid);
  if (!g) return 0;
  g->width = width;
  g->height = height;
  g->x1 = g->x0 + width;
  g->y1 = g->y0 + height;
  return 1;
}

template <class Ceil>
void GridWalk(const GridRecord* g, std::uint8_t* bits, std::int32_t n, double x0, double y0, double sx, double sy,
              double rowDx, double rowDy, Ceil ceil) {
  const double left = g->x0, right = g->x1, top = g->y0, bottom = g->y1;
  if (sy == 0 && rowDx == 0) {
    // A row with the next row straight below: every sample has the row's
    // y, so the edge across is the same for all of them and along the row
    // only the column can change.
    if (!(y0 >= top && y0 < bottom)) return;
    const double cy = ceil(y0);
    const bool across = cy != ceil(y0 + rowDy);
    bool entered = false;
    double prevCx = 0;
    for (std::int32_t k = 0; k < n; ++k) {
      const double px = x0 + k * sx;
      if (!(px >= left && px < right)) {
        if (entered) break;
        continue;
      }
      if (!entered) {
        prevCx = ceil(x0 + (k - 1) * sx);
        entered = true;
      }
      const double cx = ceil(px);
      if (across || cx != prevCx) vengine_store::PutBit(bits, static_cast<std::size_t>(k), true);
      prevCx = cx;
    }
    return;
  }
  bool entered = false;
  double prevCx = 0, prevCy = 0;  // the rounded-up position of the previous sample
  for (std::int32_t k = 0; k < n; ++k) {
    const double px = x0 + k * sx, py = y0 + k * sy;
    const bool inside = px >= left && px < right && py >= top && py < bottom;
    if (!inside) {
      if (entered) break;
      continue;
    }
    if (!entered) {
      prevCx = ceil(x0 + (k - 1) * sx);
      prevCy = ceil(y0 + (k - 1) * sy);
      entered = true;
    }
    const double cx = ceil(px), cy = ceil(py);
    const bool edge = cx != prevCx || cx != ceil(px + rowDx) || cy != prevCy || cy != ceil(py + rowDy);
    if (edge) vengine_store::PutBit(bits, static_cast<std::size_t>(k), true);
    prevCx = cx;
    prevCy = cy;
  }
}

// Sets sample k's bit where an image pixel edge lies between the sample and
// the previous sample of its row, or between it and the same sample of the
// next window row (P(k) + (rowDx, rowDy)). The n bits are cleared first; the
// samples before the line enters the grid's rectangle are skipped and the run
// stops where it leaves it. Positions well inside 2^52 are rounded up without
// the library call (the truncation is exact there).
std::int32_t GridGetLine(OCHANDLE grid, std::uint8_t* bits, std::int32_t n, double x0, double y0, double x1,
                         double y1, double rowDx, double rowDy) {
  GridRecord* g = Grid(grid);
  if (!g || !bits || n <= 0) return 0;
  std::memset(bits, 0, (static_cast<std::size_t>(n) + 7) / 8);
  x0 = Round8(x0), y0 = Round8(y0), x1 = Round8(x1), y1 = Round8(y1);
  const double sx = (x1 - x0) / n, sy = (y1 - y0) / n;
  constexpr double kSmall = 0x1p48;
  const bool small = std::fabs(x0) < kSmall && std::fabs(y0) < kSmall && std::fabs(x1) < kSmall &&
                     std::fabs(y1) < kSmall && std::fabs(rowDx) < kSmall && std::fabs(rowDy) < kSmall;
  if (small)
    GridWalk(g, bits, n, x0, y0, sx, sy, rowDx, rowDy, [](double v) {
      const double t = static_cast<double>(static_cast<std::int64_t>(v));
      return t < v ? t + 1 : t;
    });
  else
    GridWalk(g, bits, n, x0, y0, sx, sy, rowDx, rowDy, [](double v) { return std::ceil(v); });
  return 1;
}

}  // namespace

OCHANDLE InitDataManagerClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mVerify", &Verify),
      ocMethodRow("mNotify", &Notify),
      ocMethodRow("mCreate", &Create),
      ocMethodRow("mCreateEx", &CreateEx),
      ocMethodRow("mCompress", &Compress),
      ocMethodRow("mInsert", &Insert),
      ocMethodRow("mGetLine", &GetLine),
      ocMethodRow("mGetType", &GetType),
      ocMethodRow("mCreateBuffer", &CreateBuffer),
      ocMethodRow("mReleaseBuffer", &ReleaseBuffer),
      ocMethodRow("mScroll", &Scroll),
      ocMethodRow("mCountColors", &CountColors),
      ocMethodRow("mErase", &Erase),
      ocMethodRow("mSetPalette", &SetPalette),
      ocMethodRow("mResize", &Resize),
      ocMethodRow("mSetScale", &SetScale),
      ocMethodRow("mGetOutputType", &GetOutputType),
      ocMethodEnd(),
  };
  return vengine_classes::RegisterClass("ocDataManagerClass", OC_TYPE_DATA_MANAGER, kMethods);
}

OCHANDLE ocInitDataGridClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mVerify", &GridVerify),
      ocMethodRow("mNotify", &GridNotify),
      ocMethodRow("mCreate", &GridCreate),
      ocMethodRow("mCreateBuffer", &GridCreateBuffer),
      ocMethodRow("mReleaseBuffer", &GridReleaseBuffer),
      ocMethodRow("mGetLine", &GridGetLine),
      ocMethodRow("mResize", &GridResize),
      ocMethodEnd(),
  };
  return vengine_classes::RegisterClass("ocDataGridClass", OC_TYPE_DATA_GRID, kMethods);
}

std::int32_t ocDataManagerUseLevels(OCHANDLE manager, std::int32_t use) {
  if (ocGetType(manager) != OC_TYPE_DATA_MANAGER) return -1;
  ManagerRecord* m = Rec(manager);
  const std::int32_t before = m->useLevels;
  m->useLevels = use ? 1 : 0;
  return before;
}

std::size_t ocDataManagerLevelBytes(OCHANDLE manager) {
  if (ocGetType(manager) != OC_TYPE_DATA_MANAGER) return 0;
  std::size_t total = 0;
  for (OCHANDLE s = NextStore(manager, nullptr); s; s = NextStore(manager, s)) total += vengine_store::LevelBytes(s);
  return total;
}
