// The live scan view (ocBxlScanViewClass) and its renderers: the roll
// renderer (ocBxlScanViewRollClass), which fills a page of the window from
// the top and starts the next page at the top again, and the scroll renderer
// (ocBxlScanViewScrollClass), which scrolls the content up by a tenth of the
// window when the newest line reaches the bottom. Lines are shown 1:1.
//
// Every entry point of the view takes its own recursive lock; the renderers
// are reached only through their view.
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "class_table.h"
#include "preview_internal.h"
#include "vengine_palette.h"

namespace {

using vengine_preview::Hold;
using vengine_preview::ObjectLock;

// Objects are registered under these names and recognised by them again: LiveRec, IsScroll and
// ViewRec compare a handle's class name before they touch its record.
constexpr const char* kViewName = "ocBxlScanViewClass";
constexpr const char* kRollName = "ocBxlScanViewRollClass";
constexpr const char* kScrollName = "ocBxlScanViewScrollClass";

// Child IDs inside a renderer: its page bitmaps, line bitmap and palette; a view's palette.
constexpr std::uint32_t kIdPage = 0x3588d8c0u;
constexpr std::uint32_t kIdPage2 = 0x3588d8c1u;
constexpr std::uint32_t kIdLine = 0x3588d8c2u;
constexpr std::uint32_t kIdRendererPalette = 0x3588d8c3u;
// ViewNotify picks the view's own palette out of its children by this ID. The renderer keeps a
// separate palette, which gets the view's colours only through LiveSetPalette.
constexpr std::uint32_t kIdViewPalette = 0x3588d8c4u;

OCHANDLE NewPalette() {
  OCHANDLE cls = ocInitPaletteClass();
  return ocMethodAs<OcPaletteCreateFn>(cls, "mCreate")(cls);
}

// ---------------------------------------------------------------- renderers

// The methods of the line bitmap and its pages that every insertion calls,
// looked up when the bitmaps are made.
struct LineMethods {
  OcBmInsertRLCFn* insertRLC;
  OcBmInsert1Fn* insert1;
  OcBmInsert8Fn* insert8;
  OcBmInsert32Fn* insert32;
  OcBmScanlineFn* scanline;
  // Bytes in one row of the line bitmap. The pages are made with the same width and depth, so
  // CopyLine uses it for their rows too.
  std::int32_t rowBytes;
};

// A bitmap's "mInsert" has the signature of its depth: only the one of the
// line bitmap's depth (`bitsPerPixel`, as PutLine chooses) is looked up, the
// others do nothing.
LineMethods LookUpLineMethods(OCHANDLE line, std::int32_t bitsPerPixel) {
  LineMethods m{};
  m.insert1 = &OcNullMethod<OcBmInsert1Fn>::Call;
  m.insert8 = &OcNullMethod<OcBmInsert8Fn>::Call;
  m.insert32 = &OcNullMethod<OcBmInsert32Fn>::Call;
  m.insertRLC = ocMethodAs<OcBmInsertRLCFn>(line, "mInsertRLC");
  switch (bitsPerPixel) {
    case 1: m.insert1 = ocMethodAs<OcBmInsert1Fn>(line, "mInsert"); break;
    case 8: m.insert8 = ocMethodAs<OcBmInsert8Fn>(line, "mInsert"); break;
    default: m.insert32 = ocMethodAs<OcBmInsert32Fn>(line, "mInsert"); break;
  }
  m.scanline = ocMethodAs<OcBmScanlineFn>(line, "mScanline");
  m.rowBytes = ocMethodAs<OcBmValueFn>(line, "mScanlineWidth")(line);
  return m;
}

// One record for both renderers; the scroll renderer uses the second page and
// the index, offset, trigger and step fields, the roll renderer top, bottom
// and page height.
struct LiveRecord {
  OCHANDLE page, page2, line, palette;
  ViewCallback callback;
  OCHANDLE view;
  std::int32_t backward;   // the insert routine chosen by "mDirection"
  std::int32_t direction;  // the value "mDirection"(-1) reports
  std::int32_t screenWidth, screenHeight;
  std::int32_t windowWidth, windowHeight;
  std::int32_t pageHeight;  // roll: the window height clamped to 1 .. screen height
  // Roll: the paper lines on the current page, from top up to but not including bottom. Page row =
  // paper line - top.
  std::int32_t top, bottom;
  // All but step are rows of a buffer made of the two pages one after the other, 0 .. 2H-1 for a
  // screen height H. index is where the next forward line goes, offset is the row shown at the
  // window's top, and a line at or past trigger scrolls first. trigger - offset stays equal to
  // pageHeight; code that moves one must keep that.
  std::int32_t index, offset, trigger, step;  // scroll renderer
  std::int32_t xOffset;
  // Paper number of the next forward line. A forward step answers the old value, a backward step
  // the value after counting down.
  std::int32_t counter;
  // LiveSetFormat changes this at once, but the bitmaps and lineMethods keep their old depth until
  // LiveReset makes them anew.
  std::int32_t bitsPerPixel;
  std::int32_t format;
  std::uint8_t red, green, blue;
  LineMethods lineMethods;  // of the current line bitmap
};

// Both renderer classes share one record layout, so either name is accepted; a handle of another
// class gives null.
LiveRecord* LiveRec(OCHANDLE renderer) {
  if (auto* r = vengine_classes::DataOfClass<LiveRecord>(renderer, kRollName)) return r;
  return vengine_classes::DataOfClass<LiveRecord>(renderer, kScrollName);
}
bool IsScroll(OCHANDLE renderer) { return vengine_classes::IsOfClass(renderer, kScrollName); }

// Callers ignore the answer. The callback runs in the middle of a step, with the view's lock held
// by the calling thread, so the record must be consistent enough for the host to call back into
// the view from there.
std::int32_t Tell(LiveRecord* r, OCHANDLE renderer, std::uint32_t code, std::int32_t value) {
  return r->callback ? r->callback(renderer, code, value, reinterpret_cast<OCPARAM>(r->view)) : 1;
}

// 0 means that the format is refused. Four-bit lines are unpacked to one byte per pixel by
// ViewInsert, hence depth 8 in the roll renderer; the scroll renderer does not take them.
std::int32_t DepthOf(std::int32_t format, bool scroll) {
  switch (format) {
    case PVF_RLC:
    case PVF_BIT: return 1;
    case PVF_NIBBLE: return scroll ? 0 : 8;
    case PVF_BYTE: return 8;
    case PVF_RGB:
    case PVF_RGB_ALT: return 32;
    default: return 0;
  }
}

// Puts a line into row 0 of the line bitmap with the depth's insert method.
std::int32_t PutLine(LiveRecord* r, std::int32_t width, std::int32_t step, const std::uint8_t* p1,
                     const std::uint8_t* p2, const std::uint8_t* p3) {
  OCHANDLE line = r->line;
  const LineMethods& m = r->lineMethods;
  // A run-length line carries its own lengths, so width and step are not passed on. The format has
  // to be tested before the depth, as PVF_RLC and PVF_BIT both have depth 1.
  if (r->format == PVF_RLC) return m.insertRLC(line, 0, r->xOffset, 0, 0, p1);
  switch (r->bitsPerPixel) {
    case 1: return m.insert1(line, 0, r->xOffset, width, step, p1);
    case 8: return m.insert8(line, 0, r->xOffset, width, step, p1);
    default: return m.insert32(line, 0, r->xOffset, width, step, p1, p2, p3);
  }
}

// Copies row 0 of the line bitmap into a row of a page bitmap (a bitmap of
// the line's class).
void CopyLine(LiveRecord* r, OCHANDLE page, std::int32_t row) {
  const LineMethods& m = r->lineMethods;
  std::uint8_t* to = m.scanline(page, row);
  const std::uint8_t* from = m.scanline(r->line, 0);
  const std::int32_t bytes = m.rowBytes;
  // The whole row is copied, not just the pixels of the last insertion.
  if (to && from && bytes > 0) std::memcpy(to, from, static_cast<std::size_t>(bytes));
}

OCHANDLE NewPage(LiveRecord* r, std::int32_t height, std::uint32_t id, OCHANDLE renderer) {
  OCHANDLE bitmap = vengine_preview::NewBitmap(r->bitsPerPixel, r->screenWidth, height);
  if (!bitmap) return nullptr;
  ocMethodAs<OcBmImportPaletteFn>(bitmap, "mImportPalette")(bitmap, r->palette);
  vengine_preview::EraseBitmap(bitmap, r->red, r->green, r->blue);
  ocSetID(bitmap, id);
  ocLinkAsChild(renderer, bitmap);
  return bitmap;
}

// ---- roll paging

void PageDown(OCHANDLE renderer, LiveRecord* r) {
  // Only the line range moves; no pixels are erased. The rows of the page before stay in the
  // bitmap until new lines overwrite them from row 0 on.
  r->top += r->pageHeight;
  r->bottom += r->pageHeight;
  Tell(r, renderer, VCB_PAGE, 0);
  Tell(r, renderer, VCB_REPAINT, 0);
}
void PageUp(OCHANDLE renderer, LiveRecord* r) {
  r->top -= r->pageHeight;
  r->bottom -= r->pageHeight;
  Tell(r, renderer, VCB_PAGE, 0);
  Tell(r, renderer, VCB_REPAINT, 0);
}

// One roll step of the line counter with its paging; answers the row of the
// line it passed, or -1 when a backward step at line 0 does nothing.
std::int32_t RollStep(OCHANDLE renderer, LiveRecord* r, bool backward) {
  if (!backward) {
    const std::int32_t old = r->counter++;
    while (old >= r->bottom) PageDown(renderer, r);
    while (old < r->top) PageUp(renderer, r);
    return old - r->top;
  }
  if (r->counter < 1) {
    r->counter = 0;
    return 0;
  }
  // The mirror of the forward case: with top 100 and the counter at 100, the line passed is 99,
  // the range goes back to 0 .. 100 and the answer is row 99.
  const std::int32_t line = --r->counter;
  while (line < r->top) PageUp(renderer, r);
  while (line >= r->bottom) PageDown(renderer, r);
  return line - r->top;
}

// ---- scroll paging

std::int32_t Height(const LiveRecord* r) { return r->screenHeight; }

// Called with index at 2H. The window is no higher than a page and index does not exceed trigger,
// so offset is at least H then and no visible row lies on the page being erased. All three rows
// drop by H, which keeps their distances: for H = 1000, index 2000 becomes 1000, the first row of
// the lower page.
void SwapDown(LiveRecord* r) {
  // The page of the upper rows is erased and becomes the lower page.
  vengine_preview::EraseBitmap(r->page, r->red, r->green, r->blue);
  std::swap(r->page, r->page2);
  r->index -= Height(r);
  r->offset -= Height(r);
  r->trigger -= Height(r);
}
// The way back: index has just dropped to -1, so offset is 0 or less and the window does not reach
// the lower page. That page is erased and becomes the upper one, and index -1 turns into H - 1,
// its last row.
void SwapUp(LiveRecord* r) {
  vengine_preview::EraseBitmap(r->page2, r->red, r->green, r->blue);
  std::swap(r->page, r->page2);
  r->index += Height(r);
  r->offset += Height(r);
  r->trigger += Height(r);
}

// One scroll step; answers the buffer row of the line it passed, or -1 when
// a backward step at line 0 does nothing.
std::int32_t ScrollStep(OCHANDLE renderer, LiveRecord* r, bool backward) {
  if (!backward) {
    // The swap must come before the row is taken, so that the row answered is below 2H and
    // CopyLine finds it on one of the two pages.
    if (r->index >= 2 * Height(r)) SwapDown(r);
    const std::int32_t row = r->index++;
    ++r->counter;
    // With a window of 100 rows and a step of 10, row 100 meets trigger 100: offset becomes 10 and
    // trigger 110, so the line appears in window row 90 with nine free rows below it. The fields
    // move before the callback, so a repaint made from inside it already uses the new offset.
    while (row >= r->trigger) {
      r->offset += r->step;
      r->trigger += r->step;
      Tell(r, renderer, VCB_SCROLL, -r->step);
      Tell(r, renderer, VCB_REPAINT, 0);
    }
    return row;
  }
  --r->counter;
  --r->index;
  // This has to precede the loop below, which compares index with offset; the swap raises both by
  // the same height, so the comparison still holds.
  if (r->index < 0) SwapUp(r);
  // offset may fall below 0 here. Those window rows have no buffer row yet and LiveExpose leaves
  // them out until SwapUp puts a page above.
  while (r->index < r->offset) {
    r->offset -= r->step;
    r->trigger -= r->step;
    Tell(r, renderer, VCB_SCROLL, r->step);
    Tell(r, renderer, VCB_REPAINT, 0);
  }
  return r->index;
}

// ---- renderer methods

std::int32_t LiveNotify(OCHANDLE, std::uint32_t, OCPARAM) { return 1; }

std::int32_t LiveReset(OCHANDLE renderer) {
  LiveRecord* r = LiveRec(renderer);
  if (!r) return 0;
  const bool scroll = IsScroll(renderer);
  r->counter = 0;
  r->direction = 0;
  r->top = 0;
  // A new renderer has a window height of 0, which becomes a page of one line until LiveSetWindow
  // is called.
  r->pageHeight = std::clamp(r->windowHeight, 1, r->screenHeight);
  r->bottom = r->pageHeight;
  r->index = 0;
  r->offset = 0;
  r->trigger = r->pageHeight;
  // At least 1: with a step of 0 the scrolling loops in ScrollStep would never end for windows
  // under ten rows.
  r->step = std::max(1, r->pageHeight / 10);
  // The old bitmaps may have another depth than the current format, so they are replaced instead
  // of erased.
  for (OCHANDLE* b : {&r->page, &r->page2, &r->line})
    if (*b) {
      ocDestroy(*b);
      *b = nullptr;
    }
  r->page = NewPage(r, r->screenHeight, kIdPage, renderer);
  if (scroll) r->page2 = NewPage(r, r->screenHeight, kIdPage2, renderer);
  r->line = NewPage(r, 1, kIdLine, renderer);
  // Must follow the new line bitmap, since the insert method and the row size depend on its depth.
  r->lineMethods = LookUpLineMethods(r->line, r->bitsPerPixel);
  return r->page && r->line && (!scroll || r->page2) ? 1 : 0;
}

OCHANDLE LiveCreate(OCHANDLE cls, ViewCallback callback, OCHANDLE view, std::int32_t screenWidth,
                    std::int32_t screenHeight) {
  if (screenWidth < 1 || screenHeight < 1) return nullptr;
  LiveRecord init{};
  OCHANDLE renderer = ocCreate(cls, sizeof(LiveRecord), &init);
  LiveRecord* r = LiveRec(renderer);
  if (!r) {
    if (renderer) ocDestroy(renderer);
    return nullptr;
  }
  r->palette = NewPalette();
  if (r->palette) {
    ocSetID(r->palette, kIdRendererPalette);
    ocLinkAsChild(renderer, r->palette);
  }
  r->callback = callback;
  r->view = view;
  r->screenWidth = screenWidth;
  r->screenHeight = screenHeight;
  // 32 bits per pixel until LiveSetFormat chooses otherwise. Format and depth have to be set
  // before LiveReset, which creates the bitmaps from them.
  r->format = PVF_RGB_ALT;
  r->bitsPerPixel = 32;
  if (!LiveReset(renderer)) {
    ocDestroy(renderer);
    return nullptr;
  }
  return renderer;
}

std::int32_t LiveExpose(OCHANDLE renderer, HDC dc, std::int32_t x, std::int32_t y, std::int32_t width,
                        std::int32_t height) {
  LiveRecord* r = LiveRec(renderer);
  if (!r || !dc) return 0;
  if (!IsScroll(renderer)) {
    // A roll page starts at window row 0, so window and bitmap coordinates are the same and the
    // source position equals the target position.
    const vengine_preview::Clip c = vengine_preview::ClipToWindow(x, y, width, height, r->screenWidth, r->screenHeight);
    if (!c.Empty()) vengine_preview::ExposeBitmap(r->page, dc, c.x, c.y, c.width, c.height, c.x, c.y);
    return 1;
  }
  // A width or height of 0 stands for that of the whole window.
  if (width == 0) width = r->windowWidth;
  if (height == 0) height = r->windowHeight;
  const vengine_preview::Clip c = vengine_preview::ClipToWindow(x, y, width, height, r->windowWidth, r->windowHeight);
  if (c.Empty()) return 1;
  // Window row w shows buffer row offset + w: the first page holds buffer
  // rows 0 .. H-1, the second H .. 2H-1.
  const std::int32_t h = Height(r);
  // For H = 1000, offset 950 and a window of 100 rows, the first page has its row 0 at window row
  // -950 and fills window rows 0 .. 49 from its rows 950 .. 999; the second starts at window row
  // 50 and fills 50 .. 99 from its rows 0 .. 49.
  for (int part = 0; part < 2; ++part) {
    const std::int32_t first = part * h - r->offset;  // window row of the page's row 0
    const std::int32_t y0 = std::max(c.y, first), y1 = std::min(c.y + c.height, first + h);
    if (y1 > y0)
      vengine_preview::ExposeBitmap(part == 0 ? r->page : r->page2, dc, c.x, y0, c.width, y1 - y0, c.x, y0 - first);
  }
  return 1;
}

// Changes the window size without a notice to the host and without touching the bitmaps. The
// visible range is moved so that the current line stays inside it, and pageHeight is stored last
// because the differences are taken from its old value.
std::int32_t LiveSetWindow(OCHANDLE renderer, std::int32_t width, std::int32_t height) {
  LiveRecord* r = LiveRec(renderer);
  if (!r) return 0;
  width = std::max(width, 1);
  // Rows past the screen height have no page row to show.
  const std::int32_t h = std::clamp(height, 1, r->screenHeight);
  if (!IsScroll(renderer)) {
    // Keeps bottom = top + page height. Shrinking from 100 to 50 rows with top 0 and the counter
    // at 80 gives bottom 50, and the second loop then moves the range to 30 .. 80.
    r->bottom += h - r->pageHeight;
    while (r->counter < r->top) {
      --r->top;
      --r->bottom;
    }
    // The newest line (counter - 1) stays on the page; a counter at the
    // bottom only means that the next line starts a new page.
    while (r->counter > r->bottom) {
      ++r->top;
      ++r->bottom;
    }
  } else {
    const std::int32_t old = r->pageHeight;
    const std::int32_t d = h - old, i = r->index;
    // Going forward, a taller window shows more old lines above: offset 30 and trigger 130 grown
    // from 100 to 150 rows give offset -20, which is shifted to offset 0 and trigger 150. A lower
    // window keeps its top row unless index would fall outside: shrunk to 50 rows with index 120,
    // trigger 80 is too small, so the range becomes 70 .. 120. Backward, the other edge gives way
    // and index is kept from rising above the top.
    if (r->backward == 0) {
      if (d > 0) {
        r->offset -= d;
        if (r->offset < 0) {
          r->trigger -= r->offset;
          r->offset = 0;
        }
      } else {
        r->trigger += d;
        if (i >= r->trigger) {
          r->offset += i - r->trigger;
          r->trigger = i;
        }
      }
    } else {
      if (d <= 0)
        r->offset -= d;
      else
        r->trigger += d;
      if (i < r->offset) {
        r->trigger += i - r->offset;
        r->offset = i;
      }
    }
    r->step = std::max(1, h / 10);
  }
  // The clamped height is what gets stored, so LiveExpose does not ask for more rows than a page
  // has.
  r->windowWidth = width;
  r->windowHeight = h;
  r->pageHeight = h;
  return 1;
}

// Applies to lines inserted from now on and to the point conversions; rows already on a page do
// not move.
std::int32_t LiveSetXOffset(OCHANDLE renderer, std::int32_t x) {
  LiveRecord* r = LiveRec(renderer);
  if (!r) return 0;
  r->xOffset = x;
  return 1;
}

// Steps the position, draws the line into the one-row bitmap and copies it to its page. The answer
// is that line bitmap, which the renderer owns: the next insertion overwrites it and LiveReset
// destroys it. rowOut gets the window row, and only when the line was drawn.
OCHANDLE LiveInsert(OCHANDLE renderer, std::int32_t* rowOut, std::int32_t width, std::int32_t step,
                    const std::uint8_t* p1, const std::uint8_t* p2, const std::uint8_t* p3) {
  LiveRecord* r = LiveRec(renderer);
  if (!r || !r->line) return nullptr;
  const bool scroll = IsScroll(renderer);
  const bool backward = r->backward != 0;
  if (scroll && backward) width = std::min(width, r->screenWidth);
  // The step comes first because it decides the row and may swap the pages. Its callbacks
  // therefore run before the line is drawn, and a repaint made inside them does not show it yet.
  std::int32_t row;
  if (!scroll) {
    row = RollStep(renderer, r, backward);
  } else {
    if (backward && r->counter == 0) return nullptr;
    row = ScrollStep(renderer, r, backward);
  }
  // Checked after the step, so a call without pixels still moves the paper position by one line
  // and may page or scroll.
  if (width < 1 || !p1) return nullptr;
  if (!PutLine(r, width, step, p1, p2, p3)) return nullptr;
  if (!scroll) {
    CopyLine(r, r->page, row);
    if (rowOut) *rowOut = row;
  } else {
    const std::int32_t h = Height(r);
    // For h = 1000, buffer row 1250 is row 250 of the second page.
    CopyLine(r, row < h ? r->page : r->page2, row < h ? row : row - h);
    if (rowOut) *rowOut = row - r->offset;
  }
  return r->line;
}

std::int32_t LiveDirection(OCHANDLE renderer, std::int32_t direction) {
  LiveRecord* r = LiveRec(renderer);
  if (!r) return 0;
  // A negative value asks for the direction and changes nothing; 0 sets forward and any positive
  // value backward.
  if (direction < 0) return r->direction;
  r->direction = r->backward = direction > 0 ? 1 : 0;
  return 1;
}

// Records the format only. A format of another depth needs a LiveReset before lines are inserted,
// since the bitmaps still have the old depth; a refused format changes nothing.
std::int32_t LiveSetFormat(OCHANDLE renderer, std::int32_t format) {
  LiveRecord* r = LiveRec(renderer);
  if (!r) return 0;
  if (format == r->format) return 1;
  const std::int32_t depth = DepthOf(format, IsScroll(renderer));
  if (depth == 0) return 0;
  r->format = format;
  r->bitsPerPixel = depth;
  return 1;
}

// Fills the renderer's own palette. NewPage hands it to the bitmaps, so a reset should follow.
std::int32_t LiveSetPalette(OCHANDLE renderer, OCHANDLE palette) {
  LiveRecord* r = LiveRec(renderer);
  if (!r) return 0;
  return ocMethodAs<OcPaletteCopyFn>(r->palette, "mCopy")(r->palette, palette);
}

std::int32_t LivePointToPaper(OCHANDLE renderer, std::int32_t x, std::int32_t y, std::int32_t* px, std::int32_t* py) {
  LiveRecord* r = LiveRec(renderer);
  if (!r) return 0;
  if (px) *px = x + r->xOffset;
  if (py) *py = IsScroll(renderer) ? y + r->counter + r->offset - r->index : y + r->top;
  return 1;
}

// The inverse of LivePointToPaper. The result is not clipped: a line outside the window gives a
// negative row or one past its height.
std::int32_t LivePaperToPoint(OCHANDLE renderer, std::int32_t x, std::int32_t y, std::int32_t* wx, std::int32_t* wy) {
  LiveRecord* r = LiveRec(renderer);
  if (!r) return 0;
  if (wx) *wx = x - r->xOffset;
  if (wy) *wy = IsScroll(renderer) ? y - r->counter - r->offset + r->index : y - r->top;
  return 1;
}

// Walks there line by line, so the host gets the same page and scroll notices as for inserted
// lines, but no pixels are written. A negative target counts as 0.
std::int32_t LiveSetLinePos(OCHANDLE renderer, std::int32_t line) {
  LiveRecord* r = LiveRec(renderer);
  if (!r) return 0;
  line = std::max(line, 0);
  const bool scroll = IsScroll(renderer);
  while (r->counter < line) scroll ? ScrollStep(renderer, r, false) : RollStep(renderer, r, false);
  while (r->counter > line) scroll ? ScrollStep(renderer, r, true) : RollStep(renderer, r, true);
  return 1;
}

std::int32_t LiveGetViewLineNo(OCHANDLE renderer) {
  LiveRecord* r = LiveRec(renderer);
  if (!r) return 0;
  // The window row of the next forward line. It equals the page height when the page is full,
  // because paging waits for that line.
  return IsScroll(renderer) ? r->index - r->offset : r->counter - r->top;
}

std::int32_t LiveGetCurPaperLineNo(OCHANDLE renderer) {
  LiveRecord* r = LiveRec(renderer);
  return r ? r->counter : 0;
}

// Moves the lines seen so far out at the top, so that the next forward line lands in window row 0.
// The paper position does not change, and the answer is 0 when that row is already next.
std::int32_t LiveMoveToTop(OCHANDLE renderer) {
  LiveRecord* r = LiveRec(renderer);
  if (!r) return 0;
  if (!IsScroll(renderer)) {
    if (r->top >= r->counter) return 0;
    while (r->counter - r->top > r->pageHeight) PageDown(renderer, r);
    const std::int32_t rest = r->counter - r->top;
    r->top += rest;
    r->bottom += rest;
    Tell(r, renderer, VCB_PAGE, 0);
    Tell(r, renderer, VCB_REPAINT, 0);
    return 1;
  }
  if (r->offset >= r->index) return 0;
  // Goes in whole steps and leaves a rest of 1 up to one step: 35 rows with a step of 10 move by
  // 10, 10, 10 and then 5.
  while (r->index - r->offset > r->step) {
    Tell(r, renderer, VCB_SCROLL, -r->step);
    Tell(r, renderer, VCB_REPAINT, 0);
    r->offset += r->step;
    r->trigger += r->step;
  }
  const std::int32_t rest = r->index - r->offset;
  Tell(r, renderer, VCB_SCROLL, -rest);
  Tell(r, renderer, VCB_REPAINT, 0);
  r->offset += rest;
  r->trigger += rest;
  return 1;
}

// Pixels already drawn keep their colour. The new one is used when a bitmap is next erased, in
// NewPage or at a page swap.
std::int32_t LiveSetBackground(OCHANDLE renderer, std::int32_t red, std::int32_t green, std::int32_t blue) {
  LiveRecord* r = LiveRec(renderer);
  if (!r) return 0;
  vengine_preview::KeepBackground(r, red, green, blue);
  return 1;
}

// One table serves both renderer classes, which is why the methods ask IsScroll where the two
// differ.
const MethodDef* LiveMethods() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mNotify", &LiveNotify),
      ocMethodRow("mCreate", &LiveCreate),
      ocMethodRow("mExpose", &LiveExpose),
      ocMethodRow("mSetWindow", &LiveSetWindow),
      ocMethodRow("mSetXOffset", &LiveSetXOffset),
      ocMethodRow("mInsert", &LiveInsert),
      ocMethodRow("mReset", &LiveReset),
      ocMethodRow("mDirection", &LiveDirection),
      ocMethodRow("mSetFormat", &LiveSetFormat),
      ocMethodRow("mSetPalette", &LiveSetPalette),
      ocMethodRow("mPointToPaper", &LivePointToPaper),
      ocMethodRow("mPaperToPoint", &LivePaperToPoint),
      ocMethodRow("mSetLinePos", &LiveSetLinePos),
      ocMethodRow("mGetViewLineNo", &LiveGetViewLineNo),
      ocMethodRow("mGetCurPaperLineNo", &LiveGetCurPaperLineNo),
      ocMethodRow("mMoveToTop", &LiveMoveToTop),
      ocMethodRow("mSetBackground", &LiveSetBackground),
      ocMethodEnd(),
  };
  return kMethods;
}

OCHANDLE InitScrollClass() {
  return vengine_classes::RegisterClass(kScrollName, OC_TYPE_SCANVIEW_SCROLL, LiveMethods());
}

// ---------------------------------------------------------------- view

struct ViewRecord {
  ObjectLock* lock;
  // Set and cleared by ViewNotify as the child is linked and unlinked, not by the code that
  // creates it; the same goes for palette.
  OCHANDLE renderer;
  OCPARAM user;
  OCHANDLE palette;
  std::uint8_t red, green, blue;
  std::int32_t format;
  std::int32_t screenWidth, screenHeight;
  // The size as the caller gave it. The renderer keeps its own clamped copy, and a copied view
  // passes these values to its new renderer.
  std::int32_t windowWidth, windowHeight;
  ViewCallback callback;
  // 0 for the scroll renderer, 1 for the roll renderer.
  std::int32_t mode;
};

// A record without a lock does not count as a view, so the methods fail instead of running
// unlocked.
ViewRecord* ViewRec(OCHANDLE view) {
  auto* r = vengine_classes::DataOfClass<ViewRecord>(view, kViewName);
  return r && r->lock ? r : nullptr;
}

// The view's callback given to its renderer: passes the code to the host.
std::int32_t ViewCallbackOfView(OCHANDLE, std::uint32_t code, std::int32_t value, OCPARAM viewParam) {
  auto view = reinterpret_cast<OCHANDLE>(viewParam);
  ViewRecord* r = ViewRec(view);
  if (!r || !r->callback) return 1;
  return r->callback(view, code, value, r->user);
}

OCHANDLE RendererClass(std::int32_t mode) {
  if (mode == 0) return InitScrollClass();
  if (mode == 1) return ocInitScanViewRollClass();
  return nullptr;
}

// Makes and links a renderer for the view's mode; false when it cannot.
bool MakeRenderer(OCHANDLE view, ViewRecord* r) {
  OCHANDLE cls = RendererClass(r->mode);
  if (!cls) return false;
  OCHANDLE renderer = LiveCreate(cls, &ViewCallbackOfView, view, r->screenWidth, r->screenHeight);
  if (!renderer) return false;
  // The ID must be set before linking: ViewNotify recognises the renderer by it and stores the
  // handle in the record then, which callers rely on as soon as this returns.
  ocSetID(renderer, OC_ID_SCANVIEW_RENDERER);
  ocLinkAsChild(view, renderer);
  return true;
}

std::int32_t ViewNotify(OCHANDLE view, std::uint32_t code, OCPARAM param) {
  if (!vengine_classes::IsOfClass(view, kViewName)) return 0;
  // Taken without ViewRec, which would refuse the record here: at OCN_CREATED its lock does not
  // exist yet.
  auto* r = static_cast<ViewRecord*>(ocGetData(view));
  auto child = reinterpret_cast<OCHANDLE>(param);
  switch (code) {
    case OCN_CREATED:
      vengine_preview::StartLockedRecord(r);  // also a copy's first notification
      return 1;
    case OCN_CHILD_LINKED:
      if (ocGetID(child) == OC_ID_SCANVIEW_RENDERER) r->renderer = child;
      if (ocGetID(child) == kIdViewPalette) r->palette = child;
      return 1;
    case OCN_CHILD_UNLINKED:
      // Dropping the handles here keeps the record from pointing at a child that has left the
      // view.
      if (child == r->renderer) r->renderer = nullptr;
      if (child == r->palette) r->palette = nullptr;
      return 1;
    case OCN_COPIED:
      // A copy comes out reset: a renderer of its own with the view's settings.
      if (r->lock) {
        Hold hold(r->lock->mutex);
        if (r->renderer) ocDestroy(r->renderer);
        if (MakeRenderer(view, r)) {
          // The settings come first and the reset last, because the reset builds the bitmaps from
          // them. Direction, x offset and line position are not in the view's record, so they
          // start at 0 in a copy.
          LiveSetWindow(r->renderer, r->windowWidth, r->windowHeight);
          LiveSetFormat(r->renderer, r->format);
          LiveSetPalette(r->renderer, r->palette);
          LiveSetBackground(r->renderer, r->red, r->green, r->blue);
          LiveReset(r->renderer);
        }
      }
      return 1;
    case OCN_DESTROYING:
      vengine_preview::EndLockedRecord(r->lock);
      return 1;
    default: return 1;
  }
}

OCHANDLE ViewCreate(OCHANDLE cls, std::int32_t mode, std::int32_t screenWidth, std::int32_t screenHeight) {
  if (mode != 0 && mode != 1) return nullptr;
  ViewRecord init{};
  OCHANDLE view = ocCreate(cls, sizeof(ViewRecord), &init);
  ViewRecord* r = ViewRec(view);
  if (!r) {
    if (view) ocDestroy(view);
    return nullptr;
  }
  // MakeRenderer reads the mode and the screen size from the record, so they are filled in before
  // it is called. A screen size below 1 makes it fail, and the view is destroyed again.
  r->mode = mode;
  r->screenWidth = screenWidth;
  r->screenHeight = screenHeight;
  if (OCHANDLE palette = NewPalette()) {
    ocSetID(palette, kIdViewPalette);
    ocLinkAsChild(view, palette);
  }
  if (!MakeRenderer(view, r)) {
    ocDestroy(view);
    return nullptr;
  }
  return view;
}

// Declares r and hold in the method's own scope, so the lock is held until the method returns. The
// handle is checked before locking, and fail is what a bad one returns.
#define VIEW_LOCKED(fail)        \
  ViewRecord* r = ViewRec(view); \
  if (!r) return fail;           \
  Hold hold(r->lock->mutex)

std::int32_t ViewExpose(OCHANDLE view, HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  VIEW_LOCKED(0);
  return LiveExpose(r->renderer, dc, x, y, w, h);
}

std::int32_t ViewSetWindow(OCHANDLE view, std::int32_t width, std::int32_t height) {
  VIEW_LOCKED(0);
  r->windowWidth = width;
  r->windowHeight = height;
  return LiveSetWindow(r->renderer, width, height);
}

std::int32_t ViewSetXOffset(OCHANDLE view, std::int32_t x) {
  VIEW_LOCKED(0);
  return LiveSetXOffset(r->renderer, x);
}

// How many pixels a line read with `step` takes from `count` values without
// reading past them: every step-th value, from the first.
std::int32_t StridedReach(std::int32_t count, std::int32_t step) {
  if (step <= 1) return count;
  // Rounds up: 10 values with step 3 give 4 pixels, from values 0, 3, 6 and 9. The sum is taken in
  // 64 bits because count + step can exceed 32.
  return static_cast<std::int32_t>((static_cast<std::int64_t>(count) + step - 1) / step);
}

OCHANDLE ViewInsert(OCHANDLE view, std::int32_t* row, std::int32_t width, std::int32_t step, const std::uint8_t* p1,
                    const std::uint8_t* p2, const std::uint8_t* p3) {
  VIEW_LOCKED(nullptr);
  vengine_preview::Inserting counting(r->lock);
  if (r->format != PVF_NIBBLE) return LiveInsert(r->renderer, row, width, step, p1, p2, p3);
  // Four bits per pixel: the pixels the window shows are unpacked into one
  // value per byte, high half first, and the 8-bit line reads them with the
  // caller's step, as it reads a line of bytes.
  const std::int32_t count = std::min(width, r->windowWidth);
  // Unlike in the other formats, a line without pixels returns before the renderer is called and
  // does not move the paper position. This includes a view whose window width is still 0.
  if (count < 1 || !p1) return nullptr;
  std::vector<std::uint8_t> values;
  try {
    values.resize(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // A byte 0xA3 gives the values 10 and 3. For an odd count the low half of the last byte is not
  // used.
  for (std::int32_t i = 0; i < count; ++i) values[i] = (i & 1) ? (p1[i >> 1] & 0x0f) : (p1[i >> 1] >> 4);
  // The step applies to the unpacked values, so the width is cut to what the buffer holds. The
  // renderer copies the pixels into its bitmap before it returns, so the buffer need not live
  // longer.
  return LiveInsert(r->renderer, row, StridedReach(count, step), step, values.data(), nullptr, nullptr);
}

std::int32_t ViewReset(OCHANDLE view) {
  ViewRecord* r0 = ViewRec(view);
  // Asked before locking, because an insertion on another thread holds the lock for its whole run
  // and would be over once this call got it.
  if (r0) vengine_preview::AssertNoInsertion(r0->lock);
  VIEW_LOCKED(0);
  // Colours set on the view since the last reset reach the renderer here, ahead of the reset that
  // makes bitmaps with them.
  if (!LiveSetPalette(r->renderer, r->palette)) return 0;
  if (!LiveSetBackground(r->renderer, r->red, r->green, r->blue)) return 0;
  return LiveReset(r->renderer);
}

std::int32_t ViewDirection(OCHANDLE view, std::int32_t direction) {
  VIEW_LOCKED(0);
  return LiveDirection(r->renderer, direction);
}

std::int32_t ViewSetFormat(OCHANDLE view, std::int32_t format) {
  ViewRecord* r0 = ViewRec(view);
  if (r0) vengine_preview::AssertNoInsertion(r0->lock);
  VIEW_LOCKED(0);
  // A format the renderer refuses leaves the view's as it was, so that the
  // view does not unpack lines the renderer cannot take.
  const std::int32_t result = LiveSetFormat(r->renderer, format);
  if (result) r->format = format;
  return result;
}

std::int32_t ViewSetPalette(OCHANDLE view, std::int32_t count, std::int32_t step, const std::uint8_t* red,
                            const std::uint8_t* green, const std::uint8_t* blue) {
  VIEW_LOCKED(0);
  count = std::clamp(count, 0, 256);
  if (count > 0 && (!red || !green || !blue)) return 0;
  // Changes the view's palette only; the renderer gets it at the next ViewReset.
  vengine_preview::SetPaletteEntries(r->palette, count, step, red, green, blue);
  return 1;
}

std::int32_t ViewPointToPaper(OCHANDLE view, std::int32_t x, std::int32_t y, std::int32_t* px, std::int32_t* py) {
  VIEW_LOCKED(0);
  return LivePointToPaper(r->renderer, x, y, px, py);
}

std::int32_t ViewPaperToPoint(OCHANDLE view, std::int32_t x, std::int32_t y, std::int32_t* wx, std::int32_t* wy) {
  VIEW_LOCKED(0);
  return LivePaperToPoint(r->renderer, x, y, wx, wy);
}

std::int32_t ViewSetLinePos(OCHANDLE view, std::int32_t line) {
  VIEW_LOCKED(0);
  return LiveSetLinePos(r->renderer, line);
}

std::int32_t ViewGetViewLineNo(OCHANDLE view) {
  VIEW_LOCKED(0);
  return LiveGetViewLineNo(r->renderer);
}

std::int32_t ViewGetCurPaperLineNo(OCHANDLE view) {
  VIEW_LOCKED(0);
  return LiveGetCurPaperLineNo(r->renderer);
}

std::int32_t ViewMoveToTop(OCHANDLE view) {
  VIEW_LOCKED(0);
  return LiveMoveToTop(r->renderer);
}

std::int32_t ViewSetNotifier(OCHANDLE view, ViewCallback callback, OCPARAM user) {
  VIEW_LOCKED(0);
  // A null callback turns the notices off.
  r->callback = callback;
  r->user = user;
  return 1;
}

// Each output may be null. The index is looked up in the view's palette, which can be newer than
// the renderer's until a reset.
std::int32_t ViewGetBackground(OCHANDLE view, std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue,
                               std::int32_t* index) {
  VIEW_LOCKED(0);
  if (red) *red = r->red;
  if (green) *green = r->green;
  if (blue) *blue = r->blue;
  if (index)
    *index = r->palette ? ocMethodAs<OcPaletteNearestFn>(r->palette, "mGetNearestIndex")(r->palette, r->red, r->green,
                                                                                         r->blue)
                        : 0;
  return 1;
}

std::int32_t ViewSetBackground(OCHANDLE view, std::int32_t red, std::int32_t green, std::int32_t blue) {
  VIEW_LOCKED(0);
  vengine_preview::KeepBackground(r, red, green, blue);
  LiveSetBackground(r->renderer, red, green, blue);
  return 1;
}

#undef VIEW_LOCKED

}  // namespace

OCHANDLE ocInitScanViewRollClass() {
  // Shares its type number with the view class and its methods with the scroll renderer, so the
  // class name is what tells a roll renderer from both.
  return vengine_classes::RegisterClass(kRollName, OC_TYPE_SCANVIEW, LiveMethods());
}

OCHANDLE ocInitScanViewClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mNotify", &ViewNotify),
      ocMethodRow("mCreate", &ViewCreate),
      ocMethodRow("mExpose", &ViewExpose),
      ocMethodRow("mSetWindow", &ViewSetWindow),
      ocMethodRow("mSetXOffset", &ViewSetXOffset),
      ocMethodRow("mInsert", &ViewInsert),
      ocMethodRow("mReset", &ViewReset),
      ocMethodRow("mDirection", &ViewDirection),
      ocMethodRow("mSetFormat", &ViewSetFormat),
      ocMethodRow("mSetPalette", &ViewSetPalette),
      ocMethodRow("mPointToPaper", &ViewPointToPaper),
      ocMethodRow("mPaperToPoint", &ViewPaperToPoint),
      ocMethodRow("mSetLinePos", &ViewSetLinePos),
      ocMethodRow("mGetViewLineNo", &ViewGetViewLineNo),
      ocMethodRow("mGetCurPaperLineNo", &ViewGetCurPaperLineNo),
      ocMethodRow("mMoveToTop", &ViewMoveToTop),
      ocMethodRow("mSetNotifier", &ViewSetNotifier),
      ocMethodRow("mGetBackground", &ViewGetBackground),
      ocMethodRow("mSetBackground", &ViewSetBackground),
      ocMethodEnd(),
  };
  return vengine_classes::RegisterClass(kViewName, OC_TYPE_SCANVIEW, kMethods);
}
