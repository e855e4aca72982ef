#include "run_length_band.h"

#include <algorithm>

namespace vengine_preview {

void RunLengthBand::Reset(std::int32_t width) {
  m_width = std::max(width, 0);
  m_changes.assign(static_cast<std::size_t>(m_width) + 1, 0);
  m_reach = 0;
}

void RunLengthBand::Clear() {
  std::fill(m_changes.begin(), m_changes.begin() + m_reach, 0);
  m_reach = 0;
}

std::int32_t RunLengthBand::AddLine(std::int32_t* acc, std::int32_t shift, const std::uint8_t* p) {
  const std::int32_t limit = m_width;
  if (!p || limit <= 0) return 0;
  std::int32_t* changes = m_changes.data();
  std::int32_t x = 0, colour = 0;
  // A byte that starts this far before the limit cannot reach it: bytes
  // of some length need no other care there. Two such bytes are taken a step
  // where they can be.
  const std::int32_t open = limit - 0x7f, openForTwo = limit - 2 * 0x7f;
  for (;;) {
    while (x < openForTwo) {
      const std::int32_t first = p[0], firstLength = first & 0x7f;
      if (firstLength == 0) break;
      const std::int32_t second = p[1], secondLength = second & 0x7f;
      if (secondLength == 0) break;
      const std::int32_t firstSet = first >> 7, secondSet = second >> 7;
      changes[x] += firstSet - colour;
      changes[x + firstLength] += secondSet - firstSet;
      colour = secondSet;
      x += firstLength + secondLength;
      p += 2;
    }
    while (x < open) {
      const std::uint8_t b = *p;
      const std::int32_t length = b & 0x7f;
      if (length == 0) break;
      const std::int32_t set = b >> 7;
      changes[x] += set - colour;
      colour = set;
      x += length;
      ++p;
    }
    if (x >= limit || *p == 0) break;
    if (*p == 0x80) {
      if (colour) {
        ++p;  // lengthens the set run before it by nothing
        continue;
      }
      // A set run whose bytes so far have no length: it ends the line unless
      // a set byte with a length follows.
      while (*p == 0x80) ++p;
      if ((*p & 0x80) == 0) break;
      continue;
    }
    const std::int32_t set = *p >> 7;
    changes[x] += set - colour;
    colour = set;
    x += std::min(*p & 0x7f, limit - x);
    ++p;
  }
  changes[x] -= colour;
  m_reach = std::max(m_reach, x + 1);
  const std::int32_t group = 1 << shift, missing = (group - x % group) % group;
  if (x > 0 && colour && missing > 0) {
    const std::int32_t g = (x - 1) >> shift;
    for (int c = 0; c < 3; ++c) acc[3 * g + c] += 255 * missing;
  }
  return x;
}

void RunLengthBand::FoldInto(std::int32_t* acc, std::int32_t shift) {
  const std::int32_t end = std::min(m_reach, m_width);
  const std::int32_t group = 1 << shift;
  std::int32_t white = 0;  // noted lines white at the pixel
  std::int32_t* changes = m_changes.data();
  for (std::int32_t first = 0, g = 0; first < end; first += group, ++g) {
    const std::int32_t last = std::min(first + group, end);
    std::int64_t sum = 0;
    for (std::int32_t x = first; x < last; ++x) {
      white += changes[x];
      changes[x] = 0;
      sum += white;
    }
    if (sum == 0) continue;
    const auto value = static_cast<std::int32_t>(255 * sum);
    for (int c = 0; c < 3; ++c) acc[3 * static_cast<std::int64_t>(g) + c] += value;
  }
  // What lies at the width only ends runs.
  if (m_reach > m_width) changes[m_width] = 0;
  m_reach = 0;
}

}  // namespace vengine_preview
