// The mark search of the sheet analysis: the four dark corners that frame the
// chart's patch field, their geometry and the chart's orientation.
#pragma once

#include <cstdint>

#include "cc_system.h"

// Chart dimensions the geometry check holds the marks to, in millimetres.
inline constexpr double kIt8ShortSideMm = 104.0;
inline constexpr double kIt8LongSideMm = 156.0;
inline constexpr double kIt8SideToleranceMm = 6.0;
inline constexpr double kIt8ParallelToleranceMm = 3.0;
// The two orientation spots differ by at most this much on a chart the right way up.
inline constexpr std::int32_t kIt8OrientationTolerance = 50;

// Edge following from `point` along a dark line (grey at most `threshold`,
// or a neighbour below it): 1 with the line's end in `point`, 0 when the
// line runs into the image's border. Up and Down move y and may move x;
// Left and Right move x and may move y.
std::int32_t FindDarkUp(const PxSheetImage* image, std::int32_t threshold, PxCcPoint* point);
std::int32_t FindDarkDown(const PxSheetImage* image, std::int32_t threshold, PxCcPoint* point);
std::int32_t FindDarkLeft(const PxSheetImage* image, std::int32_t threshold, PxCcPoint* point);
std::int32_t FindDarkRight(const PxSheetImage* image, std::int32_t threshold, PxCcPoint* point);

// Checks the distances of the object's marks against the chart at the
// object's resolution: 1, or 0 with the failing side's code as last error.
std::int32_t It8VerifyMarks(PxCCSystemData* data);

// Finds the marks on the object's sheet image, logs them, writes them to the
// points file when one is named, and settles the orientation: 1 with the
// marks stored (top-left, bottom-left, bottom-right, top-right of the chart),
// or 0.
std::int32_t It8FindMarks(PxCCSystemData* data);
