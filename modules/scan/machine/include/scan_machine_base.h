// The scan machine: the engine filled with the scan table, the 54 scan
// actions and the holder they share, and the hooks through which the actions
// reach the scan control. The control derives from it and overrides the
// hooks; the base answers each hook with a neutral result and does nothing.
//
// Events are processed only on the thread that made the machine (the
// control's window thread). SendEvent there runs the event and everything
// its actions post before it returns; actions post with PostEvent.
//
// The scanner's thread and the read thread report to the window apart: a
// short page can be read whole, and its pass end reported, before the
// window takes the first line. A notice that ends a pass and finds the
// machine waiting for its first line, with no row to take it there, is
// held and sent once the first line has moved the machine on.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>

#include "basekit_objects.h"
#include "scan_action.h"
#include "scan_action_ids.h"
#include "scan_holder.h"
#include "x_state_machine.h"

class CSIScanInputDevice;

class CScanMachineBase : public CXStateMachine {
 public:
  // The holder, then the actions in creation order, then the scan table; the
  // machine starts in stWarmingUp.
  CScanMachineBase();
  ~CScanMachineBase() override;

  // Queues the event and processes the queue, then sends the held pass-end
  // notices when the machine no longer waits for a first line; 0.
  int SendEvent(const CXStringEnum& event, intptr_t param) override;
  // Only queues the event (what actions use); 0.
  int PostEvent(const CXStringEnum& event, intptr_t param);

  // ---- The hooks, overridden by the control.
  // 0 when the prescan (1) or scan (0) must not start.
  virtual int CheckScanConditions(int prescan);
  // Nonzero while an automatic measuring pass must run first.
  virtual int NextAutoScanPass(int prescan);
  virtual int IsScanWindowOn();
  virtual int IsBatchScanOn();
  // The paper size comes from the medium (aperture card).
  virtual int IsPaperSizeFromCard();
  // Names the next batch file; 0 when the batch cannot go on.
  virtual int PrepareBatchFile();
  // 0 found, 1 not found (operator warned), 2 not found while batch scanning.
  virtual int SelectCardPaperSize();
  virtual void UpdatePaperGuideStatus();
  virtual void ResumeReadThread();
  virtual CSIScanInputDevice* GetScanInputDevice();
  virtual void ViewScannedFile();
  virtual void OnScanStarting();
  virtual void OnScanEnded(int aborted);
  virtual void OnPrescanStarting();
  virtual void OnPrescanEnded();
  virtual void OnAutoScanStarting();
  virtual void OnAutoScanEnded(int aborted);
  virtual void OnBatchScanStarting();
  virtual void OnBatchScanEnded();
  virtual void OnHaltScanStarting();
  virtual void OnWaitingForNextMedia();
  virtual void StartAutoScanPass();
  virtual void ApplyScanWindow();
  // 1 unlocks, 0 locks the settings page and the option page.
  virtual void EnableSettings(int settingsPage, int optionPage);
  virtual void NotifyStateGroupChanged();
  virtual int IsContinuousPrescan();
  virtual int IsColorScanMode();
  virtual int IsGraytoneScanMode();

  // ---- What the actions and the control share.
  CScanHolder& GetHolder() { return m_holder; }
  const CScanHolder& GetHolder() const { return m_holder; }
  CScanAction& GetAction(ScanActionId id) { return *m_actions[static_cast<std::size_t>(id)]; }

  // The first paper line of the preview that was visible when the prescan
  // last halted.
  int GetHaltTopLine() const { return m_haltTopLine; }
  void SetHaltTopLine(int line) { m_haltTopLine = line; }

  // 1 from the start of a prescan until the machine is ready again.
  int GetPrescanRunning() const { return m_prescanRunning; }
  void SetPrescanRunning(int running) { m_prescanRunning = running; }

  // ---- Queries over the current state, safe on any thread.
  const CXStringEnum& GetStateGroup() const;
  BOOL IsScanPipeState() const;
  BOOL IsAutoScanState() const;
  BOOL IsScanDataState() const;
  BOOL IsEndOfDataReported() const;
  BOOL IsWaitingForFirstLine() const;
  BOOL IsReadingState() const;
  BOOL IsRepositioningAllowed() const;

 private:
  // Whether `event` is a pass-end notice the current state cannot take yet.
  bool MustHoldNotice(const CXStringEnum& event) const;
  // A measuring pass (an automatic scan's pre-step) reads its lines.
  bool IsMeasuringPassReading() const;

  CScanHolder m_holder;
  std::array<std::unique_ptr<CScanAction>, kScanActionCount> m_actions;
  std::deque<std::pair<CXStringEnum, intptr_t>> m_heldNotices;
  int m_haltTopLine = 0;
  int m_prescanRunning = 0;
};
