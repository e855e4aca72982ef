// Window means over the pixels of a sheet image that lie inside it.
#include "chart/sheet_windows.h"

#include <algorithm>
#include <cstddef>

SheetRgb SheetWindowMean(const PxSheetImage* image, std::int64_t x0, std::int64_t y0, std::int64_t w, std::int64_t h) {
  const SheetRgb outside{kSheetOutsideValue, kSheetOutsideValue, kSheetOutsideValue};
  if (image == nullptr || w < 0 || h < 0) return outside;
  const std::int64_t left = std::max<std::int64_t>(x0, 0);
  const std::int64_t top = std::max<std::int64_t>(y0, 0);
  // Both ends are inclusive, hence the last valid column is width - 1. For x0 = -3 and w = 7 in a
  // wide enough image, left is 0 and right is 4, so five columns count.
  const std::int64_t right = std::min<std::int64_t>(x0 + w, static_cast<std::int64_t>(image->width) - 1);
  const std::int64_t bottom = std::min<std::int64_t>(y0 + h, static_cast<std::int64_t>(image->height) - 1);
  // Covers windows wholly outside and images without pixels, and thereby keeps the divisor below
  // at 1 or more.
  if (left > right || top > bottom) return outside;
  // The pixels follow the header; the image is only read.
  const auto* pixels = reinterpret_cast<const std::uint8_t*>(image + 1);
  std::int64_t sum[3] = {0, 0, 0};
  for (std::int64_t y = top; y <= bottom; ++y) {
    // Rows are packed without padding, so one row is exactly width * PX_SHEET_PIXEL_BYTES bytes.
    const std::uint8_t* pixel = pixels + (static_cast<std::size_t>(y) * static_cast<std::size_t>(image->width) +
                                          static_cast<std::size_t>(left)) *
                                             PX_SHEET_PIXEL_BYTES;
    for (std::int64_t x = left; x <= right; ++x, pixel += PX_SHEET_PIXEL_BYTES) {
      sum[0] += pixel[0];
      sum[1] += pixel[1];
      sum[2] += pixel[2];
    }
  }
  // Only the clipped pixels are counted, so a window across the border is not pulled towards
  // white.
  const std::int64_t count = (right - left + 1) * (bottom - top + 1);
  return SheetRgb{static_cast<std::int32_t>(sum[0] / count), static_cast<std::int32_t>(sum[1] / count),
                  static_cast<std::int32_t>(sum[2] / count)};
}

std::int32_t SheetWindowGrey(const PxSheetImage* image, std::int64_t x0, std::int64_t y0, std::int64_t w,
                             std::int64_t h) {
  const SheetRgb mean = SheetWindowMean(image, x0, y0, w, h);
  // Truncates a second time, after the channel means: means of 1, 1 and 0 give 2 / 3 = 0.
  return (mean.red + mean.green + mean.blue) / 3;
}
