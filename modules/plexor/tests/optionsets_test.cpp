// The option sets: constructed state, setters, copies and the LUT.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "plexor_optionsets.h"

namespace {

TEST(OptionSetTest, ConstructedState) {
  CSBWThresholdOptionSet set;
  EXPECT_EQ(set.GetLineLimit().GetValue(), -1);
  EXPECT_EQ(set.GetLineLimit().GetDefault(), 100);
  EXPECT_EQ(set.GetLineLimit().GetMin(), 5);
  EXPECT_EQ(set.GetBufferLimit().GetValue(), -1);
  EXPECT_EQ(set.GetBufferLimit().GetMax(), -1);
  EXPECT_EQ(set.GetInverse().GetMax(), 1);
  EXPECT_TRUE(set.GetXResolution().m_bList);
  EXPECT_TRUE(set.GetXResolution().m_bRange);
  EXPECT_FALSE(set.GetX().m_bList);
  // Only the threshold 0 passes on a set no scanner filled.
  EXPECT_EQ(set.SetThreshold(1), 0);
  EXPECT_EQ(set.SetThreshold(0), 1);
  EXPECT_EQ(set.SetX(CXValue(3)), 1);

  const CSBWAdaptiveOptionSet adaptive;
  const CSBWAdaptiveGrayOptionSet grey;
  const CSBWAdaptivePhotoOptionSet photo;
  const CSBWAdaptiveBSOptionSet background;
  EXPECT_EQ(adaptive.AdaptiveBase, 3);
  EXPECT_EQ(grey.AdaptiveBase, 13);
  EXPECT_EQ(photo.AdaptiveBase, 23);
  EXPECT_EQ(background.AdaptiveBase, 0);
  EXPECT_EQ(adaptive.AdaptiveLevel.GetMin(), -3);
  EXPECT_EQ(adaptive.AdaptiveLevel.GetMax(), 6);

  const CSRGBIndexedOptionSet indexed;
  EXPECT_EQ(indexed.BWPointChanged, 1);
  EXPECT_EQ(indexed.WhitePoint[2], 255);
  EXPECT_EQ(indexed.GetSaturation(), 1.0);
  EXPECT_EQ(indexed.IsGammaChanged(), 1);
  EXPECT_EQ(indexed.GetPaletteSize(), 256);
  EXPECT_EQ(indexed.GetLUTBuffer(), nullptr);
  EXPECT_EQ(indexed.IsLUTChanged(), 0);
}

TEST(OptionSetTest, SettersFollowTheRules) {
  CSBWThresholdOptionSet set;
  set.GetThreshold().SetRange(0, 255);
  set.GetThreshold().m_Value = 151;
  EXPECT_EQ(set.SetThreshold(256), 0);
  EXPECT_EQ(set.GetThreshold().GetValue(), 151);
  EXPECT_EQ(set.SetThreshold(255), 1);
  EXPECT_EQ(set.GetThreshold().GetValue(), 255);

  // A listed resolution passes below the range; others by the range alone.
  set.GetXResolution().SetRange(200, 400);
  set.GetXResolution().AddAllowedValue(150);
  EXPECT_EQ(set.SetXResolution(150), 1);
  EXPECT_EQ(set.SetXResolution(151), 0);
  EXPECT_EQ(set.SetXResolution(399), 1);

  // Both resolutions or neither.
  set.GetYResolution().SetRange(100, 400);
  set.GetXResolution().SetRange(100, 600);
  EXPECT_EQ(set.SetResolution(600), 0);
  EXPECT_EQ(set.GetXResolution().GetValue(), 399);
  EXPECT_EQ(set.GetYResolution().GetValue(), 0);
  EXPECT_EQ(set.SetResolution(300), 1);
  EXPECT_EQ(set.GetXResolution().GetValue(), 300);
  EXPECT_EQ(set.GetYResolution().GetValue(), 300);

  // A length in one unit passes against limits in another.
  set.GetX().SetRange(CXValue(0), CXValue(10));
  EXPECT_EQ(set.SetX(CXValue(254.0, CXValue::Millimetre, 0)), 1);
  EXPECT_EQ(set.SetX(CXValue(254.1, CXValue::Millimetre, 0)), 0);

  CSBWAdaptiveGrayOptionSet grey;
  EXPECT_EQ(grey.IsAdaptiveLevelAllowed(6), 1);
  EXPECT_EQ(grey.IsAdaptiveLevelAllowed(7), 0);
}

TEST(OptionSetTest, LutOwnedByTheSet) {
  std::vector<unsigned char> lut(32768);
  for (std::size_t i = 0; i < lut.size(); ++i) lut[i] = static_cast<unsigned char>(i * 7);
  CSRGBIndexedOptionSet set;
  ASSERT_EQ(set.SetLUT(lut.data(), 32768, 16), 1);
  EXPECT_EQ(set.GetLUTSize(), 32768);
  EXPECT_EQ(set.GetPaletteSize(), 16);
  EXPECT_EQ(set.IsLUTChanged(), 1);
  lut[5] = 0;
  EXPECT_EQ(set.GetLUTBuffer()[5], 35) << "the set keeps its own copy";
  set.DeleteLUT();
  EXPECT_EQ(set.GetLUTSize(), 0);
  EXPECT_EQ(set.IsLUTChanged(), 0);
  EXPECT_EQ(set.GetPaletteSize(), 16);
  EXPECT_EQ(set.GetLUTBuffer(), nullptr);
  EXPECT_EQ(set.SetLUT(nullptr, 10, 4), 0);
  EXPECT_EQ(set.SetLUT(lut.data(), -1, 4), 0);
  EXPECT_EQ(set.GetLUTBuffer(), nullptr);
}

TEST(OptionSetTest, IndexedCopiesAndTheirLut) {
  const std::vector<unsigned char> lut(64, 9);
  CSRGBIndexedOptionSet withLut, without;
  withLut.SetLUT(lut.data(), 64, 12);

  // A source without a LUT leaves the target's LUT, palette and mark.
  CSRGBIndexedOptionSet target;
  target.SetLUT(lut.data(), 64, 12);
  target = without;
  EXPECT_EQ(target.GetLUTSize(), 64);
  EXPECT_EQ(target.GetPaletteSize(), 12);
  EXPECT_EQ(target.IsLUTChanged(), 1);

  // A source with a LUT gives the target its own copy, marked.
  CSRGBIndexedOptionSet empty;
  withLut.DeleteLUT();
  withLut.SetLUT(lut.data(), 64, 12);
  empty = withLut;
  ASSERT_NE(empty.GetLUTBuffer(), nullptr);
  EXPECT_NE(empty.GetLUTBuffer(), withLut.GetLUTBuffer());
  EXPECT_EQ(empty.GetLUTSize(), 64);
  EXPECT_EQ(empty.IsLUTChanged(), 1);
  EXPECT_EQ(empty.GetPaletteSize(), 12);

  const CSRGBIndexedOptionSet copy(withLut);
  EXPECT_EQ(copy.IsLUTChanged(), 1);
  EXPECT_EQ(copy.GetLUTBuffer()[63], 9);
  empty = empty;  // a set copied onto itself keeps its LUT
  EXPECT_EQ(empty.GetLUTSize(), 64);
}

// The black and white point is marked again only when it changed or was
// still unsent; curves keep their mark when identical.
TEST(OptionSetTest, RgbCopyMarksOnlyWhatChanged) {
  CSRGBOptionSet target, source;
  target.BWPointChanged = 0;
  target = source;
  EXPECT_EQ(target.BWPointChanged, 0);
  source.WhitePoint[1] = 254;
  target = source;
  EXPECT_EQ(target.BWPointChanged, 1);
  EXPECT_EQ(target.WhitePoint[1], 254);
  target.BWPointChanged = 1;
  target = source;
  EXPECT_EQ(target.BWPointChanged, 1) << "still unsent";

  const std::vector<unsigned char> curve(256, 3);
  source.SetRedGammaTable(curve.data(), 256);
  source.SetGreenGammaTable(curve.data(), 256);
  source.SetBlueGammaTable(curve.data(), 256);
  source.SetSaturation(0.25);
  target = source;
  target.ClearGammaChanged();
  target = source;
  EXPECT_EQ(target.IsGammaChanged(), 0);
  EXPECT_EQ(target.GetSaturation(), 0.25);
  std::vector<unsigned char> other = curve;
  other[9] = 4;
  source.SetBlueGammaTable(other.data(), 256);
  target = source;
  EXPECT_EQ(target.IsGammaChanged(), 1);

  const CSRGBOptionSet copy(target);
  EXPECT_EQ(copy.IsGammaChanged(), 1);
  EXPECT_EQ(copy.BWPointChanged, 1);
  unsigned char expanded[256];
  copy.GetBlueGammaTable(expanded, 256);
  EXPECT_EQ(expanded[9], 4);
}

TEST(OptionSetTest, GreyAndAdaptiveCopies) {
  CSGraytoneOptionSet a, b;
  const std::vector<unsigned char> curve = {0, 128, 255};
  a.SetGammaTable(curve.data(), 3);
  a.SetInverse(1);
  b = a;
  EXPECT_EQ(b.GetInverse().GetValue(), 1);
  b.ClearGammaChanged();
  b = a;
  EXPECT_EQ(b.IsGammaChanged(), 0);
  const CSGraytoneOptionSet c(b);
  EXPECT_EQ(c.IsGammaChanged(), 1);

  CSBWAdaptiveBSOptionSet bs;
  bs.GetBackgroundLevel().SetRange(0, 18);
  EXPECT_EQ(bs.SetBackgroundLevel(7), 1);
  bs.AdaptiveLevel.m_Value = 30;
  CSBWAdaptiveBSOptionSet bsCopy(bs);
  EXPECT_EQ(bsCopy.GetBackgroundLevel().GetValue(), 7);
  EXPECT_EQ(bsCopy.AdaptiveLevel.GetValue(), 30);

  CSBWAdaptivePhotoOptionSet photo;
  photo.AdaptiveLevel.m_Value = 5;
  CSBWAdaptivePhotoOptionSet photoCopy;
  photoCopy = photo;
  EXPECT_EQ(photoCopy.AdaptiveLevel.GetValue(), 5);
  EXPECT_EQ(photoCopy.AdaptiveBase, 23);
}

// Sets that own LUT and curve data are deleted through base pointers as
// well; the sanitizer checks that the whole set goes.
TEST(OptionSetTest, DeletedThroughTheBaseClass) {
  const std::vector<unsigned char> lut(1000, 1);
  auto* indexed = new CSRGBIndexedOptionSet;
  indexed->SetLUT(lut.data(), 1000, 8);
  std::unique_ptr<CSBasicOptionSet> base(indexed);
  std::unique_ptr<CSRGBOptionSet> rgb(new CSRGBIndexedOptionSet(*indexed));
  std::unique_ptr<CSBasicAdaptiveOptionSet> adaptive(new CSBWAdaptiveBSOptionSet);
  EXPECT_EQ(base->Apply(nullptr), 0);
  EXPECT_EQ(adaptive->Apply(nullptr), 0);
}

}  // namespace
