#include "scan_action_factory.h"

#include "scan_actions_navigation.h"
#include "scan_actions_readiness.h"
#include "scan_actions_scanning.h"
#include "scan_holder.h"
#include "scan_machine_base.h"

namespace {

template <class Action>
std::unique_ptr<CScanAction> Make(ScanActionId id, CScanMachineBase& machine, CScanHolder& holder) {
  return std::make_unique<Action>(&machine, ScanActionName(id), &holder);
}

}  // namespace

std::unique_ptr<CScanAction> CreateScanAction(ScanActionId id, CScanMachineBase& machine, CScanHolder& holder) {
  // Each row of the action table makes the action of its class, C and its name.
#define SCAN_ACTION_CASE(name) \
  case ScanActionId::name: return Make<C##name>(id, machine, holder);
  switch (id) { SCAN_ACTIONS(SCAN_ACTION_CASE) }
#undef SCAN_ACTION_CASE
  return Make<CScanAction>(id, machine, holder);
}
