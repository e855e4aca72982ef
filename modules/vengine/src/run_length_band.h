// Run-length lines summed into the wide preview's band accumulator a band at
// a time. A line only notes where its colour changes: +1 where a white
// (set) run starts, -1 where it ends, at pixel resolution. Folding the notes
// into the accumulator walks them once: their running sum is, at each pixel,
// how many of the noted lines are white there, and a group's sum adds 255
// for each of those. The accumulator comes out as if every line had added
// its own group sums (band_sums.h), and the work per line is one note per run
// instead of one step per group.
//
// Lines are read as DecodeRuns reads them: one byte a run (bit 7 the colour,
// bits 0-6 the length), bytes of the colour of the run before lengthen it, a
// 0 byte or a set run of length 0 ends the line, the paper width cuts it.
#pragma once

#include <cstdint>
#include <vector>

namespace vengine_preview {

class RunLengthBand {
 public:
  // Readies the notes for lines of `width` pixels; forgets any.
  void Reset(std::int32_t width);
  // Notes a line; the repeated last pixel of a short last group is added to
  // `acc` at once. Answers the pixels the line gave.
  std::int32_t AddLine(std::int32_t* acc, std::int32_t shift, const std::uint8_t* line);
  // Adds the noted lines' group sums to `acc` and forgets them.
  void FoldInto(std::int32_t* acc, std::int32_t shift);
  // Forgets the noted lines.
  void Clear();

 private:
  std::vector<std::int32_t> m_changes;  // the notes: width + 1 entries
  std::int32_t m_width = 0;
  std::int32_t m_reach = 0;  // notes lie below this
};

}  // namespace vengine_preview
