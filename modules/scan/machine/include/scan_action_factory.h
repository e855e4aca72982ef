// Makes the scan machine's action of each number, bound to the machine and
// its holder.
#pragma once

#include <memory>

#include "scan_action.h"
#include "scan_action_ids.h"

class CScanHolder;
class CScanMachineBase;

std::unique_ptr<CScanAction> CreateScanAction(ScanActionId id, CScanMachineBase& machine, CScanHolder& holder);
