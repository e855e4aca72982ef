// A scan machine for the actions' tests: its hooks record and answer as
// scripted, its holder has recording views, option page and wait windows and
// a scanner whose commands are logged.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "recording_scan_machine.h"
#include "recording_seams.h"
#include "scan_actions_scanning_scanner.h"
#include "scanner_list_entry.h"

namespace scan_machine_test {

class ScanActionsTest : public ::testing::Test {
 protected:
  // The preview's index among the views.
  static constexpr int kPreview = 2;

  ScanActionsTest() {
    CScanHolder& holder = machine.GetHolder();
    holder.SetCurrentItem(&entry);
    holder.SetPreviewGlue(&views);
    holder.SetOptionSetHolder(&page);
    holder.SetScrollWindowId(kPreview);
    holder.SetWaitWindowFactory(RecordingWaitWindowFactory(waits));
  }

  // Sends the event in `state` (the actions it runs post their events, which
  // run too) and gives the state reached.
  std::string Run(const CXStringEnumData& state, const CXStringEnum& event, std::intptr_t param = 0) {
    machine.SetCurrentState(state);
    machine.SendEvent(event, param);
    return static_cast<const char*>(machine.GetCurrentState());
  }

  RecordingScanner scanner;
  CScannerEntry entry{&scanner};
  RecordingViewSet views;
  RecordingOptionPage page;
  WaitWindowRecord waits;
  RecordingScanMachine machine;
};

// One step through the scan table: in `state` the event runs, with the
// hooks answering `results`; the hook calls, the views' calls and the scanner
// commands it makes, and the state the machine settles in.
struct ScanStepCase {
  const char* name;
  const CXStringEnumData* state;
  const CXStringEnum* event;
  std::map<std::string, std::deque<int>> results;
  std::vector<std::string> calls;
  std::vector<std::string> views;
  std::vector<std::string> commands;
  const char* settles;
};

inline void PrintTo(const ScanStepCase& c, std::ostream* os) { *os << c.name; }

class ScanStepTest : public ScanActionsTest, public ::testing::WithParamInterface<ScanStepCase> {
 protected:
  void ExpectStep() {
    const ScanStepCase& c = GetParam();
    machine.results = c.results;
    EXPECT_EQ(Run(*c.state, *c.event), c.settles);
    EXPECT_EQ(machine.calls, c.calls);
    EXPECT_EQ(views.log, c.views);
    EXPECT_EQ(scanner.TakeCommands(), c.commands);
  }
};

}  // namespace scan_machine_test
