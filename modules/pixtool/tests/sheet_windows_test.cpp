// Pixel windows of a sheet image near and beyond its border, and edge
// following on small drawn images.
#include "chart/sheet_windows.h"

#include <gtest/gtest.h>

#include <memory>

#include "chart/it8_marks.h"

namespace sheet_windows_test {

struct FreeImage {
  void operator()(PxSheetImage* image) const { std::free(image); }
};
using Image = std::unique_ptr<PxSheetImage, FreeImage>;

// A grey image of that size whose pixel (x, y) has the grey `fill(x, y)`.
template <typename Fill>
Image GreyImage(std::int32_t width, std::int32_t height, Fill fill) {
  Image image(pxCreateSheetImage(width, height));
  std::uint8_t* p = pxSheetPixels(image.get());
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x, p += PX_SHEET_PIXEL_BYTES) {
      p[0] = p[1] = p[2] = static_cast<std::uint8_t>(fill(x, y));
    }
  }
  return image;
}

TEST(SheetWindows, MeansCoverOnlyThePixelsInsideTheImage) {
  // Columns 0-3 are 0, 40, 80, 120 in every row; the last row is 200 throughout.
  const Image image = GreyImage(4, 3, [](std::int32_t x, std::int32_t y) { return y == 2 ? 200 : 40 * x; });
  struct Case {
    std::int64_t x0, y0, w, h;
    std::int32_t grey;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0},         {3, 1, 0, 0, 120},  {0, 0, 3, 1, 60},  {0, 0, 3, 2, (8 * 60 + 4 * 200) / 12},
      {-10, 0, 10, 0, 0},      {2, 0, 7, 0, 100},  {-3, -3, 3, 3, 0}, {3, 1, 7, 7, (120 + 200) / 2},
      {4, 0, 0, 0, 255},       {-1, 0, 0, 0, 255}, {0, 3, 3, 3, 255}, {-20, -20, 7, 7, 255},
      {1000, 1000, 7, 7, 255}, {0, -1, 0, 0, 255},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SheetWindowGrey(image.get(), c.x0, c.y0, c.w, c.h), c.grey)
        << c.x0 << ", " << c.y0 << " + " << c.w << " x " << c.h;
  }
  const SheetRgb outside = SheetPatchValue(image.get(), -5, 1);
  EXPECT_EQ(outside.red + outside.green + outside.blue, 3 * kSheetOutsideValue);
  EXPECT_EQ(SheetGrey(nullptr, 0, 0), kSheetOutsideValue);
}

TEST(SheetWindows, ChannelMeansAreTruncatedBeforeTheGrey) {
  Image image(pxCreateSheetImage(2, 1));
  std::uint8_t* p = pxSheetPixels(image.get());
  const std::uint8_t pixels[8] = {1, 2, 3, 0, 2, 2, 4, 0};  // red 1.5, green 2, blue 3.5
  std::copy(std::begin(pixels), std::end(pixels), p);
  const SheetRgb mean = SheetWindowMean(image.get(), 0, 0, 1, 0);
  EXPECT_EQ(mean.red * 10000 + mean.green * 100 + mean.blue, 10203);
  EXPECT_EQ(SheetWindowGrey(image.get(), 0, 0, 1, 0), 2);
}

// A dark vertical line in column 10 from row 5 to row 20 on white, with a
// one-pixel lighter edge around it as a scan shows it.
TEST(SheetEdgeFollowing, FollowsALineToItsEndsAndFailsAtTheBorder) {
  const auto line = [](std::int32_t top, std::int32_t bottom) {
    return [=](std::int32_t x, std::int32_t y) {
      const bool on = x == 10 && y >= top && y <= bottom;
      const bool beside =
          (x == 9 || x == 11) ? (y >= top && y <= bottom) : (x == 10 && (y == top - 1 || y == bottom + 1));
      const bool diagonal = (x == 9 || x == 11) && (y == top - 1 || y == bottom + 1);
      return on ? 10 : beside ? 200 : diagonal ? 228 : 255;
    };
  };
  const Image image = GreyImage(30, 30, line(5, 20));
  PxCcPoint p{10, 12};
  EXPECT_EQ(FindDarkUp(image.get(), 178, &p), 1);
  EXPECT_EQ(p.x * 100 + p.y, 1005);
  p = PxCcPoint{10, 12};
  EXPECT_EQ(FindDarkDown(image.get(), 178, &p), 1);
  EXPECT_EQ(p.x * 100 + p.y, 1020);
  p = PxCcPoint{10, 12};
  EXPECT_EQ(FindDarkLeft(image.get(), 178, &p), 1);
  EXPECT_EQ(p.x * 100 + p.y, 1012) << "the end stays on the line, not on the first of the equally light pixels";

  const Image toTheTop = GreyImage(30, 30, line(0, 29));
  p = PxCcPoint{10, 12};
  EXPECT_EQ(FindDarkUp(toTheTop.get(), 178, &p), 0);
  p = PxCcPoint{10, 12};
  EXPECT_EQ(FindDarkDown(toTheTop.get(), 178, &p), 0);
  p = PxCcPoint{10, 0};
  EXPECT_EQ(FindDarkUp(toTheTop.get(), 178, &p), 1) << "a start on the border answers at once";
  EXPECT_EQ(p.y, 0);
  p = PxCcPoint{30, 12};
  EXPECT_EQ(FindDarkRight(toTheTop.get(), 178, &p), 1);
  EXPECT_EQ(p.x, 30);
}

// A line one pixel to the side at each step is followed through its neighbours.
TEST(SheetEdgeFollowing, ASlantedLineIsFollowedThroughTheDarkestNeighbour) {
  const Image image = GreyImage(
      40, 40, [](std::int32_t x, std::int32_t y) { return (y >= 5 && y <= 30 && x == 5 + y / 2) ? 10 : 255; });
  PxCcPoint p{5 + 30 / 2, 30};
  EXPECT_EQ(FindDarkUp(image.get(), 178, &p), 1);
  EXPECT_EQ(p.y, 5);
  EXPECT_EQ(p.x, 7) << "the line's last pixel, not the first of the four equally white ones past it";
}

}  // namespace sheet_windows_test
