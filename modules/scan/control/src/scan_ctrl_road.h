// The scanning road as the scan control runs it: the read road (pipe,
// detectors, pass and read thread), the output device of the destination
// with its finished relay, and the pre-steps of an automatic scan. The
// control's hooks call it on the window thread; the read thread calls its
// owner operations, which reach the control's views and output only.
//
// The read road is declared last, so its thread is stopped and joined
// before anything it uses is freed.
#pragma once

#include <memory>
#include <string>

#include "pf/win_types.h"
#include "scan_auto_steps.h"
#include "scan_destination.h"
#include "scan_output_relay.h"
#include "scan_read_road.h"

class CScanCtrl;
class CFInputDevice;

class CScanCtrlRoad : private CScanReadRoadOwner, private CScanDestinationOwner, private CScanOutputOwner {
 public:
  explicit CScanCtrlRoad(CScanCtrl& ctrl);
  ~CScanCtrlRoad() override;
  CScanCtrlRoad(const CScanCtrlRoad&) = delete;
  CScanCtrlRoad& operator=(const CScanCtrlRoad&) = delete;

  // The window the read thread and the relay post to.
  void SetWindow(HWND window);
  void Resume() { m_road.Thread().Resume(); }
  BOOL Pause() { return m_road.Thread().Pause(); }
  // The window handled a read-thread event message.
  void EventProcessed() { m_road.Thread().EventMessageProcessed(); }
  void OnOutputFinished(LPARAM watch) { m_relay.OnFinishedMessage(watch); }

  // Opens the read pipe over the scan input device with the filters the
  // control's settings ask for, then the detectors of the current pre-step.
  bool OpenPipe();
  void ClosePipe();
  // The output of the destination; 1 when the scan may start.
  int SelectDestination();
  // A scan starts: its output waits for the scan's first line, so a scan
  // that gets none writes nothing.
  void PrepareOutput();
  // The scan's first line came (the read thread waits for the window to
  // take it): the waiting output is opened before the line is written.
  void OpenOutputForFirstLine();
  // Whether the current (or last) scan got a line.
  bool ScanGotLine() const { return m_scanGotLine; }
  // Closes the output (cancelled first when `cancel`); true when there was
  // one.
  bool CloseOutput(bool cancel);
  // The output device, when one exists, is released.
  void ReleaseOutput();
  // A batch sheet's output file becomes the output device under `name`.
  void TakeOutput(CFOutputDevice* device, const std::string& name) { TakeOutputDevice(device, name); }
  CAutoScanSteps& Steps() { return m_steps; }
  CScanReadRoad& Road() { return m_road; }

 private:
  // CScanReadRoadOwner (read thread).
  CXStateWord GetScanState() const override;
  WPARAM GetLineEventWidth(const CIImageData& line) override;
  void FeedAutoStep(CIImageData& line) override;
  void InsertIntoPreview(CIImageData& line) override;
  int PreviewDataEnded() override;
  bool WriteLine(CIImageData& line) override;
  // CScanDestinationOwner.
  HWND GetDialogParent() override;
  std::string GetProposedScanFile() override;
  void SetLastScanFile(const std::string& name) override;
  std::string FormatText(int stringId, const std::string& argument) override;
  void ShowWarning(const std::string& text) override;
  void TakeOutputDevice(CFOutputDevice* device, const std::string& name) override;
  void FireFilenameChanged() override;
  // CScanOutputOwner.
  void ReleaseOutputDevice(CFOutputDevice* device) override;

  int DataType() const;
  // Opens the output device for the scan; false without one.
  bool OpenOutput();

  CScanCtrl& m_ctrl;
  CScanOutputRelay m_relay;
  CAutoScanSteps m_steps;
  std::unique_ptr<CFInputDevice> m_input;
  // The data type of the lines the views were set up for (set while the
  // read thread is paused).
  int m_previewDataType = 0;
  // The scan's output waits for its first line; the scan got one (window
  // thread only).
  bool m_outputWaiting = false;
  bool m_scanGotLine = false;
  CScanReadRoad m_road;
};
