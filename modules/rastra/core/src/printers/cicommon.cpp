// Error diffusion of colour lines into CMYK planes.
#include "printers/cicommon.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "channel/ci_channel.h"

// Turns colour lines into four one-bit ink planes, carrying the rounding error of each ink in the
// shared state g_ed. ci_ed_init builds the gamma table and two zeroed error rows; each ci_ed_line
// call spends one row, fills the other, then swaps them and reverses direction. Lines must
// therefore come in order, and ci_ed_line returns 0 until ci_ed_init has succeeded.
CI_MODULE_ID("cicommon 01.01");

namespace {

constexpr int kFull = 4080;  // 16 x 255: the value of full ink
constexpr int kChannels = 4;

struct Diffusion {
  bool active = false;
  int quantum = 255;  // trunc(255 / ink)
  int inRes = 0;
  int outRes = 0;
  double scale = 1;
  int inWidth = 0;
  int outWidth = 0;
  // Two error rows of (outWidth + 2) pixels of four channels; pixel x is at
  // x + 1, with a spare pixel at each end.
  int64_t* rows[2] = {nullptr, nullptr};
  int current = 0;
  int gamma[256] = {};
  bool leftToRight = true;
  int64_t lineCount = 0;
} g_ed;

}  // namespace

int ci_ed_init(int width, int inRes, int outRes, double gamma, double ink) {
  ci_ed_free();
  // The negated tests also reject NaN; an ink above 255 would truncate the quantum to 0.
  if (width < 0 || inRes <= 0 || outRes <= 0 || !(gamma > 0) || !(ink > 0) || ink > 255) return 0;
  Diffusion& d = g_ed;
  // Ink 2 gives 127: a dot then pays off only about half its value, so more dots follow.
  d.quantum = int(255 / ink);
  d.inRes = inRes;
  d.outRes = outRes;
  d.scale = double(outRes) / inRes;
  d.inWidth = width;
  // In integers, as the header states it: the scale as a double may fall
  // just short of a whole width (1270 pixels from 254 to 300 dpi give 1500).
  const int64_t outWidth = int64_t{width} * outRes / inRes;
  if (outWidth > INT32_MAX - 16) return 0;
  d.outWidth = int(outWidth);
  const size_t cells = (size_t(d.outWidth) + 2) * kChannels;
  d.rows[0] = static_cast<int64_t*>(std::calloc(cells, sizeof(int64_t)));
  d.rows[1] = static_cast<int64_t*>(std::calloc(cells, sizeof(int64_t)));
  if (!d.rows[0] || !d.rows[1]) {
    std::free(d.rows[0]);
    std::free(d.rows[1]);
    d.rows[0] = d.rows[1] = nullptr;
    return 0;
  }
  // With gamma 2, input 64 becomes 2044, about half of full.
  for (int i = 0; i < 256; ++i) {
    const double v = std::round(std::pow(i / 255.0, 1.0 / gamma) * kFull);
    d.gamma[i] = int(std::clamp(v, 0.0, double(kFull)));
  }
  d.current = 0;
  d.leftToRight = true;
  d.lineCount = 0;
  d.active = true;
  return 1;
}

int ci_ed_line(const uint8_t* rgb, int bytes, uint8_t* cyan, uint8_t* magenta, uint8_t* yellow, uint8_t* black,
               int* emit, int* again) {
  Diffusion& d = g_ed;
  if (!d.active) return 0;
  const int planeBytes = (d.outWidth + 7) / 8;
  uint8_t* planes[kChannels] = {cyan, magenta, yellow, black};
  for (uint8_t* p : planes) std::memset(p, 0, size_t(planeBytes));
  int64_t* cur = d.rows[d.current];
  int64_t* next = d.rows[d.current ^ 1];
  // The next row gathers only this line's errors.
  std::memset(next, 0, (size_t(d.outWidth) + 2) * kChannels * sizeof(int64_t));
  const int inPixels = bytes > 0 ? std::min(d.inWidth, bytes / 3) : 0;
  const int dir = d.leftToRight ? 1 : -1;
  int x = d.leftToRight ? 0 : d.outWidth - 1;
  // Starts from the stated width, not from the bytes given, so a short line stays white on its
  // right in both directions.
  int in = d.leftToRight ? 0 : d.inWidth - 1;
  int64_t step = 0;
  const int64_t quantum = int64_t(16) * d.quantum;
  for (int n = 0; n < d.outWidth; ++n, x += dir) {
    int r = 255, g = 255, b = 255;
    if (in >= 0 && in < inPixels) {
      r = rgb[3 * in];
      g = rgb[3 * in + 1];
      b = rgb[3 * in + 2];
    }
    const int rr = d.gamma[r], gg = d.gamma[g], bb = d.gamma[b];
    // Black takes the ink common to all three: 3000, 2000, 1000 give k 1080 and cyan 0, magenta
    // 1000, yellow 2000.
    const int k = kFull - std::max({rr, gg, bb});
    const int values[kChannels] = {kFull - rr - k, kFull - gg - k, kFull - bb - k, k};
    const int at = (x + 1) * kChannels;
    for (int c = 0; c < kChannels; ++c) {
      int64_t v = cur[at + c] + values[c];
      if (v > 2047) {
        planes[c][x >> 3] |= uint8_t(0x80 >> (x & 7));
        v -= quantum;
      }
      // At quantum 4080, v = 3000 inks and leaves -1080, shared as -472, -202, -337 and -68.
      cur[at + dir * kChannels + c] += 7 * v / 16;
      next[at - dir * kChannels + c] += 3 * v / 16;
      next[at + c] += 5 * v / 16;
      // Plain assignment is enough, as this line has not yet touched the cell ahead.
      next[at + dir * kChannels + c] = v >> 4;
    }
    // Picks input pixels without interpolation: 300 to 600 dpi uses each twice, 600 to 300 skips
    // every second one.
    step += d.inRes;
    while (step >= d.outRes) {
      step -= d.outRes;
      in += dir;
    }
  }
  d.current ^= 1;
  d.leftToRight = !d.leftToRight;
  // Counts calls, repeats included. At scale 2, again is 1, then 0; at 0.5, emit is 0, then 1.
  const double n = double(d.lineCount);
  *again = std::floor((n + 1) / d.scale) == std::floor(n / d.scale) ? 1 : 0;
  *emit = std::floor((n + 1) * d.scale) != std::floor(n * d.scale) ? 1 : 0;
  ++d.lineCount;
  return planeBytes;
}

int ci_ed_free() {
  Diffusion& d = g_ed;
  const int had = d.active ? 1 : 0;
  std::free(d.rows[0]);
  std::free(d.rows[1]);
  d.rows[0] = d.rows[1] = nullptr;
  d.active = false;
  return had;
}
