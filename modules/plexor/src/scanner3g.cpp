// The generation-3 scanner, the aperture-card scanner base.
#include "plexor_scanner3g.h"

CS3GScanner::CS3GScanner() { GetActionInfo()->SetGeneration3Scanner(this); }

CS3GScanner::~CS3GScanner() { StopScannerThread(); }

void CS3GScanner::BuildStateMachine(int device) {
  SetScannerDevice(device);
  SetScannerThreadSemaphore(INVALID_HANDLE_VALUE);
  SetState(S_START);
  m_timers.Create(this);
}

int CS3GScanner::PreprocessScanData(unsigned char*, int, int) { return 0; }

