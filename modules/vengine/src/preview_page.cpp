// The page preview renderers for a known paper length: ocBxlPV1RClass
// (run-length lines), ocBxlPV1Class (one bit per pixel), ocBxlPV4Class (four
// bits), ocBxlPV8Class (one byte) and ocBxlPV24Class (three planes).
//
// A renderer keeps the whole page reduced by 2^s in both directions (s the
// smallest shift that fits the reduced page into the screen) in a view engine
// of three-plane lines, its child. Each line's pixels are summed in groups of
// 2^s into an accumulator; when the band of 2^s lines is complete its row is
// written into the engine. The engine shows the page fitted into the window
// (as large as the window allows, centred); an insertion hands back the strip
// of window rows that the new band changed, drawn by the engine.
//
// The renderers take no lock of their own: they are reached only through
// their preview object, whose lock every entry point takes.
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "class_table.h"
#include "preview_internal.h"
#include "vengine_geometry.h"
#include "vengine_palette.h"
#include "vengine_view.h"

namespace {


struct PageRecord {
  std::int32_t format;  // the one line format of the class
  OCHANDLE engine;      // the reduced page (a view engine, child); null between a paper change and a reset
  std::uint8_t red, green, blue;
  std::int32_t screenWidth, screenHeight;
  std::int32_t windowWidth, windowHeight;
  std::int32_t paperWidth, paperHeight;
  std::int32_t shift;
  std::int32_t direction;
  std::int32_t reposition;
  double scale;  // reduced pixels per window pixel
  std::int32_t counter;  // the paper line of the next inserted line
  std::int32_t lastRow;
  std::int32_t pageWidth, pageHeight;  // reduced page
  std::uint8_t palette[256][3];        // blue, green, red
  // Followed by the accumulator (screen width entries of three 32-bit sums)
  // and the line buffer (screen width entries of three bytes).
};

const char* ClassName(std::int32_t format) {
  switch (format) {
    case PVF_RLC: return "ocBxlPV1RClass";
    case PVF_BIT: return "ocBxlPV1Class";
    case PVF_NIBBLE: return "ocBxlPV4Class";
    case PVF_BYTE: return "ocBxlPV8Class";
    default: return "ocBxlPV24Class";
  }
}

PageRecord* Rec(OCHANDLE renderer) {
  auto* r = static_cast<PageRecord*>(ocGetData(renderer));
  if (!r || ocGetDataSize(renderer) < sizeof(PageRecord)) return nullptr;
  return vengine_classes::IsOfClass(renderer, ClassName(r->format)) ? r : nullptr;
}
std::int32_t* Acc(PageRecord* r) { return reinterpret_cast<std::int32_t*>(r + 1); }
std::uint8_t* LineBuffer(PageRecord* r) {
  return reinterpret_cast<std::uint8_t*>(Acc(r) + 3 * static_cast<std::size_t>(r->screenWidth));
}
void ClearBuffers(PageRecord* r) {
  std::memset(Acc(r), 0, 15 * static_cast<std::size_t>(r->screenWidth));
}

// Fit: the whole reduced page as large as the window allows, centred.
void Fit(PageRecord* r) {
  const double w = std::max(r->pageWidth, 1), h = std::max(r->pageHeight, 1);
  double scale = w / r->windowWidth;
  if (h / scale > r->windowHeight) scale = h / r->windowHeight;
  r->scale = scale;
  OCHANDLE e = r->engine;
  ocMethodAs<OcViewPairFn>(e, "mSetPort")(e, r->windowWidth, r->windowHeight);
  ocMethodAs<OcViewValueClearFn>(e, "mScale")(e, scale, 1);
  ocMethodAs<OcViewActionFn>(e, "mMoveCenter")(e);
}

// Maps a point between the engine's image and the window.
void MapPoint(const PageRecord* r, double* x, double* y, bool toWindow) {
  OCHANDLE cls = ocInitVPolyPointClass();
  OCHANDLE poly = ocMethodAs<OcVPolyCreateFn>(cls, "mCreate")(cls, 0, 1);
  if (!poly) return;
  ocMethodAs<OcVPolySetValueFn>(poly, "mSetValue")(poly, 0, *x, *y, 0);
  ocMethodAs<OcViewMapFn>(r->engine, toWindow ? "mMapPolyPointToPort" : "mMapPolyPointToWorld")(r->engine, poly);
  double z = 0;
  ocMethodAs<OcVPolyGetValueFn>(poly, "mGetValue")(poly, 0, x, y, &z);
  ocDestroy(poly);
}

// The window row where reduced row y starts.
std::int32_t WindowRow(const PageRecord* r, std::int64_t y) {
  double px = 0, py = static_cast<double>(y);
  MapPoint(r, &px, &py, true);
  return static_cast<std::int32_t>(std::clamp(std::floor(py), -1e9, 1e9));
}

// A new bitmap of the window rectangle (clipped), drawn by the engine.
OCHANDLE UpdatePartialImpl(PageRecord* r, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  const vengine_preview::Clip c = vengine_preview::ClipToWindow(x, y, width, height, r->windowWidth, r->windowHeight);
  if (c.Empty() || !r->engine) return nullptr;
  return ocMethodAs<OcViewUpdatePartialFn>(r->engine, "mUpdatePartial")(r->engine, c.x, c.y, c.width, c.height);
}

// Thread-local scratch for unpacked and decoded lines.
std::vector<std::uint8_t>& Scratch() {
  thread_local std::vector<std::uint8_t> scratch;
  return scratch;
}

// Adds one line's groups of 2^s pixels (each group's blue, green and red sums
// shifted right by s) to the accumulator; `at(i)` answers pixel i as blue,
// green, red.
template <class At>
void Accumulate(PageRecord* r, std::int32_t pixels, At at) {
  const std::int32_t n = pixels >> r->shift;
  const std::int32_t group = 1 << r->shift;
  std::int32_t* acc = Acc(r);
  for (std::int32_t i = 0; i < n && i < r->screenWidth; ++i) {
    std::int32_t sum[3] = {0, 0, 0};
    for (std::int32_t k = 0; k < group; ++k) {
      const std::uint8_t* bgr = at(i * group + k);
      sum[0] += bgr[0];
      sum[1] += bgr[1];
      sum[2] += bgr[2];
    }
    for (int c = 0; c < 3; ++c) acc[3 * i + c] += sum[c] >> r->shift;
  }
}

// Adds the line to the accumulator by the class's format; false when the line
// cannot be read.
bool AddLine(PageRecord* r, std::int32_t width, std::int32_t step, const std::uint8_t* p1, const std::uint8_t* p2,
             const std::uint8_t* p3) {
  if (!p1) return false;
  const std::size_t st = static_cast<std::size_t>(std::max(step, 0));
  const std::int32_t paper = std::max(r->paperWidth, 0);
  switch (r->format) {
    case PVF_RLC: {
      // The width is not used: the line is decoded up to the paper width.
      auto& grey = Scratch();
      grey.assign(static_cast<std::size_t>(paper), 0);
      const std::int32_t n = vengine_preview::DecodeRuns(p1, paper, [&](bool set, std::int32_t first, std::int32_t count) {
        if (set) std::memset(grey.data() + first, 255, static_cast<std::size_t>(count));
      });
      // One sum per output pixel: the raw count of its set pixels over the
      // band, turned into a grey level when the band is written.
      const std::int32_t group = 1 << r->shift;
      std::int32_t* acc = Acc(r);
      for (std::int32_t i = 0; i < (n >> r->shift) && i < r->screenWidth; ++i) {
        std::int64_t count = acc[3 * i];
        for (std::int32_t k = 0; k < group; ++k) count += grey[static_cast<std::size_t>(i) * group + k] != 0;
        acc[3 * i] = acc[3 * i + 1] = acc[3 * i + 2] = static_cast<std::int32_t>(std::min<std::int64_t>(count, INT32_MAX));
      }
      return true;
    }
    case PVF_BIT:
      Accumulate(r, std::min(width, paper), [&](std::int32_t i) { return r->palette[(p1[i >> 3] >> (7 - (i & 7))) & 1]; });
      return true;
    case PVF_NIBBLE: {
      // Unpacked up to the paper width: the pixels the reduction reads.
      const std::int32_t n = std::min(width, paper);
      if (n < 1) return false;
      auto& values = Scratch();
      values.resize(static_cast<std::size_t>(n));
      for (std::int32_t i = 0; i < n; ++i) values[i] = (i & 1) ? (p1[i >> 1] & 0x0f) : (p1[i >> 1] >> 4);
      Accumulate(r, n, [&](std::int32_t i) { return r->palette[values[static_cast<std::size_t>(i)]]; });
      return true;
    }
    case PVF_BYTE:
      Accumulate(r, std::min(width, paper), [&](std::int32_t i) { return r->palette[p1[static_cast<std::size_t>(i) * st]]; });
      return true;
    default: {
      if (!p2 || !p3) return false;
      std::uint8_t bgr[3];
      Accumulate(r, std::min(width, paper), [&](std::int32_t i) {
        const std::size_t at = static_cast<std::size_t>(i) * st;
        bgr[0] = p3[at];
        bgr[1] = p2[at];
        bgr[2] = p1[at];
        return bgr;
      });
      return true;
    }
  }
}

// Writes the completed band into page row `row` and clears the accumulator.
void WriteBand(PageRecord* r, std::int32_t row) {
  std::int32_t* acc = Acc(r);
  std::uint8_t* line = LineBuffer(r);
  // Run-length lines hold counts of set pixels: 255 each, over 2^s by 2^s
  // pixels; the others hold sums already shifted once per line.
  const bool counts = r->format == PVF_RLC;
  for (std::int32_t i = 0; i < 3 * r->screenWidth; ++i) {
    const std::int64_t v = counts ? (static_cast<std::int64_t>(acc[i]) * 255) >> (2 * r->shift) : acc[i] >> r->shift;
    line[i] = static_cast<std::uint8_t>(std::clamp<std::int64_t>(v, 0, 255));
    acc[i] = 0;
  }
  if (!r->engine || row < 0 || row >= r->pageHeight) return;
  const std::int32_t n = std::min(r->pageWidth, r->screenWidth);
  ocMethodAs<OcViewInsertFn>(r->engine, "mInsert")(r->engine, row, n, 3, line + 2, line + 1, line);
}

// The first line after a reposition (at line counter `old`) also stands for
// the lines of its band before it: its sums count that many times over,
// capped at INT32_MAX.
void WeighFirstLineAfterReposition(PageRecord* r, std::int32_t old) {
  if (!r->reposition) return;
  r->reposition = 0;
  const std::int32_t weight = (old & ((1 << r->shift) - 1)) + 1;
  std::int32_t* acc = Acc(r);
  for (std::int32_t i = 0; i < 3 * r->screenWidth; ++i)
    acc[i] = static_cast<std::int32_t>(std::min<std::int64_t>(static_cast<std::int64_t>(acc[i]) * weight, INT32_MAX));
}

OCHANDLE InsertForward(PageRecord* r, std::int32_t* rowOut, std::int32_t width, std::int32_t step,
                       const std::uint8_t* p1, const std::uint8_t* p2, const std::uint8_t* p3) {
  const std::int32_t old = r->counter;
  const std::int32_t row = old >> r->shift;
  ++r->counter;
  if (row >= r->screenHeight || row >= r->pageHeight) return nullptr;
  if (r->reposition) ClearBuffers(r);
  if (!AddLine(r, width, step, p1, p2, p3)) return nullptr;
  WeighFirstLineAfterReposition(r, old);
  if (row >= (r->counter >> r->shift)) return nullptr;  // the band goes on
  WriteBand(r, row);
  const std::int32_t y = std::clamp(WindowRow(r, row + 1), 0, r->windowHeight);
  if (y <= r->lastRow) {
    r->lastRow = std::max(r->lastRow, y);
    return nullptr;
  }
  const std::int32_t from = std::max(r->lastRow, 0);
  OCHANDLE strip = UpdatePartialImpl(r, 0, from, r->windowWidth, y - from);
  r->lastRow = y;
  if (strip && rowOut) *rowOut = from;
  return strip;
}

OCHANDLE InsertBackward(PageRecord* r, std::int32_t* rowOut, std::int32_t width, std::int32_t step,
                        const std::uint8_t* p1, const std::uint8_t* p2, const std::uint8_t* p3) {
  const std::int32_t old = r->counter;
  const std::int32_t row = old >> r->shift;
  --r->counter;
  if (row < 0 || old < 0) {
    r->counter = 0;
    return nullptr;
  }
  if (r->reposition) ClearBuffers(r);
  if (!AddLine(r, width, step, p1, p2, p3)) return nullptr;
  WeighFirstLineAfterReposition(r, old);
  if (r->counter >= 0 && (r->counter >> r->shift) >= row) return nullptr;  // the band goes on
  WriteBand(r, row);
  const std::int32_t y = std::clamp(WindowRow(r, row), 0, r->windowHeight);
  if (y >= r->lastRow) {
    r->lastRow = std::min(r->lastRow, y);
    return nullptr;
  }
  OCHANDLE strip = UpdatePartialImpl(r, 0, y, r->windowWidth, r->lastRow - y);
  r->lastRow = y;
  if (strip && rowOut) *rowOut = y;
  return strip;
}

// Where the next band's strip starts: its top edge going forward, its bottom
// edge going backward.
void PlaceLastRow(PageRecord* r) {
  const std::int32_t band = r->counter >> r->shift;
  r->lastRow = std::clamp(WindowRow(r, r->direction ? band + 1 : band), 0, r->windowHeight);
}

// ---- methods

std::int32_t Notify(OCHANDLE renderer, std::uint32_t code, OCPARAM param) {
  PageRecord* r = Rec(renderer);
  if (!r) return 0;
  auto child = reinterpret_cast<OCHANDLE>(param);
  if (code == OCN_CHILD_UNLINKED && child == r->engine) r->engine = nullptr;
  if (code == OCN_COPIED) {
    // The byte copy names the source's engine: take the copied one.
    r->engine = nullptr;
    for (OCHANDLE c = ocFindChild(renderer); c; c = ocFindNext(c))
      if (ocGetType(c) == OC_TYPE_VIEW_ENGINE) r->engine = c;
  }
  if (code == OCN_DESTROYING) return 1;
  return 1;
}

std::int32_t ResetImpl(OCHANDLE renderer, PageRecord* r) {
  r->counter = 0;
  r->reposition = 0;
  ClearBuffers(r);
  if (!r->engine) {
    r->pageWidth = std::max(1, r->paperWidth >> r->shift);
    r->pageHeight = std::max(1, r->paperHeight >> r->shift);
    OCHANDLE cls = ocInitViewEngineClass();
    OCHANDLE e = ocMethodAs<OcViewCreateFn>(cls, "mCreate")(cls, 0, PVF_RGB, r->pageWidth, r->pageHeight);
    if (!e) return 0;
    std::uint8_t red[256], green[256], blue[256];
    for (int i = 0; i < 256; ++i) {
      red[i] = r->palette[i][2];
      green[i] = r->palette[i][1];
      blue[i] = r->palette[i][0];
    }
    ocMethodAs<OcViewSetPaletteFn>(e, "mSetPalette")(e, 256, 1, red, green, blue);
    ocMethodAs<OcViewColorFn>(e, "mSetBackground")(e, r->red, r->green, r->blue);
    ocLinkAsChild(renderer, e);
    r->engine = e;
  }
  Fit(r);
  ocMethodAs<OcViewColorFn>(r->engine, "mErase")(r->engine, r->red, r->green, r->blue);
  PlaceLastRow(r);
  return 1;
}

template <std::int32_t F>
OCHANDLE Create(OCHANDLE cls, std::int32_t screenWidth, std::int32_t screenHeight) {
  if (screenWidth < 1 || screenHeight < 1 || screenWidth > (1 << 24)) return nullptr;
  const std::size_t size = sizeof(PageRecord) + 15 * static_cast<std::size_t>(screenWidth);
  std::vector<std::uint8_t> initial(size, 0);
  auto* init = reinterpret_cast<PageRecord*>(initial.data());
  init->format = F;
  init->screenWidth = screenWidth;
  init->screenHeight = screenHeight;
  init->windowWidth = 100;
  init->windowHeight = 100;
  init->paperWidth = 1;
  init->paperHeight = 1;
  init->scale = 1;
  for (int i = 0; i < 256; ++i) init->palette[i][0] = init->palette[i][1] = init->palette[i][2] = static_cast<std::uint8_t>(i);
  OCHANDLE renderer = ocCreate(cls, size, initial.data());
  PageRecord* r = Rec(renderer);
  if (!r || !ResetImpl(renderer, r)) {
    if (renderer) ocDestroy(renderer);
    return nullptr;
  }
  return renderer;
}

OCHANDLE UpdatePartial(OCHANDLE renderer, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  PageRecord* r = Rec(renderer);
  return r ? UpdatePartialImpl(r, x, y, width, height) : nullptr;
}

std::int32_t Expose(OCHANDLE renderer, HDC dc, std::int32_t x, std::int32_t y, std::int32_t width,
                    std::int32_t height) {
  PageRecord* r = Rec(renderer);
  if (!r) return 0;
  const vengine_preview::Clip c = vengine_preview::ClipToWindow(x, y, width, height, r->windowWidth, r->windowHeight);
  if (c.Empty()) return 1;
  if (OCHANDLE bitmap = UpdatePartialImpl(r, c.x, c.y, c.width, c.height)) {
    vengine_preview::ExposeBitmap(bitmap, dc, c.x, c.y, c.width, c.height, 0, 0);
    ocDestroy(bitmap);
  }
  return 1;
}

std::int32_t SetPaperSize(OCHANDLE renderer, std::int32_t width, std::int32_t height) {
  PageRecord* r = Rec(renderer);
  if (!r) return 0;
  r->paperWidth = width;
  r->paperHeight = height;
  if (r->engine) ocDestroy(r->engine);  // the unlink forgets it
  r->engine = nullptr;
  std::int32_t s = 0;
  std::int64_t w = width, h = height;
  while (r->screenWidth < w && s < 30) {
    w >>= 1;
    h >>= 1;
    ++s;
  }
  while (h > r->screenHeight && s < 30) {
    h >>= 1;
    ++s;
  }
  r->shift = s;
  return 1;
}

std::int32_t SetWindow(OCHANDLE renderer, std::int32_t width, std::int32_t height) {
  PageRecord* r = Rec(renderer);
  if (!r) return 0;
  r->windowWidth = std::max(width, 1);
  r->windowHeight = std::max(height, 1);
  if (r->engine) {
    Fit(r);
    PlaceLastRow(r);
  }
  return 1;
}

std::int32_t SetPalette(OCHANDLE renderer, OCHANDLE palette) {
  PageRecord* r = Rec(renderer);
  if (!r || !palette) return 0;
  vengine_preview::CopyPaletteEntries(palette, r->palette);
  return 1;
}

OCHANDLE Insert(OCHANDLE renderer, std::int32_t* row, std::int32_t width, std::int32_t step, const std::uint8_t* p1,
                const std::uint8_t* p2, const std::uint8_t* p3) {
  PageRecord* r = Rec(renderer);
  if (!r || !r->engine) return nullptr;
  // A four-bit line is unpacked before the line routine runs: a line with no
  // pixels to unpack is refused without moving the line counter.
  if (r->format == PVF_NIBBLE && (!p1 || std::min(width, r->paperWidth) < 1)) return nullptr;
  return r->direction == 0 ? InsertForward(r, row, width, step, p1, p2, p3)
                           : InsertBackward(r, row, width, step, p1, p2, p3);
}

std::int32_t Reset(OCHANDLE renderer) {
  PageRecord* r = Rec(renderer);
  return r ? ResetImpl(renderer, r) : 0;
}

std::int32_t Direction(OCHANDLE renderer, std::int32_t direction) {
  PageRecord* r = Rec(renderer);
  if (!r) return 0;
  if (direction < 0) return r->direction;
  r->direction = direction > 0 ? 1 : 0;
  if (r->engine) PlaceLastRow(r);
  return 1;
}

std::int32_t PointToPaper(OCHANDLE renderer, std::int32_t x, std::int32_t y, std::int32_t* px, std::int32_t* py) {
  PageRecord* r = Rec(renderer);
  if (!r) return 0;
  double wx = x, wy = y;
  if (r->engine) MapPoint(r, &wx, &wy, false);
  const double f = static_cast<double>(1 << r->shift);
  if (px) *px = static_cast<std::int32_t>(std::clamp(wx * f, -2e9, 2e9));
  if (py) *py = static_cast<std::int32_t>(std::clamp(wy * f, -2e9, 2e9));
  return 1;
}

std::int32_t PaperToPoint(OCHANDLE renderer, std::int32_t x, std::int32_t y, std::int32_t* wx, std::int32_t* wy) {
  PageRecord* r = Rec(renderer);
  if (!r) return 0;
  const double f = static_cast<double>(1 << r->shift);
  // The 24-bit renderer keeps the fraction of the reduced point and rounds
  // the window point; the others take whole reduced pixels and truncate.
  const bool exact = r->format == PVF_RGB;
  double px = exact ? x / f : static_cast<double>(x >> r->shift);
  double py = exact ? y / f : static_cast<double>(y >> r->shift);
  if (r->engine) MapPoint(r, &px, &py, true);
  if (exact) {
    px = std::round(px);
    py = std::round(py);
  }
  if (wx) *wx = static_cast<std::int32_t>(std::clamp(px, -2e9, 2e9));
  if (wy) *wy = static_cast<std::int32_t>(std::clamp(py, -2e9, 2e9));
  return 1;
}

std::int32_t GetViewLineNo(OCHANDLE renderer) {
  PageRecord* r = Rec(renderer);
  return r ? r->lastRow : 0;
}

std::int32_t SetLinePos(OCHANDLE renderer, std::int32_t line) {
  PageRecord* r = Rec(renderer);
  if (!r) return 0;
  line = std::max(line, 0);
  if (line == r->counter) return 1;
  r->reposition = 1;
  r->counter = line;
  PlaceLastRow(r);
  return 1;
}

std::int32_t MoveToTop(OCHANDLE renderer) { return Rec(renderer) ? 1 : 0; }

std::int32_t SetBackground(OCHANDLE renderer, std::int32_t red, std::int32_t green, std::int32_t blue) {
  PageRecord* r = Rec(renderer);
  if (!r) return 0;
  vengine_preview::KeepBackground(r, red, green, blue);
  return 1;
}

// Registers the page class of format F. The colour class has no palette to
// set and is the one that answers "mMoveToTop"; the table keeps the rows in
// the same order for all of them.
template <std::int32_t F>
OCHANDLE RegisterPage(std::uint32_t type) {
  constexpr bool kPalette = F != PVF_RGB;
  struct Row {
    bool kept;
    MethodDef method;
  };
  static const Row kRows[] = {
      {true, ocMethodRow("mNotify", &Notify)},
      {true, ocMethodRow("mCreate", &Create<F>)},
      {true, ocMethodRow("mExpose", &Expose)},
      {true, ocMethodRow("mSetPaperSize", &SetPaperSize)},
      {true, ocMethodRow("mSetWindow", &SetWindow)},
      {kPalette, ocMethodRow("mSetPalette", &SetPalette)},
      {true, ocMethodRow("mInsert", &Insert)},
      {true, ocMethodRow("mReset", &Reset)},
      {true, ocMethodRow("mUpdatePartial", &UpdatePartial)},
      {true, ocMethodRow("mDirection", &Direction)},
      {true, ocMethodRow("mPointToPaper", &PointToPaper)},
      {true, ocMethodRow("mPaperToPoint", &PaperToPoint)},
      {true, ocMethodRow("mGetViewLineNo", &GetViewLineNo)},
      {true, ocMethodRow("mSetLinePos", &SetLinePos)},
      {!kPalette, ocMethodRow("mMoveToTop", &MoveToTop)},
      {true, ocMethodRow("mSetBackground", &SetBackground)},
  };
  static const auto kMethods = [] {
    std::array<MethodDef, std::size(kRows) + 1> table{};
    std::size_t n = 0;
    for (const Row& row : kRows)
      if (row.kept) table[n++] = row.method;
    table[n] = ocMethodEnd();
    return table;
  }();
  return vengine_classes::RegisterClass(ClassName(F), type, kMethods.data());
}

}  // namespace

OCHANDLE ocInitPV1RClass() { return RegisterPage<PVF_RLC>(OC_TYPE_PV1R); }
OCHANDLE ocInitPV1Class() { return RegisterPage<PVF_BIT>(OC_TYPE_PV1); }
OCHANDLE ocInitPV4Class() { return RegisterPage<PVF_NIBBLE>(OC_TYPE_PV4); }
OCHANDLE ocInitPV8Class() { return RegisterPage<PVF_BYTE>(OC_TYPE_PV8); }
OCHANDLE ocInitPV24Class() { return RegisterPage<PVF_RGB>(OC_TYPE_PV24); }
