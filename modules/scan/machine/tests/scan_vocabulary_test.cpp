// The scan machine's vocabulary as the control and its host rely on it: the
// states with their ids and flag words, the unused ids, the state groups and
// the group of every state, the events, and the queries over the current state.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "scan_events.h"
#include "scan_state_groups.h"
#include "scan_state_queries.h"
#include "scan_states.h"

namespace {

// These tests hold the constant tables of states, events and groups to literal ids, flags and
// counts, so that a changed entry fails here by name or number. A table is first checked as a
// whole, for size and gaps, and then by chosen entries. The helper below finds the gaps for states
// and events alike: it starts with the ids from 0 up to and including the limit and strikes out
// those in use. An id above the limit leaves no trace in its result. The queries at the end run on
// words built from the same state constants, so no machine is needed.
std::set<int> UnusedIds(int limit, auto constants) {
  std::set<int> unused;
  for (int id = 0; id <= limit; ++id) unused.insert(id);
  for (const auto* constant : constants) unused.erase(constant->Id());
  return unused;
}

TEST(ScanVocabulary, StatesHaveTheirIdsNamesAndNoOthers) {
  // The 64 states and the 10 gaps listed next make up the 74 ids from 0 to 73.
  ASSERT_EQ(ScanStates().size(), 64u);
  EXPECT_EQ(UnusedIds(kScanStateIdLimit, ScanStates()), (std::set<int>{11, 16, 29, 42, 43, 44, 45, 51, 62, 70}));
  int previous = -1;
  for (const CXStringEnumData* state : ScanStates()) {
    // Strictly greater, so a duplicate id fails as well as a wrong order; starting at -1 lets id 0
    // pass.
    EXPECT_GT(state->Id(), previous) << "in id order";
    previous = state->Id();
    // Pointers are compared: the lookup must return the very object in the table, not an equal
    // copy.
    EXPECT_EQ(FindScanState(state->Id()), state) << "one copy of " << static_cast<const char*>(*state);
    EXPECT_EQ(state->GetData() & ~0xFFu, 0u) << "no bit above Eject";
  }
  // 11 is a gap inside the range and 74 lies just past the last id; the lookup answers null for
  // both.
  EXPECT_EQ(FindScanState(11), nullptr);
  EXPECT_EQ(FindScanState(74), nullptr);
  EXPECT_STREQ(static_cast<const char*>(stWarmingUp), "stWarmingUp");
  EXPECT_EQ(stWarmingUp.Id(), 0);
  EXPECT_STREQ(static_cast<const char*>(stSetACSPaperSizeAndScan), "stSetACSPaperSizeAndScan");
  EXPECT_EQ(stSetACSPaperSizeAndScan.Id(), 73);
}

TEST(ScanVocabulary, FlagWordsOfTheStates) {
  struct Case {
    const CXStringEnumData* state;
    DWORD flags;
  };
  // The flag words are plain numbers, not combinations of the kState constants, so moving a
  // constant's bit fails here too.
  const Case cases[] = {
      {&stWarmingUp, 0x44},     {&stReady, 0xC4},           {&stForward, 0x7B},
      {&stBackward, 0x37},      {&stHaltForward, 0x25},     {&stHaltForwardDoForward, 0x31},
      {&stScanning, 0x23},      {&stWaitingForUser, 0xEE},  {&stRestoreWndContinueForward, 0x01},
      {&stAutoScanning, 0x01},  {&stHaltWaitForStartThenStop, 0x00},
      // Turning round offers neither Halt nor repositioning: nothing there
      // would resume the read thread that a click pauses.
      {&stGoForward, 0x29},     {&stGoBackward, 0x25},
  };
  for (const Case& c : cases) EXPECT_EQ(c.state->GetData(), c.flags) << static_cast<const char*>(*c.state);
}

TEST(ScanVocabulary, EjectOnlyWhenReadyOrWaitingForTheOperator) {
  std::set<int> eject;
  std::set<int> scanBackwardEject;
  for (const CXStringEnumData* state : ScanStates()) {
    if (state->GetData() & kStateEject) eject.insert(state->Id());
    const DWORD all = kStateScan | kStateBackward | kStateEject;
    // Comparing with the whole mask demands all three bits; a plain test for nonzero would accept
    // a state with just one. stReady (0xC4) and stWaitingForUser (0xEE) both carry Eject, but only
    // the latter has the other two, which leaves id 52.
    if ((state->GetData() & all) == all) scanBackwardEject.insert(state->Id());
  }
  EXPECT_EQ(eject, (std::set<int>{6, 52}));
  EXPECT_EQ(scanBackwardEject, (std::set<int>{52}));
  // Equality rather than a bit test: while scanning, no command besides Stop may be set. The mask
  // drops the bits of 0x23 that are not commands.
  EXPECT_EQ(stScanning.GetData() & kStateCommands, static_cast<DWORD>(kStateStop));
}

TEST(ScanVocabulary, EventsHaveTheirIdsAndNoOthers) {
  ASSERT_EQ(ScanEvents().size(), 37u);
  // 37 is both the number of events and the highest id, because the gap at 9 makes up for counting
  // from 0.
  EXPECT_EQ(UnusedIds(kScanEventIdLimit, ScanEvents()), std::set<int>{9});
  EXPECT_EQ(kScanEventIdLimit, 37);
  // Order is not checked for events, but two sharing an id would fail here, as the lookup can
  // return only one of them.
  for (const CXStringEnum* event : ScanEvents()) EXPECT_EQ(FindScanEvent(event->Id()), event);
  EXPECT_EQ(evPlexorReady.Id(), 0);
  EXPECT_EQ(evPlexorHaltScanStarted.Id(), 10);
  EXPECT_EQ(evPlexorScsiError.Id(), 15);
  EXPECT_EQ(evUIScan.Id(), 19);
  EXPECT_EQ(evLineRead.Id(), 25);
  EXPECT_EQ(evGoBackward.Id(), 37);
  EXPECT_STREQ(static_cast<const char*>(evTransit), "evTransit");
}

TEST(ScanVocabulary, EveryStateBelongsToItsGroup) {
  // An assertion that ends the test, since the loops below index the table up to 16.
  ASSERT_EQ(ScanStateGroups().size(), 17u);
  for (int id = 0; id < 17; ++id) EXPECT_EQ(ScanStateGroups()[static_cast<std::size_t>(id)]->Id(), id);
  struct Case {
    const CXStringEnumData* state;
    const CXStringEnum* group;
  };
  // The group does not follow from a state's name: stHaltWaitForStartThenStop counts as ready, and
  // stPrescanEndedStartScan as halt.
  const Case cases[] = {
      {&stWarmingUp, &stGrBeforeReady},
      {&stWarmingUpScan, &stGrBeforeReadyScan},
      {&stWarmingUpPrescan, &stGrBeforeReadyPrescan},
      {&stGetInitialInfo, &stGrUnknown},
      {&stReady, &stGrReady},
      {&stPrepareToScan, &stGrUnknown},
      {&stWaitScan, &stGrBeforeScan},
      {&stWaitPrescan, &stGrBeforePrescan},
      {&stWaitAutoScan, &stGrBeforeAutoScan},
      {&stForward, &stGrForward},
      {&stBackward, &stGrBackward},
      {&stForwardMoving, &stGrForward},
      {&stHaltForward, &stGrHalt},
      {&stHaltForwardDoForward, &stGrHaltButStartForwardAfterRescan},
      {&stHaltWaitForStartThenStop, &stGrReady},
      {&stHaltWaitForStartThenForward, &stGrForward},
      {&stScanning, &stGrScan},
      {&stScsiErrorDisplay, &stGrScsiError},
      {&stScsiError, &stGrScsiError},
      {&stWaitingForUser, &stGrHaltIdle},
      {&stRestoreWndStartScan, &stGrScan},
      {&stAutoScanning, &stGrAutoScan},
      {&stBeforeAutoScanCompleted, &stGrWaitUntilReady},
      {&stPrescanEndedStartScan, &stGrHalt},
      {&stPrescanHasReachedTop, &stGrForward},
      {&stPrescanHasReachedBottom, &stGrBackward},
      {&stSetACSPaperSizeAndScan, &stGrUnknown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScanStateGroupOf(c.state->Id()), *c.group) << static_cast<const char*>(*c.state);
  }
  // Ids without a state get stGrUnknown instead of an error. Real states such as stPrepareToScan
  // have that group too, so it does not prove an id unused.
  EXPECT_EQ(ScanStateGroupOf(11), stGrUnknown) << "an unused id";
  EXPECT_EQ(ScanStateGroupOf(-1), stGrUnknown);

  // How many states each group holds.
  const int sizes[17] = {3, 5, 3, 1, 9, 1, 4, 2, 2, 5, 2, 3, 3, 1, 1, 2, 17};
  // Both arrays are indexed by group id. The sizes add up to the 64 states, so moving one state to
  // another group makes two entries fail.
  int counted[17] = {};
  for (const CXStringEnumData* state : ScanStates()) ++counted[ScanStateGroupOf(state->Id()).Id()];
  for (int id = 0; id < 17; ++id) EXPECT_EQ(counted[id], sizes[id]) << static_cast<const char*>(*ScanStateGroups()[static_cast<std::size_t>(id)]);
}

CXStateWord Word(const CXStringEnumData& state) { return {state.Id(), state.GetData()}; }

TEST(ScanVocabulary, QueriesOverTheCurrentState) {
  struct Case {
    const CXStringEnumData* state;
    bool scanPipe, autoScan, scanData, endOfData, firstLine, reading, repositioning;
  };
  // A group alone does not settle the answers: stScanning and stRestoreWndStartScan are both in
  // stGrScan, yet only the first is a scan data state.
  const Case cases[] = {
      {&stReady, false, false, false, true, false, false, false},
      {&stWaitScan, true, false, false, true, false, false, false},
      {&stInitScan, true, false, false, true, true, true, false},
      {&stScanning, true, false, true, true, false, true, true},
      {&stWaitReadingScanData, true, false, true, true, false, true, false},
      {&stRestoreWndStartScan, true, false, false, true, false, false, false},
      {&stInitPreScan, false, false, false, true, true, true, false},
      {&stForward, false, false, false, true, false, true, true},
      {&stGoForward, false, false, false, false, false, true, false},
      {&stGoBackward, false, false, false, false, false, true, false},
      {&stWaitForward, false, false, false, true, true, true, false},
      {&stWaitBackward, false, false, false, true, true, true, false},
      {&stAutoScanning, false, true, false, true, false, true, false},
      {&stWaitingForUser, false, false, false, true, false, false, true},
  };
  for (const Case& c : cases) {
    const CXStateWord word = Word(*c.state);
    SCOPED_TRACE(static_cast<const char*>(*c.state));
    // Comparing with 0 first turns the result into a bool, so any nonzero answer counts as true.
    EXPECT_EQ(IsScanPipeState(word) != 0, c.scanPipe);
    EXPECT_EQ(IsAutoScanState(word) != 0, c.autoScan);
    EXPECT_EQ(IsScanDataState(word) != 0, c.scanData);
    EXPECT_EQ(IsEndOfDataReported(word) != 0, c.endOfData);
    EXPECT_EQ(IsWaitingForFirstLine(word) != 0, c.firstLine);
    EXPECT_EQ(IsReadingState(word) != 0, c.reading);
    EXPECT_EQ(IsRepositioningAllowed(word) != 0, c.repositioning);
  }
  // This query takes the whole state word where ScanStateGroupOf takes an id; both must name the
  // same group.
  EXPECT_EQ(GetStateGroup(Word(stPrepareToScan)), stGrUnknown);
}

}  // namespace
