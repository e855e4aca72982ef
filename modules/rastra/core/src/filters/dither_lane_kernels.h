// The vector passes of the dither's lane walk (dither_lanes.h), in two sets:
// 64 lanes with AVX2 and 128 lanes with AVX-512. Both keep the rows lane by
// lane, the cell of pixel p at (p % rows) * lanes + p / rows, and give the
// same darkness, carried errors and bits for the same lanes.
#pragma once

#include <cstdint>

namespace dither_lanes {

constexpr int kWarmUp = 32;  // pixels of the neighbouring lane walked first

namespace avx2 {

constexpr int kLanes = 64;

bool Available();

// The darkness of every cell (its grey, `grey` in lane order, plus its
// carried error), walked along each lane's chain after a warm-up on the
// neighbouring lane.
void Walk(std::int16_t* dark, const std::uint8_t* grey, const std::int16_t* carry, int rows, bool leftToRight);

// The errors carried to the next line from the walked darkness.
void Carry(std::int16_t* carry, const std::int16_t* dark, int rows, bool leftToRight);

// The walked darkness as packed bits (1 white) in pixel order, by way of
// `blocks` (a byte a lane for each eight rows, in whole groups of sixteen).
void Pack(std::uint8_t* bits, std::uint8_t* blocks, const std::int16_t* dark, int rows);

// The blocks' bytes (byte lanes * b + l: rows 8 b .. 8 b + 7 of lane l) lane
// by lane: lane l's `count` bytes at l * count in `bits`, which takes 16
// bytes more.
void LaneBytes(std::uint8_t* bits, const std::uint8_t* blocks, int count, int lanes);

}  // namespace avx2

namespace avx512 {

constexpr int kLanes = 128;
constexpr int kMinWidth = kLanes * 64;  // lanes of at least 64 pixels

bool Available();

// As avx2::Walk; `rowGrey` takes the grey in row order (rows * kLanes
// bytes), and `grey` is read up to 64 bytes past its rows * kLanes.
void Walk(std::int16_t* dark, std::uint8_t* rowGrey, const std::uint8_t* grey, const std::int16_t* carry, int rows,
          bool leftToRight);

// After the walk: the lanes whose first pixel walked is not what the true
// end of the lane walked before it gives, lane l in bit l % 64 of
// disagree[l / 64] (the first lane walked never).
void CheckStarts(std::uint64_t disagree[2], const std::int16_t* dark, const std::uint8_t* rowGrey,
                 const std::int16_t* carry, int rows, bool leftToRight);
void Carry(std::int16_t* carry, const std::int16_t* dark, int rows, bool leftToRight);
void Pack(std::uint8_t* bits, std::uint8_t* blocks, const std::int16_t* dark, int rows);

}  // namespace avx512

}  // namespace dither_lanes
