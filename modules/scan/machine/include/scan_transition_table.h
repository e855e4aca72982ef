// The scan machine's state table: for each (state, event) pair that does
// something, the action that runs and the state entered afterwards, in the
// order the machine adds them.
#pragma once

#include <span>

#include "basekit_objects.h"
#include "scan_action_ids.h"
#include "x_state_machine.h"

struct ScanTransitionRow {
  const CXStringEnumData* state;
  const CXStringEnum* event;
  ScanActionId action;
  const CXStringEnumData* next;
};

std::span<const ScanTransitionRow> ScanTransitionRows();

// Adds every row to the machine; `actions` holds one action per ScanActionId,
// indexed by it.
void AddScanTransitions(CXStateMachine& machine, std::span<CXAction* const> actions);
