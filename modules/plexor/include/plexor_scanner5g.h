// The base of every generation-5 scanner model: a scanner interface whose
// state machine the generation fills, with the generation's three timers.
#pragma once

#include "plexor_export.h"
#include "plexor_generationtimers.h"
#include "plexor_interface.h"

class PLEXOR_API CS5GScanner : public CSScannerInterface {
 public:
  CS5GScanner();
  // Ends the scanner thread before the machine's timers go.
  ~CS5GScanner() override;

  int IsEventTimerRunning() override { return m_timers.IsAnyRunning(); }

 protected:
  // Sets the device (a scsilink handle or kSimulatedDevice), no wait
  // handle, the state S_START, and the timers.
  void BuildStateMachine(int device);
  const CSGenerationTimers& Timers() const { return m_timers; }

 private:
  CSGenerationTimers m_timers;
};
