// The start and end of prescans and scans: the read pipe opened and the
// read thread run, the output of the destination chosen, opened and closed,
// the previews told, and the StateChanged events the host follows.
#include "rastra_cfoutputdevice.h"
#include "scan_ctrl.h"
#include "scan_ctrl_resource.h"
#include "scan_ctrl_road.h"
#include "scan_file_size.h"
#include "scan_road_resource.h"
#include "scan_view_set.h"
#include "scan_viewer_file.h"
#include "so_page_basic.h"
#include "so_scan_panel.h"

namespace {

// The destinations whose output is a file the host may show: a file of the
// operator's and the viewer's temporary file.
bool WritesAFile(int destination) {
  return destination == kScanDestinationFile || destination == kScanDestinationViewer;
}

}  // namespace

void CScanCtrl::ResumeReadThread() {
  if (m_pRoad) m_pRoad->Resume();
}

int CScanCtrl::SelectDestination() { return m_pRoad ? m_pRoad->SelectDestination() : 0; }

void CScanCtrl::OnPrescanStarting() {
  m_pRoad->OpenPipe();
  ShowCardCode();
  if (m_pViews) m_pViews->OnScanStartedAll();
  ResumeReadThread();
  FireStateChanged(kScanningStarted);
}

void CScanCtrl::OnPrescanEnded() {
  m_pRoad->Pause();
  m_pRoad->ClosePipe();
  if (m_pViews) m_pViews->OnScanStoppedAll();
  FireStateChanged(kScanningStopped);
}

// A click in the preview pauses the read thread before the machine asks
// for the halt scan; the halt's lines reach the views and its end comes
// only when the thread runs again.
void CScanCtrl::OnHaltScanStarting() { ResumeReadThread(); }

void CScanCtrl::OnScanStarting() {
  EnableSettings(0, 0);
  m_pRoad->OpenPipe();
  m_pRoad->PrepareOutput();
  m_dataEndedBeforeLine = false;
  if (GetScanWindow()) {
    DestroySelectionTracker();
    if (m_pViews) m_pViews->DeleteTrackerAll();
  }
  if (IsAlignmentOn() && m_pViews) m_pViews->DestroyAlignmentLineAll();
  ShowCardCode();
  // The operator's preferences choose which previews show the scan; the
  // read thread is paused, so no line meets the change.
  SetPreviewDisplayFlags(m_preferences.m_nShowOverview, m_preferences.m_nShowDetailView);
  if (m_pViews) m_pViews->OnScanStartedAll();
  LogSheetStart();
  ResumeReadThread();
  FireStateChanged(kScanningStarted);
}

// A scan that got no line (its data ended first, or it was stopped or
// failed before) has no output to complete: the host hears the scan stop,
// not complete, so it keeps the image it shows and its title.
void CScanCtrl::OnScanEnded(int aborted) {
  m_pRoad->Pause();
  FireStateChanged(kScanningStopped);
  const int destination = GetDestination();
  const bool image = m_pRoad->ScanGotLine();
  const bool noImage = !image && m_dataEndedBeforeLine;
  m_dataEndedBeforeLine = false;
  m_pRoad->CloseOutput(aborted && destination == kScanDestinationPrinter);
  if (image) FireStateChanged(kScanCompleted);
  m_pRoad->ClosePipe();
  if (m_pViews) m_pViews->OnScanStoppedAll();
  if (image && destination == kScanDestinationFile && !m_outputFileName.empty()) {
    const std::int64_t size = ScannedFileSize(m_outputFileName);
    CString format, text;
    format.LoadString(IDS_ROAD_FILE_SIZE);
    text.Format(format, KilobyteText(size < 0 ? 0 : size).c_str());
    SetPane(kPaneFileSize, static_cast<const char*>(text));
  }
  FireStateChanged(kScanningStopped);
  if (IsAlignmentOn()) {
    SetAlignmentMeasured(0);
    if (m_pViews) m_pViews->DestroyAlignmentLineAll();
    SetPane(kPaneDestination, "");
  }
  if (GetScanWindow()) SetScanWindowFlag(0);
  // The option set gets back the window the selection replaced (also after
  // Stop, which turned the scan window off before the scan ended), so the
  // next scan is not cut to the old selection.
  if (m_pPanel) {
    if (CSOPageBasic* page = m_pPanel->GetCurrentOptionPage()) page->RestoreWindow();
  }
  // Prescans show their lines in both previews again.
  SetPreviewDisplayFlags(1, 1);
  m_viewPending = image && !aborted && destination == kScanDestinationViewer ? 1 : 0;
  LogSheetEnd(aborted, noImage);
  if (image && WritesAFile(destination)) {
    m_lastImageFileName = m_outputFileName;
  } else if (!image) {
    ForgetScanWithoutImage(destination);
  }
  if (noImage) PostMessage(kScanGotNoImage, 0, 0);
}

void CScanCtrl::ForgetScanWithoutImage(int destination) {
  if (destination == kScanDestinationViewer) RemoveEmptyViewerFile();
  // A printer's name stays: its device is released as after any job.
  if (!WritesAFile(destination)) return;
  if (m_outputFileName == m_lastImageFileName) return;
  m_outputFileName = m_lastImageFileName;
  // The last image's output had finished before this scan took its own.
  m_filenameValid = m_outputFileName.empty() ? 0 : 1;
  FireFilenameChanged();
}
