// A scan preset's values: those of a new preset, the stored keys and their
// order, and what a read keeps when keys are missing or a read fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan_preset.h"
#include "scan_preset_test_store.h"

namespace {

using scan_settings_test::RegistryText;
using scan_settings_test::SettingsStore;
using scan_settings_test::ValueNames;

// The stored keys in their stored order.
const std::vector<std::string> kStoredKeys = {
    "Scan mode (RGB, B/W, etc.)", "DPI", "DPI mode (Normal, Turbo, Physical)", "Threshold",
    "Adjustment method (radio button number)", "Despeckle or hole filling filter size", "Adaptive level",
    "Background suppression", "Brightness", "Contrast", "Blur size", "Blur enabled", "Despeckle enabled",
    "Hole filling enabled", "Lightness", "Saturation", "Sharpening", "Balance red", "Balance green",
    "Balance blue", "Gamma curve ini-string", "Id", "Title", "Predefined"};

TEST(ScanPreset, NewPresetHasTheDefaultValues) {
  const CScanPreset preset(7, "Maps", 0);
  EXPECT_EQ(preset.GetId(), 7);
  EXPECT_STREQ(preset.GetTitle(), "Maps");
  EXPECT_EQ(preset.IsPredefined(), 0);
  // The getters are compared with the expected list by position, so both must change together: the
  // eighth to fifteenth entries, background suppression to blue balance, are the run of eight
  // zeros, followed by blur size 2.
  const std::vector<int> values = {
      preset.GetScanMode(),      preset.GetDpi(),           preset.GetDpiMethod(),
      preset.GetThreshold(),     preset.GetAdjustmentMethod(), preset.GetFilterSize(),
      preset.GetAdaptiveLevel(), preset.GetBackgroundSuppression(), preset.GetBrightness(),
      preset.GetContrast(),      preset.GetLightness(),     preset.GetSaturation(),
      preset.GetBalanceRed(),    preset.GetBalanceGreen(),  preset.GetBalanceBlue(),
      preset.GetBlurSize(),      preset.GetSharpening(),    preset.GetBlurEnabled(),
      preset.GetDespeckleEnabled(), preset.GetHoleFillingEnabled()};
  EXPECT_EQ(values, (std::vector<int>{-1, 300, 1, 128, 0, 2, 10, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0}));
  EXPECT_STREQ(preset.GetGammaCurve(), "");
}

using ScanPresetStore = SettingsStore;

TEST_F(ScanPresetStore, WritesEveryKeyInOrderAndReadsThemBack) {
  CScanPreset written(1001, "Sepia, dark", 0);
  int value = 11;
  // Each setter gets a different number, from 11 for the scan mode to 30 for hole filling, so two
  // values swapped on the way to or from the store would show. The setters need one common
  // signature for this list to compile.
  for (auto setter : {&CScanPreset::SetScanMode, &CScanPreset::SetDpi, &CScanPreset::SetDpiMethod,
                      &CScanPreset::SetThreshold, &CScanPreset::SetAdjustmentMethod, &CScanPreset::SetFilterSize,
                      &CScanPreset::SetAdaptiveLevel, &CScanPreset::SetBackgroundSuppression,
                      &CScanPreset::SetBrightness, &CScanPreset::SetContrast, &CScanPreset::SetLightness,
                      &CScanPreset::SetSaturation, &CScanPreset::SetBalanceRed, &CScanPreset::SetBalanceGreen,
                      &CScanPreset::SetBalanceBlue, &CScanPreset::SetBlurSize, &CScanPreset::SetSharpening,
                      &CScanPreset::SetBlurEnabled, &CScanPreset::SetDespeckleEnabled,
                      &CScanPreset::SetHoleFillingEnabled}) {
    EXPECT_EQ((written.*setter)(value++), 1);
  }
  written.SetGammaCurve("0,0;128,140;255,255");
  // The section chosen here serves both the write and the later read.
  ini.SetSection("Element #0");
  ASSERT_EQ(written.Write(&ini), 1);
  // Comparing the whole list catches a missing, extra or reordered key, not just a wrong value.
  EXPECT_EQ(ValueNames(Key("Element #0")), kStoredKeys);
  // Blue balance is the fifteenth setter in the loop, hence 11 + 14 = 25, although its key is the
  // twentieth one stored.
  EXPECT_EQ(RegistryText(Key("Element #0"), "Balance blue"), std::to_string(11 + 14));
  EXPECT_EQ(RegistryText(Key("Element #0"), "Title"), "Sepia, dark");

  // Starts with id 0 and an empty title, so the values checked below can only come from the store.
  CScanPreset read(0, "", 0);
  ASSERT_EQ(read.Read(&ini), 1);
  EXPECT_EQ(read.GetId(), 1001);
  EXPECT_STREQ(read.GetTitle(), "Sepia, dark");
  EXPECT_EQ(read.GetScanMode(), 11);
  EXPECT_EQ(read.GetBalanceBlue(), 25);
  EXPECT_EQ(read.GetHoleFillingEnabled(), 30);
  EXPECT_STREQ(read.GetGammaCurve(), "0,0;128,140;255,255");
}

TEST_F(ScanPresetStore, MissingNumbersKeepTheirValuesAndAMissingGammaCurveEmpties) {
  ini.SetSection("Partial");
  // Only these two keys exist in the section; every other one is missing for the read.
  ini.WriteValue("DPI", 600);
  ini.WriteValue("Id", 1200);
  CScanPreset preset(0, "", 0);
  // 99 differs from the default 128, which tells a kept value from one reset to its default.
  preset.SetThreshold(99);
  preset.SetGammaCurve("old");
  // Missing keys do not count as a failure: the read still answers 1.
  ASSERT_EQ(preset.Read(&ini), 1);
  EXPECT_EQ(preset.GetDpi(), 600);
  EXPECT_EQ(preset.GetThreshold(), 99);
  EXPECT_STREQ(preset.GetGammaCurve(), "");
  EXPECT_EQ(preset.GetId(), 1200);
}

TEST_F(ScanPresetStore, AFailingWriteStopsAndAnswersZero) {
  ini.SetSection("Failing");
  CScanPreset preset(1000, "A", 0);
  // Arms exactly one failure right before Write, so that its first registry write takes it. The
  // fixture's TearDown disarms whatever is left.
  PfRegistryFailNextWrites(1, ERROR_CANTWRITE);
  EXPECT_EQ(preset.Write(&ini), 0);
  // The scan mode comes first in the stored order and takes the single failure. DPI comes next and
  // its write would have succeeded, so its absence proves that Write stopped.
  EXPECT_EQ(RegistryText(Key("Failing"), "DPI"), "<missing>") << "nothing after the failing key";
}

}  // namespace
