// Stop and Halt while the scanner moves or scans, through the scan table and
// its actions: the machine is led from stReady into each state whose
// scanner command is under way, gets the operator's command among the
// scanner's notices in the orders the scanner sends them (a started notice
// before or after the command, or none when the load overtook the start),
// and must end where it should, having told the control the end of every
// prescan, pass and scan it started. A whole scan after it must then run to
// stReady.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "scan_actions_scanning_fixture.h"
#include "scan_events.h"
#include "scan_states.h"

namespace scan_stop_while_moving_test {

using scan_machine_test::ScanActionsTest;
using Strings = std::vector<std::string>;
using Results = std::map<std::string, std::deque<int>>;

// One event as its sender gives it to the machine.
struct Step {
  const CXStringEnum* event;
  std::intptr_t param = 0;
};
using Steps = std::vector<Step>;

Steps operator+(Steps first, const Steps& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

// The width of a line the read thread reports, and a line clicked in the
// preview.
constexpr std::intptr_t kLineWidth = 640;
constexpr std::intptr_t kClickedLine = 100;

// Roads from stReady into the states where a command to the scanner is
// under way.
const Steps kToWaitPrescan{{&evUIForward}};
const Steps kToInitPreScan = kToWaitPrescan + Steps{{&evPlexorPrescanStarted}};
const Steps kToForward = kToInitPreScan + Steps{{&evLineRead, kLineWidth}};
const Steps kToForwardMoving = kToForward + Steps{{&evPosScannerAndPrescan, kClickedLine}};
const Steps kToGoBackward = kToForward + Steps{{&evUIBackward}};
const Steps kToWaitBackward = kToGoBackward + Steps{{&evPlexorChangedDirToBackward}};
const Steps kToBackward = kToWaitBackward + Steps{{&evLineRead, kLineWidth}};
const Steps kToGoForward = kToBackward + Steps{{&evUIForward}};
const Steps kToWaitForward = kToGoForward + Steps{{&evPlexorChangedDirToForward}};
const Steps kToGoHaltForward = kToForward + Steps{{&evUIHalt}};
const Steps kToHaltForward = kToGoHaltForward + Steps{{&evPlexorHaltScanStarted}};
const Steps kToWaitingForUser = kToHaltForward + Steps{{&evNoMoreScanData}};
const Steps kToHaltForwardWaitForStart = kToWaitingForUser + Steps{{&evSettingsChanged}};
const Steps kToHaltWaitForStartThenForward = kToHaltForwardWaitForStart + Steps{{&evUIForward}};
const Steps kToHaltForwardDoForward = kToHaltForward + Steps{{&evUIForward}};
// A continuous colour prescan at the bottom of the paper reloads it and
// passes forward again.
const Steps kToLoadThenForward = kToForward + Steps{{&evNoMoreScanData}};
const Steps kToContinueForwardFromTop = kToLoadThenForward + Steps{{&evPlexorReady}};
const Results kContinuousColour{{"IsContinuousPrescan", {1}}, {"IsColorScanMode", {1}}};
const Steps kToWaitScan{{&evUIScan}};
const Steps kToInitScan = kToWaitScan + Steps{{&evPlexorScanStarted}};
const Steps kToScanning = kToInitScan + Steps{{&evLineRead, kLineWidth}};
const Steps kToWaitReadingScanData = kToScanning + Steps{{&evPlexorScanStopped}};
// One measuring pass asked for before the scan.
const Steps kToWaitAutoScan{{&evUIScan}};
const Results kOnePass{{"NextAutoScanPass", {1}}};

// What the scanner answers a load: the stopped notice of what ran (its
// started notice may come first, sent before the scanner took the load),
// then ready; or ready alone when the load overtook the start.
const Steps kPrescanStopped{{&evPlexorPrescanStopped}, {&evPlexorReady}};
const Steps kHaltScanStopped{{&evPlexorHaltScanStopped}, {&evPlexorReady}};
const Steps kScanStopped{{&evPlexorScanStopped}, {&evPlexorReady}};
const Steps kReady{{&evPlexorReady}};
const Steps kStop{{&evUIStop}};
const Steps kHalt{{&evUIHalt}};

// A whole scan: Scan, the scanner's start, the first line, the end of the
// data, the scanner's stop and the ready after the unload.
const Steps kWholeScan{{&evUIScan},         {&evPlexorScanStarted}, {&evLineRead, kLineWidth},
                       {&evNoMoreScanData}, {&evPlexorScanStopped}, {&evPlexorReady}};

struct MovingCase {
  const char* name;
  Steps road;
  const char* moving;  // where the road ends
  Results results;
  Steps tail;        // the operator's command among the scanner's notices
  Strings commands;  // what the tail asks of the scanner
  const char* settles;
};

void PrintTo(const MovingCase& c, std::ostream* os) { *os << c.name; }

const Strings kLoad{"Load()"};
// The halt scan of the visible window: from the preview's line, with the
// views of the recording double at line 0.
const Strings kHaltScan{"ScanFromLine(0, 1, 0)"};

class StopWhileMoving : public ScanActionsTest, public ::testing::WithParamInterface<MovingCase> {
 protected:
  void Send(const Steps& steps) {
    for (const Step& step : steps) machine.SendEvent(*step.event, step.param);
  }
  std::string State() const { return static_cast<const char*>(machine.GetCurrentState()); }
  // Every `started` call the control heard has its `ended` call.
  void ExpectEveryStartEnded(const std::string& started, const std::string& ended) {
    const Strings calls = machine.CallsOf({started, ended});
    const auto starts =
        std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(started + "(", 0) == 0; });
    EXPECT_EQ(static_cast<std::size_t>(starts), calls.size() - static_cast<std::size_t>(starts))
        << started << " and " << ended << ": " << ::testing::PrintToString(calls);
  }
};

TEST_P(StopWhileMoving, EndsWhereItMustAndAScanRunsAfter) {
  const MovingCase& c = GetParam();
  machine.results = c.results;
  machine.SetCurrentState(stReady);
  Send(c.road);
  ASSERT_EQ(State(), c.moving) << "the road";
  scanner.TakeCommands();

  Send(c.tail);
  EXPECT_EQ(State(), c.settles);
  EXPECT_EQ(scanner.TakeCommands(), c.commands);

  Send(kWholeScan);
  EXPECT_EQ(State(), "stReady");
  EXPECT_EQ(scanner.TakeCommands(), (Strings{"StartScan()", "Unload()"}));
  const Strings scanEnds = machine.CallsOf({"OnScanEnded"});
  ASSERT_FALSE(scanEnds.empty());
  EXPECT_EQ(scanEnds.back(), "OnScanEnded(0)") << "the scan after it completes";
  ExpectEveryStartEnded("OnPrescanStarting", "OnPrescanEnded");
  ExpectEveryStartEnded("OnScanStarting", "OnScanEnded");
  ExpectEveryStartEnded("OnAutoScanStarting", "OnAutoScanEnded");
}

INSTANTIATE_TEST_SUITE_P(
    EveryMovingState, StopWhileMoving,
    ::testing::Values(
        // The prescan's start.
        MovingCase{"StopWaitingForThePrescanStartThatCameTooLateForTheLoad",
                   kToWaitPrescan,
                   "stWaitPrescan",
                   {},
                   kStop + Steps{{&evPlexorPrescanStarted}} + kPrescanStopped,
                   kLoad,
                   "stReady"},
        MovingCase{"StopWaitingForThePrescanStartThatTheLoadOvertook",
                   kToWaitPrescan,
                   "stWaitPrescan",
                   {},
                   kStop + kReady,
                   kLoad,
                   "stReady"},
        MovingCase{"StopAfterThePrescanStarted",
                   kToWaitPrescan,
                   "stWaitPrescan",
                   {},
                   Steps{{&evPlexorPrescanStarted}} + kStop + kPrescanStopped,
                   kLoad,
                   "stReady"},
        MovingCase{
            "StopBeforeTheFirstLine", kToInitPreScan, "stInitPreScan", {}, kStop + kPrescanStopped, kLoad, "stReady"},
        MovingCase{"StopBeforeTheFirstLineOfAPrescanAtTheBottom",
                   kToInitPreScan,
                   "stInitPreScan",
                   {},
                   Steps{{&evPlexorPrescanReachedBottom}} + kStop + kReady,
                   kLoad,
                   "stReady"},
        // The move to a clicked line.
        MovingCase{"StopWhileMovingToALineBeforeItsStart",
                   kToForwardMoving,
                   "stForwardMoving",
                   {},
                   kStop + kPrescanStopped,
                   kLoad,
                   "stReady"},
        MovingCase{"StopWhileMovingToALineThenItsStart",
                   kToForwardMoving,
                   "stForwardMoving",
                   {},
                   kStop + Steps{{&evPlexorPrescanStarted}} + kPrescanStopped,
                   kLoad,
                   "stReady"},
        MovingCase{"StopAfterTheMoveToALineStarted",
                   kToForwardMoving,
                   "stForwardMoving",
                   {},
                   Steps{{&evPlexorPrescanStarted}} + kStop + kPrescanStopped,
                   kLoad,
                   "stReady"},
        MovingCase{"HaltWhileMovingToALineWaitsForItsStart",
                   kToForwardMoving,
                   "stForwardMoving",
                   {},
                   kHalt + Steps{{&evPlexorPrescanStarted}} + kHalt +
                       Steps{{&evPlexorHaltScanStarted}, {&evNoMoreScanData}, {&evPlexorHaltScanStopped}},
                   kHaltScan,
                   "stWaitingForUser"},
        // The turns.
        MovingCase{
            "StopBeforeTheTurnBackward", kToGoBackward, "stGoBackward", {}, kStop + kPrescanStopped, kLoad, "stReady"},
        MovingCase{"StopThenTheTurnBackward",
                   kToGoBackward,
                   "stGoBackward",
                   {},
                   kStop + Steps{{&evPlexorChangedDirToBackward}} + kPrescanStopped,
                   kLoad,
                   "stReady"},
        MovingCase{"StopBeforeTheFirstLineBackward",
                   kToWaitBackward,
                   "stWaitBackward",
                   {},
                   kStop + kPrescanStopped,
                   kLoad,
                   "stReady"},
        MovingCase{"HaltGoingBackward",
                   kToBackward,
                   "stBackward",
                   {},
                   kHalt + Steps{{&evPlexorHaltScanStarted}, {&evPlexorHaltScanStopped}, {&evNoMoreScanData}},
                   kHaltScan,
                   "stWaitingForUser"},
        MovingCase{
            "StopBeforeTheTurnForward", kToGoForward, "stGoForward", {}, kStop + kPrescanStopped, kLoad, "stReady"},
        MovingCase{"StopThenTheTurnForward",
                   kToGoForward,
                   "stGoForward",
                   {},
                   kStop + Steps{{&evPlexorChangedDirToForward}} + kPrescanStopped,
                   kLoad,
                   "stReady"},
        MovingCase{"StopBeforeTheFirstLineForward",
                   kToWaitForward,
                   "stWaitForward",
                   {},
                   kStop + kPrescanStopped,
                   kLoad,
                   "stReady"},
        // The halt.
        MovingCase{"HaltGoingForward",
                   kToForward,
                   "stForward",
                   {},
                   kHalt + Steps{{&evPlexorHaltScanStarted}, {&evNoMoreScanData}, {&evPlexorHaltScanStopped}},
                   kHaltScan,
                   "stWaitingForUser"},
        MovingCase{"HaltThenStopBeforeTheHaltScanStart",
                   kToForward,
                   "stForward",
                   {},
                   kHalt + kStop + kHaltScanStopped,
                   Strings{"ScanFromLine(0, 1, 0)", "Load()"},
                   "stReady"},
        MovingCase{"StopThenTheHaltScanStart",
                   kToGoHaltForward,
                   "stGoHaltForward",
                   {},
                   kStop + Steps{{&evPlexorHaltScanStarted}} + kHaltScanStopped,
                   kLoad,
                   "stReady"},
        MovingCase{
            "StopDuringTheHaltScan", kToHaltForward, "stHaltForward", {}, kStop + kHaltScanStopped, kLoad, "stReady"},
        MovingCase{"StopWaitingForTheRescanStart",
                   kToHaltForwardWaitForStart,
                   "stHaltForwardWaitForStart",
                   {},
                   kStop + Steps{{&evPlexorHaltScanStarted}} + kHaltScanStopped,
                   kLoad,
                   "stReady"},
        MovingCase{"StopAfterTheRescanStarted",
                   kToHaltForwardWaitForStart,
                   "stHaltForwardWaitForStart",
                   {},
                   Steps{{&evPlexorHaltScanStarted}} + kStop + kHaltScanStopped,
                   kLoad,
                   "stReady"},
        MovingCase{"StopWaitingForTheRescanStartToGoForward",
                   kToHaltWaitForStartThenForward,
                   "stHaltWaitForStartThenForward",
                   {},
                   kStop + Steps{{&evPlexorHaltScanStarted}} + kHaltScanStopped,
                   kLoad,
                   "stReady"},
        MovingCase{"HaltWhileTheHaltScanWaitsToGoForward",
                   kToHaltForwardDoForward,
                   "stHaltForwardDoForward",
                   {},
                   kHalt + Steps{{&evNoMoreScanData}, {&evPlexorHaltScanStopped}},
                   {},
                   "stWaitingForUser"},
        MovingCase{"StopWhileTheHaltScanWaitsToGoForward",
                   kToHaltForwardDoForward,
                   "stHaltForwardDoForward",
                   {},
                   kStop + kHaltScanStopped,
                   kLoad,
                   "stReady"},
        // The reload at the bottom and the pass from the top.
        MovingCase{"StopWhileThePaperIsReloaded",
                   kToLoadThenForward,
                   "stLoadThenForward",
                   kContinuousColour,
                   kStop + kReady,
                   {},
                   "stReady"},
        MovingCase{"StopBeforeThePassFromTheTopStarts", kToContinueForwardFromTop, "stContinueForwardFromTop",
                   kContinuousColour, kStop + kReady, kLoad, "stReady"},
        MovingCase{"StopThenThePassFromTheTopStarts", kToContinueForwardFromTop, "stContinueForwardFromTop",
                   kContinuousColour, kStop + Steps{{&evPlexorPrescanStarted}} + kPrescanStopped, kLoad, "stReady"},
        // The scan and its measuring pass.
        MovingCase{"StopWaitingForTheScanStartThatTheLoadOvertook",
                   kToWaitScan,
                   "stWaitScan",
                   {},
                   kStop + kReady,
                   kLoad,
                   "stReady"},
        MovingCase{"StopWaitingForTheScanStartThatCameTooLateForTheLoad",
                   kToWaitScan,
                   "stWaitScan",
                   {},
                   kStop + Steps{{&evPlexorScanStarted}} + kScanStopped,
                   kLoad,
                   "stReady"},
        MovingCase{
            "StopBeforeTheScansFirstLine", kToInitScan, "stInitScan", {}, kStop + kScanStopped, kLoad, "stReady"},
        MovingCase{"StopWhileScanning", kToScanning, "stScanning", {}, kStop + kScanStopped, kLoad, "stReady"},
        MovingCase{"StopWhileTheLastDataIsRead",
                   kToWaitReadingScanData,
                   "stWaitReadingScanData",
                   {},
                   kStop + kReady,
                   kLoad,
                   "stReady"},
        MovingCase{"StopWaitingForThePassStartThatTheLoadOvertook", kToWaitAutoScan, "stWaitAutoScan", kOnePass,
                   kStop + kReady, kLoad, "stReady"},
        MovingCase{"StopWaitingForThePassStartThatCameTooLateForTheLoad", kToWaitAutoScan, "stWaitAutoScan", kOnePass,
                   kStop + Steps{{&evPlexorScanStarted}} + kScanStopped, kLoad, "stReady"}),
    [](const ::testing::TestParamInfo<MovingCase>& info) { return std::string(info.param.name); });

}  // namespace scan_stop_while_moving_test
