// The sums a scan line adds to the wide preview's band accumulator: for
// every group of 2^shift pixels (group g covers pixels g * 2^shift up to
// (g + 1) * 2^shift), the sums of its blue, green and red values, added to
// acc[3g], acc[3g + 1] and acc[3g + 2]. A short last group counts its last
// pixel again for each pixel it lacks; groups past the line's last pixel get
// nothing.
//
// The sums come straight from the line as it arrives, without unpacking it
// into a line of pixels first: each format sums its pixels group by group.
// Each answers the pixels the line gave. (Run-length lines and the groups of
// whole bytes of bit lines are summed a band at a time: run_length_band.h,
// packed_bit_band.h.)
#pragma once

#include <cstddef>
#include <cstdint>

namespace vengine_preview {

// Blue, green and red of each palette index.
using BgrPalette = std::uint8_t[256][3];

// `width` pixels of packed bits, the first pixel in bit 7; a bit is a
// palette index. Only the groups from `firstGroup` on are added.
std::int32_t AddBitSums(std::int32_t* acc, std::int32_t shift, const std::uint8_t* bits, std::int32_t width,
                        const BgrPalette& palette, std::int64_t firstGroup = 0);

// `width` palette indexes read every `step` bytes.
std::int32_t AddByteSums(std::int32_t* acc, std::int32_t shift, const std::uint8_t* bytes, std::int32_t width,
                         std::size_t step, const BgrPalette& palette);

// `width` pixels of three planes read every `step` bytes.
std::int32_t AddRgbSums(std::int32_t* acc, std::int32_t shift, const std::uint8_t* red, const std::uint8_t* green,
                        const std::uint8_t* blue, std::int32_t width, std::size_t step);

}  // namespace vengine_preview
