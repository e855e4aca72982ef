// Brightness and colour of pixel windows of a sheet image. A window's mean
// covers those of its pixels that lie inside the image; a window (or a single
// pixel) wholly outside the image reads white, so that reading near the
// image's border never invents dark pixels and never leaves the image.
#pragma once

#include <cstdint>

#include "cc_system.h"

struct SheetRgb {
  std::int32_t red;
  std::int32_t green;
  std::int32_t blue;
};

// The value read outside the image in every channel.
inline constexpr std::int32_t kSheetOutsideValue = 255;

// Per-channel integer means (truncated) of the pixels of columns x0 to
// x0 + w and rows y0 to y0 + h, both inclusive, that lie inside the image.
SheetRgb SheetWindowMean(const PxSheetImage* image, std::int64_t x0, std::int64_t y0, std::int64_t w, std::int64_t h);
// The grey value of a window: the three channel means summed and divided by 3.
std::int32_t SheetWindowGrey(const PxSheetImage* image, std::int64_t x0, std::int64_t y0, std::int64_t w,
                             std::int64_t h);

// The grey value of the single pixel (x, y).
inline std::int32_t SheetGrey(const PxSheetImage* image, std::int64_t x, std::int64_t y) {
  return SheetWindowGrey(image, x, y, 0, 0);
}
// The grey value over the 8 x 8 pixels from (x, y) to (x + 7, y + 7).
inline std::int32_t SheetGrey8(const PxSheetImage* image, std::int64_t x, std::int64_t y) {
  return SheetWindowGrey(image, x, y, 7, 7);
}
// The grey value over the 4 x 4 pixels from (x, y) to (x + 3, y + 3).
inline std::int32_t SheetGrey4(const PxSheetImage* image, std::int64_t x, std::int64_t y) {
  return SheetWindowGrey(image, x, y, 3, 3);
}
// The colour of a patch: the 8 x 8 pixels from (x - 3, y - 3) around the centre (x, y).
inline SheetRgb SheetPatchValue(const PxSheetImage* image, std::int64_t x, std::int64_t y) {
  return SheetWindowMean(image, x - 3, y - 3, 7, 7);
}
