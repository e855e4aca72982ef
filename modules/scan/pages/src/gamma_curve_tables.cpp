/*
 * Turns curve settings into 8-bit lookup tables, one for each channel. ComputeTables parses the
 * string, builds one factor table for the shared gamma, and for each requested channel
 * interpolates through the knots and truncates the result to bytes. Knots are divided by the
 * factor at their x before interpolating and the curve is multiplied by the factors afterwards, so
 * the output passes through the knots while gamma bends the stretches between them.
 */
#include "gamma_curve_tables.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The spline works on values a thousand times the curve's, as stored knots do.
constexpr double kCurveSplineScale = 1000.0;

// The points of `channel` that rise strictly in x.
std::vector<CurveKnot> RisingCurvePoints(const CurveChannelPoints& channel) {
  // Interpolation divides by the distance between neighbouring knots, so a repeated or falling x
  // is dropped; of equal x values the first stays.
  std::vector<CurveKnot> points;
  for (const CurveKnot& p : channel.points) {
    if (p.x < 0 || p.x > kCurveTop) continue;
    if (points.empty() || p.x > points.back().x) points.push_back({p.x, std::clamp(p.y, 0, kCurveTop)});
  }
  return points;
}

double LimitedToGrid(double value) { return std::clamp(value, 0.0, static_cast<double>(kCurveTop)); }

// Below the first and beyond the last point the curve keeps their values.
void FillOutsideCurvePoints(const std::vector<CurveKnot>& points, const CurveValues& factors, ChannelCurves* curves) {
  const double first = points.front().y / factors[static_cast<std::size_t>(points.front().x)];
  const double last = points.back().y / factors[static_cast<std::size_t>(points.back().x)];
  for (int i = 0; i < points.front().x; ++i) curves->raw[static_cast<std::size_t>(i)] = first;
  for (int i = points.back().x + 1; i < kCurveLevels; ++i) curves->raw[static_cast<std::size_t>(i)] = last;
}

void StraightSegments(const std::vector<CurveKnot>& points, const CurveValues& factors, ChannelCurves* curves) {
  for (std::size_t k = 0; k + 1 < points.size(); ++k) {
    const CurveKnot a = points[k], b = points[k + 1];
    const double r0 = a.y / factors[static_cast<std::size_t>(a.x)];
    const double r1 = b.y / factors[static_cast<std::size_t>(b.x)];
    for (int i = a.x; i <= b.x; ++i)
      curves->raw[static_cast<std::size_t>(i)] = r0 + (r1 - r0) * (i - a.x) / (b.x - a.x);
  }
}

void SplineSegments(const std::vector<CurveKnot>& points, const CurveValues& factors, ChannelCurves* curves) {
  std::vector<double> xs, ys;
  for (const CurveKnot& p : points) {
    xs.push_back(p.x);
    ys.push_back(p.y / factors[static_cast<std::size_t>(p.x)] * kCurveSplineScale);
  }
  const std::vector<double> values = NaturalSplineAtIntegers(xs, ys);
  for (std::size_t i = 0; i < values.size(); ++i)
    curves->raw[static_cast<std::size_t>(points.front().x) + i] = values[i] / kCurveSplineScale;
}

}  // namespace

// The factor times i gives the gamma curve at level i. For gamma 2 at a quarter of the top, the
// root is 0.5 and top / i is 4, so the factor is 2.
CurveValues GammaFactorTable(double gamma) {
  const double g = ClampCurveGamma(gamma);
  CurveValues factors{};
  // The formula would divide by zero at level 0; at the top it comes to 1 anyway.
  factors[0] = 1.0;
  factors[kCurveTop] = 1.0;
  for (int i = 1; i < kCurveTop; ++i)
    factors[static_cast<std::size_t>(i)] = std::pow(i / static_cast<double>(kCurveTop), 1.0 / g) * kCurveTop / i;
  return factors;
}

// Returns one value for each whole x from the first knot to the last, both included. xs must hold
// whole numbers that rise strictly. Fewer than two knots or unequal lengths give an empty vector;
// knots (0, 0) and (2, 4) give 0, 2, 4.
std::vector<double> NaturalSplineAtIntegers(const std::vector<double>& xs, const std::vector<double>& ys) {
  const std::size_t n = xs.size();
  if (n < 2 || ys.size() != n) return {};
  // Second derivatives m at the knots: m[0] = m[n-1] = 0 and, inside,
  // h[k-1] m[k-1] + 2 (h[k-1] + h[k]) m[k] + h[k] m[k+1] = 6 (d[k] - d[k-1])
  // with h the knot spacings and d the slopes; solved by elimination.
  std::vector<double> h(n - 1), d(n - 1), m(n, 0.0);
  for (std::size_t k = 0; k + 1 < n; ++k) {
    h[k] = xs[k + 1] - xs[k];
    d[k] = (ys[k + 1] - ys[k]) / h[k];
  }
  if (n > 2) {
    std::vector<double> diag(n, 0.0), rhs(n, 0.0);
    // Knots (0, 0), (1, 1), (2, 0) give diag[1] = 4 and rhs[1] = 6 * (-1 - 1) = -12, so m[1] = -3.
    for (std::size_t k = 1; k + 1 < n; ++k) {
      diag[k] = 2.0 * (h[k - 1] + h[k]);
      rhs[k] = 6.0 * (d[k] - d[k - 1]);
    }
    for (std::size_t k = 2; k + 1 < n; ++k) {
      const double w = h[k - 1] / diag[k - 1];
      diag[k] -= w * h[k - 1];
      rhs[k] -= w * rhs[k - 1];
    }
    for (std::size_t k = n - 2; k >= 1; --k) {
      m[k] = (rhs[k] - h[k] * m[k + 1]) / diag[k];
      if (k == 1) break;
    }
  }
  const int first = static_cast<int>(xs.front()), last = static_cast<int>(xs.back());
  std::vector<double> values;
  values.reserve(static_cast<std::size_t>(last - first + 1));
  std::size_t k = 0;
  // x only grows, so k never moves back; the bound on k keeps the last segment in use up to the
  // last knot.
  for (int x = first; x <= last; ++x) {
    while (k + 2 < n && x > xs[k + 1]) ++k;
    // At x = xs[k], b is 0 and a is h[k], so the m[k] terms cancel and ys[k] remains.
    const double a = xs[k + 1] - x, b = x - xs[k];
    values.push_back((m[k] * a * a * a + m[k + 1] * b * b * b) / (6.0 * h[k]) + (ys[k] / h[k] - m[k] * h[k] / 6.0) * a +
                     (ys[k + 1] / h[k] - m[k + 1] * h[k] / 6.0) * b);
  }
  return values;
}

ChannelCurves ComputeChannelCurves(const CurveChannelPoints& channel, const CurveValues& factors) {
  ChannelCurves curves;
  std::vector<CurveKnot> points = RisingCurvePoints(channel);
  if (points.empty()) points = CurveChannelPoints{}.points;
  if (points.size() == 1) {
    for (double& value : curves.raw) value = points.front().y / factors[static_cast<std::size_t>(points.front().x)];
  } else {
    FillOutsideCurvePoints(points, factors, &curves);
    if (channel.mode == kCurveSpline)
      SplineSegments(points, factors, &curves);
    else
      StraightSegments(points, factors, &curves);
  }
  // A spline may overshoot between knots; raw keeps the overshoot and output is limited.
  for (std::size_t i = 0; i < curves.raw.size(); ++i) curves.output[i] = LimitedToGrid(curves.raw[i] * factors[i]);
  return curves;
}

CurveTable CurveTableOf(const CurveValues& output) {
  CurveTable table{};
  // Limiting first keeps the cast in range; it cuts off fractions, so 127.9 becomes 127.
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint8_t>(LimitedToGrid(output[i]));
  return table;
}

// A null table pointer skips that channel, and a null string gives the default curves.
void ComputeTables(const char* curveString, CurveTable* red, CurveTable* green, CurveTable* blue) {
  const CurveSettings settings = ReadCurveString(curveString);
  const CurveValues factors = GammaFactorTable(settings.gamma);
  CurveTable* tables[kCurveChannels] = {red, green, blue};
  for (int c = 0; c < kCurveChannels; ++c) {
    if (!tables[c]) continue;
    *tables[c] = CurveTableOf(ComputeChannelCurves(settings.channels[static_cast<std::size_t>(c)], factors).output);
  }
}

void ComputeRedTable(const char* curveString, CurveTable* red) { ComputeTables(curveString, red, nullptr, nullptr); }
