// The predefined media presets by scanner category.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "plexor_vocabulary.h"
#include "scan_preset_container.h"

namespace {

// Expected values of one predefined preset.
struct Media {
  // The tables list ids from 1 upward without gaps, and ExpectMedia uses each id as the key for
  // its lookup.
  int id;
  const char* title;
  int scanMode;
  int threshold;
  int adaptiveLevel;
  int backgroundSuppression;
};

// In this group the background suppression is 0 throughout, and only id 1 departs from scan mode
// 1002 with threshold 128.
constexpr Media kGroupA[] = {
    {1, "[Fine]", 1000, 160, 10, 0},
    {2, "[Light Paper]", 1002, 128, 0, 0},
    {3, "[Light Blueprint]", 1002, 128, 3, 0},
    {4, "[Dark Blueprint]", 1002, 128, 6, 0},
    {5, "[Light Brown Sepia]", 1002, 128, 2, 0},
    {6, "[Dark Brown Sepia]", 1002, 128, 3, 0},
    {7, "[Gray Transparency]", 1002, 128, 3, 0},
    {8, "[Clear Mylar]", 1002, 128, 2, 0},
    {9, "[Pencil]", 1002, 128, 1, 0},
};

// Ids and titles equal those of kGroupA, so only the numbers tell the groups apart: id 4 has
// adaptive level 14 and suppression 10 here, but 6 and 0 there.
constexpr Media kGroupB[] = {
    {1, "[Fine]", 1000, 170, 10, 0},
    {2, "[Light Paper]", 1003, 128, 10, 0},
    {3, "[Light Blueprint]", 1003, 128, 10, 10},
    {4, "[Dark Blueprint]", 1003, 128, 14, 10},
    {5, "[Light Brown Sepia]", 1003, 128, 10, 5},
    {6, "[Dark Brown Sepia]", 1003, 128, 12, 9},
    {7, "[Gray Transparency]", 1003, 128, 10, 7},
    {8, "[Clear Mylar]", 1003, 128, 10, 5},
    {9, "[Pencil]", 1003, 128, 8, 6},
};

// N is deduced from the table, so a row added to a table raises the expected count with it.
template <size_t N>
void ExpectMedia(const CScanPresetContainer& presets, const Media (&media)[N], int category) {
  // A failed ASSERT leaves only this helper, so the calling test still goes on to its next
  // category.
  ASSERT_EQ(presets.GetCount(), static_cast<int>(N)) << "category " << category;
  for (const Media& m : media) {
    const CScanPreset* preset = presets.Find(m.id);
    // Stops before the lines below would dereference a null preset.
    ASSERT_NE(preset, nullptr) << m.title;
    EXPECT_STREQ(preset->GetTitle(), m.title);
    EXPECT_EQ(preset->IsPredefined(), 1) << m.title;
    EXPECT_EQ(preset->GetDpi(), 400) << m.title;
    EXPECT_EQ(preset->GetScanMode(), m.scanMode) << m.title << " category " << category;
    EXPECT_EQ(preset->GetThreshold(), m.threshold) << m.title;
    EXPECT_EQ(preset->GetAdaptiveLevel(), m.adaptiveLevel) << m.title;
    EXPECT_EQ(preset->GetBackgroundSuppression(), m.backgroundSuppression) << m.title;
    // Method 1 and blur size 2, like the 400 dpi above, hold for both groups and therefore have no
    // column in the tables.
    EXPECT_EQ(preset->GetDpiMethod(), 1) << m.title;
    EXPECT_EQ(preset->GetBlurSize(), 2) << m.title;
  }
  // Asking for the id after -1 must give the lowest one, 1.
  EXPECT_EQ(presets.NextId(-1), 1) << "in id order";
}

TEST(PredefinedPresets, FastCopyNewControlUnitAndGeneration5ScannersGetTheAdaptiveGroup) {
  for (int category : {scWideBWFast, scWideColorNewSCU, scWideBWCopy, scWideColorCopy, scGeneration5}) {
    // A fresh container for each category keeps the presets of the previous pass out of the count.
    CScanPresetContainer presets;
    presets.AddPredefined(category);
    ExpectMedia(presets, kGroupA, category);
  }
}

TEST(PredefinedPresets, BlackAndWhiteAndColourScannersGetTheBackgroundSuppressionGroup) {
  for (int category : {scWideBW, scWideColor}) {
    CScanPresetContainer presets;
    presets.AddPredefined(category);
    ExpectMedia(presets, kGroupB, category);
  }
}

TEST(PredefinedPresets, OtherApertureCardAndA3ScannersGetNone) {
  // A braced list in a range-for needs one element type, so the enumerators are converted to int
  // to stand beside the plain numbers 10 and -1.
  for (int category : {int{scOther}, int{scApertureCard}, int{scA3}, 10, -1}) {
    CScanPresetContainer presets;
    presets.AddPredefined(category);
    EXPECT_EQ(presets.GetCount(), 0) << category;
    // With nothing stored the first unique id is 1000, well above the predefined ids 1 to 9.
    EXPECT_EQ(presets.GetNextUniqueId(), 1000) << category;
  }
}

TEST(PredefinedPresets, ReplaceStoredPresetsOfTheirIdsAndKeepTheOthers) {
  CScanPresetContainer presets;
  // Id 3 collides with a predefined id and must give way; id 1000 does not and must survive.
  presets.Append(std::make_unique<CScanPreset>(3, CString("stored three"), 0));
  presets.Append(std::make_unique<CScanPreset>(1000, CString("user"), 0));
  presets.AddPredefined(scWideColor);
  // Two stored plus nine predefined, less the one replaced under id 3, makes 10.
  EXPECT_EQ(presets.GetCount(), 10);
  EXPECT_STREQ(presets.Find(3)->GetTitle(), "[Light Blueprint]");
  EXPECT_EQ(presets.Find(3)->IsPredefined(), 1);
  EXPECT_NE(presets.Find(1000), nullptr);
  EXPECT_EQ(presets.GetNextUniqueId(), 1001) << "the predefined ids lie below the user ids";
}

}  // namespace
