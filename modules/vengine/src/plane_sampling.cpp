// Sampling a plane along a line: the fixed-point walk of store_internal.h
// turned into samples, with the 1-bit box averages from the box tables.
// Lines along a row, which every view that is not rotated draws, keep their
// walk from row to row.
#include "plane_sampling.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "store_internal.h"

namespace vengine_store {

namespace {

// The number of set pixels among pixels from ... to (inclusive) of a 1-bit row.
std::int64_t CountSet(const std::uint8_t* row, std::int64_t from, std::int64_t to) {
  static constexpr auto kOnes = [] {
    std::array<std::uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::popcount(static_cast<unsigned>(i)));
    return t;
  }();
  const std::int64_t a = from >> 3, b = to >> 3;
  const unsigned head = 0xffu >> (from & 7), tail = (0xff00u >> ((to & 7) + 1)) & 0xffu;
  if (a == b) return kOnes[row[a] & head & tail];
  std::int64_t set = kOnes[row[a] & head] + kOnes[row[b] & tail];
  for (std::int64_t i = a + 1; i < b; ++i) set += kOnes[row[i]];
  return set;
}

// The box tables: for every total n from 1 to 255, the n + 1 values
// j * 255 / n, one after the other.
struct BoxTables {
  std::array<std::uint16_t, 256> first{};  // where total n's values begin
  std::array<std::uint8_t, 255 * 256 / 2 + 255> values{};
  constexpr BoxTables() {
    std::size_t at = 0;
    for (int n = 1; n < 256; ++n) {
      first[static_cast<std::size_t>(n)] = static_cast<std::uint16_t>(at);
      for (int j = 0; j <= n; ++j) values[at++] = static_cast<std::uint8_t>(j * 255 / n);
    }
  }
};
constexpr BoxTables kBoxTables;

// The sample of a 1-bit plane at pixel (col, row) of the row `bits`, the
// walk having crossed k columns or rows on its way there: the pixel as 0 or
// 255 while the line is not being reduced (k at most 1); else the share of
// set pixels among the a pixels of the row ending here and the b pixels of
// the column ending here (the pixel itself counted in both), from the box
// tables while a + b is below 256.
inline std::uint8_t BilevelSample(const std::uint8_t* bits, std::size_t stride, std::int64_t col, std::int64_t row,
                                  std::int64_t k) {
  const std::uint8_t* byte = bits + (col >> 3);
  const unsigned shift = 7 - static_cast<unsigned>(col & 7);
  const unsigned pixel = (*byte >> shift) & 1u;
  if (k <= 2 && col >= 2 && row >= 2) {
    // The usual steps of a reduced level (one or two columns a sample),
    // without a branch on which: two pixels of the row and two of the
    // column, out of four, or the pixel alone.
    const std::int64_t before = col - 1;
    const unsigned left = (bits[before >> 3] >> (7 - static_cast<unsigned>(before & 7))) & 1u;
    const unsigned above = (*(byte - static_cast<std::ptrdiff_t>(stride)) >> shift) & 1u;
    const std::uint8_t reduced = kBoxTables.values[kBoxTables.first[4] + 2 * pixel + left + above];
    const std::uint8_t whole = static_cast<std::uint8_t>(0u - pixel);
    const std::uint8_t plain = static_cast<std::uint8_t>(0u - static_cast<unsigned>(k <= 1));
    return static_cast<std::uint8_t>((whole & plain) | (reduced & ~plain));
  }
  if (k <= 1) return pixel ? 255 : 0;
  const std::int64_t a = std::max<std::int64_t>(1, std::min(k, col));
  const std::int64_t b = std::max<std::int64_t>(1, std::min(k, row));
  std::int64_t set = pixel;
  if (a == 2)
    set += pixel + ((bits[(col - 1) >> 3] >> (7 - static_cast<unsigned>((col - 1) & 7))) & 1u);
  else
    set += CountSet(bits, col - a + 1, col);
  for (std::int64_t j = 1; j < b; ++j) set += (*(byte - static_cast<std::ptrdiff_t>(j * static_cast<std::int64_t>(stride))) >> shift) & 1u;
  const std::int64_t total = a + b;
  if (total < 256) return kBoxTables.values[kBoxTables.first[static_cast<std::size_t>(total)] + static_cast<std::size_t>(set)];
  return static_cast<std::uint8_t>(set * 255 / total);
}

}  // namespace

// The columns a walk along a row visits and the columns crossed before
// each (WalkLine's col and k), kept for the next row of the same sample
// count and end columns: every row of a view that is not rotated walks the
// same columns, so they are worked out once a pass.
struct RowWalk {
  std::int32_t n = -1;
  double x0 = 0, x1 = 0;
  std::vector<std::int64_t> columns;
  std::vector<std::int32_t> steps;
  std::vector<std::uint8_t> plain;           // 0xff where a step crosses at most one column
  std::int64_t leftmost = 0, rightmost = 0;  // the columns visited
  bool shortSteps = false;                   // no step crosses more than two columns

  // Fills the walk for n samples from x0 to x1 unless it holds it already;
  // false when there is no memory for it or the walk cannot hold the line
  // (the caller then walks the line itself).
  bool For(std::int32_t count, double from, double to) {
    if (count == n && from == x0 && to == x1) return true;
    n = -1;
    try {
      columns.resize(static_cast<std::size_t>(count));
      steps.resize(static_cast<std::size_t>(count));
      plain.resize(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
      return false;
    }
    const bool walked = WalkLine(
        count, from, 0.0, to, 0.0, [&](std::int32_t s, std::int64_t col, std::int64_t, std::int64_t k) {
          columns[static_cast<std::size_t>(s)] = col;
          steps[static_cast<std::size_t>(s)] = static_cast<std::int32_t>(std::min<std::int64_t>(k, INT32_MAX));
          plain[static_cast<std::size_t>(s)] = k <= 1 ? 0xff : 0x00;
        });
    if (!walked) return false;
    const auto [low, high] = std::minmax_element(columns.begin(), columns.end());
    leftmost = count > 0 ? *low : 0;
    rightmost = count > 0 ? *high : -1;
    shortSteps = std::all_of(steps.begin(), steps.end(), [](std::int32_t k) { return k <= 2; });
    n = count;
    x0 = from;
    x1 = to;
    return true;
  }
};

// Rows of pixels one a byte, for the reduced 1-bit draws, and the two
// samples each column of such a row can give.
struct UnpackedRows {
  std::vector<std::uint8_t> row, above;
  std::vector<std::uint8_t> whole, reduced;
};

struct SampleScratch {
  RowWalk walk;
  UnpackedRows rows;
};

SampleScratch* NewSampleScratch() { return new (std::nothrow) SampleScratch; }
void FreeSampleScratch(SampleScratch* scratch) { delete scratch; }

namespace {

// For every byte of 1-bit pixels, its eight pixels one a byte (0 or 1), in
// memory order: the first pixel (the high bit) in the first byte.
constexpr std::array<std::uint64_t, 256> kPixelBytes = [] {
  std::array<std::uint64_t, 256> t{};
  for (unsigned b = 0; b < 256; ++b)
    for (unsigned i = 0; i < 8; ++i) {
      const std::uint64_t pixel = (b >> (7 - i)) & 1u;
      t[b] |= std::endian::native == std::endian::little ? pixel << (8 * i) : pixel << (8 * (7 - i));
    }
  return t;
}();

// Pixels first .. last of a 1-bit row, one a byte, from `out` on: whole
// bytes of the row, so `out` starts at pixel first & ~7.
void UnpackPixels(const std::uint8_t* bits, std::int64_t first, std::int64_t last, std::uint8_t* out) {
  for (std::int64_t b = first >> 3; b <= last >> 3; ++b, out += 8) std::memcpy(out, &kPixelBytes[bits[b]], 8);
}

// Samples a 1-bit row (`bits`, row `row` of the plane, its pixels 0 ..
// width - 1) along a walk whose steps cross at most two columns, the row
// above it being at least one row up: the row and the one above are first
// spread to a byte a pixel, so that each sample is a few look-ups without a
// branch; the samples in the first two columns are taken as any other.
// False when there is no memory for the spread rows.
bool SampleShortStepsRow(const RowWalk& walk, UnpackedRows& rows, const std::uint8_t* bits, std::size_t stride,
                         std::int64_t row, std::int64_t width, std::int64_t left, std::uint8_t* out) {
  const std::int64_t first = std::max<std::int64_t>(walk.leftmost - left - 1, 0);
  const std::int64_t last = std::min<std::int64_t>(walk.rightmost - left, width - 1);
  if (first <= last) {
    const std::int64_t base = first & ~std::int64_t{7};
    const auto bytes = static_cast<std::size_t>(((last >> 3) - (first >> 3) + 1) * 8);
    try {
      for (std::vector<std::uint8_t>* v : {&rows.row, &rows.above, &rows.whole, &rows.reduced})
        if (v->size() < bytes) v->resize(bytes);
    } catch (const std::bad_alloc&) {
      return false;
    }
    UnpackPixels(bits, first, last, rows.row.data());
    UnpackPixels(bits - stride, first, last, rows.above.data());
    // Everything the loops read is in locals: their byte stores could alias
    // the walk's fields and would have them read again for every sample.
    const std::uint8_t* const here = rows.row.data() - base;
    const std::uint8_t* const up = rows.above.data() - base;
    std::uint8_t* const whole = rows.whole.data() - base;
    std::uint8_t* const reduced = rows.reduced.data() - base;
    // Each column's sample as the pixel alone (0 or 255) and as the box of
    // the two pixels of the row and the two of the column ending there: the
    // share of set pixels among four, j * 255 / 4 for j of them.
    for (std::int64_t c = first + 1; c <= last; ++c) {
      whole[c] = static_cast<std::uint8_t>(0u - here[c]);
      reduced[c] = static_cast<std::uint8_t>(((2u * here[c] + here[c - 1] + up[c]) * 255u) >> 2);
    }
    const std::int64_t* const columns = walk.columns.data();
    const std::uint8_t* const plain = walk.plain.data();
    const std::int32_t n = walk.n;
    const std::int64_t end = width;
    for (std::int32_t s = 0; s < n; ++s) {
      const std::int64_t col = columns[s] - left;
      if (col >= 2 && col < end) {
        const unsigned mask = plain[s];
        out[s] = static_cast<std::uint8_t>((whole[col] & mask) | (reduced[col] & ~mask));
      } else if (col >= 0 && col < end) {
        out[s] = BilevelSample(bits, stride, col, row, walk.steps[static_cast<std::size_t>(s)]);
      }
    }
  }
  return true;
}

// Samples the line (in the plane's own pixels, its top-left pixel at (left,
// top)) into out[0 .. n - 1]: bytes as they are (8 bits), three bytes (24
// bits), 0 or 255 for a bit, or box averages where the line is being reduced
// (1 bit). The plane's fields are taken into locals first: the byte writes
// into the buffer could alias them and would have them read again for every
// sample.
}  // namespace

void SamplePlane(int depth, const PixelPlane& plane, std::int64_t left, std::int64_t top,
                 std::uint8_t* out, std::int32_t n, double x0, double y0, double x1, double y1, SampleScratch* scratch) {
  const std::int64_t width = plane.width, capacity = plane.rows;
  const std::size_t stride = plane.stride;
  const std::uint8_t* const data = plane.data;
  auto at = [&](std::int64_t col, std::int64_t row) {
    return data + static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(col);
  };
  // A line along a row at 1:1 (one column per sample, from a non-negative
  // start, which the walk takes in the steady state) visits consecutive
  // pixels: those of the plane are copied as a run.
  if (y1 == y0 && x1 - x0 == static_cast<double>(n) && x0 >= 0 && y0 >= 0) {
    const std::int64_t row = static_cast<std::int64_t>(y0) - top;
    const std::int64_t first = static_cast<std::int64_t>(x0) - left;
    if (row < 0 || row >= capacity) return;
    const std::int64_t from = std::max<std::int64_t>(first, 0), to = std::min<std::int64_t>(first + n, width);
    if (from >= to) return;
    std::uint8_t* dest = out + (from - first) * (depth == 24 ? 3 : 1);
    if (depth == 8) {
      std::memcpy(dest, at(from, row), static_cast<std::size_t>(to - from));
    } else if (depth == 24) {
      std::memcpy(dest, at(3 * from, row), 3 * static_cast<std::size_t>(to - from));
    } else {
      std::int64_t col = from;
      auto one = [&] { *dest++ = (*at(col >> 3, row) >> (7 - static_cast<unsigned>(col & 7))) & 1 ? 255 : 0; };
      for (; col < to && (col & 7); ++col) one();
      // Whole bytes: eight samples each from a table of the 256 bytes.
      static const auto kSamplesOfByte = [] {
        std::array<std::array<std::uint8_t, 8>, 256> table{};
        for (int b = 0; b < 256; ++b)
          for (int i = 0; i < 8; ++i) table[b][i] = (b >> (7 - i)) & 1 ? 255 : 0;
        return table;
      }();
      for (; col + 8 <= to; col += 8, dest += 8) std::memcpy(dest, kSamplesOfByte[*at(col >> 3, row)].data(), 8);
      for (; col < to; ++col) one();
    }
    return;
  }
  // A line along a row from a row at or below 0 stays in the row it starts
  // in (above it, the walk's first step enters the next row).
  const bool alongRow = depth != 24 && y1 == y0 && y0 >= 0 && y0 < 0x1p62;
  const std::int64_t firstRow = alongRow ? static_cast<std::int64_t>(y0) - top : 0;
  if (alongRow && (firstRow < 0 || firstRow >= capacity)) return;
  if (alongRow && scratch && scratch->walk.For(n, x0, x1)) {
    const RowWalk& walk = scratch->walk;
    // A line along a row stays in its first row and walks the columns of
    // the rows before it: only columns are checked.
    const std::int64_t row = firstRow;
    const std::uint8_t* bytes = at(0, row);
    const std::int64_t* columns = walk.columns.data();
    if (depth == 8) {
      for (std::int32_t s = 0; s < n; ++s) {
        const std::int64_t col = columns[s] - left;
        if (col >= 0 && col < width) out[s] = bytes[col];
      }
    } else if (!(walk.shortSteps && row >= 2 &&
                 SampleShortStepsRow(walk, scratch->rows, bytes, stride, row, width, left, out))) {
      const std::int32_t* steps = walk.steps.data();
      for (std::int32_t s = 0; s < n; ++s) {
        const std::int64_t col = columns[s] - left;
        if (col >= 0 && col < width) out[s] = BilevelSample(bytes, stride, col, row, steps[s]);
      }
    }
  } else if (depth == 8) {
    WalkLine(n, x0, y0, x1, y1, [&](std::int32_t s, std::int64_t col, std::int64_t row, std::int64_t) {
      col -= left;
      row -= top;
      if (col < 0 || row < 0 || col >= width || row >= capacity) return;
      out[s] = *at(col, row);
    });
  } else if (depth == 24) {
    WalkLine(n, x0, y0, x1, y1, [&](std::int32_t s, std::int64_t col, std::int64_t row, std::int64_t) {
      col -= left;
      row -= top;
      if (col < 0 || row < 0 || col >= width || row >= capacity) return;
      std::memcpy(out + 3 * static_cast<std::size_t>(s), at(3 * col, row), 3);
    });
  } else {
    WalkLine(n, x0, y0, x1, y1, [&](std::int32_t s, std::int64_t col, std::int64_t row, std::int64_t k) {
      col -= left;
      row -= top;
      if (col < 0 || row < 0 || col >= width || row >= capacity) return;
      out[s] = BilevelSample(at(0, row), stride, col, row, k);
    });
  }
}

}  // namespace vengine_store
