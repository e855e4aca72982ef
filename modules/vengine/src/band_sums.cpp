/*
 * Sums the blue, green and red of a scan line's pixels in groups of a power of two and adds them
 * to an accumulator the caller keeps. Each public function hands a small pixel reader to one
 * shared loop, which walks the groups, pads a short last one and adds the totals. Nothing is
 * cleared here, so lines added one after another pile up until the caller resets the accumulator.
 */
#include "band_sums.h"

#include <algorithm>

namespace vengine_preview {
namespace {

void AddToGroup(std::int32_t* acc, std::int64_t g, const std::int32_t (&sum)[3]) {
  acc[3 * g] += sum[0];
  acc[3 * g + 1] += sum[1];
  acc[3 * g + 2] += sum[2];
}

// Adds the groups from `firstGroup` on of a line of n pixels, one pixel at a
// time: add(i, sum) adds pixel i's blue, green and red to sum.
template <class AddPixel>
void AddGroupsFrom(std::int32_t* acc, std::int32_t shift, std::int64_t firstGroup, std::int32_t n, AddPixel add) {
  const std::int64_t group = std::int64_t{1} << shift;
  // With shift 2 and 10 pixels the groups begin at 0, 4 and 8.
  for (std::int64_t g = firstGroup; (g << shift) < n; ++g) {
    const std::int64_t begin = g << shift, end = std::min<std::int64_t>(begin + group, n);
    std::int32_t sum[3] = {0, 0, 0};
    for (std::int64_t i = begin; i < end; ++i) add(i, sum);
    // The group at pixel 8 of 10 lacks two pixels, so pixel 9 counts three times and the sum still
    // stands for four pixels.
    if (end - begin < group) {
      std::int32_t last[3] = {0, 0, 0};
      add(static_cast<std::int64_t>(n) - 1, last);
      const auto missing = static_cast<std::int32_t>(group - (end - begin));
      for (int c = 0; c < 3; ++c) sum[c] += last[c] * missing;
    }
    AddToGroup(acc, g, sum);
  }
}

}  // namespace

std::int32_t AddBitSums(std::int32_t* acc, std::int32_t shift, const std::uint8_t* bits, std::int32_t width,
                        const BgrPalette& palette, std::int64_t firstGroup) {
  AddGroupsFrom(acc, shift, std::max<std::int64_t>(firstGroup, 0), width, [&](std::int64_t i, std::int32_t(&sum)[3]) {
    // Pixel 10 is bit 5 of byte 1.
    const std::uint8_t* bgr = palette[(bits[i >> 3] >> (7 - (i & 7))) & 1];
    sum[0] += bgr[0];
    sum[1] += bgr[1];
    sum[2] += bgr[2];
  });
  return width;
}

std::int32_t AddByteSums(std::int32_t* acc, std::int32_t shift, const std::uint8_t* bytes, std::int32_t width,
                         std::size_t step, const BgrPalette& palette) {
  AddGroupsFrom(acc, shift, 0, width, [&](std::int64_t i, std::int32_t(&sum)[3]) {
    const std::uint8_t* bgr = palette[bytes[static_cast<std::size_t>(i) * step]];
    sum[0] += bgr[0];
    sum[1] += bgr[1];
    sum[2] += bgr[2];
  });
  return width;
}

std::int32_t AddRgbSums(std::int32_t* acc, std::int32_t shift, const std::uint8_t* red, const std::uint8_t* green,
                        const std::uint8_t* blue, std::int32_t width, std::size_t step) {
  AddGroupsFrom(acc, shift, 0, width, [&](std::int64_t i, std::int32_t(&sum)[3]) {
    const std::size_t at = static_cast<std::size_t>(i) * step;
    sum[0] += blue[at];
    sum[1] += green[at];
    sum[2] += red[at];
  });
  return width;
}

}  // namespace vengine_preview
