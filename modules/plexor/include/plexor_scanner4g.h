// The base of every generation-4 scanner model: a scanner interface whose
// state machine loads the paper, sends the window through the read thread,
// reads whole lines of the running scan and moves them into the ring, with
// the generation's three timers and 30 actions.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "plexor_export.h"
#include "plexor_generation.h"
#include "plexor_generationtimers.h"
#include "plexor_interface.h"

class PLEXOR_API CS4GScanner : public CSScannerInterface {
 public:
  // The longest the scanner thread waits for the scanner to end a move
  // (3A83), the generations' one wait limit; then the move counts as failed
  // (E_SCSI_ERROR).
  static constexpr DWORD kPositioningLimit = kPlexorWaitLimit;
  // Readings of a move in progress are this far apart.
  static constexpr DWORD kPositioningPause = 250;
  // How long a ring write waits for room.
  static constexpr int kRingWriteWait = kPlexorRingWriteWait;
  // How long forward and backward wait for the client to drain the ring.
  static constexpr DWORD kDrainWait = kPlexorDrainWait;

  CS4GScanner();
  // Ends the scanner thread before the machine's actions and timers go.
  ~CS4GScanner() override;

  int IsEventTimerRunning() override { return m_timers.IsAnyRunning(); }

  // ---- Routines of the generation's actions (scanner thread only).
  // TEST UNIT READY: ready, or power-on/reset (warming up: E_WARMING_UP
  // when `notify`, and the warm-up timer); any other failure counts as
  // ready.
  void CheckWarmingUp(int notify);
  // 1 while TEST UNIT READY reports the medium being loaded (3A82).
  int IsMediaBeingLoaded();
  // TEST UNIT READY every kPositioningPause while a move is in progress
  // (3A83): 1 when the scanner is ready; 0 after E_SCSI_ERROR for any
  // other failure, or when the move lasts longer than kPlexorWaitLimit.
  int WaitForPositioning();
  // A prescan (halt 0) or a halt scan from `line`.
  void StartScanFromLine(std::uint32_t line, int halt);
  // Asks the read thread for the current read size; E_READ when done.
  void RequestRead();
  // The data pump: one finished read into the ring, and the next request.
  void HandleReadResult();
  CSActionInfo* ActionInfo() { return GetActionInfo(); }
  const CSGenerationTimers& Timers() const { return m_timers; }

 protected:
  // Sets the device (a scsilink handle or kSimulatedDevice), no wait
  // handle, the state S_START, the actions, the timers and the 78 rows.
  void BuildStateMachine(int device);

 private:
  CSGenerationTimers m_timers;
  std::vector<std::unique_ptr<CSAction>> m_actions;
};
