#include "spin_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "edit_rules.h"

namespace basekit {

namespace {

// Nearest integer, a tie going down.
std::int64_t RoundHalfDown(double x) { return static_cast<std::int64_t>(std::ceil(x - 0.5)); }

}  // namespace

double SpinStep(const SpinGrid& grid, double value, int delta) {
  const double scale = grid.scale;
  // A text that reads as "nan" counts as the minimum.
  const double v = std::isnan(value) ? grid.minimum : std::clamp(value, grid.minimum, grid.maximum);
  double q = std::clamp(v + delta * grid.step, grid.minimum, grid.maximum);
  const double near = 0.1 / scale;
  const double steps = std::trunc(scale * grid.step);  // positions per step
  if (std::fabs(q - grid.maximum) < near || std::fabs(q - grid.minimum) < near || steps == 0) return q;
  // Positions far beyond the 16-bit range of the control have no grid.
  if (!(std::fabs(v * scale * 10.0) < 1e15 && std::fabs(steps) < 1e12)) return q;

  const auto l = static_cast<std::int64_t>(steps);
  const std::int64_t h = RoundHalfDown(v * scale * 10.0);
  const std::int64_t whole = l * (h / (10 * l));
  std::int64_t p;
  if (h % (10 * l) == 0) {
    p = whole + l * delta;
  } else if (h >= 0) {
    p = delta > 0 ? whole + l : whole;
  } else {
    p = delta < 0 ? whole - l : whole;
  }
  return std::clamp(static_cast<double>(p) / scale, grid.minimum, grid.maximum);
}

void SpinRange(const SpinGrid& grid, double a, double b, double* minimum, double* maximum) {
  const double scale = grid.scale;
  const int digits = static_cast<int>(std::lround(std::log10(scale)));
  double low = SnapToDecimalGrid(a, digits);
  double high = SnapToDecimalGrid(b, digits);
  if (low > high) std::swap(low, high);

  const double unit = 1.0 / scale;
  const double near = 0.1 / scale;
  const double l = std::trunc(scale * grid.step);
  auto round = [&](double x) {
    if (l != 0) x = grid.step * std::trunc(scale * std::trunc(scale * x) / l) / scale;
    // Each move must change x: beyond 2^53 / scale adding a position does not.
    while (x < low && low - x >= near && x + unit != x) x += unit;
    while (x > high && x - high >= near && x - unit != x) x -= unit;
    return x;
  };
  *minimum = round(low);
  *maximum = round(high);
}

int ClampSpinDigits(int digits) { return std::clamp(digits, 0, 9); }

int SpinScale(int digits) {
  int scale = 1;
  for (int i = ClampSpinDigits(digits); i > 0; --i) scale *= 10;
  return scale;
}

}  // namespace basekit
