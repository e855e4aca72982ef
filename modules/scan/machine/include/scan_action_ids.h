// The scan machine's actions, numbered in the order the machine creates them.
// The state table names an action by this number; the machine makes one
// action object per number. Both the numbers and the names come from the
// rows of scan_action_table.h.
#pragma once

#include <iterator>

#include "scan_action_table.h"

#define SCAN_ACTION_ID(name) name,
enum class ScanActionId : int { SCAN_ACTIONS(SCAN_ACTION_ID) };
#undef SCAN_ACTION_ID

// The actions' names by number, the names of their classes without the C.
#define SCAN_ACTION_NAME(name) #name,
inline constexpr const char* kScanActionNames[] = {SCAN_ACTIONS(SCAN_ACTION_NAME)};
#undef SCAN_ACTION_NAME

constexpr int kScanActionCount = static_cast<int>(std::size(kScanActionNames));

// The action's name, the name of its class ("ActReady"); "" for a number
// that names no action.
const char* ScanActionName(ScanActionId id);
