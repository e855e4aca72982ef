// The generation-4 scanner base.
#include "plexor_scanner4g.h"

CS4GScanner::CS4GScanner() { GetActionInfo()->SetGeneration4Scanner(this); }

CS4GScanner::~CS4GScanner() { StopScannerThread(); }

void CS4GScanner::BuildStateMachine(int device) {
  SetScannerDevice(device);
  SetScannerThreadSemaphore(INVALID_HANDLE_VALUE);
  SetState(S_START);
  m_timers.Create(this);
}

