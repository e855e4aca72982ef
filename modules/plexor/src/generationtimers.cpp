// The generation timers.
#include "plexor_generationtimers.h"

#include "plexor_vocabulary.h"

// Creates three event timers once, lends their addresses to a state machine while keeping
// ownership, and reports whether one of them is running.
CSGenerationTimers::CSGenerationTimers() = default;

CSGenerationTimers::~CSGenerationTimers() = default;

void CSGenerationTimers::Create(CSStateMachine* machine) {
  // m_warmUp stands for all three, so a second call neither destroys timers the machine was given
  // nor registers them twice.
  if (m_warmUp) return;
  m_warmUp = std::make_unique<CSEventTimer>(kWarmUpPeriod, E_TM_WARMING_UP, "Warm up timer");
  m_paperLoad = std::make_unique<CSEventTimer>(kPaperLoadPeriod, E_TM_LOAD, "Paper load/unload timer");
  m_startScan = std::make_unique<CSEventTimer>(kStartScanPeriod, E_TM_SCAN_START, "Start scan timer");
  machine->AddEventTimer(m_warmUp.get());
  machine->AddEventTimer(m_paperLoad.get());
  machine->AddEventTimer(m_startScan.get());
}

int CSGenerationTimers::IsAnyRunning() const {
  for (const CSEventTimer* timer : {m_warmUp.get(), m_paperLoad.get(), m_startScan.get()})
    if (timer && timer->IsRunning()) return 1;
  return 0;
}
