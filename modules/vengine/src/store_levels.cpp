// Reduced levels of a line store: made on demand, kept up row by row.
#include "store_levels.h"

#include <array>

#include "large_block.h"
#include "store_internal.h"

namespace vengine_store {

namespace {

// For every byte (eight 1-bit pixels), the four pixels of its pairs ANDed:
// a nibble, the first pair in the high bit.
constexpr std::array<std::uint8_t, 256> kPairsAnded = [] {
  std::array<std::uint8_t, 256> t{};
  for (unsigned v = 0; v < 256; ++v) {
    unsigned n = 0;
    for (unsigned p = 0; p < 4; ++p) {
      const unsigned pair = (v >> (6 - 2 * p)) & 3u;
      n |= (pair == 3u ? 1u : 0u) << (3 - p);
    }
    t[v] = static_cast<std::uint8_t>(n);
  }
  return t;
}();

// Row `row` of level from the rows 2 row and 2 row + 1 of `source` (the
// second missing below the last row): 1 bit.
void FormBilevelRow(const PixelPlane& source, std::uint8_t* out, std::int64_t outWidth, std::int64_t row) {
  const std::uint8_t* a = source.data + static_cast<std::size_t>(2 * row) * source.stride;
  const bool pair = 2 * row + 1 < source.rows;
  const std::uint8_t* b = pair ? a + source.stride : a;
  const std::size_t bytes = (static_cast<std::size_t>(outWidth) + 7) / 8;
  // Source bytes past the stride (a narrow last output byte) read as set:
  // pixels that do not exist leave the ink of those that do.
  auto both = [&](std::size_t k) -> unsigned { return k < source.stride ? a[k] & b[k] : 0xffu; };
  for (std::size_t j = 0; j < bytes; ++j)
    out[j] = static_cast<std::uint8_t>(kPairsAnded[both(2 * j)] << 4 | kPairsAnded[both(2 * j + 1)]);
  if (source.width % 2) {
    // The last pixel has no right-hand partner: only the column that exists.
    const auto col = static_cast<std::size_t>(source.width - 1);
    PutBit(out, col / 2, BitAt(a, col) && BitAt(b, col));
  }
}

// The same for 8 bits: rounded means.
void FormGreyRow(const PixelPlane& source, std::uint8_t* out, std::int64_t row) {
  const std::uint8_t* a = source.data + static_cast<std::size_t>(2 * row) * source.stride;
  const bool pair = 2 * row + 1 < source.rows;
  const std::uint8_t* b = pair ? a + source.stride : a;
  const std::int64_t whole = source.width / 2;
  if (pair) {
    for (std::int64_t i = 0; i < whole; ++i)
      out[i] = static_cast<std::uint8_t>((a[2 * i] + a[2 * i + 1] + b[2 * i] + b[2 * i + 1] + 2u) >> 2);
  } else {
    for (std::int64_t i = 0; i < whole; ++i) out[i] = static_cast<std::uint8_t>((a[2 * i] + a[2 * i + 1] + 1u) >> 1);
  }
  if (source.width % 2) {
    const std::int64_t i = whole;
    out[i] = pair ? static_cast<std::uint8_t>((a[2 * i] + b[2 * i] + 1u) >> 1) : a[2 * i];
  }
}

}  // namespace

ReducedLevels::ReducedLevels(int depth, std::int64_t width, std::int64_t rows) : depth_(depth) {
  std::int64_t w = width, h = rows;
  while (w > 1 && h > 1 && deepest_ < kMaxLevel) {
    w = (w + 1) / 2;
    h = (h + 1) / 2;
    Level& l = levels_[++deepest_];
    l.width = w;
    l.rows = h;
    l.stride = RowStride(depth_, static_cast<std::int32_t>(w));
    l.bytes = l.stride * static_cast<std::size_t>(h);
  }
}

ReducedLevels::~ReducedLevels() { FreeLevels(); }

void ReducedLevels::FreeLevels() {
  for (int l = 1; l <= made_; ++l) {
    FreeZeroedBlock(levels_[l].data, levels_[l].bytes);
    levels_[l].data = nullptr;
  }
  made_ = 0;
}

PixelPlane ReducedLevels::Plane(int level) const {
  const Level& l = levels_[level];
  return PixelPlane{l.data, l.stride, l.width, l.rows};
}

void ReducedLevels::FormRow(int level, const PixelPlane& source, std::int64_t row) {
  Level& l = levels_[level];
  std::uint8_t* out = l.data + static_cast<std::size_t>(row) * l.stride;
  if (depth_ == 1)
    FormBilevelRow(source, out, l.width, row);
  else
    FormGreyRow(source, out, row);
}

bool ReducedLevels::MakeLevels(const PixelPlane& base, int level) {
  if (!usable_ || level < 1 || level > deepest_) return false;
  for (int l = made_ + 1; l <= level; ++l) {
    Level& next = levels_[l];
    next.data = AllocateZeroedBlock(next.bytes);
    if (!next.data) return false;
    const PixelPlane source = l == 1 ? base : Plane(l - 1);
    for (std::int64_t row = 0; row < next.rows; ++row) FormRow(l, source, row);
    made_ = l;
  }
  return true;
}

void ReducedLevels::RowStored(const PixelPlane& base, std::int64_t row) {
  std::lock_guard<std::mutex> guard(lock_);
  PixelPlane source = base;
  for (int l = 1; l <= made_; ++l) {
    row /= 2;
    FormRow(l, source, row);
    source = Plane(l);
  }
}

void ReducedLevels::StoreChanged(const PixelPlane& base) {
  std::lock_guard<std::mutex> guard(lock_);
  for (int l = 1; l <= made_; ++l) {
    const PixelPlane source = l == 1 ? base : Plane(l - 1);
    for (std::int64_t row = 0; row < levels_[l].rows; ++row) FormRow(l, source, row);
  }
}

void ReducedLevels::SetUsable(bool usable) {
  std::lock_guard<std::mutex> guard(lock_);
  usable_ = usable;
  if (!usable) FreeLevels();
}

std::size_t ReducedLevels::Bytes() {
  std::lock_guard<std::mutex> guard(lock_);
  std::size_t total = 0;
  for (int l = 1; l <= made_; ++l) total += levels_[l].bytes;
  return total;
}

}  // namespace vengine_store
