// Reduced levels of a line store: made on demand, kept up row by row, over
// the rows the store holds.
#include "store_levels.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pf/large_block.h"
#include "pf/parallel_slices.h"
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

// Eight bytes as a word, the first byte in the most significant bits.
std::uint64_t LoadHighFirst(const std::uint8_t* p) {
  std::uint64_t x;
  std::memcpy(&x, p, 8);
  if constexpr (std::endian::native == std::endian::little) x = __builtin_bswap64(x);
  return x;
}

// The 32 pairs of a word of 64 pixels (pixel 0 in the most significant bit)
// ANDed, in the high half: bit 63 - p of the result is pixels 2p and 2p + 1
// ANDed. Each pair's AND lands on its odd bit, and five rounds close the
// gaps between the odd bits.
std::uint32_t PairsAnded(std::uint64_t x) {
  std::uint64_t t = x & (x << 1) & 0xAAAAAAAAAAAAAAAAull;
  t = (t | (t << 1)) & 0xCCCCCCCCCCCCCCCCull;
  t = (t | (t << 2)) & 0xF0F0F0F0F0F0F0F0ull;
  t = (t | (t << 4)) & 0xFF00FF00FF00FF00ull;
  t = (t | (t << 8)) & 0xFFFF0000FFFF0000ull;
  t = (t | (t << 16)) & 0xFFFFFFFF00000000ull;
  return static_cast<std::uint32_t>(t >> 32);
}

// Row `row` of a level from the rows 2 row and 2 row + 1 of `source` (the
// second missing below the last row): 1 bit. Sixteen source bytes give
// eight level bytes a word at a time; the bytes left over go through the
// table.
void FormBilevelRow(const PixelPlane& source, std::uint8_t* out, std::int64_t outWidth, std::int64_t row) {
  const std::uint8_t* a = source.data + static_cast<std::size_t>(2 * row) * source.stride;
  const bool pair = 2 * row + 1 < source.rows;
  const std::uint8_t* b = pair ? a + source.stride : a;
  const std::size_t bytes = (static_cast<std::size_t>(outWidth) + 7) / 8;
  std::size_t j = 0;
#if defined(__SSE2__)
  // 32 source bytes give 16 level bytes. In each byte the pairs' ANDs land
  // on its odd bits and are closed up into its high nibble; a 16-bit lane
  // holds source bytes 2j (low) and 2j + 1 (high), whose nibbles make level
  // byte j.
  const __m128i odd = _mm_set1_epi8(static_cast<char>(0xAA)), twos = _mm_set1_epi8(static_cast<char>(0xCC)),
                high = _mm_set1_epi8(static_cast<char>(0xF0)), lowByte = _mm_set1_epi16(0x00F0);
  auto nibbles = [&](std::size_t k) {
    const __m128i x = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k)),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k)));
    __m128i t = _mm_and_si128(_mm_and_si128(x, _mm_slli_epi16(x, 1)), odd);
    t = _mm_and_si128(_mm_or_si128(t, _mm_slli_epi16(t, 1)), twos);
    t = _mm_and_si128(_mm_or_si128(t, _mm_slli_epi16(t, 2)), high);
    return _mm_or_si128(_mm_and_si128(t, lowByte), _mm_srli_epi16(t, 12));
  };
  for (; j + 16 <= bytes && 2 * j + 32 <= source.stride; j += 16)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm_packus_epi16(nibbles(2 * j), nibbles(2 * j + 16)));
#endif
  for (; j + 8 <= bytes && 2 * j + 16 <= source.stride; j += 8) {
    const std::uint64_t hi = LoadHighFirst(a + 2 * j) & LoadHighFirst(b + 2 * j);
    const std::uint64_t lo = LoadHighFirst(a + 2 * j + 8) & LoadHighFirst(b + 2 * j + 8);
    std::uint64_t word = std::uint64_t{PairsAnded(hi)} << 32 | PairsAnded(lo);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    std::memcpy(out + j, &word, 8);
  }
  // Source bytes past the stride (a narrow last output byte) read as set:
  // pixels that do not exist leave the ink of those that do.
  auto both = [&](std::size_t k) -> unsigned { return k < source.stride ? a[k] & b[k] : 0xffu; };
  for (; j < bytes; ++j)
    out[j] = static_cast<std::uint8_t>(kPairsAnded[both(2 * j)] << 4 | kPairsAnded[both(2 * j + 1)]);
  if (source.width % 2) {
    // The last pixel has no right-hand partner: only the column that exists.
    const auto col = static_cast<std::size_t>(source.width - 1);
    PutBit(out, col / 2, BitAt(a, col) && BitAt(b, col));
  }
}

// Four rounded means of 2 x 2 bytes from eight bytes of each of two rows,
// as a word of four bytes in memory order: the bytes are spread over 16-bit
// lanes, where the sums of four (at most 1022, with the rounding 1024) fit.
std::uint32_t GreyMeans(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t kLow = 0x00FF00FF00FF00FFull;
  const std::uint64_t sums = (a & kLow) + ((a >> 8) & kLow) + (b & kLow) + ((b >> 8) & kLow) + 0x0002000200020002ull;
  std::uint64_t means = (sums >> 2) & kLow;
  means = (means | (means >> 8)) & 0x0000FFFF0000FFFFull;
  return static_cast<std::uint32_t>(means | (means >> 16));
}

// The same for 8 bits: rounded means, eight source bytes of each row at a
// time on a little-endian machine.
void FormGreyRow(const PixelPlane& source, std::uint8_t* out, std::int64_t row) {
  const std::uint8_t* a = source.data + static_cast<std::size_t>(2 * row) * source.stride;
  const bool pair = 2 * row + 1 < source.rows;
  const std::uint8_t* b = pair ? a + source.stride : a;
  const std::int64_t whole = source.width / 2;
  std::int64_t i = 0;
#if defined(__SSE2__)
  // 32 bytes of each row give 16 means: the sums of the pairs of bytes in
  // 16-bit lanes, packed back to bytes.
  const __m128i lowBytes = _mm_set1_epi16(0x00FF), two = _mm_set1_epi16(2);
  auto pairSums = [&](const std::uint8_t* p) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return _mm_add_epi16(_mm_and_si128(x, lowBytes), _mm_srli_epi16(x, 8));
  };
  auto means = [&](std::int64_t k) {
    const __m128i sums = _mm_add_epi16(_mm_add_epi16(pairSums(a + 2 * k), pairSums(b + 2 * k)), two);
    return _mm_srli_epi16(sums, 2);
  };
  for (; i + 16 <= whole; i += 16)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(means(i), means(i + 8)));
#endif
  if constexpr (std::endian::native == std::endian::little) {
    // Without a second row the first counts twice: (2a + 2a' + 2) / 4 is
    // (a + a' + 1) / 2.
    for (; i + 4 <= whole; i += 4) {
      std::uint64_t x, y;
      std::memcpy(&x, a + 2 * i, 8);
      std::memcpy(&y, b + 2 * i, 8);
      const std::uint32_t means = GreyMeans(x, y);
      std::memcpy(out + i, &means, 4);
    }
  }
  if (pair) {
    for (; i < whole; ++i)
      out[i] = static_cast<std::uint8_t>((a[2 * i] + a[2 * i + 1] + b[2 * i] + b[2 * i + 1] + 2u) >> 2);
  } else {
    for (; i < whole; ++i) out[i] = static_cast<std::uint8_t>((a[2 * i] + a[2 * i + 1] + 1u) >> 1);
  }
  if (source.width % 2) {
    out[whole] = pair ? static_cast<std::uint8_t>((a[2 * whole] + b[2 * whole] + 1u) >> 1) : a[2 * whole];
  }
}

// The least of a level's bytes worth a thread of its own when it is made.
constexpr std::size_t kSliceBytes = std::size_t{4} << 20;

// Rows of a level `level` steps below `rows` rows: each step halves,
// rounding up.
std::int64_t RowsBelow(std::int64_t rows, int level) {
  return rows <= 0 ? 0 : ((rows - 1) >> level) + 1;
}

}  // namespace

ReducedLevels::ReducedLevels(int depth, std::int64_t width, std::int64_t capacity) : depth_(depth) {
  std::int64_t w = width, h = capacity;
  while (w > 1 && h > 1 && deepest_ < kMaxLevel) {
    w = (w + 1) / 2;
    h = (h + 1) / 2;
    Level& l = levels_[++deepest_];
    l.width = w;
    l.stride = RowStride(depth_, static_cast<std::int32_t>(w));
    l.reserved = l.stride * static_cast<std::size_t>(h);
  }
}

ReducedLevels::~ReducedLevels() { FreeLevels(); }

void ReducedLevels::FreeLevels() {
  for (int l = 1; l <= made_; ++l) {
    PfFreeLargeBlock(levels_[l].data, levels_[l].reserved);
    levels_[l].data = nullptr;
  }
  made_ = 0;
}

std::int64_t ReducedLevels::Rows(int level) const { return RowsBelow(held_, level); }

PixelPlane ReducedLevels::Plane(int level) const {
  const Level& l = levels_[level];
  return PixelPlane{l.data, l.stride, l.width, Rows(level)};
}

void ReducedLevels::FormRow(int level, const PixelPlane& source, std::int64_t row) {
  Level& l = levels_[level];
  std::uint8_t* out = l.data + static_cast<std::size_t>(row) * l.stride;
  if (depth_ == 1)
    FormBilevelRow(source, out, l.width, row);
  else
    FormGreyRow(source, out, row);
}

void ReducedLevels::FormStoreRows(const PixelPlane& base, std::int64_t first, std::int64_t last) {
  PixelPlane source = base;
  for (int l = 1; l <= made_; ++l) {
    first >>= 1;
    last = std::min(last >> 1, Rows(l) - 1);
    for (std::int64_t row = first; row <= last; ++row) FormRow(l, source, row);
    source = Plane(l);
  }
}

void ReducedLevels::FollowHeldRows(const PixelPlane& base) {
  const std::int64_t before = held_;
  held_ = base.rows;
  if (made_ == 0 || held_ == before || held_ <= 0) return;
  // The row before the ones that came or went pairs with them in its 2 x 2
  // blocks.
  FormStoreRows(base, std::max<std::int64_t>(std::min(before, held_) - 1, 0), held_ - 1);
}

bool ReducedLevels::MakeLevels(const PixelPlane& base, int level) {
  if (!usable_ || level < 1 || level > deepest_) return false;
  FollowHeldRows(base);
  for (int l = made_ + 1; l <= level; ++l) {
    Level& next = levels_[l];
    next.data = static_cast<std::uint8_t*>(PfAllocateLargeBlock(next.reserved));
    if (!next.data) return false;
    const PixelPlane source = l == 1 ? base : Plane(l - 1);
    const auto rows = static_cast<std::size_t>(Rows(l));
    // The rows to be formed are faulted in at once, and a level of a large
    // store is formed in slices of rows on several threads: one thread does
    // not read the store at the memory's speed.
    PfCommitLargeBlock(next.data, rows * next.stride);
    PfRunInSlices(rows, std::max<std::size_t>(kSliceBytes / next.stride, 1), [&](std::size_t first, std::size_t end) {
      for (std::size_t row = first; row < end; ++row) FormRow(l, source, static_cast<std::int64_t>(row));
    });
    made_ = l;
  }
  return true;
}

void ReducedLevels::RowStored(const PixelPlane& base, std::int64_t row) {
  std::lock_guard<std::mutex> guard(lock_);
  FollowHeldRows(base);
  if (row < held_) FormStoreRows(base, row, row);
}

void ReducedLevels::StoreChanged(const PixelPlane& base) {
  std::lock_guard<std::mutex> guard(lock_);
  held_ = base.rows;
  if (held_ > 0) FormStoreRows(base, 0, held_ - 1);
}

void ReducedLevels::SetUsable(bool usable) {
  std::lock_guard<std::mutex> guard(lock_);
  usable_ = usable;
  if (!usable) FreeLevels();
}

std::size_t ReducedLevels::Bytes() {
  std::lock_guard<std::mutex> guard(lock_);
  std::size_t total = 0;
  for (int l = 1; l <= made_; ++l) total += levels_[l].stride * static_cast<std::size_t>(Rows(l));
  return total;
}

}  // namespace vengine_store
