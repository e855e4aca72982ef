// The base of every generation-3 scanner, the aperture-card scanner model: a
// scanner interface whose state machine loads a card before every scan,
// starts the scan at once and reads whatever the scanner holds, with the
// generation's three timers and 28 actions.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "plexor_export.h"
#include "plexor_generation.h"
#include "plexor_generationtimers.h"
#include "plexor_interface.h"

class PLEXOR_API CS3GScanner : public CSScannerInterface {
 public:
  // The longest the scanner thread waits for the scanner to settle on a
  // position, or for the client to drain the ring before a forward or
  // backward scan, the generations' one wait limit; then it goes on as if
  // the wait had ended.
  static constexpr DWORD kSettleLimit = kPlexorWaitLimit;

  CS3GScanner();
  // Ends the scanner thread before the machine's actions and timers go.
  ~CS3GScanner() override;

  int IsEventTimerRunning() override { return m_timers.IsAnyRunning(); }
  // Called on every data block before it enters the ring; the base leaves
  // the data as it is. The result is not used.
  virtual int PreprocessScanData(unsigned char* data, int count, int direction);

  // ---- Routines of the generation's actions (scanner thread only).
  // TEST UNIT READY: ready, or power-on/reset (warming up: E_WARMING_UP
  // when `notify`, and the warm-up timer), any other failure counts as
  // ready.
  void CheckWarmingUp(int notify);
  // 1 while TEST UNIT READY reports the medium being loaded (3A82).
  int IsMediaBeingLoaded();
  // Waits until two position readings 300 ms apart agree, at most
  // kSettleLimit; always 1.
  int WaitForPositioning();
  // A prescan (halt 0) or a halt scan from `line`; the line limit of a halt
  // scan comes from the action info.
  void StartScanFromLine(std::uint32_t line, int halt);
  // Asks the read thread for what the scanner holds; E_READ when done.
  void RequestRead();
  // The data pump: one finished read into the ring, and the next request.
  void HandleReadResult();
  // Waits until the client holds no block of the ring, at most
  // kSettleLimit: 1 drained, 0 the limit ran out.
  int WaitForEmptyRing();
  CSActionInfo* ActionInfo() { return GetActionInfo(); }
  const CSGenerationTimers& Timers() const { return m_timers; }

 protected:
  // Sets the device (a scsilink handle or kSimulatedDevice), no wait
  // handle, the state S_START, the actions, the timers and the 75 rows.
  void BuildStateMachine(int device);

 private:
  CSGenerationTimers m_timers;
  std::vector<std::unique_ptr<CSAction>> m_actions;
};
