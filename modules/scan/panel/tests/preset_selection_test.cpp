// Scan presets on the settings page: the combo box and its default text,
// hiding the predefined presets, creating, renaming and deleting, and what
// drops the current preset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripted_message_boxes.h"
#include "so_page_settings_fixture.h"

namespace settings_page_test {
namespace {

// Drives the preset combo box and the preset menu commands of a live settings page. Each test
// starts on an opened page, sends it the messages a user's choice would cause, and then reads the
// current preset's id from the page's preset list or the text shown in the combo box. An id of -1
// means that no preset is current. The scripted page's name and target answer the save dialog, so
// they have to be set before a create or rename command goes out.
class PresetSelection : public SettingsPageTest {
 protected:
  void SetUp() override { Open(); }
  // SetCurSel sends no CBN_SELCHANGE by itself, so without the message sent here the page would
  // not learn of the new choice.
  void Pick(int id, int index) {
    auto* combo = static_cast<CComboBox*>(page_.GetDlgItem(id));
    combo->SetCurSel(index);
    page_.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo->m_hWnd));
  }
  int IndexOf(int id, const std::string& text) {
    const std::vector<std::string> texts = ComboTexts(id);
    for (size_t i = 0; i < texts.size(); ++i)
      if (texts[i] == text) return static_cast<int>(i);
    return -1;
  }
  // The target is the id of a preset to overwrite, -1 for none. The result is whatever preset is
  // current after the command, so a create that did nothing would return the earlier current id.
  int Create(const char* name, int target = -1) {
    page_.name = name;
    page_.target = target;
    page_.Command(ID_PRESET_CREATE);
    return page_.GetPresets().GetCurrent();
  }
  std::string PresetText() {
    CString text;
    page_.GetDlgItem(IDC_SETTINGS_PRESET)->GetWindowText(text);
    return static_cast<const char*>(text);
  }
};

TEST_F(PresetSelection, StartsWithTheDefaultTextAndHidesPredefinedPresetsOnRequest) {
  EXPECT_EQ(PresetText(), "(none)");
  ASSERT_GE(IndexOf(IDC_SETTINGS_PRESET, "[Fine]"), 0) << "the predefined presets of the scanner are listed";
  Pick(IDC_SETTINGS_PRESET, IndexOf(IDC_SETTINGS_PRESET, "[Fine]"));
  // Without a current preset here, the later check for -1 would pass even if hiding dropped
  // nothing.
  ASSERT_NE(page_.GetPresets().GetCurrent(), -1);
  page_.Command(ID_PRESET_HIDE_STANDARD);
  EXPECT_EQ(IndexOf(IDC_SETTINGS_PRESET, "[Fine]"), -1);
  EXPECT_EQ(page_.GetPresets().GetCurrent(), -1) << "a current predefined preset is dropped";
  EXPECT_EQ(page_.GetPresetsMenu().IsChecked(ID_PRESET_HIDE_STANDARD), 1);
}

TEST_F(PresetSelection, CreatingStoresThePagesValuesUnderANewId) {
  page_.SelectResolution(200);
  const int id = Create("Drawings");
  ASSERT_NE(id, -1);
  const CScanPreset* preset = page_.GetPresets().Find(id);
  ASSERT_NE(preset, nullptr);
  EXPECT_EQ(preset->GetDpi(), 200);
  EXPECT_EQ(PresetText(), "Drawings");
  EXPECT_EQ(page_.GetPresetsMenu().IsEnabled(ID_PRESET_RENAME), 1);
  EXPECT_EQ(page_.GetPresetsMenu().IsEnabled(ID_PRESET_DELETE), 1);
  // Passing the existing id as target takes the overwriting path: the old id must no longer be
  // found afterwards.
  const int replaced = Create("Drawings", id);
  EXPECT_NE(replaced, id) << "overwriting makes a new preset with a new id";
  EXPECT_EQ(page_.GetPresets().Find(id), nullptr);
}

TEST_F(PresetSelection, RenamingOntoAnotherNameKeepsTheId) {
  const int first = Create("First");
  const int second = Create("Second");
  ASSERT_NE(first, second);
  Pick(IDC_SETTINGS_PRESET, IndexOf(IDC_SETTINGS_PRESET, "First"));
  ASSERT_EQ(page_.GetPresets().GetCurrent(), first);
  // The name is already taken by the second preset, whose id is the target: the first one takes
  // the name and the second one goes.
  page_.name = "Second";
  page_.target = second;
  page_.Command(ID_PRESET_RENAME);
  ASSERT_NE(page_.GetPresets().Find(first), nullptr);
  EXPECT_EQ(std::string(page_.GetPresets().Find(first)->GetTitle()), "Second");
  EXPECT_EQ(page_.GetPresets().Find(second), nullptr);
}

TEST_F(PresetSelection, DeletingAsksAndShowsTheDefaultText) {
  // Creating leaves the preset current, and the delete command acts on the current one.
  const int id = Create("Maps");
  suite_test::ScriptedMessageBoxes boxes(IDYES);
  page_.Command(ID_PRESET_DELETE);
  ASSERT_EQ(boxes.Count(), 1);
  EXPECT_EQ(boxes.boxes[0].text, "Do you want to delete this scan setting?");
  EXPECT_EQ(page_.GetPresets().Find(id), nullptr);
  EXPECT_EQ(PresetText(), "(none)");
  EXPECT_EQ(page_.GetPresetsMenu().IsEnabled(ID_PRESET_RENAME), 0);
  EXPECT_EQ(page_.GetPresetsMenu().IsEnabled(ID_PRESET_DELETE), 0);
}

TEST_F(PresetSelection, PredefinedPresetsAreNotDeleted) {
  Pick(IDC_SETTINGS_PRESET, IndexOf(IDC_SETTINGS_PRESET, "[Fine]"));
  const int id = page_.GetPresets().GetCurrent();
  // The scripted answer is Yes, so a question asked by mistake would let the deletion go ahead and
  // both checks could notice.
  suite_test::ScriptedMessageBoxes boxes(IDYES);
  page_.Command(ID_PRESET_DELETE);
  EXPECT_EQ(boxes.Count(), 0);
  EXPECT_NE(page_.GetPresets().Find(id), nullptr);
}

TEST_F(PresetSelection, AResolutionChangeDropsThePresetAPaperChangeDoesNot) {
  const int id = Create("Plans");
  Pick(IDC_SETTINGS_PAPER, 1);
  EXPECT_EQ(page_.GetPresets().GetCurrent(), id);
  Pick(IDC_SETTINGS_RESOLUTION, IndexOf(IDC_SETTINGS_RESOLUTION, "600"));
  EXPECT_EQ(page_.GetResolution(), 600);
  EXPECT_EQ(page_.GetPresets().GetCurrent(), -1);
  EXPECT_EQ(PresetText(), "(none)");
}

TEST_F(PresetSelection, ShowingThePageDropsAPresetThatNoLongerMatches) {
  const int id = Create("Survey");
  page_.ShowWindow(SW_SHOW);
  PumpPending();
  EXPECT_EQ(page_.GetPresets().GetCurrent(), id) << "a matching preset stays";
  // The resolution changes while the page is hidden, so it is the next showing that has to compare
  // the preset with the page.
  page_.ShowWindow(SW_HIDE);
  page_.SelectResolution(600);
  page_.ShowWindow(SW_SHOW);
  PumpPending();
  EXPECT_EQ(page_.GetPresets().GetCurrent(), -1);
}

TEST_F(PresetSelection, APresetWhoseResolutionIsNotListedFallsToAMatchingOneOrNone) {
  // 250 is not among the fixture's resolutions of 100, 200, 300, 400 and 600, so the page cannot
  // take it over from this preset.
  auto lost = std::make_unique<CScanPreset>(5000, "Odd", 0);
  lost->SetDpi(250);
  lost->SetScanMode(kScanModeBwThreshold);
  page_.GetPresets().Append(std::move(lost));
  // Append changes the list only; the combo box must be refilled before "Odd" has an index to
  // pick.
  page_.FillPresets();
  Pick(IDC_SETTINGS_PRESET, IndexOf(IDC_SETTINGS_PRESET, "Odd"));
  EXPECT_EQ(page_.GetResolution(), 300) << "the option set's resolution";
  const int current = page_.GetPresets().GetCurrent();
  EXPECT_NE(current, 5000);
  // Both outcomes are right: no current preset, or another one that fits the 300 the page fell
  // back to.
  if (current != -1) {
    EXPECT_EQ(page_.GetPresets().Find(current)->GetDpi(), 300);
  }
}

}  // namespace
}  // namespace settings_page_test
