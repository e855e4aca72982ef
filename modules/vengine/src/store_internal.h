// Helpers shared by the bitmaps, the line stores, the data manager and the
// grid: checked sizes, rectangle clipping and the fixed-point line walk that
// samples a store. Pure functions: callable from any thread.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "vengine_core.h"

namespace vengine_store {

struct SampleScratch;

// The largest block the library asks the heap for. Anything larger is
// refused before the allocation is tried, so a huge image gives null instead
// of a failed or fatal allocation.
constexpr std::size_t kMaxBlock = std::size_t{1} << 40;

// a * b when the product fits a size_t and stays within kMaxBlock.
inline bool MulSize(std::size_t a, std::size_t b, std::size_t* out) {
  std::size_t r = 0;
  if (__builtin_mul_overflow(a, b, &r) || r > kMaxBlock) return false;
  *out = r;
  return true;
}

// a + b under the same rule.
inline bool AddSize(std::size_t a, std::size_t b, std::size_t* out) {
  std::size_t r = 0;
  if (__builtin_add_overflow(a, b, &r) || r > kMaxBlock) return false;
  *out = r;
  return true;
}

// Bytes per row of a device-independent bitmap or a line store of the given
// depth (1, 8, 24 or 32 bits); 0 for a negative width or another depth.
inline std::size_t RowStride(int depth, std::int32_t width) {
  if (width < 0) return 0;
  const std::size_t w = static_cast<std::size_t>(width);
  switch (depth) {
    case 1: return ((w + 31) / 8) & ~std::size_t{3};
    case 8: return (w + 3) & ~std::size_t{3};
    case 24: return (3 * w + 3) & ~std::size_t{3};
    case 32: return 4 * w;
    default: return 0;
  }
}

// Pixel i of a 1-bit row, the first pixel in the high bit of the first byte.
inline bool BitAt(const std::uint8_t* row, std::size_t i) { return (row[i >> 3] >> (7 - (i & 7))) & 1; }

// Sets or clears pixel i of a 1-bit row.
inline void PutBit(std::uint8_t* row, std::size_t i, bool set) {
  const std::uint8_t mask = static_cast<std::uint8_t>(0x80u >> (i & 7));
  if (set)
    row[i >> 3] |= mask;
  else
    row[i >> 3] &= static_cast<std::uint8_t>(~mask);
}

// Sets or clears `count` pixels of a 1-bit row from pixel `first` on: the
// bytes they fill whole at once, the parts of the bytes at either end by mask.
inline void PutBits(std::uint8_t* row, std::size_t first, std::size_t count, bool set) {
  if (count == 0) return;
  const std::size_t end = first + count;
  std::size_t firstByte = first >> 3;
  const std::size_t endByte = end >> 3;
  const auto head = static_cast<std::uint8_t>(0xffu >> (first & 7));
  const auto tail = static_cast<std::uint8_t>(~(0xffu >> (end & 7)));
  auto apply = [&](std::size_t at, std::uint8_t mask) {
    row[at] = set ? static_cast<std::uint8_t>(row[at] | mask) : static_cast<std::uint8_t>(row[at] & ~mask);
  };
  if (firstByte == endByte) {
    apply(firstByte, static_cast<std::uint8_t>(head & tail));
    return;
  }
  if (first & 7) apply(firstByte++, head);
  std::memset(row + firstByte, set ? 0xff : 0x00, endByte - firstByte);
  if (end & 7) apply(endByte, tail);
}

// Copies `count` pixels of a 1-bit source row, from its pixel `first` on,
// into pixels 0 .. count - 1 of `row`; the row's later pixels keep their
// values. Whole bytes are copied (or put together from two source bytes when
// `first` is not on a byte edge), the last part byte by mask. Reads only the
// source bytes that hold the copied pixels.
inline void CopyBits(std::uint8_t* row, const std::uint8_t* source, std::size_t first, std::size_t count) {
  if (count == 0) return;
  const std::uint8_t* from = source + (first >> 3);
  const unsigned offset = first & 7;
  const std::size_t whole = count >> 3, rest = count & 7;
  if (offset == 0) {
    std::memcpy(row, from, whole);
  } else {
    for (std::size_t j = 0; j < whole; ++j)
      row[j] = static_cast<std::uint8_t>((from[j] << offset) | (from[j + 1] >> (8 - offset)));
  }
  if (rest == 0) return;
  unsigned bits = static_cast<unsigned>(from[whole]) << offset;
  if (offset + rest > 8) bits |= from[whole + 1] >> (8 - offset);
  const auto mask = static_cast<std::uint8_t>(~(0xffu >> rest));
  row[whole] = static_cast<std::uint8_t>((row[whole] & ~mask) | (bits & mask));
}

// One axis of a counted rectangle (start and extent) clipped to [0, length):
// an extent of 0 takes the whole length, a negative extent counts back from
// the start. `from` >= `to` when nothing is left.
inline void ClipSpan(std::int64_t start, std::int64_t extent, std::int64_t length, std::int64_t* from,
                     std::int64_t* to) {
  std::int64_t a = start, b = start + extent;
  if (extent == 0) {
    a = 0;
    b = length;
  } else if (extent < 0) {
    a = start + extent;
    b = start;
  }
  *from = a > 0 ? a : 0;
  *to = b < length ? b : length;
}

// The unit of the 31-bit walk: the largest that keeps the accumulators within
// 31 bits (0x7e000000 / the largest advance). 0 when the sample count or the
// line is too long for 31 bits.
inline std::int64_t WalkUnit31(std::int32_t n, double dx, double dy) {
  const double nn = static_cast<double>(n);
  const double m = std::fmax(nn * nn, std::fmax(nn * std::fabs(dx), nn * std::fabs(dy)));
  const double u = std::trunc(2113929216.0 / m);
  return u >= 1.0 ? static_cast<std::int64_t>(u) : 0;
}

// The pixel edges an accumulator has passed, taken off it. Pixels are the
// half-open [k, k + 1): moving forward, reaching an edge enters the next pixel;
// moving backward, the edge still belongs to the pixel being left only until
// it is passed.
inline std::int64_t Crossings(std::int64_t& acc, std::int64_t unit, bool forward) {
  std::int64_t c = 0;
  if (forward ? acc >= 0 : acc > 0) {
    c = (forward ? acc : acc - 1) / unit + 1;
    acc -= c * unit;
  }
  return c;
}

// An advance split into whole pixels and the remainder (0 <= rest < unit).
struct WalkAdvance {
  std::int64_t whole;
  std::int64_t rest;
};

// One step of an accumulator: adds the advance and takes off the edges
// passed, as Crossings does. Once the accumulator lies within one pixel
// below the edge ([-unit, 0) moving forward, (-unit, 0] moving backward),
// which every step with a crossing leaves it in, the step crosses the
// advance's whole pixels plus one more exactly when the remainder reaches
// the edge, so no division is needed; outside that range (a start left of
// the pixel's own edge) the step divides.
inline std::int64_t Advance(std::int64_t& acc, std::int64_t adv, WalkAdvance a, std::int64_t unit, bool forward) {
  const bool steady = forward ? acc < 0 && acc >= -unit : acc <= 0 && acc > -unit;
  if (!steady) {
    acc += adv;
    return Crossings(acc, unit, forward);
  }
  acc += a.rest;
  if (forward ? acc >= 0 : acc > 0) {
    acc -= unit;
    return a.whole + 1;
  }
  return a.whole;
}

// Walks n samples from (x0, y0) towards (x1, y1): sample k lies at
// P0 + k * (P1 - P0) / n. Positions are kept in fixed point, one pixel being
// U = n * n * u units, so that the walk needs no division per sample. For
// every sample `emit(index, column, row, k)` is called with the integer pixel
// (column trunc(x0) plus the columns crossed so far, likewise the row) and
// k, the larger number of columns or rows crossed by the step before it (0
// for the first sample). The 31-bit accumulators are used while the unit is at least 1; longer
// walks (more than 45977 samples, or very long lines) take the same steps with
// 64-bit accumulators. Returns false (and emits nothing) when not even those
// can hold the line.
template <class Emit>
bool WalkLine(std::int32_t n, double x0, double y0, double x1, double y1, Emit&& emit) {
  if (n <= 0) return true;
  const double dx = x1 - x0, dy = y1 - y0;
  const double nn = static_cast<double>(n);
  const std::int64_t u31 = WalkUnit31(n, dx, dy);
  std::int64_t unit = 0, advX = 0, advY = 0, accX = 0, accY = 0;
  const double fx = dx > 0 ? x0 - std::trunc(x0) : std::trunc(x0 + 1) - x0;
  const double fy = dy > 0 ? y0 - std::trunc(y0) : std::trunc(y0 + 1) - y0;
  if (u31 >= 1) {
    // Bit for bit the 31-bit arithmetic: the advances are truncated from
    // double, the start from (f - 1) * U.
    const double u = static_cast<double>(u31);
    unit = static_cast<std::int64_t>(n) * n * u31;
    advX = std::llabs(static_cast<long long>(std::trunc(nn * u * dx)));
    advY = std::llabs(static_cast<long long>(std::trunc(nn * u * dy)));
    accX = static_cast<std::int64_t>(std::trunc((fx - 1) * static_cast<double>(unit)));
    accY = static_cast<std::int64_t>(std::trunc((fy - 1) * static_cast<double>(unit)));
  } else {
    // 64-bit accumulators: the unit scaled to 2^62 and computed in extended
    // precision, so the advances stay exact for lines of any sample count.
    using Ld = long double;
    const Ld ln = static_cast<Ld>(n);
    const Ld m = std::fmax(ln * ln, std::fmax(ln * std::fabs(static_cast<Ld>(dx)), ln * std::fabs(static_cast<Ld>(dy))));
    const Ld u = std::trunc(static_cast<Ld>(std::int64_t{1} << 62) / m);
    if (!(u >= 1)) return false;
    const Ld uu = ln * ln * u;
    unit = static_cast<std::int64_t>(uu);
    advX = std::llabs(static_cast<long long>(std::trunc(ln * u * static_cast<Ld>(dx))));
    advY = std::llabs(static_cast<long long>(std::trunc(ln * u * static_cast<Ld>(dy))));
    accX = static_cast<std::int64_t>(std::trunc((static_cast<Ld>(fx) - 1) * uu));
    accY = static_cast<std::int64_t>(std::trunc((static_cast<Ld>(fy) - 1) * uu));
  }
  const std::int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  std::int64_t col = static_cast<std::int64_t>(std::trunc(x0));
  std::int64_t row = static_cast<std::int64_t>(std::trunc(y0));
  std::int64_t k = 0;
  const bool forwardX = dx > 0, forwardY = dy > 0;
  const WalkAdvance ax{advX / unit, advX % unit}, ay{advY / unit, advY % unit};
  if (advY == 0 && (forwardY ? accY < 0 && accY >= -unit : accY <= 0 && accY > -unit)) {
    // A line along a row: with no advance and the accumulator within the
    // pixel the row never changes, and k is the columns crossed.
    for (std::int32_t s = 0; s < n; ++s) {
      emit(s, col, row, k);
      k = Advance(accX, advX, ax, unit, forwardX);
      col += sx * k;
    }
    return true;
  }
  for (std::int32_t s = 0; s < n; ++s) {
    emit(s, col, row, k);
    const std::int64_t i = Advance(accX, advX, ax, unit, forwardX);
    const std::int64_t j = Advance(accY, advY, ay, unit, forwardY);
    col += sx * i;
    row += sy * j;
    k = i > j ? i : j;
  }
  return true;
}

// Rounds to 8 decimals, as the manager does with every end point and clip
// parameter.
inline double Round8(double v) { return std::floor(v * 1e8 + 0.5) / 1e8; }

// The part of the samples k = 0 .. n - 1 of the line P0 -> P1 that lies in
// the rectangle ex0 <= x < ex1, ey0 <= y < ey1: first index and count (count
// 0 when the line misses it).
struct ClipPart {
  std::int32_t first = 0;
  std::int32_t count = 0;
};
ClipPart ClipSamples(std::int32_t n, double x0, double y0, double x1, double y1, double ex0, double ey0,
                     double ex1, double ey1);

// Samples as a store's "mGetLineEx" does, but through its reduced level
// `level` (1 for 1/2, 2 for 1/4, ...; store_levels.h), making the levels down
// to it when they are not there yet. False, with the buffer untouched, when
// the store has no such level to offer (24 bits, an 8-bit store whose
// palette is not a grey ramp, a level past the store's size, no memory).
bool GetLineReduced(OCHANDLE store, int level, std::uint8_t* buffer, std::int32_t first, std::int32_t n, double x0,
                    double y0, double x1, double y1, SampleScratch* scratch);

// A store's "mGetLineEx" with the drawing pass's scratch (plane_sampling.h);
// false where "mGetLineEx" answers 0.
bool GetLineFromStore(OCHANDLE store, std::uint8_t* buffer, std::int32_t first, std::int32_t n, double x0, double y0,
                      double x1, double y1, SampleScratch* scratch);

// Bytes held by a store's reduced levels.
std::size_t LevelBytes(OCHANDLE store);

// Brings a store's whole buffer into memory at once (PfCommitLargeBlock):
// for a store every row of which is still to come, so that storing them does
// not stop at each new page.
void CommitBuffer(OCHANDLE store);

}  // namespace vengine_store
