// The vocabulary: names and ids as clients and tables rely on them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "plexor_attribute_table.h"
#include "plexor_vocabulary.h"

// Pins down the numbers and texts of the vocabulary's constants, so that a moved, renamed or
// renumbered one fails a test. Lists of pointers to the constants are compared, position by
// position, with expected id and name pairs, which are written out or built from the rows of the
// attribute table. Further tests check the keys formed from state and event ids, the Nil value and
// plain enumeration values. The three functions declared here return references to another
// compilation unit's constants, to compare them with this unit's own.
const CXStringEnum& OtherUnitScanStarted();
const CXStringEnum& OtherUnitReady();
const CSNumericAttribute& OtherUnitBufferSize();

namespace {

// The expected id and text of one constant.
struct Named {
  int id;
  std::string name;
};

// Checks constants[i] against expected[i], so both lists must be in the same order. T is
// CXStringEnum or one of the attribute classes.
template <class T>
void ExpectNamesAndIds(const std::vector<const T*>& constants, const std::vector<Named>& expected) {
  // Stops here on a mismatch, because the loop indexes both lists with one counter.
  ASSERT_EQ(constants.size(), expected.size());
  for (std::size_t i = 0; i < constants.size(); ++i) {
    const T& c = *constants[i];
    // The two kinds of constant spell their accessors differently. With if constexpr the branch
    // that does not fit T is not instantiated; a plain if would have to compile both.
    if constexpr (std::is_same_v<T, CXStringEnum>) {
      EXPECT_EQ(c.Id(), expected[i].id) << expected[i].name;
      EXPECT_STREQ(static_cast<const char*>(c), expected[i].name.c_str());
    } else {
      EXPECT_EQ(c.GetId(), expected[i].id) << expected[i].name;
      EXPECT_STREQ(c.GetName(), expected[i].name.c_str());
    }
  }
}

// The ids are written out because they have a gap: 12 is followed by 14.
TEST(Vocabulary, NotificationsHaveTheirIdsAndNames) {
  ExpectNamesAndIds<CXStringEnum>(
      {&NOTIFY_WARMING_UP, &NOTIFY_READY, &NOTIFY_SCAN_STARTED, &NOTIFY_SCAN_STOPPED,
       &NOTIFY_HALT_SCAN_STARTED, &NOTIFY_HALT_SCAN_STOPPED, &NOTIFY_PRESCAN_STARTED,
       &NOTIFY_PRESCAN_STOPPED, &NOTIFY_PRESCAN_REACHED_TOP, &NOTIFY_PRESCAN_REACHED_BOTTOM,
       &NOTIFY_FORWARD, &NOTIFY_BACKWARD, &NOTIFY_MEDIA_INSERTED, &NOTIFY_OP_DELAYED,
       &NOTIFY_SCSI_ERROR},
      {{0, "NOTIFY_WARMING_UP"}, {1, "NOTIFY_READY"}, {2, "NOTIFY_SCAN_STARTED"},
       {3, "NOTIFY_SCAN_STOPPED"}, {4, "NOTIFY_HALT_SCAN_STARTED"},
       {5, "NOTIFY_HALT_SCAN_STOPPED"}, {6, "NOTIFY_PRESCAN_STARTED"},
       {7, "NOTIFY_PRESCAN_STOPPED"}, {8, "NOTIFY_PRESCAN_REACHED_TOP"},
       {9, "NOTIFY_PRESCAN_REACHED_BOTTOM"}, {10, "NOTIFY_FORWARD"}, {11, "NOTIFY_BACKWARD"},
       {12, "NOTIFY_MEDIA_INSERTED"}, {14, "NOTIFY_OP_DELAYED"}, {15, "NOTIFY_SCSI_ERROR"}});
}

// Shared by the id, key and Nil tests. The order must match the expected list in
// StatesHaveTheirIdsAndNames.
const std::vector<const CXStringEnum*> kStates = {
    &S_START, &S_WARMING_UP, &S_SCAN_LOAD, &S_SCAN_READ, &S_SCAN_READ_PENDING, &S_READY,
    &S_SCAN_LOAD_PENDING, &S_LOADING, &S_LOAD_PENDING, &S_UNLOADING, &S_UNLOAD_PENDING,
    &S_EJECTING, &S_LOADING_CARD, &S_REQ_FORWARD_PENDING, &S_REQ_BACKWARD_PENDING,
    &S_REQ_SCAN_FROM_LINE_PENDING, &S_SCAN_START_PENDING, &S_WAITING_FOR_MEDIA};

// In id order, since the test of the events takes the position as the expected id.
const std::vector<const CXStringEnum*> kEvents = {
    &E_CMD_INIT, &E_CMD_LOAD, &E_CMD_UNLOAD, &E_CMD_EJECT, &E_CMD_LOAD_ACS_CARD,
    &E_CMD_FORWARD, &E_CMD_BACKWARD, &E_CMD_SCAN, &E_CMD_SCAN_FROM_LINE, &E_CMD_CONT_PRESCAN,
    &E_CMD_WAIT_FOR_MEDIA, &E_READY, &E_WARMING_UP, &E_DATA, &E_SCSI_ERROR, &E_READ,
    &E_BUFFER_FULL, &E_BUFFER_SPACE, &E_FORWARD, &E_BACKWARD, &E_END_OF_SCAN,
    &E_END_OF_HALT_SCAN, &E_REACHED_TOP, &E_REACHED_BOTTOM, &E_TM_WARMING_UP, &E_TM_LOAD,
    &E_TM_SCAN_START};

// Id 3 is not used: S_SCAN_LOAD is 2 and S_SCAN_READ is 4.
TEST(Vocabulary, StatesHaveTheirIdsAndNames) {
  ExpectNamesAndIds<CXStringEnum>(
      kStates,
      {{0, "S_START"}, {1, "S_WARMING_UP"}, {2, "S_SCAN_LOAD"}, {4, "S_SCAN_READ"},
       {5, "S_SCAN_READ_PENDING"}, {6, "S_READY"}, {7, "S_SCAN_LOAD_PENDING"}, {8, "S_LOADING"},
       {9, "S_LOAD_PENDING"}, {10, "S_UNLOADING"}, {11, "S_UNLOAD_PENDING"}, {12, "S_EJECTING"},
       {13, "S_LOADING_CARD"}, {14, "S_REQ_FORWARD_PENDING"}, {15, "S_REQ_BACKWARD_PENDING"},
       {16, "S_REQ_SCAN_FROM_LINE_PENDING"}, {17, "S_SCAN_START_PENDING"},
       {18, "S_WAITING_FOR_MEDIA"}});
}

TEST(Vocabulary, EventsAreNumberedInOrder) {
  const char* names[] = {"E_CMD_INIT", "E_CMD_LOAD", "E_CMD_UNLOAD", "E_CMD_EJECT",
                         "E_CMD_LOAD_ACS_CARD", "E_CMD_FORWARD", "E_CMD_BACKWARD", "E_CMD_SCAN",
                         "E_CMD_SCAN_FROM_LINE", "E_CMD_CONT_PRESCAN", "E_CMD_WAIT_FOR_MEDIA",
                         "E_READY", "E_WARMING_UP", "E_DATA", "E_SCSI_ERROR", "E_READ",
                         "E_BUFFER_FULL", "E_BUFFER_SPACE", "E_FORWARD", "E_BACKWARD",
                         "E_END_OF_SCAN", "E_END_OF_HALT_SCAN", "E_REACHED_TOP",
                         "E_REACHED_BOTTOM", "E_TM_WARMING_UP", "E_TM_LOAD", "E_TM_SCAN_START"};
  std::vector<Named> expected;
  // The bound is the number of names above, so the last, E_TM_SCAN_START, must have id 26. A new
  // event needs its name, its entry in kEvents and a higher bound.
  for (int id = 0; id < 27; ++id) expected.push_back({id, names[id]});
  ExpectNamesAndIds<CXStringEnum>(kEvents, expected);
}

// The key is state * 256 + event: S_SCAN_READ (4) with E_READ (15) gives 1039. It is unique only
// while event ids stay below 256; an event 256 in state 4 would give 1280, the same as event 0 in
// state 5.
TEST(Vocabulary, EveryStateAndEventPairHasItsOwnKey) {
  std::set<int> keys;
  for (const CXStringEnum* state : kStates) {
    for (const CXStringEnum* event : kEvents) {
      ASSERT_LT(event->Id(), 256);
      ASSERT_LT(state->Id(), 256);
      keys.insert(state->Id() * 256 + event->Id());
    }
  }
  // A set drops duplicates, so two pairs sharing a key would leave fewer than 18 * 27 = 486
  // entries.
  EXPECT_EQ(keys.size(), kStates.size() * kEvents.size());
}

// The constants of the attribute table's rows, in row order.
#define PLEXOR_CONSTANT_OF_ROW(name, ...) &name,
// Each row of the table expands to the address of its constant and a comma; the macro's variadic
// part swallows the row's other columns.
const std::vector<const CSStringAttribute*> kTextAttributes = {PLEXOR_TEXT_ATTRIBUTES(PLEXOR_CONSTANT_OF_ROW)};
const std::vector<const CSNumericAttribute*> kNumberAttributes = {PLEXOR_NUMERIC_ATTRIBUTES(PLEXOR_CONSTANT_OF_ROW)};
#undef PLEXOR_CONSTANT_OF_ROW

// Each row's name, with the row's position as its id.
template <std::size_t N>
std::vector<Named> NamesNumberedInRowOrder(const plexor_attribute_table::AttributeRow (&rows)[N]) {
  std::vector<Named> named;
  // The ids come from the position, so a row inserted in the middle raises the expected id of the
  // rows after it.
  for (std::size_t i = 0; i < N; ++i) named.push_back({static_cast<int>(i), rows[i].name});
  return named;
}

TEST(Vocabulary, TextAttributesHaveTheirIdsAndNames) {
  EXPECT_EQ(plexor_attribute_table::kTextCount, 17);
  ExpectNamesAndIds<CSStringAttribute>(kTextAttributes, NamesNumberedInRowOrder(plexor_attribute_table::kTextRows));
  // The comparison above follows the table, so reordering rows and constants together would pass
  // it. These fixed ids catch that; the last is the row count less one.
  EXPECT_EQ(saVendorId.GetId(), 0);
  EXPECT_EQ(saEPCRevision.GetId(), 13);
  EXPECT_EQ(saFirmwareDownloadTime.GetId(), 16);
}

TEST(Vocabulary, NumberAttributesAreNumberedInOrder) {
  EXPECT_EQ(plexor_attribute_table::kNumericCount, 53);
  ExpectNamesAndIds<CSNumericAttribute>(kNumberAttributes,
                                        NamesNumberedInRowOrder(plexor_attribute_table::kNumericRows));
  // Fixed points for the same reason as with the text attributes: first, two in between, and last
  // at 53 - 1 = 52.
  EXPECT_EQ(naLineEnhancement.GetId(), 0);
  EXPECT_EQ(naIsCentered.GetId(), 11);
  EXPECT_EQ(naSizeOfGammaTable.GetId(), 32);
  EXPECT_EQ(naMaxDataRate.GetId(), 52);
}

// Each unit including the header gets its own copy of a constant, so equality must rest on the
// value. Comparing addresses would make S_READY from one unit differ from S_READY in another.
TEST(Vocabulary, CopiesInTwoUnitsAreDistinctObjectsThatCompareEqual) {
  EXPECT_NE(&OtherUnitScanStarted(), &NOTIFY_SCAN_STARTED);
  EXPECT_TRUE(OtherUnitScanStarted() == NOTIFY_SCAN_STARTED);
  EXPECT_TRUE(OtherUnitReady() == S_READY);
  EXPECT_TRUE(OtherUnitBufferSize() == naBufferSize);
  EXPECT_FALSE(OtherUnitReady() == S_START);
}

// Nil has id -1, not 0, because S_START and E_CMD_INIT are valid constants with id 0.
TEST(Vocabulary, NilIsUnequalToEveryConstant) {
  const CXStringEnum nil;
  EXPECT_EQ(nil.Id(), -1);
  EXPECT_STREQ(static_cast<const char*>(nil), "[Nil]");
  for (const CXStringEnum* c : kStates) EXPECT_TRUE(nil != *c) << static_cast<const char*>(*c);
  for (const CXStringEnum* c : kEvents) EXPECT_TRUE(nil != *c) << static_cast<const char*>(*c);
}

// The numbers are written as literals, so an enumerator inserted or moved in its enumeration shows
// up here.
TEST(Vocabulary, EnumerationValues) {
  EXPECT_EQ(smBWThreshold, 1);
  EXPECT_EQ(smRGBIndexed, 8);
  EXPECT_EQ(dtRunLength, 1);
  EXPECT_EQ(dtBitmap, 2);
  EXPECT_EQ(dtRGB, 16);
  EXPECT_EQ(dtIndexed4, 64);
  EXPECT_EQ(dtIndexed8, 128);
  EXPECT_EQ(dtGray, 256);
  EXPECT_EQ(dirBackward, 1);
  EXPECT_EQ(btEndOfData, 1);
  EXPECT_EQ(rpsStarting, 0);
  EXPECT_EQ(scApertureCard, 1);
  EXPECT_EQ(scGeneration5, 9);
}

}  // namespace
