// The rules of the simple graph, apart from any window: its curves, the
// mapping between value points and window points, and what a paint draws.
#pragma once

#include <vector>

#include "pf/win_types.h"

namespace basekit {

struct GraphCurve {
  std::vector<int> values;  // the curve's n values
  RECT valueRect{};         // normalised; values count from 0
  COLORREF colour = 0x000000;
  bool shown = false;
  COLORREF gridColour = 0x808080;
  bool gridShown = false;
  int gridInterval = 100;
};

// The curves of a graph by index (from 0, in the order of adding). Every
// access checks the curve index and the value index: an unknown one reads
// as 0 and changes nothing.
class GraphCurves {
 public:
  // Adds a curve of n values (0 for a negative n) over the value rectangle
  // (normalised); returns its index.
  int Add(int n, const RECT& values);
  GraphCurve* Find(int index);
  const GraphCurve* Find(int index) const;
  const std::vector<GraphCurve>& All() const { return m_curves; }

  // Copy the curve's n values from `values`; false for an unknown curve or
  // a null pointer.
  bool Insert(int index, const int* values);
  bool Insert(int index, const unsigned char* values);
  int GetAt(int index, int i) const;
  bool SetAt(int index, int i, int value);

 private:
  std::vector<GraphCurve> m_curves;
};

// Window point of a value point: x' = W*x/w, y' = bottom - H*y/h - top, with
// the client rectangle's size W x H and the value rectangle's size w x h,
// in integer arithmetic. A value rectangle without width (height) maps every
// x (y) to the left (bottom) edge.
POINT GraphToWindow(const RECT& client, const RECT& values, int x, int y);

// Value point of a window point: x = floor(w*x'/W + 0.5),
// y = h - floor(h*y'/H + 0.5). A client area without width (height) maps
// every point to x = 0 (y = h).
void WindowToGraph(const RECT& client, const RECT& values, POINT point, int* x, int* y);

// What a paint draws, in window coordinates.
class GraphPainter {
 public:
  virtual ~GraphPainter() = default;
  virtual void Line(COLORREF colour, POINT from, POINT to) = 0;
  virtual void Polyline(COLORREF colour, const std::vector<POINT>& points) = 0;
};

// The grids of the curves that show one, in index order, then the shown
// curves. A grid has vertical lines at x = left, left + interval, ... while
// x <= right and horizontal lines at y = top, top + interval, ... while
// y <= bottom of the value rectangle; an interval below 1 draws no grid.
void PaintGraph(const GraphCurves& curves, const RECT& client, GraphPainter& painter);

}  // namespace basekit
