// The gamma table.
#include <gtest/gtest.h>

#include <vector>

#include "plexor_gamma.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The buffer starts out filled with 0xAA, so an entry that GetGammaTable leaves untouched shows up
// as 170 instead of passing for a real 0. The length must not be negative here, because it also
// sizes the vector.
Bytes Expand(const CSGammaTable& table, int length, unsigned char fill = 0xAA) {
  Bytes out(static_cast<std::size_t>(length), fill);
  table.GetGammaTable(out.data(), length);
  return out;
}

// The table comes back with its change mark set, so a test about the mark has to call ClearChanged
// first.
CSGammaTable Curve(const Bytes& points) {
  CSGammaTable table;
  table.SetGammaTable(points.data(), static_cast<int>(points.size()));
  return table;
}

TEST(GammaTable, WithoutACurveItIsTheIdentityRamp) {
  const CSGammaTable table;
  EXPECT_EQ(table.IsChanged(), 1);
  const Bytes ramp = Expand(table, 256);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(ramp[i], i);
  const Bytes wide = Expand(table, 512);
  // Integer division rounds down: entry 1 is 255 / 511 = 0 and entry 510 is still 254, so only the
  // last entry reaches 255.
  for (int i = 0; i < 512; ++i) EXPECT_EQ(wide[i], i * 255 / 511) << i;
  EXPECT_EQ(wide[1], 0);
  EXPECT_EQ(wide[511], 255);
  // With one entry the ramp formula would divide by length - 1 = 0; the expected result for this
  // case is the top value.
  EXPECT_EQ(Expand(table, 1), Bytes{255});
  EXPECT_EQ(Expand(table, 2), (Bytes{0, 255}));
}

TEST(GammaTable, AShortCurveIsInterpolated) {
  // Four points over eight entries give a whole step of 8 / 4 = 2. The entry between 200 and 255
  // is 200 + 55 * 1 / 2 = 227, and the last point fills its own step.
  EXPECT_EQ(Expand(Curve({0, 100, 200, 255}), 8), (Bytes{0, 50, 100, 150, 200, 227, 255, 255}));
  // The division truncates toward zero on a falling curve too: 255 + (-255 * 1 / 2) = 255 - 127 =
  // 128.
  EXPECT_EQ(Expand(Curve({255, 0}), 4), (Bytes{255, 128, 0, 0}));
  EXPECT_EQ(Expand(Curve({9}), 3), (Bytes{9, 9, 9}));
}

TEST(GammaTable, TheTailAfterTheLastWholeStepTakesTheLastValue) {
  Bytes curve(256);
  for (int i = 0; i < 256; ++i) curve[i] = static_cast<unsigned char>(255 - i);
  // The whole step is 1000 / 256 = 3, so 255 intervals cover 255 * 3 = 765 entries and the other
  // 235 are the tail.
  const Bytes out = Expand(Curve(curve), 1000);
  for (int k = 0; k < 255; ++k) {
    for (int j = 0; j < 3; ++j) {
      ASSERT_EQ(out[k * 3 + j], curve[k] + (curve[k + 1] - curve[k]) * j / 3) << k * 3 + j;
    }
  }
  for (int i = 765; i < 1000; ++i) ASSERT_EQ(out[i], curve[255]) << i;
}

TEST(GammaTable, ALongerCurveIsSubsampled) {
  Bytes curve(256);
  for (int i = 0; i < 256; ++i) curve[i] = static_cast<unsigned char>(i);
  const Bytes out = Expand(Curve(curve), 200);
  // Entry i takes point i * 256 / 200 without blending: entry 199 reads point 254, and point 255
  // is never reached.
  for (int i = 0; i < 200; ++i) ASSERT_EQ(out[i], i * 256 / 200) << i;
  EXPECT_EQ(Expand(Curve({10, 20, 30}), 1), Bytes{10});
}

TEST(GammaTable, TheSameBytesAgainKeepTheMarkAndAChangeSetsIt) {
  Bytes curve(256, 7);
  CSGammaTable table = Curve(curve);
  table.ClearChanged();
  table.SetGammaTable(curve.data(), 256);
  EXPECT_EQ(table.IsChanged(), 0);
  curve[100] = 8;
  table.SetGammaTable(curve.data(), 256);
  EXPECT_EQ(table.IsChanged(), 1);
  table.ClearChanged();
  // The first 255 bytes are the same as before, so only the length can set the mark here.
  table.SetGammaTable(curve.data(), 255);  // another length
  EXPECT_EQ(table.IsChanged(), 1);
}

TEST(GammaTable, CopiesAreMarkedChangedAndAnEmptySourceEmptiesTheTarget) {
  CSGammaTable source = Curve({0, 255});
  source.ClearChanged();
  CSGammaTable copy(source);
  EXPECT_EQ(copy.IsChanged(), 1);
  EXPECT_EQ(Expand(copy, 4), Expand(source, 4));

  CSGammaTable target = Curve({1, 2, 3});
  target.ClearChanged();
  // The target held points and a cleared mark. Both must go: leftover points would show in the
  // expansion below, where entry 200 of the plain ramp is 200.
  target = CSGammaTable();
  EXPECT_EQ(target.GetSize(), 0);
  EXPECT_EQ(target.IsChanged(), 1);
  EXPECT_EQ(Expand(target, 256)[200], 200);
}

TEST(GammaTable, AnEmptyCurveLeavesNoDataAndStandsForTheRamp) {
  CSGammaTable table = Curve({5, 6});
  table.ClearChanged();
  table.SetGammaTable(nullptr, 0);
  EXPECT_EQ(table.GetSize(), 0);
  EXPECT_EQ(table.IsChanged(), 1);
  // The middle entry is 1 * 255 / 2 = 127, the identity ramp again and not the former points 5 and
  // 6.
  EXPECT_EQ(Expand(table, 3), (Bytes{0, 127, 255}));
  table.ClearChanged();
  table.Reset();
  EXPECT_EQ(table.IsChanged(), 1);
}

TEST(GammaTable, ANonPositiveLengthWritesNothing) {
  const CSGammaTable table = Curve({1, 2});
  // The buffer is a single byte, so a write at its start for length 0 or -3 would change the
  // guard.
  unsigned char guard = 0xAA;
  table.GetGammaTable(&guard, 0);
  table.GetGammaTable(&guard, -3);
  CSGammaTable().GetGammaTable(&guard, 0);
  EXPECT_EQ(guard, 0xAA);
}

}  // namespace
