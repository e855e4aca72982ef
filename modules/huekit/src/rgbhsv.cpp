// Colour arithmetic: RGB and HSV, palette colours, palette sorting and
// information, and the per-pixel grey, black-and-white and HSV adjustments.
#include "huekit_color.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

namespace {

using Quad = std::uint8_t[4];  // blue, green, red, unused

// Converts colours between RGB and HSV and applies that arithmetic to palettes and to pixel
// channels. Palettes are arrays of four-byte quads with blue first. The sorting functions differ
// only in the key they hand to one shared sorter, and the two insertion functions share one
// interpolator, run on RGB or on HSV values. The pixel functions walk three channel pointers with
// a common step and rewrite the bytes in place. No state is kept between calls.
constexpr int kPaletteSize = 256;

// The weights add up to 1000, so byte inputs give 0 to 255. The division truncates: pure red is
// 76245 / 1000 = 76.
int grey(int r, int g, int b) { return (299 * r + 587 * g + 114 * b) / 1000; }

// Truncates a channel value to a byte; values outside 0..255 (extreme
// adjustments) are held at the ends.
std::uint8_t toByte(double v) {
  // Written as a negated test so that a NaN also ends as 0 and never reaches the cast.
  if (!(v > 0)) return 0;
  if (v >= 255) return 255;
  return static_cast<std::uint8_t>(v);
}

// Sorts the 256 quads by a key, ascending; writes the original index of the
// colour now at each position and, with `apply`, rearranges the quads
// (`bytes` of each quad: 3 keeps the unused byte of the position).
void sortPalette(void* quads, int* order, int apply, int bytes, const std::function<double(const std::uint8_t*)>& key) {
  auto* q = static_cast<Quad*>(quads);
  struct Item {
    double key;
    int index;
  };
  Item items[kPaletteSize];
  // Keys are computed once per quad, before sorting, so that comparisons do not repeat a colour
  // conversion.
  for (int i = 0; i < kPaletteSize; ++i) items[i] = {key(q[i]), i};
  // The order of equal keys is not defined.
  std::sort(items, items + kPaletteSize, [](const Item& a, const Item& b) { return a.key < b.key; });
  if (order)
    for (int i = 0; i < kPaletteSize; ++i) order[i] = items[i].index;
  if (apply) {
    Quad original[kPaletteSize];
    // The copy is needed because positions are overwritten while their old colours are still to be
    // moved elsewhere.
    std::memcpy(original, q, sizeof original);
    for (int i = 0; i < kPaletteSize; ++i) std::memcpy(q[i], original[items[i].index], bytes);
  }
}

// Calls fn(i, value) for the n values strictly between `from` and `to`,
// evenly spaced: value i is from + (i + 1)(to - from)/(n + 1), accumulated.
template <typename Fn>
void interpolate(const double from[3], const double to[3], int n, Fn fn) {
  double step[3], value[3];
  for (int k = 0; k < 3; ++k) {
    // Dividing by n + 1 keeps both ends out: three values between 0 and 100 use step 25 and give
    // 25, 50 and 75.
    step[k] = (to[k] - from[k]) / (n + 1);
    value[k] = from[k];
  }
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < 3; ++k) value[k] += step[k];
    fn(i, value);
  }
}

}  // namespace

extern "C" {

// ---- Conversions ----

int RgbToHsv(double* h, double* s, double* v, double r, double g, double b) {
  const double max = HsvGetRgbMax(r, g, b);
  const double delta = max - HsvGetRgbMin(r, g, b);
  *v = max;
  // Black and greys have no hue, and leaving here avoids dividing by zero below. The value has
  // already been stored.
  if (max == 0 || delta == 0) {
    *h = 0;
    *s = 0;
    return 0;
  }
  *s = delta / max;
  double sector;
  // The largest channel picks the base sector: red 0, green 2, blue 4. For 255, 128, 0 the sector
  // is 128 / 255 = 0.502, a hue of about 30.1.
  if (r == max) sector = (g - b) / delta;
  else if (g == max) sector = (b - r) / delta + 2;
  else sector = (r - g) / delta + 4;
  double hue = 60 * sector;
  // Red as the maximum with more blue than green gives a negative angle: 255, 0, 128 yields -30.1,
  // which becomes 329.9.
  if (hue < 0) hue += 360;
  *h = hue;
  return 0;
}

int HsvFromRgb(double* h, double* s, double* v, double r, double g, double b) { return RgbToHsv(h, s, v, r, g, b); }

int HsvToRgb(double* r, double* g, double* b, double h, double s, double v) {
  if (h < 0) h = 0;
  // Hue is held at the end, not wrapped, which keeps the sector index at 5 or below.
  if (h >= 360) h = 359.999;
  if (s == 0) {
    *r = *g = *b = v;
    return 0;
  }
  const double sector = h / 60;
  const int i = static_cast<int>(sector);
  const double f = sector - i;
  // For hue 90, saturation 1 and value 200 the sector is 1.5, so i = 1 and f = 0.5; p is 0 and q
  // is 100, giving red 100, green 200, blue 0.
  const double p = (1 - s) * v, q = (1 - s * f) * v, t = (1 - s * (1 - f)) * v;
  switch (i) {
    case 0: *r = v, *g = t, *b = p; break;
    case 1: *r = q, *g = v, *b = p; break;
    case 2: *r = p, *g = v, *b = t; break;
    case 3: *r = p, *g = q, *b = v; break;
    case 4: *r = t, *g = p, *b = v; break;
    default: *r = v, *g = p, *b = q; break;
  }
  return 0;
}

double HsvGetRgbMax(double r, double g, double b) { return std::max(r, std::max(g, b)); }

double HsvGetRgbMin(double r, double g, double b) { return std::min(r, std::min(g, b)); }

int HsvGetLevel(const void* quad) {
  const auto* q = static_cast<const std::uint8_t*>(quad);
  return std::max(q[0], std::max(q[1], q[2]));
}

// Turns hue and saturation into a point on a plane, with greys at the origin. Distances between
// such points have no jump where hue passes from 360 to 0.
int RgbToAsmHsv(double* x, double* y, double* v, double r, double g, double b) {
  *x = (g - r) * 0.866;
  *y = b - (g + r) * 0.5;
  *v = HsvGetRgbMax(r, g, b);
  return 1;
}

// ---- Palette colours ----

int RgbInsertColors(const void* first, const void* last, void* out, int n) {
  if (n <= 0 || n > 254) return 0;
  const auto* a = static_cast<const std::uint8_t*>(first);
  const auto* z = static_cast<const std::uint8_t*>(last);
  auto* q = static_cast<Quad*>(out);
  const double from[3] = {double(a[0]), double(a[1]), double(a[2])}, to[3] = {double(z[0]), double(z[1]), double(z[2])};
  interpolate(from, to, n, [q](int i, const double* v) {
    for (int k = 0; k < 3; ++k) q[i][k] = toByte(v[k]);
  });
  return 1;
}

int HsvInsertColors(const void* first, const void* last, void* out, int n) {
  if (n <= 0 || n > 254) return 0;
  const auto* a = static_cast<const std::uint8_t*>(first);
  const auto* z = static_cast<const std::uint8_t*>(last);
  auto* q = static_cast<Quad*>(out);
  double from[3], to[3];
  // Quads store blue first, so the channels are passed in reverse. Hue is then interpolated as a
  // plain number: one colour between hues 350 and 10 gets hue 180.
  RgbToHsv(&from[0], &from[1], &from[2], a[2], a[1], a[0]);
  RgbToHsv(&to[0], &to[1], &to[2], z[2], z[1], z[0]);
  interpolate(from, to, n, [q](int i, const double* v) {
    double r, g, b;
    HsvToRgb(&r, &g, &b, v[0], v[1], v[2]);
    q[i][0] = toByte(b);
    q[i][1] = toByte(g);
    q[i][2] = toByte(r);
  });
  return 1;
}

int RgbGenerateLinearPalColors(void* out, int nRed, int nGreen, int nBlue) {
  auto* q = static_cast<Quad*>(out);
  // Products in 64 bits: three channel counts of a few thousand overflow 32.
  const std::int64_t total = std::int64_t{nRed} * nGreen * nBlue;
  if (total <= 0) {
    std::memset(q, 0, sizeof(Quad) * kPaletteSize);
    return 1;
  }
  // When the grid has more colours than the palette, 256 evenly spaced ones are taken: a total of
  // 512 uses every second one.
  const std::int64_t d = std::min<std::int64_t>(total, kPaletteSize);
  const std::int64_t gb = std::int64_t{nGreen} * nBlue;
  // A channel with a single level is 0, which also avoids dividing by zero.
  auto level = [](std::int64_t l, int n) { return n <= 1 ? 0 : static_cast<std::uint8_t>(l * 255 / (n - 1)); };
  for (std::int64_t i = 0; i < d; ++i) {
    const std::int64_t k = i * total / d;
    // `k` is read as a mixed-radix number with red as the highest digit. For 4, 8 and 8 levels, k
    // = 200 splits into digits 3, 1 and 0, giving red 255, green 36 and blue 0.
    q[i][2] = level(k / gb, nRed);
    q[i][1] = level((k % gb) / nBlue, nGreen);
    q[i][0] = level(k % nBlue, nBlue);
    q[i][3] = 0;
  }
  if (total < kPaletteSize) std::memset(q[d], 0, sizeof(Quad) * static_cast<std::size_t>(kPaletteSize - d));
  return 1;
}

int RgbGetColorPalInfo(RgbPalInfo* info, const void* quads, int n) {
  if (!info || !quads || n <= 0) return 0;
  n = std::min(n, kPaletteSize);
  const auto* q = static_cast<const Quad*>(quads);
  info->count = n;
  int darkest = 0, darkestGrey = 256, brightestGrey = 0;
  for (int i = 0; i < n; ++i) {
    std::memcpy(info->quads[i], q[i], 4);
    const int g = grey(q[i][2], q[i][1], q[i][0]);
    info->grey[i] = static_cast<BYTE>(g);
    // The start value 256 lies above any grey, so the first entry always counts; later ties keep
    // the lower index.
    if (g < darkestGrey) darkestGrey = g, darkest = i;
    if (g > brightestGrey) brightestGrey = g, info->brightest = i;
  }
  info->darkest = darkest;
  return 1;
}

// ---- Sorting ----

int RgbSortColors(void* quads, int* order, int kind, int apply) {
  // Kind 1 compares red first, then green, then blue. The packed number is negated so that the
  // ascending sort puts the largest first.
  if (kind == 1) {
    sortPalette(quads, order, apply, 3,
                [](const std::uint8_t* q) { return -static_cast<double>((q[2] << 16) | (q[1] << 8) | q[0]); });
  } else if (kind == 2) {
    sortPalette(quads, order, apply, 3, [](const std::uint8_t* q) {
      double h, s, v;
      RgbToHsv(&h, &s, &v, q[2], q[1], q[0]);
      // One degree of hue weighs as much as the full saturation range. Hue 30, saturation 0.5 and
      // value 200 make 30500200, so value matters only between nearly equal sums.
      return (1000 * h + 1000 * s) * 1000 + v;
    });
  } else if (order) {
    // Other kinds leave the quads as they are, whatever `apply` says, and report the identity
    // order.
    for (int i = 0; i < kPaletteSize; ++i) order[i] = i;
  }
  return 1;
}

// Sorts by squared RGB distance, as the root would not change the order. All four bytes move, so
// the unused byte travels with its colour.
int RgbSortColorsByDistance(void* quads, int* order, int apply, int r, int g, int b) {
  sortPalette(quads, order, apply, 4, [=](const std::uint8_t* q) {
    const double dr = q[2] - r, dg = q[1] - g, db = q[0] - b;
    return dr * dr + dg * dg + db * db;
  });
  return 1;
}

int RgbSortColorsByHsvDistance(void* quads, int* order, int apply, int r, int g, int b) {
  double x0, y0, v0;
  RgbToAsmHsv(&x0, &y0, &v0, r, g, b);
  sortPalette(quads, order, apply, 3, [=](const std::uint8_t* q) {
    double x, y, v;
    RgbToAsmHsv(&x, &y, &v, q[2], q[1], q[0]);
    return (x - x0) * (x - x0) + (y - y0) * (y - y0) + (v - v0) * (v - v0);
  });
  return 1;
}

int _RgbSortColorsByHsvDistance(void* quads, int* order, int apply, int r, int g, int b) {
  double h0, s0, v0;
  RgbToHsv(&h0, &s0, &v0, r, g, b);
  sortPalette(quads, order, apply, 3, [=](const std::uint8_t* q) {
    double h, s, v;
    RgbToHsv(&h, &s, &v, q[2], q[1], q[0]);
    // The factors bring the ranges closer together: hue spans up to 720, saturation 1000 and value
    // about 359. The hue difference is not wrapped, so 350 and 10 count as 340 degrees apart.
    const double dh = 2 * (h - h0), ds = 1000 * (s - s0), dv = 1.40625 * (v - v0);
    return dh * dh + ds * ds + dv * dv;
  });
  return 1;
}

int RgbSortColorsByDistanceEx(void* quads, int* order, int apply, int r, int g, int b, int mode) {
  if (mode == 0) return RgbSortColorsByDistance(quads, order, apply, r, g, b);
  if (mode == 1) return RgbSortColorsByHsvDistance(quads, order, apply, r, g, b);
  // An unknown mode returns 0 with neither the quads nor the order written.
  return 0;
}

// ---- Pixel adjustments ----

int coMathGetRgbGraytone(int r, int g, int b) { return grey(r, g, b); }

int coMathRgbToGraytone(BYTE* red, BYTE* green, BYTE* blue, int count, int step) {
  for (std::ptrdiff_t i = 0, o = 0; i < count; ++i, o += step) {
    const auto v = static_cast<BYTE>(grey(red[o], green[o], blue[o]));
    red[o] = green[o] = blue[o] = v;
  }
  return 1;
}

int coMathRgbToBlackWhite(BYTE* red, BYTE* green, BYTE* blue, int threshold, int count, int step) {
  for (std::ptrdiff_t i = 0, o = 0; i < count; ++i, o += step) {
    // The threshold itself counts as white; 0 turns every pixel white and anything above 255 turns
    // every pixel black.
    const BYTE v = grey(red[o], green[o], blue[o]) >= threshold ? 255 : 0;
    red[o] = green[o] = blue[o] = v;
  }
  return 1;
}

int coMathAdjustHsvColors(BYTE* red, BYTE* green, BYTE* blue, int count, int step, int hue, int saturation,
                          int value, int hueShift) {
  // `hueShift` only chooses how `hue` is applied, so it does not count as a change by itself.
  if (hue == 0 && saturation == 0 && value == 0) return 0;
  for (std::ptrdiff_t i = 0, o = 0; i < count; ++i, o += step) {
    double h, s, v;
    RgbToHsv(&h, &s, &v, red[o], green[o], blue[o]);
    if (hueShift) {
      // 100 stands for half a turn, 180 degrees. One correction by 360 is enough for settings from
      // -200 to 200.
      h += 1.8 * hue;
      if (h > 360) h -= 360;
      if (h < 0) h += 360;
    } else {
      // Here the setting is a percentage of the hue itself: 50 takes 200 to 300. Results of 360 or
      // more are held by HsvToRgb.
      h *= 1 + 0.01 * hue;
    }
    s = std::min(s * (1 + 0.01 * saturation), 1.0);
    v = std::min(v * (1 + 0.01 * value), 255.0);
    double r, g, b;
    HsvToRgb(&r, &g, &b, h, s, v);
    red[o] = toByte(r);
    green[o] = toByte(g);
    blue[o] = toByte(b);
  }
  return 1;
}

}  // extern "C"
