// The base of every generation-5 scanner model: a scanner interface whose
// state machine the generation fills, with the generation's three timers.
//
// Generation 5 reads its state from the scanner's status data (READ of data
// type 128: byte 0 the scanner mode, byte 1 the media status) instead of from
// TEST UNIT READY conditions, and asks the scanner for the line size of a
// scan (READ of data type 255, qualifier 2).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "plexor_export.h"
#include "plexor_generation.h"
#include "plexor_generationtimers.h"
#include "plexor_interface.h"

class PLEXOR_API CS5GScanner : public CSScannerInterface {
 public:
  // Scanner modes of the status data that mean warming up.
  static constexpr int kModeWarmingUp = 2;
  static constexpr int kModeWarmingUpToo = 3;
  // Media status values of the status data.
  static constexpr int kMediaNone = 0x00;
  static constexpr int kMediaLoading = 0x20;
  static constexpr int kMediaPositioning = 0x22;
  // Step of the positioning wait.
  static constexpr DWORD kPositioningPoll = 250;

  CS5GScanner();
  // Ends the scanner thread before the machine's timers and actions go.
  ~CS5GScanner() override;

  int IsEventTimerRunning() override { return m_timers.IsAnyRunning(); }

  // ---- Routines of the actions (scanner thread).
  // Reads the scanner mode, opening the device for it when it is closed:
  // E_SCSI_ERROR when the read fails; mode 2 or 3 starts the warm-up timer
  // (E_WARMING_UP first when `notify`); any other mode sends E_READY.
  void CheckWarmingUp(int notify);
  // 1 while the media status reads 0x20 (a medium being loaded).
  int IsMediaBeingLoaded();
  // Waits in 250 ms steps while the media status reads 0x22, at most
  // kPlexorWaitLimit; a failed read ends the wait. Always 1.
  int WaitForPositioning();
  // Starts a prescan (halt 0) or a halt scan at a document line.
  void StartScanFromLine(std::uint32_t line, int halt);
  // Asks the read thread for a block of the current read size; its done
  // event raises E_READ.
  void RequestRead();
  // The data pump: the finished read into the ring, or the event that ends
  // the scan.
  void HandleReadResult();

  const CSGenerationTimers& Timers() const { return m_timers; }
  CSActionInfo* ActionInfo() { return GetActionInfo(); }

 protected:
  // Sets the device (a scsilink handle or kSimulatedDevice), no wait
  // handle, the state S_START, the 30 actions, the timers and the 77 rows.
  void BuildStateMachine(int device);

 private:
  // The line size of the first block of a scan of `bytes` bytes; false when
  // its lines do not fit the window.
  bool SettleLineSize(std::uint32_t bytes);

  CSGenerationTimers m_timers;
  std::vector<std::unique_ptr<CSAction>> m_actions;
};

// The line size that a generation-5 scanner reports in its 8-byte answer to
// READ of data type 255, qualifier 2: the sum of four big-endian 16-bit
// counts. 0 when the answer is not exactly 8 bytes (or all counts are 0).
PLEXOR_API int Scanner5GLineSizeFromCounts(const unsigned char* answer, int length);
