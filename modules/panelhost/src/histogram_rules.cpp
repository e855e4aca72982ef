/*
 * Holds the arithmetic of the histogram control as functions without state or window calls:
 * limiting the points, placing the strip and thumbs, turning drags into positions and mapping
 * between columns and indices. ComputeLayout's result feeds both the drawing and the drag
 * functions, so a thumb is dragged on the scale it was drawn with.
 */
#include "histogram_rules.h"

#include <algorithm>

#include "pf/ui.h"

namespace gt_histogram {

namespace {
// a * b / c in 64 bits, truncated toward zero, limited to 32 bits.
std::int32_t MulDiv64(std::int64_t a, std::int64_t b, std::int64_t c) {
  if (c == 0) return 0;
  const std::int64_t q = a * b / c;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(q, INT32_MIN, INT32_MAX));
}

bool InDragArea(const Layout& layout, int x, int y) {
  return x >= layout.strip.left - kDragSlackX && x < layout.strip.right + kDragSlackX &&
         y >= layout.strip.top - kDragSlackY && y < layout.strip.bottom + kDragSlackY;
}
}  // namespace

// The result keeps 0 <= black < white. White is settled first because black is limited by it: 300
// and 300 with n 256 give white 256 and black 255.
Positions ClampPositions(std::int32_t white, std::int32_t black, std::int32_t n) {
  white = std::min(white, n);
  if (white < 1) white = 1;
  black = std::min(black, white - 1);
  if (black < 0) black = 0;
  return {white, black};
}

Layout ComputeLayout(const RECT& client, bool clientEdge, Mode mode, std::int32_t n, std::int32_t white,
                     std::int32_t black) {
  Layout l{};
  l.area = {client.left, client.top, client.right, client.bottom - (kStripHeight + kGap)};
  l.strip = {client.left, client.bottom - kStripHeight, client.right, client.bottom};
  l.thumbStrip = l.strip;
  if (clientEdge) {
    l.thumbStrip.left += kEdge;
    l.thumbStrip.top += kEdge;
    l.thumbStrip.right -= kEdge;
    l.thumbStrip.bottom -= kEdge;
  }
  const RECT& s = l.thumbStrip;
  l.width = s.right - 2 * kMargin - s.left;
  const std::int32_t base = s.left + kMargin;
  // With width 512 and n 256, black 64 lies 128 pixels from the base.
  const std::int32_t blackAt = base + (n > 0 ? MulDiv64(black, l.width, n) : 0);
  const std::int32_t whiteAt = base + (n > 0 ? MulDiv64(white, l.width, n) : 0);
  // With two sliders the black thumb ends at its position and the white one starts at its own, so
  // they do not overlap; a lone thumb is centred instead.
  const std::int32_t shift = mode == Mode::kOneSlider ? kThumbWidth / 2 : 0;
  l.blackThumb = {blackAt - kThumbWidth + shift, s.top, blackAt + shift, s.bottom};
  l.whiteThumb = {whiteAt, s.top, whiteAt + kThumbWidth, s.bottom};
  return l;
}

std::optional<std::int32_t> DragWhite(const Layout& layout, int x, int y, std::int32_t n, std::int32_t white,
                                      std::int32_t black) {
  if (n <= 0 || layout.width <= 0 || !InDragArea(layout, x, y)) return std::nullopt;
  std::int32_t v = MulDiv64(n, static_cast<std::int64_t>(x) - layout.thumbStrip.left - kWhiteDragOffset, layout.width);
  v = std::max(v, black + 1);
  // Applied last, so n wins if black + 1 lies beyond it.
  v = std::min(v, n);
  if (v == white) return std::nullopt;
  return v;
}

std::optional<std::int32_t> DragBlack(const Layout& layout, int x, int y, std::int32_t n, std::int32_t white,
                                      std::int32_t black) {
  if (n <= 0 || layout.width <= 0 || !InDragArea(layout, x, y)) return std::nullopt;
  std::int32_t v = MulDiv64(n, static_cast<std::int64_t>(x) - layout.thumbStrip.left - kBlackDragOffset, layout.width);
  v = std::min(v, white - 1);
  v = std::max(v, 0);
  if (v == black) return std::nullopt;
  return v;
}

LRESULT DialogCode(Mode mode, bool whiteActive, bool shiftDown, bool askingAboutChar) {
  LRESULT code = DLGC_WANTARROWS;
  // Tab is kept for black without Shift and for white with Shift; otherwise it leaves the control.
  const bool tabMovesWithin = mode == Mode::kTwoSliders && whiteActive == shiftDown;
  if (tabMovesWithin || askingAboutChar) code |= DLGC_WANTTAB;
  return code;
}

// For g below s the index stays below n: with n 256 and s 512, column 511 gives 255.
std::int32_t ColumnIndex(std::int32_t g, std::int32_t s, std::int32_t n) { return s > 0 ? MulDiv64(n, g, s) : 0; }

std::int32_t BarHeight(std::int32_t value, std::int32_t height, std::int32_t maximum) {
  return MulDiv64(value, height, std::max(maximum, 1));
}

std::int32_t MarkerOffset(std::int32_t black, std::int32_t s, std::int32_t n) {
  if (n <= 0) return 0;
  // The last column showing index `black`: for black 64, s 512 and n 256 this is 33279 / 256 =
  // 129, and ColumnIndex maps 129 back to 64.
  const std::int64_t q = ((static_cast<std::int64_t>(black) + 1) * s - 1) / n;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(q, INT32_MIN, INT32_MAX));
}

std::int32_t MarkerEntry(std::int32_t black, std::int32_t n) { return std::clamp(black, 0, std::max(n, 0)); }

}  // namespace gt_histogram
