/*
 * Base of the scan actions; on its own it does nothing.
 */
#include "scan_action.h"

#include "scan_holder.h"

// The holder doubles as the base class's environment.
CScanAction::CScanAction(CScanMachineBase* machine, const char* name, CScanHolder* holder)
    : CXAction(holder, name), m_pMachine(machine), m_pHolder(holder) {}

void CScanAction::Execute(intptr_t) {}
