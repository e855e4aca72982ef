// The scan table run through the engine: every row's pair runs its action in
// its state and enters its next state; every other pair runs nothing; and the
// table as a graph: every state finds its way back to stReady, and every
// state that waits answers each command its flag word offers and a SCSI error.
#include <gtest/gtest.h>

#include <map>
#include <queue>
#include <set>
#include <string>

#include "expected_transition_rows.h"
#include "recording_machine.h"
#include "scan_events.h"
#include "scan_states.h"

namespace {

using scan_machine_test::ExpectedRow;
using scan_machine_test::kExpectedRows;
using scan_machine_test::ScanTableMachine;

// Looks a state up by the name the expected rows use. An unknown name records a failure and
// returns a real state, so that the reference stays valid and the test can go on; a fatal
// assertion cannot be used in a function that returns a value.
const CXStringEnumData& StateNamed(const std::string& name) {
  for (const CXStringEnumData* state : ScanStates()) {
    if (name == static_cast<const char*>(*state)) return *state;
  }
  ADD_FAILURE() << "no state " << name;
  return stWarmingUp;
}

// Works as StateNamed does, with evTransit as the stand-by result after a failure.
const CXStringEnum& EventNamed(const std::string& name) {
  for (const CXStringEnum* event : ScanEvents()) {
    if (name == static_cast<const char*>(*event)) return *event;
  }
  ADD_FAILURE() << "no event " << name;
  return evTransit;
}

// One test for each expected row, so a wrong row fails under its own number and does not hide the
// others.
class ScanTableRow : public ::testing::TestWithParam<ExpectedRow> {};

TEST_P(ScanTableRow, RunsItsActionAndEntersItsNextState) {
  const ExpectedRow& row = GetParam();
  ScanTableMachine table;
  // The state is set directly instead of being reached by events, so each row is tested apart from
  // the rest of the table.
  table.machine.SetCurrentState(StateNamed(row.state));
  // The result is 1 when a row took the event and 0 when none did. The parameter needs more than
  // 32 bits: cut to 32 it would arrive as 0x34567890 and fail the check below.
  EXPECT_EQ(table.machine.ProcessEvent(EventNamed(row.event), 0x1234567890LL), 1);
  ASSERT_EQ(table.runs.size(), 1u);
  EXPECT_EQ(table.runs[0].action, row.action);
  // The action must run while the machine is still in the row's own state; the next state is
  // entered only afterwards.
  EXPECT_EQ(table.runs[0].stateId, StateNamed(row.state).Id());
  EXPECT_EQ(table.runs[0].param, 0x1234567890LL) << "the parameter travels whole";
  const CXStringEnumData current = table.machine.GetCurrentState();
  EXPECT_STREQ(static_cast<const char*>(current), row.next);
  // The flag word has to change with the state, since it tells which commands the state offers.
  EXPECT_EQ(current.GetData(), StateNamed(row.next).GetData());
}

INSTANTIATE_TEST_SUITE_P(EveryRow, ScanTableRow, ::testing::ValuesIn(kExpectedRows),
                         [](const ::testing::TestParamInfo<ExpectedRow>& info) {
                           // Test names must be unique and may hold only letters and digits here,
                           // so the row's number is used: row 12 becomes "Row12".
                           return "Row" + std::to_string(info.param.number);
                         });

TEST(ScanTable, HoldsTheRowsInOrderAndNothingElse) {
  const auto rows = ScanTransitionRows();
  // Fatal on purpose: the loop uses one index for both tables and would read past the shorter one
  // if their sizes differed.
  ASSERT_EQ(rows.size(), std::size(kExpectedRows));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(kExpectedRows[i].number);
    EXPECT_STREQ(static_cast<const char*>(*rows[i].state), kExpectedRows[i].state);
    EXPECT_STREQ(static_cast<const char*>(*rows[i].event), kExpectedRows[i].event);
    EXPECT_STREQ(ScanActionName(rows[i].action), kExpectedRows[i].action);
    EXPECT_STREQ(static_cast<const char*>(*rows[i].next), kExpectedRows[i].next);
  }
  ScanTableMachine table;
  EXPECT_EQ(table.machine.GetTransitionCount(), rows.size()) << "no two rows share a pair";

  // The pairs that have a row. The loops below walk every state with every event and skip these,
  // so what is left must return 0, keep the state and run no action.
  std::set<std::pair<int, int>> listed;
  for (const ScanTransitionRow& row : rows) listed.insert({row.state->Id(), row.event->Id()});
  for (const CXStringEnumData* state : ScanStates()) {
    for (const CXStringEnum* event : ScanEvents()) {
      if (listed.count({state->Id(), event->Id()})) continue;
      table.machine.SetCurrentState(*state);
      EXPECT_EQ(table.machine.ProcessEvent(*event, 0), 0);
      EXPECT_EQ(table.machine.GetCurrentState().Id(), state->Id());
    }
  }
  // The message is built only when the check fails, and then runs has a first element to name.
  EXPECT_TRUE(table.runs.empty()) << "a pair without a row ran " << table.runs.front().action;
}

TEST(ScanTable, ActionsAreNumberedInCreationOrder) {
  // The machine creates 54 actions; ActReady first, ActStartScan third,
  // ActDoNothing 31st and ActStartReadThread last.
  EXPECT_EQ(kScanActionCount, 54);
  EXPECT_STREQ(ScanActionName(ScanActionId::ActReady), "ActReady");
  EXPECT_STREQ(ScanActionName(ScanActionId::ActStartScan), "ActStartScan");
  // Ids count from 0, so the third action has id 2, the 31st has 30 and the last has 53.
  EXPECT_EQ(static_cast<int>(ScanActionId::ActStartScan), 2);
  EXPECT_EQ(static_cast<int>(ScanActionId::ActDoNothing), 30);
  EXPECT_STREQ(ScanActionName(ScanActionId::ActStartReadThread), "ActStartReadThread");
  EXPECT_EQ(static_cast<int>(ScanActionId::ActStartReadThread), 53);
  // A set drops duplicates, so its size equals the action count only if no two names are the same.
  std::set<std::string> names;
  for (int i = 0; i < kScanActionCount; ++i) names.insert(ScanActionName(static_cast<ScanActionId>(i)));
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kScanActionCount)) << "each action has a name of its own";
  std::set<std::string> used;
  for (const ScanTransitionRow& row : ScanTransitionRows()) used.insert(ScanActionName(row.action));
  EXPECT_EQ(used.size(), static_cast<std::size_t>(kScanActionCount)) << "every action runs in some row";
}

// Actions that always post evTransit: a state that only they enter is
// passed through at once and waits for nothing.
const std::set<std::string> kAlwaysTransit = {
    "ActGetInitialInfoAndTransit",      "ActUnloadPaperAndTransit",      "ActDisplayScsiError",
    "ActRecoverAfterScsiError",         "ActAdjustScanWidth",            "ActNotifyAutoScanEndingAndTransit",
    "ActNotifyScanEndingAndTransit",    "ActNotifyScanAbortedTransit",   "ActNotifyPrescanEndingAndTransit",
    "ActNotifyBatchScanEndingTransit",  "ActRestoreScanWindowTransit",
};

// Gathers, for each state, the actions of the rows that lead into it, and keeps the state if all
// of them are in kAlwaysTransit. One other action is enough to make it a waiting state. A state
// that no row enters never gets into the map and so counts as waiting too.
std::set<int> PassedThroughStates() {
  std::map<int, std::set<std::string>> entering;
  for (const ScanTransitionRow& row : ScanTransitionRows()) entering[row.next->Id()].insert(ScanActionName(row.action));
  std::set<int> passed;
  for (const auto& [state, actions] : entering) {
    bool all = true;
    for (const std::string& action : actions) all = all && kAlwaysTransit.count(action);
    if (all) passed.insert(state);
  }
  return passed;
}

// Searches backwards from stReady, breadth first, instead of forwards from each state: one pass
// finds every state that has some way there.
TEST(ScanTableGraph, EveryStateReachesReady) {
  std::map<int, std::set<int>> into;  // next state -> states that lead to it
  for (const ScanTransitionRow& row : ScanTransitionRows()) into[row.next->Id()].insert(row.state->Id());
  std::set<int> reaching = {stReady.Id()};
  std::queue<int> open;
  open.push(stReady.Id());
  while (!open.empty()) {
    const int state = open.front();
    open.pop();
    // For a state that no row enters, the lookup adds an empty set and the loop does nothing.
    for (int from : into[state]) {
      // insert reports true only the first time a state is seen, so each is queued at most once
      // and the search ends although the table has cycles.
      if (reaching.insert(from).second) open.push(from);
    }
  }
  for (const CXStringEnumData* state : ScanStates()) {
    EXPECT_TRUE(reaching.count(state->Id())) << static_cast<const char*>(*state) << " never gets back to stReady";
  }
}

TEST(ScanTableGraph, WaitingStatesAnswerTheirCommandsAndScsiErrors) {
  const std::set<int> passed = PassedThroughStates();
  // The exact set is pinned because the loop below skips these states: one that slipped in by
  // mistake would escape the checks unnoticed.
  EXPECT_EQ(passed, (std::set<int>{stGetInitialInfo.Id(), stGetInitialInfoAndScan.Id(), stGetInitialInfoAndPrescan.Id(),
                                   stFirstLineReadScan.Id(), stFirstLineReadPreScan.Id(), stNoMoreDataToWaitForUnLoad.Id(), stScanCompleted.Id(),
                                   stScsiErrorDisplay.Id(), stScsiError.Id(), stStoppedInHaltScan.Id(),
                                   stEjectedInHaltScan.Id(), stRestoreWndStartScan.Id(), stPrescanEndedStartScan.Id()}));
  std::set<std::pair<int, int>> listed;
  for (const ScanTransitionRow& row : ScanTransitionRows()) listed.insert({row.state->Id(), row.event->Id()});
  const auto answers = [&](const CXStringEnumData& state, const CXStringEnum& event) {
    return listed.count({state.Id(), event.Id()}) > 0;
  };
  // Pairs a bit of the state's flag word with the event that the command sends.
  struct Command {
    DWORD flag;
    const CXStringEnum* event;
  };
  const Command commands[] = {{kStateForward, &evUIForward}, {kStateBackward, &evUIBackward},
                              {kStateHalt, &evUIHalt},       {kStateStop, &evUIStop},
                              {kStateScan, &evUIScan},       {kStateEject, &evUIEject}};
  for (const CXStringEnumData* state : ScanStates()) {
    if (passed.count(state->Id())) continue;
    SCOPED_TRACE(static_cast<const char*>(*state));
    EXPECT_TRUE(answers(*state, evPlexorScsiError));
    for (const Command& command : commands) {
      // Works in one direction only: an offered command needs a row, but a row for a command that
      // is not offered is no failure.
      if (!(state->GetData() & command.flag)) continue;
      // Scan in stForward: the control stops the prescan, then scans.
      const bool answered = answers(*state, *command.event) ||
                            (command.flag == kStateScan && *state == stForward && answers(*state, evUIStop));
      EXPECT_TRUE(answered) << "offers " << static_cast<const char*>(*command.event);
    }
  }
}

}  // namespace
