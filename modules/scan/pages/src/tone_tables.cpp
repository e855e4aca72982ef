/*
 * Fills byte tables that map an input level, the index, to an output from 0 to 255, along either a
 * gamma curve or a brightness and contrast line. Gamma and contrast are first held to limits that
 * keep the arithmetic defined, and a null table or one of fewer than two entries is left
 * unwritten.
 */
#include "tone_tables.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr double kLowestGamma = 0.001;
constexpr double kHighestGamma = 9.0;
constexpr int kShortestTable = 2;

double HeldGamma(double gamma) {
  // NaN fails both comparisons with the limits, so without its own test it would pass through
  // unchanged.
  if (std::isnan(gamma) || gamma < kLowestGamma) return kLowestGamma;
  return gamma > kHighestGamma ? kHighestGamma : gamma;
}

BYTE Clipped(std::int64_t value) {
  if (value <= 0) return 0;
  if (value >= 255) return 255;
  return static_cast<BYTE>(value);
}

}  // namespace

void BuildGammaTable(double gamma, BYTE* table, int length) {
  if (!table || length < kShortestTable) return;
  gamma = HeldGamma(gamma);
  const int last = length - 1;
  // At gamma 1 the integer division gives an exact straight line, free of the rounding that pow
  // could bring in.
  if (std::fabs(gamma - 1.0) < 0.00001) {
    for (int i = 0; i < length; ++i) table[i] = static_cast<BYTE>((255LL * i) / last);
    return;
  }
  const double exponent = 1.0 / gamma;
  for (int i = 0; i < length; ++i) {
    const double x = static_cast<double>(i) / last;
    // With gamma 2.2 and 256 entries, entry 128 is 255 * (128 / 255)^(1 / 2.2), about 186.4, and
    // is cut to 186.
    table[i] = static_cast<BYTE>(static_cast<int>(255.0 * std::pow(x, exponent)));
  }
}

int BuildBrightnessContrastTable(int brightness, int contrast, BYTE* table, int length) {
  if (!table || length < kShortestTable) return length / 256;
  const std::int64_t q = length / 256;
  // The divisor length - 2 q contrast must stay at least 1.
  if (q > 0) {
    // For 256 entries q is 1, so contrast is held at 255 / 2 = 127 and the divisor ends at 2.
    const std::int64_t highest = (static_cast<std::int64_t>(length) - 1) / (2 * q);
    if (contrast > highest) contrast = static_cast<int>(highest);
  }
  const std::int64_t divisor = length - 2 * q * contrast;
  for (int i = 0; i < length; ++i) {
    // With 256 entries, brightness 10 and contrast 20 the divisor is 216, and entry 128 becomes 10
    // + (32768 - 5120) / 216 = 138. Results outside 0 to 255 are cut off by Clipped.
    const std::int64_t v = brightness + (256LL * i - 256 * q * contrast) / divisor;
    table[i] = Clipped(v);
  }
  return length;
}
