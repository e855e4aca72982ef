/*
 * Checks a fixed table of fifty printer profile slots, STD01 to STD50, from loading through
 * editing to saving. Construction starts from built-in rows, lays stored profiles over them and
 * puts models whose title is gone into free slots. Add, Save and Delete change slots in place;
 * destruction writes the whole table, so tests that look at saved values end the manager's scope
 * first. The manager tests use a memory store, except for one registry round trip and one run
 * without a store. The last group covers a single profile: copying, printing area, and its own
 * reading and writing.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "rastra_inistorage.h"
#include "rastra_printerprofile.h"
#include "rastra_printerprofilemanager.h"
#include "settings_test_support.h"

namespace {

using rastra_settings_test::FreshRegistry;
using rastra_settings_test::MemoryStorage;
using rastra_settings_test::RegistryText;

static_assert(!std::is_copy_constructible_v<CIPrinterProfileManager>, "the manager owns its profiles");

// In slot order: entry 0 is the built-in title of STD01 and entry 6 that of STD07. StoreFull
// depends on this order.
const char* const kModels[] = {"HP DesignJet 2500C", "HP DesignJet 1050C", "HP DesignJet 750C",
                               "ENCAD NovaJet PRO",  "MUTOH RJ-4000",      "SELEX SG-950",
                               "XEROX 8830"};

std::string SlotId(int n) {
  // Numbers count from 1 and are padded to two digits, so 3 gives "STD03". That takes six bytes
  // with the terminator.
  char id[8];
  std::snprintf(id, sizeof id, "STD%02d", n);
  return id;
}

std::string ProfilesSection() { return "PrintOptions\\PrinterProfiles"; }

// Puts keys of a slot into the store's "PrinterProfiles" section.
void Store(MemoryStorage& storage, const std::string& id, const std::vector<std::pair<std::string, std::string>>& keys) {
  // SetSection replaces the current section, so calls for several slots do not nest. The section
  // is set again at the end so that the manager does not start inside a slot.
  storage.SetSection(ProfilesSection() + "\\" + id);
  for (const auto& [key, text] : keys) storage.Put(key, text);
  storage.SetSection("");
}

// Taken in list order, so one comparison with SlotIds() covers the count, the order and the
// absence of duplicates.
std::vector<std::string> Ids(const CIPrinterProfileManager& manager) {
  std::vector<std::string> ids;
  for (int i = 0; i < manager.GetCount(); ++i) ids.emplace_back(static_cast<const char*>(manager.GetAt(i)->GetId()));
  return ids;
}

std::vector<std::string> SlotIds() {
  std::vector<std::string> ids;
  for (int n = 1; n <= 50; ++n) ids.push_back(SlotId(n));
  return ids;
}

// Every profile of the list has an Id of its own.
void ExpectOneProfilePerId(const CIPrinterProfileManager& manager) {
  std::set<std::string> seen;
  // insert() answers false in second when the Id is already in the set, which names the duplicate
  // in the failure text.
  for (const std::string& id : Ids(manager)) EXPECT_TRUE(seen.insert(id).second) << "two profiles share " << id;
}

// --- loading -----------------------------------------------------------------

TEST(PrinterProfileManager, EmptySettingsGiveTheSevenModelsAnd43FreeSlots) {
  MemoryStorage storage;
  CIPrinterProfileManager manager(&storage);
  EXPECT_EQ(storage.section(), "PrintOptions") << "loading leaves the store in PrintOptions";

  ASSERT_EQ(manager.GetCount(), 50);
  EXPECT_EQ(Ids(manager), SlotIds()) << "nothing appended, slots in table order";
  struct Row {
    const char* title;
    const char* format;
    const char* language;
    int resolution;
  };
  const Row rows[] = {{"HP DesignJet 2500C", "RTL", "HP PJL", 600}, {"HP DesignJet 1050C", "RTL", "HP PJL", 600},
                      {"HP DesignJet 750C", "RTL", "HP PJL", 300},  {"ENCAD NovaJet PRO", "RTL", "NONE", 300},
                      {"MUTOH RJ-4000", "RTL", "NONE", 720},        {"SELEX SG-950", "RTL", "NONE", 360},
                      {"XEROX 8830", "CALS", "Xerox PJL", 400}};
  // Index and slot number differ by one: GetAt(0) is STD01 and GetAt(49) is STD50. Paper size,
  // orientation and margins are the same for models and free slots; the remaining values tell them
  // apart.
  for (int i = 0; i < 50; ++i) {
    const CIPrinterProfile* p = manager.GetAt(i);
    SCOPED_TRACE(SlotId(i + 1));
    EXPECT_STREQ(p->GetPaperSize().GetId(), "A0");
    EXPECT_FALSE(p->IsLandscape());
    for (const CXValue& margin : {p->GetTopMargin(), p->GetBottomMargin(), p->GetLeftMargin(), p->GetRightMargin()}) {
      EXPECT_EQ(margin.GetInch(), 0.0);
    }
    if (i < 7) {
      EXPECT_TRUE(p->IsActive());
      EXPECT_STREQ(p->GetTitle(), rows[i].title);
      EXPECT_STREQ(p->GetFormat(), rows[i].format);
      EXPECT_STREQ(p->GetCtrlLanguage(), rows[i].language);
      EXPECT_EQ(p->GetResolution(), rows[i].resolution);
      // Find returns the very slot in the list and not a copy, so pointers can be compared.
      EXPECT_EQ(manager.Find(rows[i].title), p);
    } else {
      EXPECT_FALSE(p->IsActive());
      EXPECT_STREQ(p->GetTitle(), "");
      EXPECT_STREQ(p->GetFormat(), "");
      EXPECT_STREQ(p->GetCtrlLanguage(), "");
      EXPECT_EQ(p->GetResolution(), 0);
    }
  }
  ASSERT_NE(manager.GetCurrent(), nullptr);
  EXPECT_STREQ(manager.GetCurrent()->GetId(), "STD50") << "the default current Id, though the slot is free";
  EXPECT_TRUE(manager.CanClone());
}

TEST(PrinterProfileManager, StoredCurrentPicksItsSlotOrTheFirst) {
  struct Case {
    const char* stored;  // null: not stored
    const char* current;
  };
  // Nothing stored and a stored value without a match are different cases: the first gives STD50,
  // the second falls back to the first slot. The match is exact, so "std03" does not find STD03
  // and ends at STD01.
  const Case cases[] = {{nullptr, "STD50"}, {"STD03", "STD03"}, {"STD50", "STD50"},
                        {"STD99", "STD01"}, {"std03", "STD01"}, {"", "STD01"}};
  for (const Case& c : cases) {
    MemoryStorage storage;
    if (c.stored) {
      storage.SetSection(ProfilesSection());
      storage.Put("Current", c.stored);
    }
    CIPrinterProfileManager manager(&storage);
    ASSERT_NE(manager.GetCurrent(), nullptr);
    EXPECT_STREQ(manager.GetCurrent()->GetId(), c.current) << "stored " << (c.stored ? c.stored : "<none>");
    if (std::string(c.current) == "STD03") {
      // The current profile is the element of the list itself, here index 2 for STD03.
      EXPECT_EQ(manager.GetCurrent(), manager.GetAt(2));
    }
  }
}

TEST(PrinterProfileManager, AStoredProfileOverlaysItsRowWithTheStoredDefaults) {
  MemoryStorage storage;
  // STD02: a title alone; every other key takes the stored form's default,
  // not the row's value (the row's 600 dpi becomes 300).
  Store(storage, "STD02", {{"Title", "Plotter"}});
  // STD09: every key.
  Store(storage, "STD09", {{"Title", "Big one"},
                           {"PaperSize", "A2"},
                           {"Landscape", "1"},
                           {"Format", "PCL"},
                           {"ControlLanguage", "Calcomp CDCL"},
                           {"TopMargin", "0.5"},
                           {"BottomMargin", "0.25"},
                           {"LeftMargin", "1"},
                           {"RightMargin", "0.125"},
                           {"Resolution", "720"},
                           {"Active", "1"}});
  CIPrinterProfileManager manager(&storage);

  const CIPrinterProfile* plotter = manager.GetAt(1);
  EXPECT_STREQ(plotter->GetId(), "STD02");
  EXPECT_STREQ(plotter->GetTitle(), "Plotter");
  // A stored title makes the whole section count. The missing "Resolution" key then reads as 300,
  // and the row's 600 is lost, so a partly stored profile does not fall back to its built-in row.
  EXPECT_EQ(plotter->GetResolution(), 300);
  EXPECT_STREQ(plotter->GetFormat(), "");
  EXPECT_STREQ(plotter->GetCtrlLanguage(), "");
  EXPECT_TRUE(plotter->IsActive()) << "\"Active\" defaults to 1";

  const CIPrinterProfile* big = manager.Find("Big one");
  ASSERT_EQ(big, manager.GetAt(8));
  EXPECT_STREQ(big->GetPaperSize().GetId(), "A2");
  EXPECT_TRUE(big->IsLandscape());
  EXPECT_STREQ(big->GetFormat(), "PCL");
  EXPECT_STREQ(big->GetCtrlLanguage(), "Calcomp CDCL");
  // The margins are halves, quarters and eighths of an inch, which a double holds exactly, so
  // plain equality is enough here.
  EXPECT_EQ(big->GetTopMargin().GetInch(), 0.5);
  EXPECT_EQ(big->GetBottomMargin().GetInch(), 0.25);
  EXPECT_EQ(big->GetLeftMargin().GetInch(), 1.0);
  EXPECT_EQ(big->GetRightMargin().GetInch(), 0.125);
  EXPECT_EQ(big->GetResolution(), 720);
}

TEST(PrinterProfileManager, AnEmptyStoredTitleIsNotStored) {
  MemoryStorage storage;
  // The title decides whether a section counts as stored. With an empty one the other keys are
  // ignored too: STD03 keeps 300 and not 1200, and stays active despite the stored "0".
  Store(storage, "STD03", {{"Title", ""}, {"Resolution", "1200"}, {"Format", "PCL"}, {"Active", "0"}});
  // The same rule on a slot without a model: "Active" set to 1 does not bring it into use.
  Store(storage, "STD10", {{"Title", ""}, {"Resolution", "1200"}, {"Active", "1"}});
  CIPrinterProfileManager manager(&storage);
  const CIPrinterProfile* std03 = manager.GetAt(2);
  EXPECT_STREQ(std03->GetTitle(), "HP DesignJet 750C");
  EXPECT_EQ(std03->GetResolution(), 300);
  EXPECT_STREQ(std03->GetFormat(), "RTL");
  EXPECT_TRUE(std03->IsActive());
  const CIPrinterProfile* std10 = manager.GetAt(9);
  EXPECT_FALSE(std10->IsActive()) << "a free slot stays free";
  EXPECT_EQ(std10->GetResolution(), 0);
  EXPECT_EQ(Ids(manager), SlotIds());
}

TEST(PrinterProfileManager, FindIgnoresFreeSlotsAndComparesExactly) {
  MemoryStorage storage;
  // The inactive STD04 comes first in the list under the same title, so a search that ignored the
  // active flag would return index 3 instead of 11.
  Store(storage, "STD04", {{"Title", "Kept"}, {"Active", "0"}});
  Store(storage, "STD12", {{"Title", "Kept"}, {"Active", "1"}});
  Store(storage, "STD20", {{"Title", "Only free"}, {"Active", "0"}});
  CIPrinterProfileManager manager(&storage);
  EXPECT_EQ(manager.Find("Kept"), manager.GetAt(11)) << "the first active one";
  EXPECT_EQ(manager.Find("Only free"), nullptr);
  // Neither a difference in case nor a trailing space is forgiven.
  EXPECT_EQ(manager.Find("xerox 8830"), nullptr);
  EXPECT_EQ(manager.Find("XEROX 8830 "), nullptr);
  EXPECT_EQ(manager.Find(""), nullptr) << "free slots have empty titles";
  EXPECT_EQ(manager.Find("XEROX 8830"), manager.GetAt(6));
}

// --- restoring renamed models --------------------------------------------------

TEST(PrinterProfileManager, ARenamedModelComesBackInTheFirstFreeSlotInPlace) {
  MemoryStorage storage;
  // With STD01 renamed, no slot carries the title "HP DesignJet 2500C" any more, and that is what
  // makes the loader restore the model.
  Store(storage, "STD01", {{"Title", "My 2500"}, {"Format", "RTL"}, {"ControlLanguage", "HP PJL"}, {"Resolution", "300"}});
  CIPrinterProfileManager manager(&storage);

  EXPECT_EQ(Ids(manager), SlotIds()) << "the model takes a slot, the list keeps one profile per Id";
  EXPECT_EQ(manager.Find("My 2500"), manager.GetAt(0));
  const CIPrinterProfile* restored = manager.Find("HP DesignJet 2500C");
  ASSERT_NE(restored, nullptr);
  // STD01 to STD07 are taken, so the first free slot is STD08, at index 7.
  EXPECT_EQ(restored, manager.GetAt(7));
  EXPECT_STREQ(restored->GetId(), "STD08");
  EXPECT_TRUE(restored->IsActive());
  // The values come from the built-in row: 600, and not the 300 stored with the renamed profile.
  EXPECT_EQ(restored->GetResolution(), 600);
  EXPECT_STREQ(restored->GetFormat(), "RTL");
  EXPECT_STREQ(restored->GetCtrlLanguage(), "HP PJL");

  // A profile added afterwards takes the next free slot, not the model's.
  CIPrinterProfile clone = *manager.Find("XEROX 8830");
  clone.SetTitle("Clone");
  manager.Add(&clone);
  // The copy still carried the Id STD07 when it was added. The slot gives the Id, and STD08
  // already holds the restored model.
  EXPECT_STREQ(manager.Find("Clone")->GetId(), "STD09");
  EXPECT_EQ(manager.Find("HP DesignJet 2500C"), restored);
  ExpectOneProfilePerId(manager);
}

TEST(PrinterProfileManager, RestoredModelsAreSavedUnderTheirSlotAndLoadAgainAsStored) {
  MemoryStorage storage;
  Store(storage, "STD01", {{"Title", "Renamed 1"}});
  Store(storage, "STD02", {{"Title", "Renamed 2"}});
  {
    // The inner scope matters: the manager writes its slots when it is destroyed, and the checks
    // after the block read what it wrote.
    CIPrinterProfileManager manager(&storage);
    EXPECT_STREQ(manager.Find("HP DesignJet 2500C")->GetId(), "STD08");
    EXPECT_STREQ(manager.Find("HP DesignJet 1050C")->GetId(), "STD09") << "each model a slot of its own";
    ExpectOneProfilePerId(manager);
  }
  storage.SetSection(ProfilesSection() + "\\STD08");
  EXPECT_EQ(storage.Text("Title"), "HP DesignJet 2500C");
  EXPECT_EQ(storage.Text("Active"), "1");
  storage.SetSection(ProfilesSection() + "\\STD09");
  EXPECT_EQ(storage.Text("Title"), "HP DesignJet 1050C");

  CIPrinterProfileManager again(&storage);
  EXPECT_EQ(Ids(again), SlotIds());
  EXPECT_STREQ(again.Find("HP DesignJet 2500C")->GetId(), "STD08") << "found where it was saved, not restored twice";
  EXPECT_STREQ(again.Find("Renamed 1")->GetId(), "STD01");
  int active = 0;
  for (int i = 0; i < again.GetCount(); ++i) active += again.GetAt(i)->IsActive() ? 1 : 0;
  // Seven slots from the model rows, two of them renamed, plus the two restored models make 9. A
  // second restoring on this load would give 11.
  EXPECT_EQ(active, 9);
}

TEST(PrinterProfileManager, ADeletedModelStaysDeletedAndItsSlotIsNotReused) {
  MemoryStorage storage;
  // The user deleted the 750C (its title stays, inactive) and renamed the
  // 2500C. The 2500C comes back, but not into the 750C's slot: that would
  // drop the title that marks the 750C as deleted.
  Store(storage, "STD03", {{"Title", "HP DesignJet 750C"}, {"Active", "0"}});
  Store(storage, "STD01", {{"Title", "Renamed"}});
  CIPrinterProfileManager manager(&storage);
  // The title is stored but inactive, so Find does not see it, yet the loader still counts the
  // model as present and does not bring it back.
  EXPECT_EQ(manager.Find("HP DesignJet 750C"), nullptr);
  EXPECT_STREQ(manager.GetAt(2)->GetTitle(), "HP DesignJet 750C");
  EXPECT_FALSE(manager.GetAt(2)->IsActive());
  ASSERT_NE(manager.Find("HP DesignJet 2500C"), nullptr);
  // STD03 is inactive and comes earlier, but it still has a title. For restoring, a slot has to be
  // without a title as well, which leads to STD08.
  EXPECT_STREQ(manager.Find("HP DesignJet 2500C")->GetId(), "STD08");
  ExpectOneProfilePerId(manager);
}

// Every slot stored and active; `renameFirst` gives STD01 a title of its own.
void StoreFull(MemoryStorage& storage, bool renameFirst) {
  for (int n = 1; n <= 50; ++n) {
    // The first seven slots keep the model titles so that no model counts as missing. With
    // renameFirst, "HP DesignJet 2500C" is in none of the fifty, while every slot is active.
    std::string title = n <= 7 ? kModels[n - 1] : "Custom " + std::to_string(n);
    if (n == 1 && renameFirst) title = "Renamed";
    Store(storage, SlotId(n), {{"Title", title}, {"Active", "1"}});
  }
}

TEST(PrinterProfileManager, AllSlotsInUseAddNothing) {
  MemoryStorage storage;
  StoreFull(storage, false);
  CIPrinterProfileManager manager(&storage);
  EXPECT_FALSE(manager.CanClone());
  CIPrinterProfile extra(CXString("X"), "Extra", "A1", true, "PCL", "NONE", CXValue(0), CXValue(0), CXValue(0),
                         CXValue(0), 150);
  // Add has no result to check. When no slot is free the profile is dropped without notice, so a
  // caller has to ask CanClone() first.
  manager.Add(&extra);
  EXPECT_EQ(manager.Find("Extra"), nullptr);
  EXPECT_EQ(manager.GetCount(), 50);
  for (int n = 8; n <= 50; ++n) EXPECT_STREQ(manager.GetAt(n - 1)->GetTitle(), ("Custom " + std::to_string(n)).c_str());
}

TEST(PrinterProfileManager, ARenamedModelWithoutAFreeSlotIsNotRestored) {
  MemoryStorage storage;
  StoreFull(storage, true);
  CIPrinterProfileManager manager(&storage);
  // Restoring gives up when there is no free slot; it neither takes over an active profile nor
  // makes the list longer than 50.
  EXPECT_EQ(manager.Find("HP DesignJet 2500C"), nullptr);
  EXPECT_EQ(Ids(manager), SlotIds()) << "no slot overwritten, nothing appended";
  EXPECT_STREQ(manager.GetAt(0)->GetTitle(), "Renamed");
  EXPECT_FALSE(manager.CanClone());
}

// --- add, delete, save ------------------------------------------------------

TEST(PrinterProfileManager, AddCopiesIntoTheFirstFreeSlotKeepingItsId) {
  MemoryStorage storage;
  CIPrinterProfileManager manager(&storage);
  // A copy by value, so the changes below do not touch slot STD03 until something is handed back
  // to the manager.
  CIPrinterProfile copy = *manager.GetAt(2);
  copy.SetTitle("750C at 600");
  copy.SetResolution(600);
  copy.DeActivate();  // a free slot filled is in use, whatever the copy says
  manager.Add(&copy);
  const CIPrinterProfile* added = manager.Find("750C at 600");
  // The copy's own Id, STD03, plays no part in choosing the slot. If it did, the 750C would be
  // overwritten.
  ASSERT_EQ(added, manager.GetAt(7));
  EXPECT_STREQ(added->GetId(), "STD08");
  EXPECT_EQ(added->GetResolution(), 600);
  EXPECT_STREQ(copy.GetId(), "STD03") << "the caller's object is left alone";
  EXPECT_STREQ(manager.GetAt(2)->GetTitle(), "HP DesignJet 750C");

  manager.Add(nullptr);
  // STD09 is the next slot that an Add would fill, so its staying inactive shows that the null
  // profile was ignored.
  EXPECT_FALSE(manager.GetAt(8)->IsActive());
  ExpectOneProfilePerId(manager);
}

TEST(PrinterProfileManager, FillingTheLastFreeSlotEndsCloning) {
  MemoryStorage storage;
  CIPrinterProfileManager manager(&storage);
  CIPrinterProfile model = *manager.GetAt(0);
  // Slots 8 to 50 take 43 additions. CanClone() has to hold before each one, including the last,
  // and turn false only after it.
  for (int n = 8; n <= 50; ++n) {
    ASSERT_TRUE(manager.CanClone()) << "before slot " << n;
    model.SetTitle(("Copy " + std::to_string(n)).c_str());
    manager.Add(&model);
  }
  EXPECT_FALSE(manager.CanClone());
  model.SetTitle("One too many");
  manager.Add(&model);
  EXPECT_EQ(manager.Find("One too many"), nullptr);
  // The extra profile must not replace the one in the last slot either.
  EXPECT_STREQ(manager.GetAt(49)->GetTitle(), "Copy 50");
}

TEST(PrinterProfileManager, DeleteFreesTheSlotKeepsItsTitleAndSavesItInactive) {
  MemoryStorage storage;
  {
    CIPrinterProfileManager manager(&storage);
    CIPrinterProfile byId(CXString("STD04"));  // only the Id counts
    // Delete looks the slot up by Id. The object passed in has no title and is inactive, and none
    // of that reaches the slot, whose title stays.
    manager.Delete(&byId);
    EXPECT_FALSE(manager.GetAt(3)->IsActive());
    EXPECT_STREQ(manager.GetAt(3)->GetTitle(), "ENCAD NovaJet PRO");
    EXPECT_EQ(manager.Find("ENCAD NovaJet PRO"), nullptr);
    EXPECT_TRUE(manager.CanClone());
    CIPrinterProfile unknown(CXString("STD77"));
    // An Id that no slot has and a null pointer are both accepted and change nothing.
    manager.Delete(&unknown);
    manager.Delete(nullptr);
  }
  storage.SetSection(ProfilesSection() + "\\STD04");
  EXPECT_EQ(storage.Text("Active"), "0");
  // The title is saved along with the inactive flag. The next load needs it, since a model whose
  // title is missing would be restored.
  EXPECT_EQ(storage.Text("Title"), "ENCAD NovaJet PRO");

  CIPrinterProfileManager again(&storage);
  EXPECT_EQ(again.Find("ENCAD NovaJet PRO"), nullptr) << "deleted for good, not restored as a missing model";
  EXPECT_EQ(Ids(again), SlotIds());
}

TEST(PrinterProfileManager, SaveCopiesOverTheSlotWithItsId) {
  MemoryStorage storage;
  CIPrinterProfileManager manager(&storage);
  CIPrinterProfile edited = *manager.GetAt(6);
  edited.SetTitle("XEROX 8830 at 200");
  edited.SetResolution(200);
  edited.SetLandscape(true);
  // Save finds its target by the Id that came with the copy, STD07, and replaces the contents of
  // that slot, title included.
  manager.Save(&edited);
  const CIPrinterProfile* slot = manager.GetAt(6);
  EXPECT_STREQ(slot->GetId(), "STD07");
  EXPECT_STREQ(slot->GetTitle(), "XEROX 8830 at 200");
  EXPECT_EQ(slot->GetResolution(), 200);
  EXPECT_TRUE(slot->IsLandscape());
  EXPECT_EQ(manager.Find("XEROX 8830 at 200"), slot);

  // The copy constructor takes the Id as well, so it has to be changed here or Save would write to
  // STD07 again.
  CIPrinterProfile stray(edited);
  stray.SetId("NOPE");
  stray.SetTitle("Stray");
  manager.Save(&stray);
  EXPECT_EQ(manager.Find("Stray"), nullptr) << "no slot has that Id";
  // Source and target are the same object here, so the copying must not clear the target before it
  // reads the source.
  manager.Save(manager.GetAt(6));  // onto itself
  EXPECT_STREQ(manager.GetAt(6)->GetTitle(), "XEROX 8830 at 200");
}

// --- saving -------------------------------------------------------------------

TEST(PrinterProfileManager, DestructionWritesEveryKeyOfEverySlotInOrder) {
  MemoryStorage storage;
  { CIPrinterProfileManager manager(&storage); }
  const char* const keys[] = {"Title",     "PaperSize",    "Landscape",  "Format",      "ControlLanguage", "TopMargin",
                              "BottomMargin", "LeftMargin", "RightMargin", "Resolution", "Active"};
  std::vector<std::pair<std::string, std::string>> expected;
  for (int n = 1; n <= 50; ++n) {
    for (const char* key : keys) expected.emplace_back(ProfilesSection() + "\\" + SlotId(n), key);
  }
  // The log holds 50 slots times 11 keys, 550 pairs of section and key. Comparing it whole checks
  // the order and also shows that loading wrote nothing.
  EXPECT_EQ(storage.writes(), expected);
  EXPECT_EQ(storage.section(), "PrintOptions");

  storage.SetSection(ProfilesSection() + "\\STD05");
  EXPECT_EQ(storage.Text("Title"), "MUTOH RJ-4000");
  EXPECT_EQ(storage.Text("PaperSize"), "A0");
  EXPECT_EQ(storage.Text("Landscape"), "0");
  EXPECT_EQ(storage.Text("Format"), "RTL");
  EXPECT_EQ(storage.Text("ControlLanguage"), "NONE");
  EXPECT_EQ(storage.Text("Resolution"), "720");
  EXPECT_EQ(storage.Text("Active"), "1");
  storage.SetSection(ProfilesSection() + "\\STD30");
  // Free slots are written too, with an empty title, and because of that title the next load
  // treats them as not stored.
  EXPECT_EQ(storage.Text("Title"), "");
  EXPECT_EQ(storage.Text("Active"), "0");
  storage.SetSection(ProfilesSection());
  EXPECT_FALSE(storage.Has("Current")) << "\"Current\" is only read";
}

class PrinterProfileRegistry : public FreshRegistry {};

TEST_F(PrinterProfileRegistry, ProfilesRoundTripThroughTheRegistry) {
  // Each call opens a storage object of its own, so the second manager reads what reached the
  // registry and not values held by the first storage.
  auto store = [] {
    auto storage = std::make_unique<CIIniStorage>(new CXIni(""));
    storage->SetMainSection("Software\\Test");
    return storage;
  };
  {
    auto storage = store();
    // Declared after the storage and therefore destroyed before it. The manager writes through the
    // raw pointer in its destructor, so the opposite order would leave it with a dead store.
    CIPrinterProfileManager manager(storage.get());
    CIPrinterProfile edited = *manager.GetAt(4);
    edited.SetTitle("Mutoh A1");
    edited.SetPaperSize(CXSimplePaperSize::FromId("A1"));
    edited.SetLandscape(true);
    // The order is top, bottom, right, left, so the 10 mm belong to the right margin.
    edited.SetMargins(CXValue(0.5, CXValue::Inch, 0), CXValue(0.25, CXValue::Inch, 0),
                      CXValue(10, CXValue::Millimetre, 0), CXValue(1, CXValue::Inch, 0));
    manager.Save(&edited);
  }
  const std::string key = "Software\\Test\\PrintOptions\\PrinterProfiles\\STD05";
  EXPECT_EQ(RegistryText(key, "Title"), "Mutoh A1");
  EXPECT_EQ(RegistryText(key, "PaperSize"), "A1");
  EXPECT_EQ(RegistryText(key, "Landscape"), "1");
  // Margins are written in inches as text with six decimals.
  EXPECT_EQ(RegistryText(key, "TopMargin"), "0.500000");

  auto storage = store();
  CIPrinterProfileManager manager(storage.get());
  const CIPrinterProfile* p = manager.Find("Mutoh A1");
  ASSERT_EQ(p, manager.GetAt(4));
  EXPECT_STREQ(p->GetPaperSize().GetId(), "A1");
  EXPECT_TRUE(p->IsLandscape());
  EXPECT_EQ(p->GetTopMargin().GetInch(), 0.5);
  EXPECT_EQ(p->GetBottomMargin().GetInch(), 0.25);
  // 10 mm is 0.3937008 inch and is kept as 0.393701, which reads back as about 10.000005 mm. That
  // is why this margin needs a tolerance while the others compare exactly.
  EXPECT_NEAR(p->GetRightMargin().GetMM(), 10.0, 1e-5);
  EXPECT_EQ(p->GetLeftMargin().GetInch(), 1.0);
  EXPECT_EQ(p->GetResolution(), 720);
  EXPECT_STREQ(manager.Find("MUTOH RJ-4000")->GetId(), "STD08") << "the renamed model restored in the first free slot";
}

TEST(PrinterProfileManager, WithoutAStoreTheBuiltInRowsServeAndNothingIsSaved) {
  // A null store is allowed: the built-in rows are used, the current profile is the default STD50,
  // and destruction has to cope without a store.
  CIPrinterProfileManager manager(nullptr);
  EXPECT_EQ(Ids(manager), SlotIds());
  EXPECT_STREQ(manager.GetCurrent()->GetId(), "STD50");
  EXPECT_NE(manager.Find("XEROX 8830"), nullptr);
}

// --- the profile itself -----------------------------------------------------

TEST(PrinterProfile, CopyKeepsTheIdWhileCopyConstructionAndAssignmentTakeIt) {
  // The margins are passed as top, bottom, right, left, while the stored keys put left before
  // right. Four different values make a swap visible.
  const CIPrinterProfile source(CXString("STD02"), "Title", "A3", true, "PCL", "HP PJL",
                                CXValue(1, CXValue::Inch, 0), CXValue(2, CXValue::Inch, 0),
                                CXValue(3, CXValue::Inch, 0), CXValue(4, CXValue::Inch, 0), 400);
  EXPECT_TRUE(source.IsActive());
  CIPrinterProfile target(CXString("STD09"));
  EXPECT_FALSE(target.IsActive());
  // Copy takes everything but the Id, and that includes the active flag, which was off in the
  // target.
  target.Copy(&source);
  EXPECT_STREQ(target.GetId(), "STD09");
  EXPECT_STREQ(target.GetTitle(), "Title");
  EXPECT_STREQ(target.GetPaperSize().GetId(), "A3");
  EXPECT_TRUE(target.IsLandscape());
  EXPECT_STREQ(target.GetFormat(), "PCL");
  EXPECT_STREQ(target.GetCtrlLanguage(), "HP PJL");
  EXPECT_EQ(target.GetTopMargin().GetInch(), 1.0);
  EXPECT_EQ(target.GetBottomMargin().GetInch(), 2.0);
  EXPECT_EQ(target.GetRightMargin().GetInch(), 3.0);
  EXPECT_EQ(target.GetLeftMargin().GetInch(), 4.0);
  EXPECT_EQ(target.GetResolution(), 400);
  EXPECT_TRUE(target.IsActive());

  CIPrinterProfile copied(source);
  EXPECT_STREQ(copied.GetId(), "STD02");
  CIPrinterProfile assigned;
  assigned = source;
  EXPECT_STREQ(assigned.GetId(), "STD02");
  EXPECT_STREQ(assigned.GetTitle(), "Title");
}

TEST(PrinterProfile, TakesABuiltInRow) {
  // The row follows the constructor's order, again with right before left, and ends with the
  // resolution and the active flag.
  const CIPrinterProfileTemplate row = {"STD77", "Row", "B", 1, "JDL", "Xerox PJL", 0.5, 0.25, 0.75, 1.5, 203, 0};
  CIPrinterProfile p(CXString("OLD"));
  // Switched on first, so that the inactive state checked at the end must come from the row's
  // final 0.
  p.Activate();
  p = row;
  EXPECT_STREQ(p.GetId(), "STD77");
  EXPECT_STREQ(p.GetTitle(), "Row");
  EXPECT_STREQ(p.GetPaperSize().GetId(), "B");
  EXPECT_TRUE(p.IsLandscape());
  EXPECT_STREQ(p.GetFormat(), "JDL");
  EXPECT_STREQ(p.GetCtrlLanguage(), "Xerox PJL");
  // The row holds bare numbers, and assigning it makes them inches.
  EXPECT_EQ(p.GetTopMargin().GetUnit(), CXValue::Inch);
  EXPECT_EQ(p.GetTopMargin().GetInch(), 0.5);
  EXPECT_EQ(p.GetBottomMargin().GetInch(), 0.25);
  EXPECT_EQ(p.GetRightMargin().GetInch(), 0.75);
  EXPECT_EQ(p.GetLeftMargin().GetInch(), 1.5);
  EXPECT_EQ(p.GetResolution(), 203);
  EXPECT_FALSE(p.IsActive());

  const CIPrinterProfileTemplate unknownPaper = {"X", "", "Z9", 0, "", "", 0, 0, 0, 0, 0, 1};
  p = unknownPaper;
  EXPECT_STREQ(p.GetPaperSize().GetId(), "A0") << "an unknown paper id gives A0";
}

TEST(PrinterProfile, PrintingAreaAtTheProfilesResolution) {
  const CIPrinterProfile p(CXString("STD01"), "T", "A4", true, "RTL", "NONE", CXValue(0.5, CXValue::Inch, 0),
                           CXValue(0.25, CXValue::Inch, 0), CXValue(10, CXValue::Millimetre, 0),
                           CXValue(1, CXValue::Inch, 0), 400);
  const CIPrintingArea area = p.GetPrintingArea();
  EXPECT_TRUE(area.IsLandscape());
  EXPECT_EQ(area.GetResolution(), 400);
  EXPECT_STREQ(area.GetPaperSize().GetId(), "A4");
  // The profile's resolution is passed on to the paper size too, so its width and height convert
  // at 400 as the offsets do.
  EXPECT_EQ(area.GetPaperSize().GetWidth().GetResolution(), 400);
  EXPECT_EQ(area.GetPaperSize().GetHeight().GetResolution(), 400);
  EXPECT_EQ(area.GetYOffset().GetPixels(0), 200);        // top 0.5 inch
  EXPECT_EQ(area.GetYTrailMargin().GetPixels(0), 100);   // bottom 0.25 inch
  EXPECT_EQ(area.GetXOffset().GetPixels(0), 400);        // left 1 inch
  // 10 / 25.4 * 400 is 157.48, which gives 157 whole pixels.
  EXPECT_EQ(area.GetXTrailMargin().GetPixels(0), 157);   // right 10 mm
  // Landscape A4: 297 mm across less 1 inch and 10 mm, 210 mm along less 0.75 inch.
  EXPECT_DOUBLE_EQ(area.GetWidth().GetInch(), 287 / 25.4 - 1.0);
  // The top and bottom margins, 0.5 and 0.25 inch, come off the height: 210 / 25.4 - 0.75 is about
  // 7.52 inches.
  EXPECT_DOUBLE_EQ(area.GetHeight().GetInch(), 210 / 25.4 - 0.75);
  EXPECT_EQ(area.GetWidth().GetResolution(), 400);
}

TEST(PrinterProfile, ReadAndWriteStayInTheCallersSection) {
  MemoryStorage storage;
  storage.SetSection("Profiles");
  CIPrinterProfile p(CXString("P1"));
  // Reading enters the subsection "P1" and has to come back out even when it finds nothing,
  // because the caller goes on using its own section.
  EXPECT_FALSE(p.ReadFrom(&storage)) << "nothing stored";
  EXPECT_EQ(storage.section(), "Profiles");
  EXPECT_TRUE(p.WriteTo(&storage));
  EXPECT_EQ(storage.section(), "Profiles");
  ASSERT_FALSE(storage.writes().empty());
  // Values go to a subsection named after the Id, below whatever section the caller had selected.
  EXPECT_EQ(storage.writes().front().first, "Profiles\\P1");

  // Without an Id there is no subsection: neither reads nor writes, and the
  // caller's section stays (a ".." would climb out of it).
  storage.ClearWrites();
  CIPrinterProfile noId;
  EXPECT_FALSE(noId.WriteTo(&storage));
  EXPECT_FALSE(noId.ReadFrom(&storage));
  // The log was cleared after the first profile was written, so an entry here could only come from
  // the profile without an Id.
  EXPECT_TRUE(storage.writes().empty());
  EXPECT_EQ(storage.section(), "Profiles");
  // A null store is refused with false in both directions.
  EXPECT_FALSE(p.ReadFrom(nullptr));
  EXPECT_FALSE(p.WriteTo(nullptr));
}

}  // namespace
