// The rules of the grey-tone histogram control as plain functions: clamping
// the two points, the layout of the histogram area, the slider strip and the
// thumbs, the value a drag gives, the keys the control asks its dialog for,
// and the column arithmetic of the drawing. The control's window only calls
// these.
#pragma once

#include <cstdint>
#include <optional>

#include "pf/win_types.h"

namespace gt_histogram {

constexpr int kMargin = 9;        // pixels between an area's edge and its axes
constexpr int kStripHeight = 18;  // the slider strip
constexpr int kGap = 6;           // between the histogram area and the strip
constexpr int kThumbWidth = 8;
constexpr int kEdge = 2;          // width of a sunken client edge
// How far beyond the strip a drag still moves its point.
constexpr int kDragSlackX = 20;
constexpr int kDragSlackY = 30;
// A drag maps the pointer's x to a value: value 0 of the white or the black
// point lies this far right of the thumb strip's left edge.
constexpr int kWhiteDragOffset = 11;
constexpr int kBlackDragOffset = 4;
// The data sets the control draws, numbered 0 to kSetCount - 1.
constexpr int kSetCount = 4;

enum class Mode { kOneSlider = 1, kTwoSliders = 2 };
// Which point the mouse is dragging.
enum class Drag { kNone = 0, kWhitePoint = 1, kBlackPoint = 2 };

struct Positions {
  std::int32_t white;
  std::int32_t black;
};

// The white point limited to 1 ... n (n = the longest set), then the black
// point to 0 ... white - 1. With n = 0 the white point is 1 and the black 0.
Positions ClampPositions(std::int32_t white, std::int32_t black, std::int32_t n);

struct Layout {
  RECT area;        // the histogram area (before its edge is drawn)
  RECT strip;       // the slider strip (the enlarged drag area is taken from it)
  RECT thumbStrip;  // where the thumbs lie: the strip, inside its edge with ClientEdge
  std::int32_t width;  // W: the strip's width between its margins (may be 0 or less)
  RECT blackThumb;
  RECT whiteThumb;
};

// The layout of a client rectangle. `n` is the longest set's length, or the
// white position while there is no data; n of 0 or less puts both thumbs at
// the strip's margin.
Layout ComputeLayout(const RECT& client, bool clientEdge, Mode mode, std::int32_t n, std::int32_t white,
                     std::int32_t black);

// The value a drag to `x` gives the dragged point, or nothing when the point
// would not change or cannot be computed: no data (n = 0), no room to drag
// in (W of 0 or less), or the pointer outside the strip enlarged by the drag
// slack.
std::optional<std::int32_t> DragWhite(const Layout& layout, int x, int y, std::int32_t n, std::int32_t white,
                                      std::int32_t black);
std::optional<std::int32_t> DragBlack(const Layout& layout, int x, int y, std::int32_t n, std::int32_t white,
                                      std::int32_t black);

// The answer to WM_GETDLGCODE: the arrows always; Tab when a WM_CHAR is
// asked about, and in two-slider mode also when it moves within the control
// (the black point active and Shift up, or the white point active and Shift
// down).
LRESULT DialogCode(Mode mode, bool whiteActive, bool shiftDown, bool askingAboutChar);

// The value index of column g of s columns over n values.
std::int32_t ColumnIndex(std::int32_t g, std::int32_t s, std::int32_t n);
// The height of a value in a column of `height` pixels scaled to `maximum`
// (at least 1), in 64 bits: a count of a large scan times the height does
// not fit in 32.
std::int32_t BarHeight(std::int32_t value, std::int32_t height, std::int32_t maximum);
// One-slider mode: the x offset (from the area's left margin) of the black
// point's marker over s columns and n values, and the entry of the column
// table it reads: the black point limited to n, since the table has n + 1
// entries and the point is not clamped when a set shrinks.
std::int32_t MarkerOffset(std::int32_t black, std::int32_t s, std::int32_t n);
std::int32_t MarkerEntry(std::int32_t black, std::int32_t n);

}  // namespace gt_histogram
