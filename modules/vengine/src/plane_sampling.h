// Sampling a line store's pixels (or a reduced level's) along a straight
// line in the plane's own pixels: what a store's "mGetLineEx" hands out.
#pragma once

#include <cstdint>

#include "store_levels.h"

namespace vengine_store {

// What the samplings of one drawing pass keep from row to row: the walk
// along a row, which every row of a view that is not rotated repeats, and
// rows spread to a byte a pixel. A scratch serves one thread at a time.
struct SampleScratch;
SampleScratch* NewSampleScratch();  // null when there is no memory
void FreeSampleScratch(SampleScratch* scratch);

// Samples the line of n samples from (x0, y0) towards (x1, y1) of a plane of
// `depth` bits (1, 8 or 24) whose top-left pixel is (left, top) into
// out[0 .. n - 1] (three bytes a sample for 24 bits): bytes as they are, 0
// or 255 for a bit, or box averages where a 1-bit line is being reduced.
// Samples outside the plane are left as they are. With a scratch, lines
// along a row reuse the walk of the row before.
void SamplePlane(int depth, const PixelPlane& plane, std::int64_t left, std::int64_t top, std::uint8_t* out,
                 std::int32_t n, double x0, double y0, double x1, double y1, SampleScratch* scratch = nullptr);

}  // namespace vengine_store
