// The scan machine base: what it is made of (54 actions in creation order,
// each of its own class, bound to the machine and its holder; the scan table
// over them; stWarmingUp), the neutral answers of its hooks, and SendEvent,
// which runs an event with everything its actions post before it returns.
#include "scan_machine_base.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "recording_scan_machine.h"
#include "recording_seams.h"
#include "scan_action_table.h"
#include "scan_actions_navigation.h"
#include "scan_actions_readiness.h"
#include "scan_actions_scanning.h"
#include "scan_events.h"
#include "scan_state_groups.h"
#include "scan_states.h"
#include "scan_transition_table.h"

namespace {

using scan_machine_test::RecordingScanMachine;
using scan_machine_test::RecordingWaitWindowFactory;
using scan_machine_test::WaitWindowRecord;

TEST(ScanMachineBaseTest, StartsInWarmingUpWithNoHaltLineAndNoPrescan) {
  CScanMachineBase machine;
  EXPECT_EQ(machine.GetCurrentState().Id(), stWarmingUp.Id());
  EXPECT_EQ(machine.GetHaltTopLine(), 0);
  EXPECT_EQ(machine.GetPrescanRunning(), 0);
}

TEST(ScanMachineBaseTest, MakesTheActionsInCreationOrderBoundToMachineAndHolder) {
  CScanMachineBase machine;
  for (int i = 0; i < kScanActionCount; ++i) {
    const auto id = static_cast<ScanActionId>(i);
    CScanAction& action = machine.GetAction(id);
    SCOPED_TRACE(ScanActionName(id));
    EXPECT_STREQ(action.GetName(), ScanActionName(id));
    EXPECT_EQ(action.GetMachine(), &machine);
    EXPECT_EQ(action.GetHolder(), &machine.GetHolder());
    EXPECT_EQ(action.GetEnvironment(), &machine.GetHolder());
  }
}

// The name of the class the machine made the action of.
std::string ClassOfAction(CScanMachineBase& machine, ScanActionId id) {
  const CScanAction& action = machine.GetAction(id);
  return typeid(action).name();
}

TEST(ScanMachineBaseTest, EachActionIsMadeOfItsOwnClass) {
  CScanMachineBase machine;
#define SCAN_ACTION_CLASS_CHECK(action) \
  EXPECT_EQ(ClassOfAction(machine, ScanActionId::action), typeid(C##action).name()) << #action;
  SCAN_ACTIONS(SCAN_ACTION_CLASS_CHECK)
#undef SCAN_ACTION_CLASS_CHECK
}

TEST(ScanMachineBaseTest, EveryRowOfTheTableRunsTheMachinesOwnAction) {
  CScanMachineBase machine;
  const auto rows = ScanTransitionRows();
  ASSERT_EQ(machine.GetTransitionCount(), rows.size());
  for (const ScanTransitionRow& row : rows) {
    const CXTransition* transition = machine.FindTransition(*row.state, *row.event);
    ASSERT_NE(transition, nullptr) << static_cast<const char*>(*row.state) << " " << static_cast<const char*>(*row.event);
    EXPECT_EQ(transition->m_pAction, &machine.GetAction(row.action));
    EXPECT_EQ(transition->m_nextState.Id(), row.next->Id());
  }
}

struct HookAnswer {
  const char* hook;
  std::function<int(CScanMachineBase&)> call;
  int expected;
};

class ScanMachineBaseHookTest : public ::testing::TestWithParam<HookAnswer> {};

TEST_P(ScanMachineBaseHookTest, TheBaseAnswersNeutrally) {
  CScanMachineBase machine;
  EXPECT_EQ(GetParam().call(machine), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Hooks, ScanMachineBaseHookTest,
    ::testing::Values(HookAnswer{"CheckScanConditions", [](CScanMachineBase& m) { return m.CheckScanConditions(1); }, 1},
                      HookAnswer{"NextAutoScanPass", [](CScanMachineBase& m) { return m.NextAutoScanPass(1); }, 0},
                      HookAnswer{"IsScanWindowOn", [](CScanMachineBase& m) { return m.IsScanWindowOn(); }, 0},
                      HookAnswer{"IsBatchScanOn", [](CScanMachineBase& m) { return m.IsBatchScanOn(); }, 0},
                      HookAnswer{"IsPaperSizeFromCard", [](CScanMachineBase& m) { return m.IsPaperSizeFromCard(); }, 0},
                      HookAnswer{"PrepareBatchFile", [](CScanMachineBase& m) { return m.PrepareBatchFile(); }, 1},
                      HookAnswer{"SelectCardPaperSize", [](CScanMachineBase& m) { return m.SelectCardPaperSize(); }, 0},
                      HookAnswer{"GetScanInputDevice",
                                 [](CScanMachineBase& m) { return m.GetScanInputDevice() == nullptr ? 0 : 1; }, 0},
                      HookAnswer{"IsContinuousPrescan", [](CScanMachineBase& m) { return m.IsContinuousPrescan(); }, 0},
                      HookAnswer{"IsColorScanMode", [](CScanMachineBase& m) { return m.IsColorScanMode(); }, 0},
                      HookAnswer{"IsGraytoneScanMode", [](CScanMachineBase& m) { return m.IsGraytoneScanMode(); }, 0}),
    [](const ::testing::TestParamInfo<HookAnswer>& info) { return std::string(info.param.hook); });

class ScanMachineRunTest : public ::testing::Test {
 protected:
  ScanMachineRunTest() { machine_.GetHolder().SetWaitWindowFactory(RecordingWaitWindowFactory(windows_)); }

  WaitWindowRecord windows_;
  RecordingScanMachine machine_;
};

TEST_F(ScanMachineRunTest, SendEventRunsWhatTheActionsPostBeforeItReturns) {
  // The first ready of the scanner passes on to stReady by the evTransit its
  // action posts.
  machine_.SendEvent(evPlexorReady, 0);
  EXPECT_EQ(machine_.GetCurrentState().Id(), stReady.Id());
  EXPECT_EQ(machine_.calls,
            (std::vector<std::string>{"EnableSettings(1, 1)", "NotifyStateGroupChanged()", "ViewScannedFile()"}));
}

TEST_F(ScanMachineRunTest, PostEventOnlyQueues) {
  machine_.PostEvent(evPlexorReady, 0);
  EXPECT_EQ(machine_.GetCurrentState().Id(), stWarmingUp.Id());
  EXPECT_TRUE(machine_.calls.empty());
  machine_.ProcessQueue();
  EXPECT_EQ(machine_.GetCurrentState().Id(), stReady.Id());
}

TEST_F(ScanMachineRunTest, AnEventSentWhileAnActionRunsIsTakenInTheStateTheActionLeadsTo) {
  // Eject sent from inside ActReady (which runs in stGetInitialInfo, where
  // Eject has no row) waits and is taken in stReady, where it ejects.
  machine_.onCall = [this](const std::string& call) {
    if (call != "NotifyStateGroupChanged()") return;
    machine_.SendEvent(evUIEject, 0);
    EXPECT_EQ(machine_.GetCurrentState().Id(), stGetInitialInfo.Id());
  };
  machine_.SendEvent(evPlexorReady, 0);
  EXPECT_EQ(machine_.GetCurrentState().Id(), stBeforeReady.Id());
}

// The scanner's notices and the read thread's events of one scan, in the
// orders the two threads can bring them to the window: the scan ends once
// and the unload's Ready makes the machine ready.
struct ScanEnding {
  const char* name;
  std::vector<const CXStringEnum*> events;
};

void PrintTo(const ScanEnding& ending, std::ostream* out) { *out << ending.name; }

class ScanMachineEndingTest : public ScanMachineRunTest, public ::testing::WithParamInterface<ScanEnding> {};

TEST_P(ScanMachineEndingTest, EndsTheScanOnceAndGetsReady) {
  machine_.SetCurrentState(stWaitScan);
  for (const CXStringEnum* event : GetParam().events) machine_.SendEvent(*event, 0);
  EXPECT_EQ(machine_.GetCurrentState().Id(), stReady.Id())
      << "stopped in " << static_cast<const char*>(machine_.GetCurrentState());
  EXPECT_EQ(machine_.CallsOf({"OnScanEnded"}), (std::vector<std::string>{"OnScanEnded(0)"}));
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ScanMachineEndingTest,
    ::testing::Values(
        ScanEnding{"StopNoticeWhileReading",
                   {&evPlexorScanStarted, &evLineRead, &evPlexorScanStopped, &evNoMoreScanData, &evPlexorReady}},
        ScanEnding{"LastLineBeforeStopNotice",
                   {&evPlexorScanStarted, &evLineRead, &evNoMoreScanData, &evPlexorScanStopped, &evPlexorReady}},
        // A short page: the scanner is done before the window takes the
        // first line.
        ScanEnding{"StopNoticeBeforeFirstLine",
                   {&evPlexorScanStarted, &evPlexorScanStopped, &evLineRead, &evNoMoreScanData, &evPlexorReady}}),
    [](const ::testing::TestParamInfo<ScanEnding>& info) { return std::string(info.param.name); });

// A measuring pass ends when both the scanner has stopped and the read
// thread has reported the end of the data, in either order: what it
// measures are all its lines.
TEST_F(ScanMachineRunTest, AMeasuringPassEndsOnlyAfterTheReadSideHasAllItsData) {
  for (const bool stopNoticeFirst : {true, false}) {
    SCOPED_TRACE(stopNoticeFirst ? "the scanner's stop first" : "the end of the data first");
    machine_.calls.clear();
    machine_.SetCurrentState(stWaitAutoScan);
    machine_.SendEvent(evPlexorScanStarted, 0);
    ASSERT_EQ(machine_.GetCurrentState().Id(), stAutoScanning.Id());
    machine_.SendEvent(stopNoticeFirst ? evPlexorScanStopped : evNoMoreScanData, 0);
    EXPECT_TRUE(machine_.CallsOf({"OnAutoScanEnded"}).empty()) << "the pass ended before its data did";
    machine_.SendEvent(stopNoticeFirst ? evNoMoreScanData : evPlexorScanStopped, 0);
    EXPECT_EQ(machine_.CallsOf({"OnAutoScanEnded"}), (std::vector<std::string>{"OnAutoScanEnded(0)"}));
  }
  // Cancelled while the stop notice waits: the pass ends aborted and the
  // notice still reaches the machine.
  machine_.calls.clear();
  machine_.SetCurrentState(stWaitAutoScan);
  machine_.SendEvent(evPlexorScanStarted, 0);
  machine_.SendEvent(evPlexorScanStopped, 0);
  machine_.SendEvent(evAbort, 0);
  EXPECT_EQ(machine_.CallsOf({"OnAutoScanEnded"}), (std::vector<std::string>{"OnAutoScanEnded(1)"}));
  EXPECT_EQ(machine_.GetCurrentState().Id(), stBeforeReady.Id()) << "the held stop notice was taken";
}

TEST_F(ScanMachineRunTest, AHeldStopNoticeMeetsAStopBeforeTheFirstLine) {
  machine_.SetCurrentState(stWaitScan);
  for (const CXStringEnum* event : {&evPlexorScanStarted, &evPlexorScanStopped, &evUIStop})
    machine_.SendEvent(*event, 0);
  EXPECT_EQ(machine_.GetCurrentState().Id(), stBeforeReady.Id()) << "the scanner stopped; the load's Ready is awaited";
  machine_.SendEvent(evPlexorReady, 0);
  EXPECT_EQ(machine_.GetCurrentState().Id(), stReady.Id());
  EXPECT_EQ(machine_.CallsOf({"OnScanEnded"}), (std::vector<std::string>{"OnScanEnded(1)"}));
}

TEST_F(ScanMachineRunTest, TheStateQueriesAnswerForTheCurrentState) {
  machine_.SetCurrentState(stForward);
  EXPECT_EQ(machine_.GetStateGroup(), stGrForward);
  EXPECT_TRUE(machine_.IsReadingState());
  machine_.SetCurrentState(stScanning);
  EXPECT_EQ(machine_.GetStateGroup(), stGrScan);
  EXPECT_TRUE(machine_.IsScanDataState());
  EXPECT_TRUE(machine_.IsScanPipeState());
  machine_.SetCurrentState(stReady);
  EXPECT_EQ(machine_.GetStateGroup(), stGrReady);
  EXPECT_FALSE(machine_.IsReadingState());
  EXPECT_FALSE(machine_.IsScanPipeState());
}

}  // namespace
