// The three timers every scanner generation polls its device with.
#pragma once

#include <memory>

#include "plexor_export.h"
#include "plexor_statemachine.h"

class PLEXOR_API CSGenerationTimers {
 public:
  static constexpr LONG kWarmUpPeriod = 1000;
  static constexpr LONG kPaperLoadPeriod = 1000;
  static constexpr LONG kStartScanPeriod = 500;

  CSGenerationTimers();
  ~CSGenerationTimers();
  CSGenerationTimers(const CSGenerationTimers&) = delete;
  CSGenerationTimers& operator=(const CSGenerationTimers&) = delete;

  // Creates "Warm up timer", "Paper load/unload timer" and "Start scan
  // timer", stopped, and registers them with the machine in that order;
  // once only.
  void Create(CSStateMachine* machine);
  // 1 while any of them has time remaining.
  int IsAnyRunning() const;

  CSEventTimer* WarmUp() const { return m_warmUp.get(); }
  CSEventTimer* PaperLoad() const { return m_paperLoad.get(); }
  CSEventTimer* StartScan() const { return m_startScan.get(); }

 private:
  std::unique_ptr<CSEventTimer> m_warmUp;
  std::unique_ptr<CSEventTimer> m_paperLoad;
  std::unique_ptr<CSEventTimer> m_startScan;
};
