// The base of every generation-3 scanner, the aperture-card scanner model: a scanner interface whose
// state machine the generation fills, with the generation's three timers.
#pragma once

#include "plexor_export.h"
#include "plexor_generationtimers.h"
#include "plexor_interface.h"

class PLEXOR_API CS3GScanner : public CSScannerInterface {
 public:
  CS3GScanner();
  // Ends the scanner thread before the machine's timers go.
  ~CS3GScanner() override;

  int IsEventTimerRunning() override { return m_timers.IsAnyRunning(); }
  // Called on every data block before it enters the ring; the base leaves
  // the data as it is. The result is not used.
  virtual int PreprocessScanData(unsigned char* data, int count, int direction);

 protected:
  // Sets the device (a scsilink handle or kSimulatedDevice), no wait
  // handle, the state S_START, and the timers.
  void BuildStateMachine(int device);
  const CSGenerationTimers& Timers() const { return m_timers; }

 private:
  CSGenerationTimers m_timers;
};
