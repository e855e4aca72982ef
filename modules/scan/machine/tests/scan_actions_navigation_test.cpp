// The actions that steer a prescan, driven through the scan table: the ends
// of the paper, the read pipe, leaving a halt and the way back to the halted
// part.
#include "scan_actions_navigation.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "plexor_interface.h"
#include "scan_actions_scanning_fixture.h"
#include "scan_events.h"
#include "scan_states.h"

namespace scan_actions_navigation_test {

using scan_machine_test::ScanActionsTest;
using scan_machine_test::ScanStepCase;
using scan_machine_test::ScanStepTest;
using Strings = std::vector<std::string>;
using Results = std::map<std::string, std::deque<int>>;

// The scan input device's read pipe states, in order.
class ReadPipeStates : public CSIScanInputDevice {
 public:
  std::vector<int> states;
  void OnModeChanged(int, int, eDataType) override {}
  void SetActualLineWidth(int) override {}
  void SetScanDataBuffer(CSScanDataBuffer*, int) override {}
  // The state is kept as a plain number, so a test can compare the whole sequence with a vector
  // such as {0} or {2}; a state set twice or out of order shows up as well as a wrong one.
  void SetReadPipeState(eReadPipeState state) override { states.push_back(state); }
};

// Base of the tests here that need a read pipe. The machine is handed the address of the fixture's
// own pipe, so what an action sets on the input device can be read back from pipe.states after the
// run.
class NavigationTest : public ScanActionsTest {
 protected:
  NavigationTest() { machine.inputDevice = &pipe; }
  ReadPipeStates pipe;
};

// ---- The ends of the paper. A continuous prescan turns by itself: at the
// bottom colour, grey-tone and card media are reloaded and passed forward
// again, black and white reverses; without it the prescan waits there.

struct PaperEndCase {
  const char* name;
  const CXStringEnumData* state;  // stForward: the bottom, stBackward: the top
  // 0 in the rows for roll paper behaviour, 2 for an aperture-card scanner, which takes its own
  // branch at the bottom.
  LONG scannerType;
  // Answers to the machine's questions, by name. A row must give at least one answer for
  // "IsContinuousPrescan", because the test body looks it up with at() and takes front().
  Results results;
  Strings commands;
  const char* settles;
  int atEnd;  // the holder's at-the-end mark afterwards
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in a
// failure message instead of the bytes of the struct.
void PrintTo(const PaperEndCase& c, std::ostream* os) { *os << c.name; }

class PaperEndTest : public NavigationTest, public ::testing::WithParamInterface<PaperEndCase> {};

// Sends the end of the data in the row's direction and checks the four things that tell a turn
// from a wait: the state reached, the commands to the scanner, the at-the-end mark and the read
// thread.
TEST_P(PaperEndTest, ContinuesOrWaits) {
  const PaperEndCase& c = GetParam();
  scanner.SetType(c.scannerType);
  machine.results = c.results;
  EXPECT_EQ(Run(*c.state, evNoMoreScanData), c.settles);
  EXPECT_EQ(scanner.TakeCommands(), c.commands);
  // The mark is 1 just for the row that waits at the bottom. Waiting at the top leaves it 0, and
  // so does a turn, so a later step can tell from it at which end the prescan halted.
  EXPECT_EQ(machine.GetHolder().GetForwardFlag(), c.atEnd);
  // Taken from the row and not from machine.results, which is a separate copy, so it does not
  // matter what the run did to the machine's answers.
  const bool turned = c.results.at("IsContinuousPrescan").front() != 0;
  EXPECT_EQ(machine.CallsOf({"ResumeReadThread"}).size(), turned ? 1u : 0u) << "the read thread reads on a turn";
}

// The card row answers neither mode question, so type 2 alone must bring the reload. The black and
// white row has the same answers with type 0 and must reverse with Backward(). The colour and grey
// rows add one mode answer each, which turns that same case into Load().
INSTANTIATE_TEST_SUITE_P(
    Ends, PaperEndTest,
    ::testing::Values(
        PaperEndCase{"ColourAtTheBottomReloads",
                     &stForward,
                     0,
                     {{"IsContinuousPrescan", {1}}, {"IsColorScanMode", {1}}},
                     {"Load()"},
                     "stLoadThenForward",
                     0},
        PaperEndCase{"GreyAtTheBottomReloads",
                     &stForward,
                     0,
                     {{"IsContinuousPrescan", {1}}, {"IsGraytoneScanMode", {1}}},
                     {"Load()"},
                     "stLoadThenForward",
                     0},
        PaperEndCase{"CardAtTheBottomReloads",
                     &stForward,
                     2,
                     {{"IsContinuousPrescan", {1}}},
                     {"Load()"},
                     "stLoadThenForward",
                     0},
        PaperEndCase{"BlackAndWhiteAtTheBottomReverses",
                     &stForward,
                     0,
                     {{"IsContinuousPrescan", {1}}},
                     {"Backward()"},
                     "stGoBackward",
                     0},
        PaperEndCase{"WaitsAtTheBottom", &stForward, 0, {{"IsContinuousPrescan", {0}}}, {}, "stWaitingForUser", 1},
        PaperEndCase{"TopGoesForward", &stBackward, 0, {{"IsContinuousPrescan", {1}}}, {"Forward()"}, "stGoForward", 0},
        PaperEndCase{"WaitsAtTheTop", &stBackward, 0, {{"IsContinuousPrescan", {0}}}, {}, "stWaitingForUser", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Waiting at an end keeps the visible part as the halt's window.
TEST_F(NavigationTest, WaitingAtAnEndKeepsTheVisiblePart) {
  views.top = 1234;
  machine.results = {{"IsContinuousPrescan", {0}}};
  EXPECT_EQ(Run(stForward, evNoMoreScanData), "stWaitingForUser");
  EXPECT_EQ(machine.GetHaltTopLine(), 1234);
  // The recording page sets this mark in SaveWindow and clears it in RestoreWindow, so a true
  // answer means the window was saved and is still kept for the way out of the halt.
  EXPECT_TRUE(page.HasSavedWindow());
}

// ---- The read pipe: a new block after the data ended while the direction
// changed (0), the block in hand when reading goes on backward from the
// bottom (2).

TEST_F(NavigationTest, TheDataEndedWhileTurningStartsANewBlock) {
  for (const CXStringEnumData* state : {&stWaitForward, &stWaitBackward}) {
    // Both directions run on the same fixture. Without clearing, the second pass would find {0, 0}
    // and the calls of the first pass in front of its own.
    pipe.states.clear();
    machine.calls.clear();
    // The machine must stay in the waiting state it was in; the end of the data is no answer to
    // the change of direction it waits for.
    EXPECT_EQ(Run(*state, evNoMoreScanData), static_cast<const char*>(*state));
    EXPECT_EQ(pipe.states, std::vector<int>{0});
    // The whole list is compared, so the step may call nothing else on the machine, and it must
    // fetch the input device before it resumes the read thread.
    EXPECT_EQ(machine.calls, (Strings{"GetScanInputDevice()", "ResumeReadThread()"}));
  }
}

// Runs two steps in a row on one machine: the first halts at the bottom and sets the at-the-end
// mark, the second goes backward from there. The mark is what makes the second step differ from a
// halt in the middle of the paper.
TEST_F(NavigationTest, BackwardFromTheBottomReadsOnWithTheBlockInHand) {
  machine.results = {{"IsContinuousPrescan", {0}}};
  // Fatal, because the rest of the test means nothing unless the prescan waits at the bottom with
  // its mark set.
  ASSERT_EQ(Run(stForward, evNoMoreScanData), "stWaitingForUser");
  ASSERT_EQ(machine.GetHolder().GetForwardFlag(), 1);
  // The first step saved the page's window and may have logged view calls; clearing leaves just
  // the entries of the second step for the exact comparisons. The pipe's states are not cleared,
  // so {2} below also says that the first step set none.
  page.log.clear();
  views.log.clear();

  EXPECT_EQ(Run(stWaitingForUser, evUIBackward), "stRestoreWndContinueBackward");
  EXPECT_EQ(pipe.states, std::vector<int>{2});
  // From the bottom the command is a plain Backward(), whereas the "Backward" row of
  // LeaveHaltTest, which halts with the mark at 0, expects ContinuePreScan(0) and moves the
  // preview to the halt's top.
  EXPECT_EQ(scanner.TakeCommands(), Strings{"Backward()"});
  EXPECT_EQ(machine.GetHolder().GetForwardFlag(), 0);
  EXPECT_EQ(views.log, Strings{}) << "the preview reads on where it is";
  EXPECT_EQ(page.log, Strings{"RestoreWindow()"}) << "the page has its window of before for the next pass";
  EXPECT_FALSE(page.HasSavedWindow());
}

// ---- Leaving the halt: each way gives the option page its window of
// before and drops the kept copy.

struct LeaveCase {
  const char* name;
  const CXStringEnum* event;
  LONG scannerType;
  // The at-the-end mark put into the holder before the event: 1 stands for a halt at the bottom, 0
  // for one elsewhere.
  int atEnd;
  // The expected log of the preview views; an empty list means that the views must not be touched
  // at all.
  Strings views;
  Strings page;
  Strings commands;
  const char* settles;
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class LeaveHaltTest : public NavigationTest, public ::testing::WithParamInterface<LeaveCase> {};

// Builds a halt by hand, leaves it by the row's event and checks that the window of before is
// back. The page starts at y = 5, which is saved, and then gets y = 333 as the halt's window;
// whichever way is taken, y must be 5 again at the end.
TEST_P(LeaveHaltTest, RestoresTheWindowOfBefore) {
  const LeaveCase& c = GetParam();
  scanner.SetType(c.scannerType);
  machine.SetHaltTopLine(333);
  page.y = CXValue(5, CXValue::Pixel, 100);
  // Must come while y is still 5. The page keeps the first copy until it is restored, so saving
  // after the next line would keep 333 and the final check would fail.
  page.SaveWindow();
  page.y = CXValue(333, CXValue::Pixel, 100);  // the halt's window
  // Drops the entry of the SaveWindow() call above, so that the log holds what the event caused.
  page.log.clear();
  machine.GetHolder().SetForwardFlag(c.atEnd);

  EXPECT_EQ(Run(stWaitingForUser, *c.event), c.settles);
  EXPECT_EQ(views.log, c.views);
  EXPECT_EQ(page.log, c.page);
  EXPECT_EQ(scanner.TakeCommands(), c.commands);
  EXPECT_FALSE(page.HasSavedWindow());
  // RestoreWindow() in the log shows that the call was made; this shows that it had its effect,
  // since the page would still answer 333 without a kept copy.
  EXPECT_EQ(page.y.GetPixels(0), 5);
}

// 333 is the halt's top line set in the test body. The line is set in all views first, then view 2
// is made current, and MoveCurrentToTop() comes last because it acts on the current view.
const Strings kToHaltTop{"SetLinePosAll(333)", "SetCurrent(2)", "MoveCurrentToTop()"};
// The order matters: the page has to hold the window of before by the time it is applied, or the
// halt's window would go to the scanner.
const Strings kRestoredAndApplied{"RestoreWindow()", "ApplyToScanner()"};
const Strings kRestoredThenScanned{"RestoreWindow()", "ApplyToScanner()", "ApplyToScanner()"};

// Forward and backward move the preview to the halt's top and apply the page, except on a card
// (type 2), where the window is restored and nothing else happens to views or page. With the mark
// at 1, forward has no paper left and becomes Load(), on a card too. Backward on a card sends
// ContinuePreScan(0) even with the mark at 1. Stop, eject and scan leave the views alone.
INSTANTIATE_TEST_SUITE_P(
    Ways, LeaveHaltTest,
    ::testing::Values(
        LeaveCase{"Forward",
                  &evUIForward,
                  0,
                  0,
                  kToHaltTop,
                  kRestoredAndApplied,
                  {"ContinuePreScan(1)"},
                  "stRestoreWndContinueForward"},
        LeaveCase{"ForwardFromTheBottomReloads",
                  &evUIForward,
                  0,
                  1,
                  kToHaltTop,
                  kRestoredAndApplied,
                  {"Load()"},
                  "stLoadThenForward"},
        LeaveCase{"ForwardOnACard",
                  &evUIForward,
                  2,
                  0,
                  {},
                  {"RestoreWindow()"},
                  {"ContinuePreScan(1)"},
                  "stRestoreWndContinueForward"},
        LeaveCase{"ForwardOnACardFromTheBottomReloads",
                  &evUIForward,
                  2,
                  1,
                  {},
                  {"RestoreWindow()"},
                  {"Load()"},
                  "stLoadThenForward"},
        LeaveCase{"Backward",
                  &evUIBackward,
                  0,
                  0,
                  kToHaltTop,
                  kRestoredAndApplied,
                  {"ContinuePreScan(0)"},
                  "stRestoreWndContinueBackward"},
        LeaveCase{"BackwardOnACard",
                  &evUIBackward,
                  2,
                  1,
                  {},
                  {"RestoreWindow()"},
                  {"ContinuePreScan(0)"},
                  "stRestoreWndContinueBackward"},
        LeaveCase{"Stop", &evUIStop, 0, 0, {}, kRestoredAndApplied, {"Load()"}, "stPrescanStoppedLoadingPaper"},
        LeaveCase{"Eject", &evUIEject, 0, 0, {}, kRestoredAndApplied, {"Eject()"}, "stPrescanStoppedEjecting"},
        // The scan's start hands the window of before to the scanner again.
        LeaveCase{"Scan", &evUIScan, 0, 0, {}, kRestoredThenScanned, {"StartScan()"}, "stWaitScan"},
        LeaveCase{"BatchScan", &evBatchScan, 0, 0, {}, kRestoredThenScanned, {"StartScan()"}, "stWaitScan"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The other steps of a prescan.

class PrescanStepTest : public ScanStepTest {
 protected:
  PrescanStepTest() {
    machine.inputDevice = &pipe;
    // The line is larger than 65535, so a line number cut to 16 bits would show up as 70000 -
    // 65536 = 4464 in the ScanFromLine command of the last row.
    views.paperLineNo = 70000;
  }
  ReadPipeStates pipe;
};

// The fixture's ExpectStep runs the row and does all the comparing; the body adds nothing, so a
// new step needs just a new row.
TEST_P(PrescanStepTest, CallsItsHooksViewsAndCommands) { ExpectStep(); }

INSTANTIATE_TEST_SUITE_P(
    Steps, PrescanStepTest,
    ::testing::Values(ScanStepCase{"Backward", &stForward, &evUIBackward, {}, {}, {}, {"Backward()"}, "stGoBackward"},
                      ScanStepCase{"Forward", &stBackward, &evUIForward, {}, {}, {}, {"Forward()"}, "stGoForward"},
                      ScanStepCase{"ReloadedStartsAtTheTop",
                                   &stLoadThenForward,
                                   &evPlexorReady,
                                   {},
                                   {},
                                   {"SetLinePosAll(0)", "SetCurrent(2)", "MoveCurrentToTop()"},
                                   {"StartPreScan()"},
                                   "stContinueForwardFromTop"},
                      ScanStepCase{"PrescanGoesOn",
                                   &stForwardMoving,
                                   &evPlexorPrescanStarted,
                                   {},
                                   {"ResumeReadThread()"},
                                   {},
                                   {},
                                   "stForward"},
                      ScanStepCase{"HaltScanStarted",
                                   &stGoHaltForward,
                                   &evPlexorHaltScanStarted,
                                   {},
                                   {"OnHaltScanStarting()"},
                                   {},
                                   {},
                                   "stHaltForward"},
                      ScanStepCase{"HaltScanDelivered",
                                   &stHaltForward,
                                   &evNoMoreScanData,
                                   {},
                                   {"NotifyStateGroupChanged()"},
                                   {"SetFrameMovableAll(1)", "EnableScrollBarsAll(1, 1)"},
                                   {},
                                   "stWaitingForUser"},
                      ScanStepCase{"SettingsChangedGoesOnFromTheLineRead",
                                   &stForward,
                                   &evSettingsChanged,
                                   {},
                                   {},
                                   {"SetCurrent(2)"},
                                   {"ScanFromLine(70000, 0, 0)"},
                                   "stForwardMoving"}),
    [](const auto& info) { return std::string(info.param.name); });

// An aperture-card scanner counts the line read at its reduced scale.
TEST_F(NavigationTest, ChangedSettingsOnACardGoOnFromTheScaledLine) {
  // The line read is multiplied by the reduction factor and the fraction is dropped: 333 * 2.5 =
  // 832.5 goes out as 832. The row for changed settings above sends its 70000 unscaled.
  scanner.SetType(2);
  machine.GetHolder().SetReductionFactor(2.5);
  views.paperLineNo = 333;
  EXPECT_EQ(Run(stForward, evSettingsChanged), "stForwardMoving");
  EXPECT_EQ(scanner.TakeCommands(), Strings{"ScanFromLine(832, 0, 0)"});
}

}  // namespace scan_actions_navigation_test
