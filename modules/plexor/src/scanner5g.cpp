// The generation-5 scanner base.
#include "plexor_scanner5g.h"

CS5GScanner::CS5GScanner() { GetActionInfo()->SetGeneration5Scanner(this); }

CS5GScanner::~CS5GScanner() { StopScannerThread(); }

void CS5GScanner::BuildStateMachine(int device) {
  SetScannerDevice(device);
  SetScannerThreadSemaphore(INVALID_HANDLE_VALUE);
  SetState(S_START);
  m_timers.Create(this);
}

