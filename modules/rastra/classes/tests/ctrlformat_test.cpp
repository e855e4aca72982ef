// Capabilities, control formats and their manager: what each language's
// format offers, the uses a channel gets from the stored settings, and who
// owns the formats.
#include "rastra_ctrlfmt.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "rastra_stdctrlchannel.h"
#include "settings_test_support.h"

namespace {

using rastra_settings_test::MemoryStorage;

// --- capabilities ------------------------------------------------------------

TEST(Capability, KindsAndTheirNumbersAndTexts) {
  // The overload of Set decides the kind: three numbers make a range, a text makes a text
  // capability, and no argument makes one that is merely present. Clear takes the object back to
  // its invalid starting state.
  CICap cap;
  EXPECT_EQ(0, cap.IsValid());
  cap.Set(300, 1200, 400);
  EXPECT_EQ(CICap::kRange, cap.GetKind());
  int minimum = 0, maximum = 0, value = 0, defaultValue = 0;
  cap.GetRange(&minimum, &maximum);
  cap.GetValue(&value);
  cap.GetDefault(&defaultValue);
  // 400 is expected twice because the third number of a range becomes both the current value and
  // the default.
  EXPECT_EQ((std::vector<int>{300, 1200, 400, 400}), (std::vector<int>{minimum, maximum, value, defaultValue}));
  // A value keeps the kind and the default.
  cap.Set(720);
  cap.GetValue(&value);
  cap.GetDefault(&defaultValue);
  EXPECT_EQ(720, value);
  EXPECT_EQ(400, defaultValue);
  EXPECT_EQ(CICap::kRange, cap.GetKind());
  // No text: the string is left as it was.
  CXString text("kept");
  cap.GetValue(&text);
  cap.GetDefault(&text);
  EXPECT_EQ(CXString("kept"), text);
  // A text replaces the range altogether, and as with a range the first value given is also the
  // default.
  cap.Set(CXString("DRAFT"));
  EXPECT_EQ(CICap::kText, cap.GetKind());
  cap.GetDefault(&text);
  EXPECT_EQ(CXString("DRAFT"), text);
  cap.Set();
  EXPECT_EQ(CICap::kPresent, cap.GetKind());
  // A capability that is merely present carries no number or text and still counts as valid, which
  // sets it apart from a cleared one.
  EXPECT_EQ(1, cap.IsValid());
  cap.Clear();
  EXPECT_EQ(0, cap.IsValid());
}

// A table whose filling operations the test can reach.
class OpenTable : public CICapDesc {
 public:
  using CICapDesc::AddCap;
  using CICapDesc::ClearCap;
};

TEST(Capability, AnAbsentCapabilityRefusesEveryOperationAndChangesNothing) {
  OpenTable table;
  EXPECT_EQ(10, table.GetCount());
  // The valid indexes are 0 to 9, so the loop steps one past each end, to -1 and 10.
  for (int i = -1; i <= 10; ++i) EXPECT_EQ(0, table.HasCapability(i)) << i;
  // The outputs start with distinct odd values, so a refused call that wrote to one of them, or
  // swapped two, would show below.
  int minimum = -7, maximum = -8, value = -9;
  CXString text("untouched");
  EXPECT_EQ(0, table.GetRange(0, &minimum, &maximum));
  EXPECT_EQ(0, table.Set(0, 500));
  EXPECT_EQ(0, table.Set(0, CXString("x")));
  EXPECT_EQ(0, table.GetValue(0, &value));
  EXPECT_EQ(0, table.GetValue(0, &text));
  EXPECT_EQ((std::vector<int>{-7, -8, -9}), (std::vector<int>{minimum, maximum, value}));
  EXPECT_EQ(CXString("untouched"), text);
  // The refused Set calls above must not have created the capability as a side effect.
  EXPECT_EQ(0, table.HasCapability(0));
  // Out of range indexes answer as absent ones, also to the filling calls.
  table.AddCap(10, 1, 2, 3);
  table.AddCap(-1);
  EXPECT_EQ(0, table.Set(10, 1));
  // Get answers an index past the end with null, so a caller has to check the pointer or ask
  // HasCapability first.
  EXPECT_EQ(nullptr, table.Get(10));
}

TEST(Capability, FilledCapabilitiesTakeValuesAndTexts) {
  OpenTable table;
  // The numbers are minimum, maximum and value, in that order. The three AddCap calls fill one
  // entry of each kind.
  table.AddCap(0, 300, 600, 600);
  table.AddCap(3);
  table.AddCap(6, CXString("NORMAL"));
  EXPECT_EQ(1, table.Set(0, 720));  // no range check: the value is taken as it is
  int value = 0, minimum = 0, maximum = 0;
  EXPECT_EQ(1, table.GetValue(0, &value));
  EXPECT_EQ(720, value);
  EXPECT_EQ(1, table.GetRange(0, &minimum, &maximum));
  EXPECT_EQ(300, minimum);
  EXPECT_EQ(600, maximum);
  EXPECT_EQ(1, table.HasCapability(3));
  CXString text;
  EXPECT_EQ(1, table.GetValue(6, &text));
  EXPECT_EQ(CXString("NORMAL"), text);
  EXPECT_EQ(1, table.Set(6, CXString("HIGH")));
  EXPECT_EQ(1, table.GetValue(6, &text));
  EXPECT_EQ(CXString("HIGH"), text);
  // A cleared entry answers like one that was never filled: the value 720 set above can no longer
  // be read.
  table.ClearCap(0);
  EXPECT_EQ(0, table.HasCapability(0));
  EXPECT_EQ(0, table.GetValue(0, &value));
}

// --- control formats ------------------------------------------------------------

// The four formats in the order the library adds them.
std::unique_ptr<CICtrlFmtMgr> StandardFormats() {
  // The manager owns what it is given, so the plain new below needs no matching delete. The order
  // matters to the tests that index the container.
  auto manager = std::make_unique<CICtrlFmtMgr>();
  manager->Add(new CIStdCtrlFmt("NONE", 0));
  manager->Add(new CIStdCtrlFmt("HP PJL", 1));
  manager->Add(new CIStdCtrlFmt("Calcomp CDCL", 2));
  // The language number is not the position in the container: this format has language 4 but index
  // 3.
  manager->Add(new CIStdCtrlFmt("Xerox PJL", 4));
  return manager;
}

TEST(CtrlFmt, EachLanguageOffersItsResolutionRangeAndNoQuality) {
  struct Case {
    const char* title;
    int language;
    int hasResolution;
    int minimum, maximum, value;
  } cases[] = {
      {"NONE", 0, 0, -1, -1, -1},
      {"HP PJL", 1, 1, 300, 600, 600},
      {"Calcomp CDCL", 2, 0, -1, -1, -1},
      {"Xerox PJL", 4, 1, 300, 1200, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    CIStdCtrlFmt format(c.title, c.language);
    EXPECT_EQ(CXString(c.title), format.GetTitle());
    EXPECT_EQ(c.language, format.GetLanguage());
    EXPECT_EQ(c.language, format.GetOptions().language);
    const CICtrlFmtCapDesc* caps = format.GetCapabilities();
    // The loop starts at 1 because index 0, the resolution, is the one entry that differs between
    // the formats; it is checked separately below.
    for (int i = 1; i < 10; ++i) EXPECT_EQ(0, caps->HasCapability(i)) << i;
    // The -1 values survive where a format has no resolution, which is why those rows of the table
    // expect -1 throughout.
    int minimum = -1, maximum = -1, value = -1, defaultValue = -1;
    EXPECT_EQ(c.hasResolution, caps->HasCapability(0));
    EXPECT_EQ(c.hasResolution, caps->GetRange(0, &minimum, &maximum));
    EXPECT_EQ(c.hasResolution, caps->GetValue(0, &value));
    // Get is dereferenced only where the table promises a resolution; otherwise the default keeps
    // its -1.
    if (c.hasResolution) caps->Get(0)->GetDefault(&defaultValue);
    // The table's value is compared twice, as current value and as default: HP PJL gives 300, 600,
    // 600, 600.
    EXPECT_EQ((std::vector<int>{c.minimum, c.maximum, c.value, c.value}),
              (std::vector<int>{minimum, maximum, value, defaultValue}));
  }
}

TEST(CtrlFmtMgr, FindsTitlesExactlyInTheOrderAdded) {
  const auto manager = StandardFormats();
  const CICtrlFmtContainer& formats = *manager->GetContainer();
  ASSERT_EQ(4u, formats.size());
  EXPECT_EQ(formats[1], manager->Find("HP PJL"));
  EXPECT_EQ(formats[3], manager->Find("Xerox PJL"));
  // Each of these is a near miss: other case, a trailing space, the empty title, and beginnings of
  // existing titles. Find must compare the whole title.
  for (const char* missing : {"hp pjl", "HP PJL ", "", "HP", "Calcomp"})
    EXPECT_EQ(nullptr, manager->Find(missing)) << missing;
  std::vector<std::string> titles;
  for (CICtrlFmt* f : formats) titles.emplace_back(static_cast<const char*>(f->GetTitle()));
  EXPECT_EQ((std::vector<std::string>{"NONE", "HP PJL", "Calcomp CDCL", "Xerox PJL"}), titles);
}

// A format that counts its destructions, to see the manager delete through
// the base class.
class CountedFmt : public CICtrlFmt {
 public:
  // The counter belongs to the test and is written from the destructor, so it must outlive the
  // format.
  CountedFmt(const char* title, int* deleted) : CICtrlFmt(title), m_deleted(deleted) {}
  // With override this compiles only if the base destructor is virtual, which deleting through a
  // CICtrlFmt pointer depends on.
  ~CountedFmt() override { ++*m_deleted; }
  CICtrlChannel* CreateChannel(CIPersistentStorage*) override { return nullptr; }

 private:
  int* m_deleted;
};

TEST(CtrlFmtMgr, OwnsEachFormatOnceAndDeletesItThroughTheBase) {
  // Declared outside the block, because the count rises when the manager is destroyed at the
  // closing brace.
  int deleted = 0;
  {
    CICtrlFmtMgr manager;
    auto* a = new CountedFmt("A", &deleted);
    manager.Add(a);
    // Same title but another object: it is held too, since identity and not the title decides what
    // counts as a duplicate.
    manager.Add(new CountedFmt("A", &deleted));
    manager.Add(a);  // held already: not twice
    manager.Add(nullptr);
    // Four calls leave two entries, as the repeated pointer and the null are not added.
    EXPECT_EQ(2u, manager.GetContainer()->size());
    EXPECT_EQ(a, manager.Find("A"));  // the first of the same title
  }
  EXPECT_EQ(2, deleted);
}

// --- channels made by a format -------------------------------------------

// What a channel may use, seen through the channel's answers.
struct Uses {
  // The order of these fields must match UsesOf and the expected literals, which fill them by
  // position: {1, 0, 0, 1, 1, 1, 0} means resolution, media, quality and area.
  int resolution, copies, sets, media, quality, area, encapsulation;
  bool operator==(const Uses& o) const {
    return resolution == o.resolution && copies == o.copies && sets == o.sets && media == o.media &&
           quality == o.quality && area == o.area && encapsulation == o.encapsulation;
  }
};

// Google Test picks this operator up to print both sides of a failed comparison by name.
std::ostream& operator<<(std::ostream& out, const Uses& u) {
  return out << "{res " << u.resolution << ", copies " << u.copies << ", sets " << u.sets << ", media " << u.media
             << ", quality " << u.quality << ", area " << u.area << ", encapsulation " << u.encapsulation << "}";
}

// HP PJL offers every use but quality; quality 0 is taken exactly when its
// use is allowed.
Uses UsesOf(CICtrlChannel* channel) {
  // SetQuality stands among the questions because its return value tells whether the quality use
  // is allowed; unlike the CanUse calls, it is a setter. The channel must not be null.
  return {channel->CanUseResolution(), channel->CanUseCopies(), channel->CanUseSets(), channel->CanUseMediaSource(),
          channel->SetQuality(0),      channel->CanUseArea(),   channel->CanUseEncapsulation()};
}

TEST(CtrlFmt, AChannelWithNothingStoredUsesResolutionMediaQualityAndAreaOnly) {
  const auto manager = StandardFormats();
  MemoryStorage storage;
  storage.SetSection("PrintOptions\\PrinterProfiles\\STD01");
  // CreateChannel hands over a new channel that the caller has to delete, hence the unique_ptr.
  std::unique_ptr<CICtrlChannel> channel(manager->Find("HP PJL")->CreateChannel(&storage));
  ASSERT_NE(nullptr, channel);
  EXPECT_NE(nullptr, dynamic_cast<CIPJLControlChannel*>(channel.get()));
  EXPECT_EQ((Uses{1, 0, 0, 1, 1, 1, 0}), UsesOf(channel.get()));
  // While looking up its keys the format may move through the storage, but it has to leave the
  // section as it found it.
  EXPECT_EQ("PrintOptions\\PrinterProfiles\\STD01", storage.section());
  // Falling back to the defaults must not store them.
  EXPECT_TRUE(storage.writes().empty());
}

TEST(CtrlFmt, StoredKeysBelowTheFormatsTitleDecideTheUses) {
  const auto manager = StandardFormats();
  MemoryStorage storage;
  const char* keys[] = {"UseIfAvailableResolution", "UseIfAvailableCopies",    "UseIfAvailableSets",
                        "UseIfAvailableMediaSource", "UseIfAvailableQuality", "UseIfAvailableArea",
                        "UseIfAvailableEncapsulation"};
  // Each value is the opposite of the default seen in the test above, in the order of the keys, so
  // a key that was ignored would keep its default and fail the comparison.
  const char* flipped[] = {"0", "1", "1", "0", "0", "0", "1"};
  storage.SetSection("P\\STD02\\ControlFormat\\HP PJL");
  for (int i = 0; i < 7; ++i) storage.Put(keys[i], flipped[i]);
  // Another language's keys are not this one's.
  storage.SetSection("P\\STD02\\ControlFormat\\Xerox PJL");
  storage.Put("UseIfAvailableCopies", "1");
  // The caller selects the profile only; the format itself finds ControlFormat and its title below
  // that section.
  storage.SetSection("P\\STD02");
  std::unique_ptr<CICtrlChannel> pjl(manager->Find("HP PJL")->CreateChannel(&storage));
  EXPECT_EQ((Uses{0, 1, 1, 0, 0, 0, 1}), UsesOf(pjl.get()));
  EXPECT_EQ("P\\STD02", storage.section());

  // The settings belong to one profile: nothing is stored below STD03, so the same format gives
  // the defaults again.
  storage.SetSection("P\\STD03");
  std::unique_ptr<CICtrlChannel> fresh(manager->Find("HP PJL")->CreateChannel(&storage));
  EXPECT_EQ((Uses{1, 0, 0, 1, 1, 1, 0}), UsesOf(fresh.get()));

  // Without a storage no channel is made, and the call must cope with the null pointer.
  EXPECT_EQ(nullptr, manager->Find("NONE")->CreateChannel(nullptr));
}

TEST(CtrlFmt, EveryFormatMakesAChannelOfItsLanguage) {
  const auto manager = StandardFormats();
  MemoryStorage storage;
  for (CICtrlFmt* format : *manager->GetContainer()) {
    std::unique_ptr<CICtrlChannel> channel(format->CreateChannel(&storage));
    // The cast gives null for a channel of another class, so the assertion has to come before the
    // first use of the pointer.
    auto* standard = dynamic_cast<CIStdCtrlChannel*>(channel.get());
    ASSERT_NE(nullptr, standard) << format->GetTitle();
    // The static_cast holds because StandardFormats adds nothing but CIStdCtrlFmt objects.
    EXPECT_EQ(static_cast<CIStdCtrlFmt*>(format)->GetLanguage(), standard->GetLanguage());
    EXPECT_EQ(CI_SINK_QUEUE, standard->GetFileMode());
    EXPECT_EQ(nullptr, channel->CreateSubChannel());
  }
}

}  // namespace
