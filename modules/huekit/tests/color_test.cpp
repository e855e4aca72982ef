// Colour arithmetic: RGB and HSV, palette colours, sorting and the per-pixel
// adjustments.
#include "huekit_test_util.h"

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace huekit_test;

namespace {

using Palette = std::array<std::array<std::uint8_t, 4>, 256>;

// Test palette in blue, green, red order. The factors are odd, so modulo 256 each colour byte
// takes every value once and no two entries share a colour; i = 7 gives blue 259, stored as 3. The
// fourth byte records the original position, which shows later whether a sort moved it.
Palette spreadPalette() {
  Palette p{};
  for (int i = 0; i < 256; ++i) p[i] = {static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(i * 91),
                                        static_cast<std::uint8_t>(i * 13), static_cast<std::uint8_t>(i)};
  return p;
}

// Sorting a copy must give exactly 0 to 255, so a repeated or missing index fails. The array must
// hold 256 values.
bool isPermutation(const int* order) {
  std::vector<int> v(order, order + 256);
  std::sort(v.begin(), v.end());
  for (int i = 0; i < 256; ++i)
    if (v[i] != i) return false;
  return true;
}

}  // namespace

TEST(ColourConversion, RgbToHsv) {
  // Hue is in degrees, saturation runs from 0 to 1 and value from 0 to 255. Greys and black have
  // no hue of their own and are expected to report 0.
  const struct {
    double r, g, b, h, s, v;
  } cases[] = {{255, 0, 0, 0, 1, 255},     {0, 0, 255, 240, 1, 255}, {0, 0, 0, 0, 0, 0},
               {0, 255, 0, 120, 1, 255},   {255, 0, 255, 300, 1, 255}, {100, 100, 100, 0, 0, 100},
               {255, 128, 0, 60 * 128.0 / 255, 1, 255}};
  for (const auto& c : cases) {
    // Starting from -1, a value no case expects, exposes an output that was not written.
    double h = -1, s = -1, v = -1;
    EXPECT_EQ(RgbToHsv(&h, &s, &v, c.r, c.g, c.b), 0);
    EXPECT_NEAR(h, c.h, 1e-9) << c.r << "," << c.g << "," << c.b;
    EXPECT_NEAR(s, c.s, 1e-9);
    EXPECT_NEAR(v, c.v, 1e-9);
    double h2, s2, v2;
    HsvFromRgb(&h2, &s2, &v2, c.r, c.g, c.b);
    EXPECT_EQ(h2, h);
    // And back.
    double r, g, b;
    // These two conversions report success as 0, unlike most calls in these tests, which return 1.
    EXPECT_EQ(HsvToRgb(&r, &g, &b, h, s, v), 0);
    EXPECT_NEAR(r, c.r, 1e-6);
    EXPECT_NEAR(g, c.g, 1e-6);
    EXPECT_NEAR(b, c.b, 1e-6);
  }
}

TEST(ColourConversion, HsvToRgbClampsTheHue) {
  double r, g, b;
  // A hue of 360 must still come out as red. The tolerances leave room for a hue held slightly
  // below 360, where a trace of blue remains.
  HsvToRgb(&r, &g, &b, 360, 1, 255);
  EXPECT_EQ(r, 255);
  EXPECT_LT(g, 0.01);
  EXPECT_LT(b, 1);
  HsvToRgb(&r, &g, &b, -30, 1, 255);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 0);
  // With saturation 0 the hue has no effect, and the channels equal the value.
  HsvToRgb(&r, &g, &b, 200, 0, 77);
  EXPECT_EQ(r, 77);
  EXPECT_EQ(b, 77);
}

TEST(ColourConversion, LevelsAndDistanceCoordinates) {
  EXPECT_EQ(HsvGetRgbMax(3, 9, 5), 9);
  EXPECT_EQ(HsvGetRgbMin(3, 9, 5), 3);
  const auto q = quad(10, 200, 30);
  EXPECT_EQ(HsvGetLevel(q.data()), 200);
  double x, y, v;
  EXPECT_EQ(RgbToAsmHsv(&x, &y, &v, 100, 200, 50), 1);
  // The tolerance pins the rounded factor 0.866: 100 x sqrt(3) / 2 would be 86.60254 and fail.
  EXPECT_NEAR(x, 86.6, 1e-9);
  EXPECT_NEAR(y, -100, 1e-9);
  EXPECT_EQ(v, 200);
}

TEST(ColourPixels, GreyValues) {
  // The results fit the weights 0.299, 0.587 and 0.114 with the fraction dropped: green gives
  // 0.587 x 255 = 149.685, expected as 149.
  const struct {
    int r, g, b, grey;
  } cases[] = {{255, 255, 255, 255}, {255, 0, 0, 76}, {0, 255, 0, 149}, {0, 0, 255, 29}, {0, 0, 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(coMathGetRgbGraytone(c.r, c.g, c.b), c.grey);
  BYTE px[] = {0, 0, 255, 0, 255, 0};  // two pixels, blue green red
  // The pointers name the first red, green and blue byte, followed by the pixel count and the step
  // in bytes. The grey value overwrites all three channels in place.
  EXPECT_EQ(coMathRgbToGraytone(&px[2], &px[1], &px[0], 2, 3), 1);
  EXPECT_EQ(std::vector<BYTE>(px, px + 6), (std::vector<BYTE>{76, 76, 76, 149, 149, 149}));
}

TEST(ColourPixels, BlackAndWhiteAtTheThreshold) {
  // Grey 128 equals the threshold and turns white, while 127 turns black. The comparison therefore
  // includes the threshold itself.
  BYTE red[] = {128, 127, 255}, green[] = {128, 127, 0}, blue[] = {128, 127, 0};
  EXPECT_EQ(coMathRgbToBlackWhite(red, green, blue, 128, 3, 1), 1);
  EXPECT_EQ(red[0], 255);
  EXPECT_EQ(blue[0], 255);
  EXPECT_EQ(red[1], 0);
  EXPECT_EQ(red[2], 0);  // grey 76
}

TEST(ColourPixels, AdjustHsv) {
  BYTE red[] = {255, 0}, green[] = {0, 0}, blue[] = {0, 200};
  // With all three adjustments at zero the call returns 0 and leaves the pixels alone.
  EXPECT_EQ(coMathAdjustHsvColors(red, green, blue, 2, 1, 0, 0, 0, 1), 0);
  EXPECT_EQ(red[0], 255);
  // A hue setting of 100 turns the hue by 180 degrees. The count is 1, so the second pixel stays
  // as it was for the next call.
  EXPECT_EQ(coMathAdjustHsvColors(red, green, blue, 1, 1, 100, 0, 0, 1), 1);
  EXPECT_EQ((Rgb{red[0], green[0], blue[0]}), (Rgb{0, 255, 255}));  // hue 180: cyan
  // Saturation to zero, value doubled and held at 255.
  EXPECT_EQ(coMathAdjustHsvColors(&red[1], &green[1], &blue[1], 1, 1, 0, -100, 100, 0), 1);
  EXPECT_EQ((Rgb{red[1], green[1], blue[1]}), (Rgb{255, 255, 255}));
  // Extreme percentages end at the ends of the byte range, never wrapped
  // round it: components far above 255 give 255, far below 0 give 0.
  const struct {
    int saturation, value;
    Rgb out;
  } extremes[] = {
      {-100000, 100000, {255, 255, 255}},  // every component far above 255
      {0, -100000, {0, 0, 0}},             // every component far below 0
      {100000, 0, {0, 200, 21}},           // saturation held at 1: hue 126.3, value 200
  };
  // In the last case the hue is 120 + 60 x 20 / 190 = 126.3. Full saturation takes red to 0, and
  // blue becomes 200 x 6.3 / 60, which is 21.
  for (const auto& c : extremes) {
    // The call writes in place, so every case needs a fresh pixel.
    BYTE r = 10, g = 200, b = 30;
    EXPECT_EQ(coMathAdjustHsvColors(&r, &g, &b, 1, 1, 0, c.saturation, c.value, 0), 1);
    EXPECT_EQ((Rgb{r, g, b}), c.out) << "saturation " << c.saturation << "%, value " << c.value << "%";
  }
}

TEST(PaletteColours, InterpolationBetweenTwoColours) {
  const auto black = quad(0, 0, 0), white = quad(255, 255, 255);
  // At most 254 colours fit between two ends in a palette of 256, which is why 255 is refused
  // below.
  std::array<std::uint8_t, 4 * 254> out{};
  // Three colours split the range into four steps of 63.75: 63.75, 127.5 and 191.25, each with its
  // fraction dropped. The end colours are not written to the output.
  EXPECT_EQ(RgbInsertColors(black.data(), white.data(), out.data(), 3), 1);
  EXPECT_EQ(out[0], 63);
  EXPECT_EQ(out[4], 127);
  EXPECT_EQ(out[8 + 2], 191);
  EXPECT_EQ(RgbInsertColors(black.data(), white.data(), out.data(), 0), 0);
  EXPECT_EQ(RgbInsertColors(black.data(), white.data(), out.data(), 255), 0);
  EXPECT_EQ(RgbInsertColors(black.data(), white.data(), out.data(), 254), 1);

  const auto red = quad(255, 0, 0), blue = quad(0, 0, 255);
  EXPECT_EQ(HsvInsertColors(red.data(), blue.data(), out.data(), 1), 1);
  // Hue 0 to 240 through 120: green.
  EXPECT_EQ(out[1], 255);
  EXPECT_EQ(out[2], 0);
  EXPECT_EQ(HsvInsertColors(red.data(), blue.data(), out.data(), -2), 0);
}

TEST(PaletteColours, LinearGrid) {
  Palette p{};
  // Nonzero filler, so entries past the grid have to be cleared, fourth byte included.
  for (auto& q : p) q = {9, 9, 9, 9};
  EXPECT_EQ(RgbGenerateLinearPalColors(p.data(), 2, 2, 2), 1);
  // Blue changes fastest, then green, then red.
  const Rgb corners[] = {{0, 0, 0},     {0, 0, 255},     {0, 255, 0},   {0, 255, 255},
                         {255, 0, 0},   {255, 0, 255},   {255, 255, 0}, {255, 255, 255}};
  for (int i = 0; i < 8; ++i) EXPECT_EQ((Rgb{p[i][2], p[i][1], p[i][0]}), corners[i]) << i;
  for (int i = 8; i < 256; ++i) EXPECT_EQ(p[i], (std::array<std::uint8_t, 4>{0, 0, 0, 0})) << i;

  // An axis with no levels makes an empty grid: the call still succeeds and blackens the palette.
  EXPECT_EQ(RgbGenerateLinearPalColors(p.data(), 0, 4, 4), 1);
  for (const auto& q : p) EXPECT_EQ(q[0] | q[1] | q[2], 0);

  // 65536 x 65536 x 1 grid points: the product does not fit 32 bits.
  EXPECT_EQ(RgbGenerateLinearPalColors(p.data(), 65536, 65536, 1), 1);
  EXPECT_EQ(p[0][2], 0);
  EXPECT_EQ(p[128][2], 127);  // grid point 2^31: red level 32768 of 65536
  EXPECT_EQ(p[255][2], 254);
  for (int i = 1; i < 256; ++i) EXPECT_GE(p[i][2], p[i - 1][2]) << i;
}

TEST(PaletteColours, PaletteInformation) {
  // Black and white both occur twice, and the first position of each must be reported.
  Palette p{};
  p[0] = quad(10, 10, 10);
  p[1] = quad(0, 0, 0);
  p[2] = quad(255, 255, 255);
  p[3] = quad(0, 0, 0);
  p[4] = quad(255, 255, 255);
  RgbPalInfo info{};
  // The sentinel -7 is no valid index, so it shows whether the field was written.
  info.brightest = -7;
  EXPECT_EQ(RgbGetColorPalInfo(&info, p.data(), 5), 1);
  EXPECT_EQ(info.count, 5);
  EXPECT_EQ(info.darkest, 1);
  EXPECT_EQ(info.brightest, 2);
  EXPECT_EQ(info.grey[2], 255);
  EXPECT_EQ(info.quads[0][2], 10);
  EXPECT_EQ(RgbGetColorPalInfo(&info, p.data(), 0), 0);
  EXPECT_EQ(RgbGetColorPalInfo(nullptr, p.data(), 5), 0);

  Palette dark{};
  info.brightest = -7;
  // A count of 1000 must be held at 256, or the call would read past the palette.
  RgbGetColorPalInfo(&info, dark.data(), 1000);
  EXPECT_EQ(info.count, 256);
  EXPECT_EQ(info.brightest, -7);  // every grey value is 0
}

TEST(PaletteSorting, ByDistanceFromAColour) {
  using Sort = int (*)(void*, int*, int, int, int, int);
  const Sort sorts[] = {RgbSortColorsByDistance, RgbSortColorsByHsvDistance, _RgbSortColorsByHsvDistance};
  for (Sort sort : sorts) {
    Palette p = spreadPalette();
    const Palette original = p;
    int order[256];
    EXPECT_EQ(sort(p.data(), order, 0, 200, 10, 90), 1);
    EXPECT_EQ(p, original);  // without the apply switch nothing moves
    EXPECT_TRUE(isPermutation(order));
    // A null order array is allowed. The loop below compares against the order from the first
    // call, so both calls have to sort alike.
    EXPECT_EQ(sort(p.data(), nullptr, 1, 200, 10, 90), 1);
    for (int i = 0; i < 256; ++i) {
      // Colour bytes follow the order; keys never decrease.
      EXPECT_EQ(p[i][0], original[order[i]][0]);
      EXPECT_EQ(p[i][2], original[order[i]][2]);
    }
  }
  Palette p = spreadPalette();
  int order[256];
  RgbSortColorsByDistance(p.data(), order, 1, 200, 10, 90);
  // Bytes 2, 1 and 0 are red, green and blue. The sum is at most 3 x 255 x 255 = 195075, which
  // fits an int.
  auto distance = [](const std::array<std::uint8_t, 4>& q) {
    return (q[2] - 200) * (q[2] - 200) + (q[1] - 10) * (q[1] - 10) + (q[0] - 90) * (q[0] - 90);
  };
  for (int i = 1; i < 256; ++i) EXPECT_LE(distance(p[i - 1]), distance(p[i])) << i;
  EXPECT_EQ(p[0][3], spreadPalette()[order[0]][3]);  // the whole quad moves
}

TEST(PaletteSorting, KindsAndModes) {
  Palette p = spreadPalette();
  int order[256];
  // Kind 1 sorts downwards by the packed value with red in the highest byte.
  EXPECT_EQ(RgbSortColors(p.data(), order, 1, 1), 1);
  for (int i = 1; i < 256; ++i)
    EXPECT_GE((p[i - 1][2] << 16) | (p[i - 1][1] << 8) | p[i - 1][0], (p[i][2] << 16) | (p[i][1] << 8) | p[i][0]);
  EXPECT_EQ(p[5][3], 5);  // the fourth byte of a position stays

  p = spreadPalette();
  EXPECT_EQ(RgbSortColors(p.data(), order, 2, 1), 1);
  EXPECT_TRUE(isPermutation(order));

  p = spreadPalette();
  // For kind 9 the call still reports success, but the order is the identity and the palette is
  // unchanged.
  EXPECT_EQ(RgbSortColors(p.data(), order, 9, 1), 1);
  EXPECT_EQ(p, spreadPalette());
  for (int i = 0; i < 256; ++i) EXPECT_EQ(order[i], i);

  // The Ex form refuses kind 2 with 0 and moves nothing, whereas kind 0 sorts.
  EXPECT_EQ(RgbSortColorsByDistanceEx(p.data(), order, 1, 0, 0, 0, 2), 0);
  EXPECT_EQ(p, spreadPalette());
  EXPECT_EQ(RgbSortColorsByDistanceEx(p.data(), nullptr, 1, 0, 0, 0, 0), 1);
  // Entry 0 is the one black entry, at distance 0 from the target, so it has to come first.
  EXPECT_EQ(p[0], (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
}
