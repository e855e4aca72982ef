// One row of a state table as the machine keeps it: the action to run and the
// state to enter afterwards.
#pragma once

#include "basekit_objects.h"
#include "pf/afxwin.h"
#include "x_action.h"

class CXTransition : public CObject {
 public:
  // The action is not owned.
  CXTransition(CXAction* action, const CXStringEnumData& nextState)
      : m_pAction(action), m_nextState(nextState) {}

  CXAction* m_pAction;
  CXStringEnumData m_nextState;
  // 0 makes the entry count as no transition.
  int m_bValid = 1;
};
