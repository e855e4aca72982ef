// The scan presets in the settings store: loading (duplicates, the next
// unique id), saving (stale elements, predefined presets, failing writes)
// and the walk over the container.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scan_preset_container.h"
#include "scripted_message_boxes.h"
#include "temp_folder.h"
#include "scan_preset_test_store.h"

namespace {

using scan_settings_test::KeyExists;
using scan_settings_test::RegistryText;
using scan_settings_test::SettingsStore;

// Base for the tests on the settings store. The container under test and the direct checks of the
// stored keys look at the same place, so a test can write elements, load them, save again and
// compare what is really there.
class PresetStore : public SettingsStore {
 protected:
  PresetStore() { presets.SetIni(&ini); }

  std::string Element(int number) const { return Key("Scan Presets\\Element #" + std::to_string(number)); }

  // Stores elements with the given ids and titles "P<id>" through a
  // container of their own, and the section's values.
  void Store(const std::vector<int>& ids, int nextUniqueId) {
    // A separate CXIni is used so that the section switching below leaves the fixture's own ini
    // alone.
    CXIni store;
    store.SetMainSection(key.c_str());
    store.SetSection("Scan Presets");
    int number = 0;
    for (int id : ids) {
      // Elements are numbered by their place in the list, from 0, and not by preset id: {1000,
      // 1001} become Element #0 and Element #1.
      store.SetSection(("Scan Presets\\Element #" + std::to_string(number++)).c_str());
      CScanPreset preset(id, CString(("P" + std::to_string(id)).c_str()), 0);
      ASSERT_EQ(preset.Write(&store), 1);
    }
    // The loop has left the section on the last element, so it must be set back before the values
    // that belong to the whole list are written.
    store.SetSection("Scan Presets");
    store.WriteValue("Number Of Items", static_cast<int>(ids.size()));
    store.WriteValue("Current", ids.empty() ? -1 : ids.front());
    store.WriteValue("Next unique ID", nextUniqueId);
  }

  void AddUser(int id) { presets.Append(std::make_unique<CScanPreset>(id, CString("user"), 0)); }

  std::vector<int> Ids() const {
    std::vector<int> ids;
    // -1 serves both as the start and as the end of the walk: NextId(-1) gives the first id, and
    // -1 comes back after the last. An empty container ends at once.
    for (int id = presets.NextId(-1); id != -1; id = presets.NextId(id)) ids.push_back(id);
    return ids;
  }

  CScanPresetContainer presets;
};

TEST_F(PresetStore, LoadsTheStoredPresetsAndTheSectionValues) {
  Store({1000, 1001, 1002}, 1003);
  presets.Load();
  EXPECT_EQ(Ids(), (std::vector<int>{1000, 1001, 1002}));
  EXPECT_EQ(presets.GetCurrent(), 1000);
  EXPECT_EQ(presets.GetNextUniqueId(), 1003);
  ASSERT_NE(presets.Find(1001), nullptr);
  EXPECT_STREQ(presets.Find(1001)->GetTitle(), "P1001");
}

TEST_F(PresetStore, AnEmptySectionGivesNoPresetsAndTheFirstIds) {
  presets.Load();
  EXPECT_EQ(presets.GetCount(), 0);
  EXPECT_EQ(presets.GetCurrent(), -1);
  EXPECT_EQ(presets.GetNextUniqueId(), 1000);
  EXPECT_EQ(presets.NextId(-1), -1);
}

// The second element with id 1000 is dropped, but reading goes on behind it, so 1001 from Element
// #2 is still loaded.
TEST_F(PresetStore, LoadsOnlyTheFirstOfTwoElementsWithOneId) {
  Store({1000, 1000, 1001}, 1002);
  presets.Load();
  EXPECT_EQ(Ids(), (std::vector<int>{1000, 1001}));
}

TEST_F(PresetStore, AStoredCountBeyondTheElementsEndsAtTheFirstMissingOne) {
  Store({1000, 1001}, 1002);
  ini.SetSection("Scan Presets");
  // The count is only an upper limit for Load. Elements 0 and 1 exist and number 2 does not, so
  // loading must stop there instead of trying two billion elements.
  ini.WriteValue("Number Of Items", 2000000000);
  presets.Load();
  EXPECT_EQ(Ids(), (std::vector<int>{1000, 1001})) << "no empty preset of id 0";
}

// A new preset must not receive an id in use, so the stored 1001 gives way to 1500 + 1.
TEST_F(PresetStore, AStoredIdAboveTheNextUniqueIdRaisesIt) {
  Store({1500}, 1001);
  presets.Load();
  EXPECT_EQ(presets.GetNextUniqueId(), 1501);
}

// 2147483647 is the largest int, and adding 1 would overflow, so the next id stays at that value.
TEST_F(PresetStore, TheLargestStoredIdDoesNotOverflowTheNextUniqueId) {
  Store({2147483647}, 1000);
  presets.Load();
  EXPECT_EQ(presets.GetCount(), 1);
  EXPECT_EQ(presets.GetNextUniqueId(), 2147483647);
}

// Save numbers the remaining presets anew without gaps: 1000, 1002 and 1004 go to elements 0, 1
// and 2, and the old elements 3 and 4 are deleted. The next unique id stays at 1005, so removed
// ids are not handed out again.
TEST_F(PresetStore, SavingFewerPresetsDeletesTheStaleElements) {
  Store({1000, 1001, 1002, 1003, 1004}, 1005);
  presets.Load();
  presets.Remove(1001);
  presets.Remove(1003);
  EXPECT_EQ(presets.Save(), 3);
  EXPECT_EQ(RegistryText(Key("Scan Presets"), "Number Of Items"), "3");
  EXPECT_EQ(RegistryText(Element(1), "Id"), "1002");
  EXPECT_EQ(RegistryText(Element(2), "Id"), "1004");
  EXPECT_FALSE(KeyExists(Element(3)));
  EXPECT_FALSE(KeyExists(Element(4)));
  EXPECT_EQ(RegistryText(Key("Scan Presets"), "Next unique ID"), "1005");
}

// The predefined preset takes no element number, so the user's preset lands in Element #0 and Save
// counts 1.
TEST_F(PresetStore, PredefinedPresetsAreNotStored) {
  presets.AddPredefined(5);
  AddUser(1000);
  presets.SetCurrent(1000);
  EXPECT_EQ(presets.Save(), 1);
  EXPECT_EQ(RegistryText(Element(0), "Id"), "1000");
  EXPECT_FALSE(KeyExists(Element(1)));
  EXPECT_EQ(RegistryText(Key("Scan Presets"), "Current"), "1000");
  EXPECT_EQ(RegistryText(Key("Scan Presets"), "Next unique ID"), "1001");
}

TEST_F(PresetStore, AFailingPresetIsReportedOnceAndTheNextTakesItsElement) {
  AddUser(1000);
  AddUser(1001);
  AddUser(1002);
  suite_test::ScriptedMessageBoxes boxes;
  // The one failing write hits preset 1000, the first to be saved. Save reports it, goes on, and
  // gives Element #0 to 1001, so the stored elements stay without a gap and match the count of 2.
  PfRegistryFailNextWrites(1, ERROR_CANTWRITE);
  EXPECT_EQ(presets.Save(), 2);
  ASSERT_EQ(boxes.Count(), 1);
  EXPECT_EQ(boxes.boxes[0].text, "TContainer.h: Error occured while writing in the registry.");
  EXPECT_EQ(boxes.boxes[0].type & MB_TYPEMASK, static_cast<UINT>(MB_OK));
  EXPECT_EQ(RegistryText(Key("Scan Presets"), "Number Of Items"), "2");
  EXPECT_EQ(RegistryText(Element(0), "Id"), "1001");
  EXPECT_EQ(RegistryText(Element(1), "Id"), "1002");
  EXPECT_FALSE(KeyExists(Element(2)));
}

TEST_F(PresetStore, ARoundTripKeepsThePresetsAndTheirValues) {
  auto preset = std::make_unique<CScanPreset>(1042, CString("Blueprint, dark"), 0);
  preset->SetScanMode(kScanModeBwAdaptiveBackground);
  preset->SetBackgroundSuppression(12);
  preset->SetGammaCurve("1.8");
  presets.Append(std::move(preset));
  presets.SetCurrent(1042);
  ASSERT_EQ(presets.Save(), 1);

  // A fresh container on the same ini proves that the values were stored. The next unique id
  // follows from the only preset: 1042 + 1 = 1043.
  CScanPresetContainer loaded;
  loaded.SetIni(&ini);
  loaded.Load();
  ASSERT_EQ(loaded.GetCount(), 1);
  const CScanPreset* back = loaded.Find(1042);
  ASSERT_NE(back, nullptr);
  EXPECT_STREQ(back->GetTitle(), "Blueprint, dark");
  EXPECT_EQ(back->GetScanMode(), kScanModeBwAdaptiveBackground);
  EXPECT_EQ(back->GetBackgroundSuppression(), 12);
  EXPECT_STREQ(back->GetGammaCurve(), "1.8");
  EXPECT_EQ(loaded.GetCurrent(), 1042);
  EXPECT_EQ(loaded.GetNextUniqueId(), 1043);
}

TEST(PresetContainerInIniFile, SavesAndLoadsThroughAPrivateIniFile) {
  suite_test::TempFolder folder("presets");
  const std::string file = folder.path() + "/scan.ini";
  CXIni ini;
  ini.SetIniFile(file.c_str());
  CScanPresetContainer saved;
  saved.SetIni(&ini);
  for (int id : {1000, 1001, 1002}) saved.Append(std::make_unique<CScanPreset>(id, CString("ini"), 0));
  ASSERT_EQ(saved.Save(), 3);
  saved.Remove(1001);
  // The second Save writes over a longer list in the same file. The count of 2 after loading shows
  // that the third element of the first Save does not come back.
  ASSERT_EQ(saved.Save(), 2);

  CScanPresetContainer loaded;
  loaded.SetIni(&ini);
  loaded.Load();
  EXPECT_EQ(loaded.GetCount(), 2);
  EXPECT_NE(loaded.Find(1002), nullptr);
  EXPECT_EQ(loaded.GetNextUniqueId(), 1003);
}

// Without SetIni both calls must return quietly: Load leaves the container empty and Save reports
// 0 presets.
TEST(PresetContainer, WithoutAStoreNothingIsLoadedOrSaved) {
  CScanPresetContainer presets;
  presets.Load();
  EXPECT_EQ(presets.GetCount(), 0);
  EXPECT_EQ(presets.Save(), 0);
}

TEST(PresetContainer, FindRemoveAndNextIdWalkTheItemsInOrder) {
  CScanPresetContainer presets;
  for (int id : {1003, 1001, 1002}) presets.Append(std::make_unique<CScanPreset>(id, CString(), 0));
  struct Case {
    int id;
    int next;
  };
  // The walk follows the order of appending, not the size of the ids: 1003, 1001, 1002. An unknown
  // id such as 7 gives -1, the same answer as the last item.
  for (const Case& c : {Case{-1, 1003}, Case{1003, 1001}, Case{1001, 1002}, Case{1002, -1}, Case{7, -1}}) {
    EXPECT_EQ(presets.NextId(c.id), c.next) << c.id;
  }
  presets.Remove(1001);
  presets.Remove(4711);  // none: nothing changes
  EXPECT_EQ(presets.GetCount(), 2);
  EXPECT_EQ(presets.Find(1001), nullptr);
  EXPECT_EQ(presets.NextId(1003), 1002);
  // The largest id ever appended counts, 1003 + 1, and removing a preset does not lower it.
  EXPECT_EQ(presets.GetNextUniqueId(), 1004);
}

}  // namespace
