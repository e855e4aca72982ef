/*
 * Fills a preset container with nine predefined media presets that suit the scanner category, and
 * selects the ini section the container uses. AddPredefined turns the category into a media group,
 * then builds one preset per table row and numbers them 1 to 9 in table order. The group decides
 * the scan mode and which table columns are applied. A category in neither group leaves the
 * container as it was.
 */
#include "scan_preset_container.h"

#include <memory>

#include "plexor_vocabulary.h"

namespace {

// Which media presets a scanner category gets.
enum class MediaGroup { kNone, kAdaptive, kBackgroundSuppression };

MediaGroup GroupOf(int category) {
  switch (category) {
    case scWideBWFast:
    case scWideColorNewSCU:
    case scWideBWCopy:
    case scWideColorCopy:
    case scGeneration5: return MediaGroup::kAdaptive;
    case scWideBW:
    case scWideColor: return MediaGroup::kBackgroundSuppression;
    default: return MediaGroup::kNone;
  }
}

// The values of one medium in each group; the first medium is scanned with
// a threshold, the others adaptively.
struct MediaPreset {
  const char* title;
  int adaptiveLevel;            // of the adaptive group
  int suppressedLevel;          // of the background suppression group
  int backgroundSuppression;    // of the background suppression group
};

constexpr int kFineThresholdAdaptive = 160;
constexpr int kFineThresholdSuppression = 170;

constexpr MediaPreset kMedia[] = {
    {"[Fine]", 0, 0, 0},
    {"[Light Paper]", 0, 10, 0},
    {"[Light Blueprint]", 3, 10, 10},
    {"[Dark Blueprint]", 6, 14, 10},
    {"[Light Brown Sepia]", 2, 10, 5},
    {"[Dark Brown Sepia]", 3, 12, 9},
    {"[Gray Transparency]", 3, 10, 7},
    {"[Clear Mylar]", 2, 10, 5},
    {"[Pencil]", 1, 8, 6},
};

std::unique_ptr<CScanPreset> MakeMediaPreset(int id, const MediaPreset& medium, MediaGroup group) {
  auto preset = std::make_unique<CScanPreset>(id, CString(medium.title), 1);
  preset->SetDpi(CScanPresetContainer::kPredefinedDpi);
  const bool adaptive = group == MediaGroup::kAdaptive;
  // Relies on AddPredefined numbering from 1: the first row takes a fixed threshold, 160 or 170 by
  // group, and its zero levels in the table are not applied.
  if (id == 1) {
    preset->SetScanMode(kScanModeBwThreshold);
    preset->SetThreshold(adaptive ? kFineThresholdAdaptive : kFineThresholdSuppression);
  } else if (adaptive) {
    preset->SetScanMode(kScanModeBwAdaptive);
    preset->SetAdaptiveLevel(medium.adaptiveLevel);
  } else {
    // "[Dark Blueprint]" gets level 14 with suppression 10 here, but level 6 alone in the adaptive
    // group.
    preset->SetScanMode(kScanModeBwAdaptiveBackground);
    preset->SetAdaptiveLevel(medium.suppressedLevel);
    preset->SetBackgroundSuppression(medium.backgroundSuppression);
  }
  return preset;
}

}  // namespace

// Reports success even without an ini object.
BOOL CScanPresetContainer::SelectSection() {
  if (m_pIni) m_pIni->SetSection(kSection);
  return 1;
}

void CScanPresetContainer::AddPredefined(int category) {
  const MediaGroup group = GroupOf(category);
  if (group == MediaGroup::kNone) return;
  int id = 1;
  for (const MediaPreset& medium : kMedia) {
    // Removing first lets a repeated call replace ids 1 to 9 instead of adding them twice.
    Remove(id);
    Append(MakeMediaPreset(id, medium, group));
    ++id;
  }
}
