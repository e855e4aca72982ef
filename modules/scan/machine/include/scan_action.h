// The base of the scan machine's actions: a named action of the engine that
// knows the machine whose hooks it calls and the holder it shares with the
// other actions.
#pragma once

#include <cstdint>

#include "x_action.h"

class CScanHolder;
class CScanMachineBase;

class CScanAction : public CXAction {
 public:
  // Neither the machine nor the holder is owned; the name is a constant text.
  CScanAction(CScanMachineBase* machine, const char* name, CScanHolder* holder);

  // Nothing in the base.
  void Execute(intptr_t param) override;

  CScanMachineBase* GetMachine() const { return m_pMachine; }
  CScanHolder* GetHolder() const { return m_pHolder; }

 private:
  CScanMachineBase* m_pMachine;
  CScanHolder* m_pHolder;
};
