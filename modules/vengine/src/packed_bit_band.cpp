#include "packed_bit_band.h"

#include <algorithm>

namespace vengine_preview {
namespace {

// The most lines noted between folds: a byte's count of at most 8 a line
// stays within 16 bits.
constexpr std::int32_t kMostNoted = 0xffff / 8;

// Adds the set bits of each of n bytes to its count. Written on single bytes
// with no table and no branch, so that the compiler takes many a step.
void CountSetBits(std::uint16_t* ones, const std::uint8_t* bits, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    std::uint8_t b = bits[i];
    b = static_cast<std::uint8_t>(b - ((b >> 1) & 0x55));
    b = static_cast<std::uint8_t>((b & 0x33) + ((b >> 2) & 0x33));
    b = static_cast<std::uint8_t>((b + (b >> 4)) & 0x0f);
    ones[i] = static_cast<std::uint16_t>(ones[i] + b);
  }
}

}  // namespace

void PackedBitBand::Reset(std::int32_t width) {
  m_width = std::max(width, 0);
  const std::size_t bytes = (static_cast<std::size_t>(m_width) + 7) / 8;
  m_ones.assign(bytes, 0);
  m_starts.assign(bytes + 1, 0);
  m_noted = 0;
  m_reach = 0;
}

void PackedBitBand::Clear() {
  if (m_noted == 0) return;
  const std::size_t bytes = static_cast<std::size_t>(m_reach) << (m_shift - 3);
  std::fill_n(m_ones.begin(), bytes, 0);
  std::fill_n(m_starts.begin(), m_reach + 1, 0);
  m_noted = 0;
  m_reach = 0;
}

std::int32_t PackedBitBand::AddLine(std::int32_t* acc, std::int32_t shift, const std::uint8_t* bits,
                                    std::int32_t width, const BgrPalette& palette) {
  if (!bits || width <= 0) return 0;
  if (shift < 3) return AddBitSums(acc, shift, bits, width, palette);
  if (shift != m_shift || m_noted >= kMostNoted) FoldInto(acc, palette);
  m_shift = shift;
  // Groups past the notes' width are summed as the line's tail.
  const std::int32_t whole = std::min(width, m_width) >> shift;
  if (whole > 0) {
    CountSetBits(m_ones.data(), bits, static_cast<std::size_t>(whole) << (shift - 3));
    ++m_starts[0];
    --m_starts[static_cast<std::size_t>(whole)];
    m_reach = std::max(m_reach, whole);
    ++m_noted;
  }
  return AddBitSums(acc, shift, bits, width, palette, whole);
}

void PackedBitBand::FoldInto(std::int32_t* acc, const BgrPalette& palette) {
  if (m_noted == 0) return;
  const std::int64_t group = std::int64_t{1} << m_shift;
  const std::size_t bytes = std::size_t{1} << (m_shift - 3);
  std::int64_t lines = 0;  // noted lines whose whole groups reach the group
  const std::uint16_t* ones = m_ones.data();
  for (std::int32_t g = 0; g < m_reach; ++g, ones += bytes) {
    lines += m_starts[static_cast<std::size_t>(g)];
    std::int64_t set = 0;
    for (std::size_t k = 0; k < bytes; ++k) set += ones[k];
    const std::int64_t clear = lines * group - set;
    for (int c = 0; c < 3; ++c)
      acc[3 * static_cast<std::int64_t>(g) + c] += static_cast<std::int32_t>(set * palette[1][c] + clear * palette[0][c]);
  }
  Clear();
}

}  // namespace vengine_preview
