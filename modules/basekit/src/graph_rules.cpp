/*
 * Holds the curves of a graph, converts between value and window coordinates, and turns the curves
 * into line calls on a GraphPainter. Curves are only ever appended, so an index from Add stays
 * valid for the life of the container. PaintGraph sends every point through GraphToWindow, which
 * places y = 0 at the bottom edge.
 */
#include "graph_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace basekit {

namespace {

// Widened before subtracting, because the distance between two far-apart 32-bit edges can exceed
// 32 bits.
std::int64_t Width(const RECT& r) { return static_cast<std::int64_t>(r.right) - r.left; }
std::int64_t Height(const RECT& r) { return static_cast<std::int64_t>(r.bottom) - r.top; }

bool ValidIndex(const std::vector<int>& values, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < values.size();
}

}  // namespace

int GraphCurves::Add(int n, const RECT& values) {
  GraphCurve curve;
  // A negative n becomes 0 here; cast directly it would ask for an enormous vector.
  curve.values.assign(static_cast<std::size_t>(std::max(n, 0)), 0);
  curve.valueRect = RECT{std::min(values.left, values.right), std::min(values.top, values.bottom),
                         std::max(values.left, values.right), std::max(values.top, values.bottom)};
  m_curves.push_back(std::move(curve));
  return static_cast<int>(m_curves.size() - 1);
}

GraphCurve* GraphCurves::Find(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= m_curves.size()) return nullptr;
  // The pointer goes into the vector's storage, so a later Add may invalidate it.
  return &m_curves[static_cast<std::size_t>(index)];
}

const GraphCurve* GraphCurves::Find(int index) const { return const_cast<GraphCurves*>(this)->Find(index); }

bool GraphCurves::Insert(int index, const int* values) {
  GraphCurve* curve = Find(index);
  if (!curve || !values) return false;
  // The count comes from the curve and not from the caller, so the source must hold at least as
  // many values as Add was given.
  std::copy(values, values + curve->values.size(), curve->values.begin());
  return true;
}

bool GraphCurves::Insert(int index, const unsigned char* values) {
  GraphCurve* curve = Find(index);
  if (!curve || !values) return false;
  std::copy(values, values + curve->values.size(), curve->values.begin());
  return true;
}

int GraphCurves::GetAt(int index, int i) const {
  const GraphCurve* curve = Find(index);
  return curve && ValidIndex(curve->values, i) ? curve->values[static_cast<std::size_t>(i)] : 0;
}

bool GraphCurves::SetAt(int index, int i, int value) {
  GraphCurve* curve = Find(index);
  if (!curve || !ValidIndex(curve->values, i)) return false;
  curve->values[static_cast<std::size_t>(i)] = value;
  return true;
}

POINT GraphToWindow(const RECT& client, const RECT& values, int x, int y) {
  const std::int64_t w = Width(values), h = Height(values);
  // Multiplies before dividing to keep precision. For a 200 x 100 client at the origin and values
  // 50 x 10, the point (25, 3) gives px = 200*25/50 = 100 and dy = 30, so the window point is
  // (100, 70).
  const std::int64_t px = w != 0 ? Width(client) * x / w : 0;
  const std::int64_t dy = h != 0 ? Height(client) * y / h : 0;
  return POINT{static_cast<LONG>(px), static_cast<LONG>(client.bottom - dy - client.top)};
}

void WindowToGraph(const RECT& client, const RECT& values, POINT point, int* x, int* y) {
  const double W = static_cast<double>(Width(client)), H = static_cast<double>(Height(client));
  const double w = static_cast<double>(Width(values)), h = static_cast<double>(Height(values));
  // Results beyond the int range are held at its ends.
  auto toInt = [](double v) { return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0)); };
  // Adding 0.5 before floor rounds to the nearest value. In the same sizes, (100, 70) gives vx =
  // floor(25.5) = 25 and vy = floor(7.5) = 7, hence y = 10 - 7 = 3, the point mapped above.
  const double vx = W != 0 ? std::floor(w * point.x / W + 0.5) : 0.0;
  const double vy = H != 0 ? std::floor(h * point.y / H + 0.5) : 0.0;
  if (x) *x = toInt(vx);
  if (y) *y = toInt(h - vy);
}

void PaintGraph(const GraphCurves& curves, const RECT& client, GraphPainter& painter) {
  for (const GraphCurve& curve : curves.All()) {
    // An interval below 1 would never move the loops below past their end.
    if (!curve.gridShown || curve.gridInterval < 1) continue;
    const RECT& r = curve.valueRect;
    // The 64-bit counter can step past the largest int without overflowing, and inside the loop it
    // never exceeds r.right, so the cast is exact. Edges 0 and 250 with interval 100 give lines at
    // 0, 100 and 200.
    for (std::int64_t x = r.left; x <= r.right; x += curve.gridInterval) {
      const int ix = static_cast<int>(x);
      painter.Line(curve.gridColour, GraphToWindow(client, r, ix, r.top), GraphToWindow(client, r, ix, r.bottom));
    }
    for (std::int64_t y = r.top; y <= r.bottom; y += curve.gridInterval) {
      const int iy = static_cast<int>(y);
      painter.Line(curve.gridColour, GraphToWindow(client, r, r.left, iy), GraphToWindow(client, r, r.right, iy));
    }
  }
  // A second pass, so that no curve's grid is drawn over another curve.
  for (const GraphCurve& curve : curves.All()) {
    if (!curve.shown || curve.values.empty()) continue;
    std::vector<POINT> points;
    points.reserve(curve.values.size());
    for (std::size_t i = 0; i < curve.values.size(); ++i) {
      // The position in the vector is the x value, so n values span x = 0 to n - 1.
      points.push_back(GraphToWindow(client, curve.valueRect, static_cast<int>(i), curve.values[i]));
    }
    painter.Polyline(curve.colour, points);
  }
}

}  // namespace basekit
