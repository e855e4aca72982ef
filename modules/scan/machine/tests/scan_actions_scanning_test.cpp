// The actions that carry scans, prescans, automatic passes and batches,
// driven through the scan table: what each asks of the control's hooks, what
// it commands the scanner and where the machine ends.
#include "scan_actions_scanning.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "scan_actions_scanning_fixture.h"
#include "scan_events.h"
#include "scan_states.h"

namespace scan_actions_scanning_test {

using scan_machine_test::ScanActionsTest;
using scan_machine_test::ScanStepCase;
using scan_machine_test::ScanStepTest;
using Strings = std::vector<std::string>;
using Results = std::map<std::string, std::deque<int>>;

// Answers `value` to every one of the first dozen calls.
std::deque<int> Always(int value) { return std::deque<int>(12, value); }

// ---- Two automatic passes before the real pass: the checks run before each
// pass and once more before the scan or prescan itself.

struct AutoPassCase {
  const char* name;
  const CXStringEnum* command;
  const char* checks;  // the hook calls of one round of checks
  // The state in which the machine rests after both passes, once the third round of checks has let
  // the real scan or prescan start.
  const char* pass;
  const char* startCommand;
  // Name of the event the holder must keep while a pass runs. It differs between the two cases,
  // since it alone decides whether the passes lead back to a scan or to a prescan.
  const char* followUp;
};

void PrintTo(const AutoPassCase& c, std::ostream* os) { *os << c.name; }

class AutoPassTest : public ScanActionsTest, public ::testing::WithParamInterface<AutoPassCase> {};

TEST_P(AutoPassTest, TwoPassesRunTheChecksThreeTimes) {
  const AutoPassCase& c = GetParam();
  // The answers are used up one per round: 1 asks for a pass, 1 for another, and 0 says that none
  // is left, so the third round starts the real scan or prescan. CheckScanConditions is not
  // scripted here, and its default answer lets every round go on.
  machine.results["NextAutoScanPass"] = {1, 1, 0};

  EXPECT_EQ(Run(stReady, *c.command), "stWaitAutoScan");
  EXPECT_EQ(static_cast<const char*>(machine.GetHolder().GetFollowUpEvent()), std::string(c.followUp));
  // Each turn plays the scanner's side of one pass. When the pass ends, the follow-up event takes
  // the machine back through preparation. After the first turn the second answer 1 starts another
  // pass, so the machine is again waiting for a scan to start; after the second turn the answer 0
  // leads to the real one.
  for (int pass = 0; pass < 2; ++pass) {
    machine.SendEvent(evPlexorScanStarted, 0);
    EXPECT_EQ(machine.GetCurrentState(), stAutoScanning);
    // The scanner stops; the pass ends once the read side has its data too.
    machine.SendEvent(evPlexorScanStopped, 0);
    machine.SendEvent(evNoMoreScanData, 0);
  }
  EXPECT_EQ(static_cast<const char*>(machine.GetCurrentState()), std::string(c.pass));

  // Each round must ask both hooks, the conditions first, with the same argument. For the prescan
  // case this gives CheckScanConditions(1), NextAutoScanPass(1), three times over, so the
  // automatic passes before a prescan are still checked as a prescan.
  Strings threeRounds;
  for (int round = 0; round < 3; ++round) {
    threeRounds.push_back(std::string("CheckScanConditions(") + c.checks + ")");
    threeRounds.push_back(std::string("NextAutoScanPass(") + c.checks + ")");
  }
  EXPECT_EQ(machine.CallsOf({"CheckScanConditions", "NextAutoScanPass"}), threeRounds);
  // Three rounds of checks but only two passes: the last round must not call StartAutoScanPass.
  // The 0 given to OnAutoScanEnded marks a pass that ran to its end; the PassAborted step below
  // expects 1.
  EXPECT_EQ(machine.CallsOf({"StartAutoScanPass", "OnAutoScanStarting", "OnAutoScanEnded"}),
            (Strings{"StartAutoScanPass()", "OnAutoScanStarting()", "OnAutoScanEnded(0)", "StartAutoScanPass()",
                     "OnAutoScanStarting()", "OnAutoScanEnded(0)"}));
  // Passes are started as ordinary scans even on the way to a prescan, so the prescan case expects
  // StartScan(), StartScan(), StartPreScan(). Only the last command depends on the case.
  EXPECT_EQ(scanner.TakeCommands(), (Strings{"StartScan()", "StartScan()", c.startCommand}));
  EXPECT_EQ(page.log, Strings{"ApplyToScanner()"}) << "the option set goes to the scanner before the real pass only";
}

INSTANTIATE_TEST_SUITE_P(Passes, AutoPassTest,
                         ::testing::Values(AutoPassCase{"Scan", &evUIScan, "0", "stWaitScan", "StartScan()",
                                                        "evScanAfterAutoScan"},
                                           AutoPassCase{"Prescan", &evUIForward, "1", "stWaitPrescan", "StartPreScan()",
                                                        "evPrescanAfterAutoScan"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Preparing: an aperture card whose size comes from its punched data
// (or any card of a batch scan) is loaded first, and nothing else happens
// until the scanner reports it loaded.

struct PreparationCase {
  const char* name;
  LONG scannerType;  // 2: aperture-card scanner
  // The answer of IsPaperSizeFromCard. It counts only on an aperture-card scanner: the last case
  // below has 1 here with type 0 and scans at once.
  int paperFromCard;
  int batch;
  int checksPass;  // CheckScanConditions' answer
  const CXStringEnum* command;
  Strings commands;
  // The state reached with no report from the scanner. A card being loaded leaves the machine in
  // its preparing state; otherwise it is already waiting for the scan to start, or back in stReady
  // after a refusal.
  const char* state;
};

void PrintTo(const PreparationCase& c, std::ostream* os) { *os << c.name; }

class PreparationTest : public ScanActionsTest, public ::testing::WithParamInterface<PreparationCase> {};

TEST_P(PreparationTest, LoadsACardOrGoesStraightOn) {
  const PreparationCase& c = GetParam();
  // The type has to be set before the event is sent, because the preparation runs inside Run and
  // picks its way by it.
  scanner.SetType(c.scannerType);
  // Repeated answers keep the case independent of how often the actions ask each hook, where a
  // single scripted answer would cover one call only.
  machine.results = {{"IsPaperSizeFromCard", Always(c.paperFromCard)},
                     {"IsBatchScanOn", Always(c.batch)},
                     {"CheckScanConditions", Always(c.checksPass)}};
  EXPECT_EQ(Run(stReady, *c.command), c.state);
  EXPECT_EQ(scanner.TakeCommands(), c.commands);
  // The paper guide status is brought up to date before any other hook is asked, and this holds
  // even in the case whose checks refuse the scan.
  EXPECT_EQ(machine.calls.front(), "UpdatePaperGuideStatus()");
}

// On a type 2 scanner either a paper size from the card or a batch is enough to load the card
// first: 1 and 0 load it, 0 and 1 load it, 0 and 0 start at once. The refused case has the card
// method on and still expects no command, which shows that the checks come before the loading.
INSTANTIATE_TEST_SUITE_P(
    Media, PreparationTest,
    ::testing::Values(
        PreparationCase{
            "CardPrescanWaitsForTheCard", 2, 1, 0, 1, &evUIForward, {"LoadAcsCard()"}, "stPrepareToPrescan"},
        PreparationCase{"CardScanWaitsForTheCard", 2, 1, 0, 1, &evUIScan, {"LoadAcsCard()"}, "stPrepareToScan"},
        PreparationCase{"CardBatchWaitsForTheCard", 2, 0, 1, 1, &evBatchScan, {"LoadAcsCard()"}, "stPrepareToScan"},
        PreparationCase{"CardOfTypedSizePrescans", 2, 0, 0, 1, &evUIForward, {"StartPreScan()"}, "stWaitPrescan"},
        PreparationCase{"RefusedCardIsNotLoaded", 2, 1, 0, 0, &evUIForward, {}, "stReady"},
        PreparationCase{"WideScannerIgnoresTheCardMethod", 0, 1, 0, 1, &evUIScan, {"StartScan()"}, "stWaitScan"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The loaded card's size from its punched data.

struct CardSizeCase {
  const char* name;
  int found;  // SelectCardPaperSize's answer
  Strings commands;
  const char* state;
};

void PrintTo(const CardSizeCase& c, std::ostream* os) { *os << c.name; }

class CardSizeTest : public ScanActionsTest, public ::testing::WithParamInterface<CardSizeCase> {};

// Runs in two halves: the prescan event loads the card and stops there, then the scanner's
// readiness lets SelectCardPaperSize be asked, and its answer picks the command and the next
// state.
TEST_P(CardSizeTest, TheCardsAnswerDecidesTheWayOn) {
  const CardSizeCase& c = GetParam();
  scanner.SetType(2);
  machine.results = {{"IsPaperSizeFromCard", Always(1)}, {"SelectCardPaperSize", {c.found}}};
  // These two are assertions because the second half means nothing unless the machine is waiting
  // for a card. Taking the commands also empties the log, so the later check sees only what
  // follows the loading.
  ASSERT_EQ(Run(stReady, evUIForward), "stPrepareToPrescan");
  ASSERT_EQ(scanner.TakeCommands(), Strings{"LoadAcsCard()"});

  machine.SendEvent(evPlexorReady, 0);
  EXPECT_EQ(static_cast<const char*>(machine.GetCurrentState()), std::string(c.state));
  EXPECT_EQ(scanner.TakeCommands(), c.commands);
}

// Answer 0 starts the prescan, 1 loads the medium again, and 2 ejects it and joins the batch's
// wait for the ejection. With 3 no command is given and the machine stays in the state that asked.
INSTANTIATE_TEST_SUITE_P(
    Cards, CardSizeTest,
    ::testing::Values(CardSizeCase{"FoundStartsThePrescan", 0, {"StartPreScan()"}, "stWaitPrescan"},
                      CardSizeCase{"NotFoundLoadsTheCardAgain", 1, {"Load()"}, "stBeforeReady"},
                      CardSizeCase{"NotFoundInABatchEjectsIt", 2, {"Eject()"}, "stBatchScanWaitEject"},
                      CardSizeCase{"AnyOtherAnswerWaits", 3, {}, "stSetACSPaperSizeAndPrescan"}),
    [](const auto& info) { return std::string(info.param.name); });

// Starts in the preparing state, as if the card had just been loaded. With 0 from
// IsPaperSizeFromCard the size hook must not be called at all, and the same readiness event starts
// the scan directly.
TEST_F(ScanActionsTest, WithoutTheCardMethodALoadedCardGoesStraightOn) {
  machine.results = {{"IsPaperSizeFromCard", {0}}};
  EXPECT_EQ(Run(stPrepareToScan, evPlexorReady), "stWaitScan");
  EXPECT_EQ(machine.CallsOf({"SelectCardPaperSize"}), Strings{});
  EXPECT_EQ(scanner.TakeCommands(), Strings{"StartScan()"});
}

// ---- Each step of a scan, prescan, pass or batch: the hooks it calls, the
// scanner commands and the state the machine settles in.

class ScanningStepTest : public ScanStepTest {};

// ExpectStep compares whole lists, so an extra, missing or reordered call fails the case. The
// scanner's commands are taken last, after the event has run.
TEST_P(ScanningStepTest, CallsItsHooksAndCommands) { ExpectStep(); }

// What the machine calls on its way into stReady, in this order. Each step below that settles
// there expects these after its own calls, so a change to that entry is made here once.
const Strings kReadyCalls{"EnableSettings(1, 1)", "NotifyStateGroupChanged()", "ViewScannedFile()"};

// Takes the first list by value and appends to that copy, which leaves kReadyCalls unchanged for
// the other cases.
Strings Then(Strings first, const Strings& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

// The lists in a case go by position: scripted answers, hook calls, view calls, scanner commands.
// No step here expects a view call. OnScanEnded gets 1 when the user stops and 0 when the scan
// completes, and after a completed scan IsBatchScanOn chooses between stBeforeReady and
// stBeforeReadyBatchScan.
INSTANTIATE_TEST_SUITE_P(
    Steps, ScanningStepTest,
    ::testing::Values(
        ScanStepCase{"RefusedScanCheck",
                     &stPrepareToScan,
                     &evTransit,
                     {{"CheckScanConditions", {0}}},
                     Then({"CheckScanConditions(0)"}, kReadyCalls),
                     {},
                     {},
                     "stReady"},
        ScanStepCase{"BatchFileWithoutName",
                     &stPrepareToScan,
                     &evTransit,
                     {{"IsBatchScanOn", Always(1)}, {"PrepareBatchFile", {0}}},
                     Then({"CheckScanConditions(0)", "IsBatchScanOn()", "PrepareBatchFile()"}, kReadyCalls),
                     {},
                     {},
                     "stReady"},
        ScanStepCase{"RefusedPrescanCheck",
                     &stPrepareToPrescan,
                     &evTransit,
                     {{"CheckScanConditions", {0}}},
                     Then({"CheckScanConditions(1)"}, kReadyCalls),
                     {},
                     {},
                     "stReady"},
        ScanStepCase{"StartPrescanKeepsTheOptionPageOpen",
                     &stWaitPrescan,
                     &evTransit,
                     {},
                     {"EnableSettings(0, 1)"},
                     {},
                     {"StartPreScan()"},
                     "stWaitPrescan"},
        ScanStepCase{"StartScanInTheSelectionWindow",
                     &stWaitScan,
                     &evTransit,
                     {{"IsScanWindowOn", {1}}},
                     {"IsScanWindowOn()", "ApplyScanWindow()"},
                     {},
                     {"StartScan()"},
                     "stWaitScan"},
        ScanStepCase{"ScanStarted", &stWaitScan, &evPlexorScanStarted, {}, {"OnScanStarting()"}, {}, {}, "stInitScan"},
        ScanStepCase{"PassStarted",
                     &stWaitAutoScan,
                     &evPlexorScanStarted,
                     {},
                     {"OnAutoScanStarting()"},
                     {},
                     {},
                     "stAutoScanning"},
        ScanStepCase{"PassAborted",
                     &stAutoScanning,
                     &evAbort,
                     {},
                     {"EnableSettings(1, 1)", "OnAutoScanEnded(1)"},
                     {},
                     {"Load()"},
                     "stAutoScanStoppedLoadingPaper"},
        ScanStepCase{"NoFollowUpEventWaits", &stAutoScanCompleted, &evTransit, {}, {}, {}, {}, "stAutoScanCompleted"},
        ScanStepCase{"StopDuringAScan",
                     &stScanning,
                     &evUIStop,
                     {},
                     {"OnScanEnded(1)"},
                     {},
                     {"Load()"},
                     "stScanStoppedLoadingPaper"},
        ScanStepCase{"StopBeforeTheFirstLine",
                     &stInitScan,
                     &evUIStop,
                     {},
                     {"OnScanEnded(1)"},
                     {},
                     {"Load()"},
                     "stScanStoppedLoadingPaper"},
        ScanStepCase{"ScanCompleted",
                     &stNoMoreScanDataUnLoad,
                     &evPlexorScanStopped,
                     {},
                     {"OnScanEnded(0)", "IsBatchScanOn()"},
                     {},
                     {},
                     "stBeforeReady"},
        ScanStepCase{"ScanOfABatchCompleted",
                     &stNoMoreScanDataUnLoad,
                     &evPlexorScanStopped,
                     {{"IsBatchScanOn", {1}}},
                     {"OnScanEnded(0)", "IsBatchScanOn()"},
                     {},
                     {},
                     "stBeforeReadyBatchScan"},
        ScanStepCase{"SheetEjected",
                     &stBatchScanWaitEject,
                     &evPlexorReady,
                     {},
                     {"OnWaitingForNextMedia()"},
                     {},
                     {"WaitForMediaPresent()"},
                     "stReadyBatchScan"},
        ScanStepCase{"StopBetweenSheets",
                     &stReadyBatchScan,
                     &evUIStop,
                     {},
                     Then({"OnBatchScanEnded()"}, kReadyCalls),
                     {},
                     {},
                     "stReady"},
        ScanStepCase{"StopDuringAPrescan",
                     &stForward,
                     &evUIStop,
                     {},
                     {"OnPrescanEnded()"},
                     {},
                     {"Load()"},
                     "stPrescanStoppedLoadingPaper"}),
    [](const auto& info) { return std::string(info.param.name); });

// The follow-up event that the control left when a pass failed.
TEST_F(ScanActionsTest, AFailedPassStopsThroughTheFollowUpEvent) {
  // The event must be in the holder before stAutoScanCompleted is left, as the action there sends
  // whatever it finds. With none set the machine stays where it is, as the NoFollowUpEventWaits
  // step expects.
  machine.GetHolder().SetFollowUpEvent(evUIStop);
  EXPECT_EQ(Run(stAutoScanCompleted, evTransit), "stAutoScanStoppedLoadingPaper");
  EXPECT_EQ(scanner.TakeCommands(), Strings{"Load()"});
}

TEST_F(ScanActionsTest, ThePrescanStartClosesTheWaitWindowAndMarksThePrescan) {
  machine.GetHolder().ShowWaitWindow(1150, 230);
  // Without a live window at this point, the count of 0 after the start would prove nothing.
  ASSERT_EQ(waits.live, 1);
  EXPECT_EQ(Run(stWaitPrescan, evPlexorPrescanStarted), "stInitPreScan");
  EXPECT_EQ(waits.live, 0);
  EXPECT_EQ(machine.calls, Strings{"OnPrescanStarting()"});
  EXPECT_EQ(machine.GetPrescanRunning(), 1);
}

// The first line's width becomes the views' paper width; 0 (the selection
// window is on) leaves it.
TEST_F(ScanActionsTest, TheFirstLineSetsThePaperWidthUnlessItIsZero) {
  for (const intptr_t width : {intptr_t{0}, intptr_t{1234}}) {
    // The log grows over both rounds and is therefore emptied first. It is compared before the
    // scan's half runs, so it holds the prescan's calls alone.
    views.log.clear();
    EXPECT_EQ(Run(stInitPreScan, evLineRead, width), "stForward");
    EXPECT_EQ(views.log, width == 0 ? Strings{} : Strings{"SetPaperWidthAll(1234)"}) << width;
    EXPECT_EQ(Run(stInitScan, evLineRead, width), "stScanning");
  }
}

}  // namespace scan_actions_scanning_test
