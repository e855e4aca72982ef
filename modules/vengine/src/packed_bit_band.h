// Bit lines summed into the wide preview's band accumulator a band at a
// time. Where a group is whole bytes (groups of 8 pixels or more), a line only
// notes the set bits of each of its bytes, added to those of the band's
// earlier lines. Folding the notes into the accumulator turns each group's
// count of set bits over the noted lines into its sums of the palette's two
// colours. The accumulator comes out as if every line had added its own
// group sums (band_sums.h); the work per line is a count per byte that the
// compiler takes many bytes a step, instead of a count and three products
// per group.
#pragma once

#include <cstdint>
#include <vector>

#include "band_sums.h"

namespace vengine_preview {

class PackedBitBand {
 public:
  // Readies the notes for lines of up to `width` pixels; forgets any.
  void Reset(std::int32_t width);
  // Notes the whole groups of a line of `width` pixels of packed bits (the
  // first pixel in bit 7, a bit a palette index); the groups that are not
  // whole bytes, and the short last group, are added to `acc` at once.
  // Answers the pixels the line gave.
  std::int32_t AddLine(std::int32_t* acc, std::int32_t shift, const std::uint8_t* bits, std::int32_t width,
                       const BgrPalette& palette);
  // Adds the noted lines' group sums in `palette`'s colours to `acc` and
  // forgets them.
  void FoldInto(std::int32_t* acc, const BgrPalette& palette);
  // Forgets the noted lines.
  void Clear();

 private:
  std::vector<std::uint16_t> m_ones;   // per byte: its set bits over the noted lines
  std::vector<std::int32_t> m_starts;  // per group: noted lines whose whole groups start (+) or end (-) there
  std::int32_t m_width = 0;
  std::int32_t m_noted = 0;  // lines noted since the last fold
  std::int32_t m_reach = 0;  // the noted whole groups lie below this
  std::int32_t m_shift = 3;  // the shift of the noted lines
};

}  // namespace vengine_preview
