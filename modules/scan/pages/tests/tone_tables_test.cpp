// The gamma and brightness/contrast tables: the values the pages rely on,
// the held gamma range and the lengths and contrasts that would divide by 0.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tone_tables.h"

namespace {

// Entries start at 77, so one the builder skips keeps that value and can fail a comparison. A
// length of 0 or less still gets one element.
std::vector<BYTE> Gamma(double gamma, int length = 256) {
  std::vector<BYTE> table(length > 0 ? length : 1, 77);
  BuildGammaTable(gamma, table.data(), length);
  return table;
}

// Also expects the builder to return the full length, so each caller checks the result count as
// well as the entries.
std::vector<BYTE> BrightnessContrast(int brightness, int contrast, int length = 256) {
  std::vector<BYTE> table(length > 0 ? length : 1, 77);
  EXPECT_EQ(BuildBrightnessContrastTable(brightness, contrast, table.data(), length), length);
  return table;
}

TEST(Tables, GammaOneIsTheIdentityAtEveryLength) {
  for (int i = 0; i < 256; ++i) ASSERT_EQ(Gamma(1.0)[i], i);
  const std::vector<BYTE> long_table = Gamma(1.0, 1024);
  EXPECT_EQ(long_table[0], 0);
  // Integer division truncates: 130560 / 1023 gives 127. The divisor is length - 1, so that the
  // last entry lands exactly on 255.
  EXPECT_EQ(long_table[512], (255 * 512) / 1023);
  EXPECT_EQ(long_table[1023], 255);
}

TEST(Tables, GammaPointsAndHeldRange) {
  struct Case {
    double gamma;
    int index;
    int value;
  };
  // Results are truncated, not rounded: gamma 2 at 64 is 255 * sqrt(64 / 255) = 127.75, so 127.
  // Gamma 0.001 raises to the power 1000, which leaves about 5.01 at 254.
  const Case cases[] = {
      {2.0, 64, 127}, {2.0, 0, 0},   {2.0, 255, 255},
      // 0 counts as 0.001: zero almost to the end.
      {0.0, 253, 0},  {0.0, 254, 5}, {0.0, 255, 255},
      {std::numeric_limits<double>::quiet_NaN(), 254, 5},
      {-3.0, 254, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(Gamma(c.gamma)[c.index], c.value) << c.gamma << " at " << c.index;

  EXPECT_EQ(Gamma(20.0), Gamma(9.0)) << "gamma above 9 counts as 9";
  EXPECT_EQ(Gamma(2.2)[128], static_cast<int>(255.0 * std::pow(128.0 / 255.0, 1.0 / 2.2)));
}

TEST(Tables, BrightnessContrastLines) {
  struct Case {
    int brightness;
    int contrast;
    int index;
    int value;
  };
  // Contrast 64 leaves a divisor of 256 - 2 * 64 = 128, hence slope 2 from index 64: 100 gives 36
  // * 2 = 72, and 192 would give 256, held at 255. Contrast -100 flattens the line: 100 * 256 /
  // 456 = 56 at index 0.
  const Case cases[] = {
      {0, 0, 0, 0},       {0, 0, 128, 128},   {0, 0, 255, 255},
      {0, 64, 64, 0},     {0, 64, 100, 72},   {0, 64, 191, 254}, {0, 64, 192, 255},
      {-10, 0, 0, 0},     {-10, 0, 10, 0},    {-10, 0, 11, 1},   {-10, 0, 255, 245},
      {0, -100, 0, 56},   {50, 0, 210, 255},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BrightnessContrast(c.brightness, c.contrast)[c.index], c.value)
        << "brightness " << c.brightness << " contrast " << c.contrast << " at " << c.index;
}

TEST(Tables, LongTablesKeepTheLineOfTheShortOne) {
  const std::vector<BYTE> short_table = BrightnessContrast(0, 64);
  const std::vector<BYTE> long_table = BrightnessContrast(0, 64, 1024);
  // With q = 1024 / 256 = 4, index 400 gives (400 - 256) * 256 / 512 = 72, as index 100 does in
  // the short table.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(long_table[4 * i], short_table[i]) << i;
}

TEST(Tables, ShortTablesAreLeftUntouched) {
  for (int length : {1, 0, -5}) {
    BYTE table[2] = {77, 77};
    BuildGammaTable(2.0, table, length);
    BuildGammaTable(1.0, table, length);
    // The quotient is 0 for all three lengths, since division truncates toward zero, even for -5.
    EXPECT_EQ(BuildBrightnessContrastTable(0, 0, table, length), length / 256) << length;
    EXPECT_EQ(table[0], 77) << length;
    EXPECT_EQ(table[1], 77) << length;
  }
  EXPECT_EQ(BuildBrightnessContrastTable(0, 0, nullptr, 256), 1) << "no table: nothing written";
  // No value to compare: the test only needs this call to return.
  BuildGammaTable(2.0, nullptr, 256);
}

TEST(Tables, ContrastsThatWouldDivideByZeroAreHeld) {
  struct Case {
    int contrast;
    int length;
  };
  // 2 q contrast reaches or passes the length: the divisor would be 0 or below.
  const Case cases[] = {{128, 256}, {200, 256}, {512, 1024}, {2147483647, 256}, {-2147483647, 1024}};
  for (const Case& c : cases) {
    const std::vector<BYTE> table = BrightnessContrast(0, c.contrast, c.length);
    // A negative contrast flattens the line, so its ends need not be 0 and 255; there only the
    // returned length is checked.
    if (c.contrast > 0) {
      // The steepest line that remains: a step from black to white.
      EXPECT_EQ(table.front(), 0) << c.contrast;
      EXPECT_EQ(table.back(), 255) << c.contrast;
    }
  }
  // Short tables have q = 0 and no contrast term.
  const std::vector<BYTE> small = BrightnessContrast(0, 1000, 100);
  // 100 / 256 is 0, so contrast 1000 drops out and 50 * 256 / 100 = 128 remains.
  EXPECT_EQ(small[50], 128);
}

}  // namespace
