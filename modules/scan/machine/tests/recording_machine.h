// A state machine that processes what it is sent, as the scan machine does,
// and actions that record their runs; the scan table over 54 such actions.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scan_action_ids.h"
#include "scan_states.h"
#include "scan_transition_table.h"
#include "x_action.h"
#include "x_state_machine.h"

namespace scan_machine_test {

struct ActionRun {
  std::string action;
  int stateId;  // the current state while the action ran
  intptr_t param;
};

class ProcessingMachine : public CXStateMachine {
 public:
  int SendEvent(const CXStringEnum& event, intptr_t param) override {
    CXStateMachine::SendEvent(event, param);
    ProcessQueue();
    return 0;
  }
  // Queues only, as actions do.
  int PostEvent(const CXStringEnum& event, intptr_t param) { return CXStateMachine::SendEvent(event, param); }
};

class RecordingAction : public CXAction {
 public:
  RecordingAction(const char* name, const CXStateMachine& machine, std::vector<ActionRun>& runs)
      : CXAction(nullptr, name), m_machine(machine), m_runs(runs) {}

  void Execute(intptr_t param) override {
    m_runs.push_back({GetName(), m_machine.GetCurrentState().Id(), param});
    if (then) then(param);
  }

  // What the action does besides recording (posting an event, ...).
  std::function<void(intptr_t)> then;

 private:
  const CXStateMachine& m_machine;
  std::vector<ActionRun>& m_runs;
};

// The scan table over recording actions, starting in stWarmingUp.
class ScanTableMachine {
 public:
  ScanTableMachine() {
    std::array<CXAction*, kScanActionCount> pointers{};
    for (int i = 0; i < kScanActionCount; ++i) {
      actions[static_cast<std::size_t>(i)] =
          std::make_unique<RecordingAction>(ScanActionName(static_cast<ScanActionId>(i)), machine, runs);
      pointers[static_cast<std::size_t>(i)] = actions[static_cast<std::size_t>(i)].get();
    }
    AddScanTransitions(machine, pointers);
    machine.SetCurrentState(stWarmingUp);
  }

  RecordingAction& Action(ScanActionId id) { return *actions[static_cast<std::size_t>(id)]; }

  std::vector<ActionRun> runs;
  ProcessingMachine machine;
  std::array<std::unique_ptr<RecordingAction>, kScanActionCount> actions;
};

}  // namespace scan_machine_test
