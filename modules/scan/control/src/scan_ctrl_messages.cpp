// The messages the scan control's window receives from the scanner
// library's thread, the read thread, the scan panel, the preview windows
// and the selection tracker, and the window's own size, timer and end.
#include <algorithm>
#include <cstdint>

#include "scan_ctrl.h"
#include "scan_ctrl_road.h"
#include "scan_ctrl_resource.h"
#include "scan_ctrl_steps.h"
#include "scan_events.h"
#include "scan_road_ids.h"
#include "scan_road_resource.h"
#include "scan_state_groups.h"
#include "scan_states.h"
#include "scan_view.h"
#include "scan_view_messages.h"
#include "scan_view_set.h"
#include "so_scan_panel.h"

namespace {

// Scanner notifications by id; null for the ids that change nothing.
const CXStringEnum* NotificationEvent(WPARAM id) {
  static const CXStringEnum* const kEvents[] = {
      &evPlexorWarmingUp,        &evPlexorReady,           &evPlexorScanStarted,
      &evPlexorScanStopped,      &evPlexorHaltScanStarted, &evPlexorHaltScanStopped,
      &evPlexorPrescanStarted,   &evPlexorPrescanStopped,  &evPlexorPrescanReachedTop,
      &evPlexorPrescanReachedBottom, &evPlexorChangedDirToForward, &evPlexorChangedDirToBackward,
      &evPlexorMediaInserted,    nullptr,                  &evPlexorOperationDelayed,
      &evPlexorScsiError,
  };
  if (id >= sizeof(kEvents) / sizeof(kEvents[0])) return nullptr;
  return kEvents[id];
}

// Flags of a preview click: with Shift the scanner prescans from the
// clicked line; the left button, or the live view's scroll report (0x8000),
// halts it there.
constexpr WPARAM kClickRepositions = MK_SHIFT;
constexpr WPARAM kClickHaltFlags = MK_LBUTTON | kVerticalScrollReport;
// Bit 32 of a paper line marks a position for all views.
constexpr std::uint64_t kAllViewsMark = std::uint64_t{1} << 32;

}  // namespace

LRESULT CScanCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kScannerNotification:
      return OnScannerNotification(wParam);
    case kPanelSettingsChanged:
      // A changed option reaches the scanner only while a prescan runs:
      // the machine scans the visible part again with it.
      if (GetPrescanRunning()) SendEvent(evSettingsChanged, 0);
      return 0;
    case kPreviewClick:
      return OnPreviewClick(wParam, lParam);
    case kPreviewPosition:
      return OnPreviewPosition(wParam);
    case kSpeckleSize:
      return OnSpeckleSize(wParam);
    case kSpeckleMode:
      return OnSpeckleMode(wParam, lParam);
    case kRoadAbort:
      if (m_pRoad) m_pRoad->Pause();
      SendEvent(evAbort, 0);
      return 0;
    case kAlignmentAngle:
      return OnAlignmentAngle(lParam);
    case kSelectionMade:
      return OnSelectionMade();
    case kSelectionRemoved:
      return OnSelectionRemoved();
    case kScrollWindowMoved:
      return OnScrollWindowMoved();
    case kReadThreadEvent:
      return OnReadThreadEvent(wParam, lParam);
    case kReadThreadWriteFailed:
      return OnWriteFailed();
    case kScanGotNoImage:
      return OnScanGotNoImage();
    case kOutputDeviceFinished:
      if (m_pRoad) m_pRoad->OnOutputFinished(lParam);
      return 0;
    case kBlackWhitePointDone:
      if (m_pSteps && m_pSteps->GetBlackWhitePointDialog()) FinishBlackWhitePoint();
      return 0;
    case kProgressLinesCounted:
      if (m_pSteps) m_pSteps->Progress().OnLinesCounted();
      return 0;
    case WM_SIZE:
      OnSize(LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam)));
      break;
    case WM_TIMER:
      if (wParam == kResizeTimer) {
        OnTimer(wParam);
        return 0;
      }
      break;
    case WM_DESTROY:
      OnDestroyWindow();
      break;
    default:
      break;
  }
  return COleControl::WindowProc(message, wParam, lParam);
}

LRESULT CScanCtrl::OnScannerNotification(WPARAM id) {
  if (const CXStringEnum* event = NotificationEvent(id)) SendEvent(*event, 0);
  return 0;
}

LRESULT CScanCtrl::OnPreviewClick(WPARAM flags, LPARAM point) {
  if (!IsRepositioningAllowed() || !m_pViews) return 0;
  // The views send the point in paper coordinates already, both halves in
  // 32 bits, so lines past 65535 arrive whole.
  const POINT paper = UnpackPaperPoint(point);
  const int py = paper.y;
  int paperWidth = 0, paperLength = 0;
  m_pViews->GetCurrentPaperSize(&paperWidth, &paperLength);
  RECT scroll{};
  int scrollHeight = 0;
  if (CScanView* view = m_pViews->View(m_previewIds[kScrollWindow])) {
    ::GetClientRect(view->m_hWnd, &scroll);
    scrollHeight = scroll.bottom - scroll.top;
  }
  int top = py - scrollHeight / 2;
  if (paperLength > 0) top = std::min(top, paperLength - scrollHeight);
  top = std::max(top, 0);
  m_pViews->SetLinePosAll(top);
  if (flags & kClickRepositions) {
    SendEvent(evPosScannerAndPrescan, static_cast<intptr_t>(top));
    return 0;
  }
  const CXStateWord state = GetCurrentStateWord();
  if (state.id == stScanning.Id()) return 0;
  if ((flags & kClickHaltFlags) != 0 || state.id == stWaitingForUser.Id()) {
    if (m_pRoad) m_pRoad->Pause();
    SendEvent(evPosScannerAndHalt, static_cast<intptr_t>(top));
  }
  return 0;
}

LRESULT CScanCtrl::OnPreviewPosition(WPARAM position) {
  if (!IsRepositioningAllowed()) return 0;
  // The views send the paper line whole; the mark for all views lies above
  // it, so a line past 65535 keeps its value.
  const std::uint64_t line = static_cast<std::uint32_t>(position);
  SendEvent(evPosScannerAndPrescan, static_cast<intptr_t>(line | kAllViewsMark));
  return 0;
}

LRESULT CScanCtrl::OnAlignmentAngle(LPARAM angle) {
  const int thousandths = static_cast<int>(angle);
  SetAlignmentAngle(-thousandths);
  CString format;
  if (format.LoadString(IDS_PANE_ANGLE)) {
    CString text;
    text.Format(format, thousandths / 1000);
    SetPane(kPaneDestination, static_cast<const char*>(text));
  }
  return 0;
}

LRESULT CScanCtrl::OnReadThreadEvent(WPARAM param, LPARAM event) {
  const auto* scanEvent = reinterpret_cast<const CXStringEnum*>(event);
  if (scanEvent) {
    const int state = GetCurrentStateWord().id;
    const bool moving = state == stGoForward.Id() || state == stGoBackward.Id();
    // A scan's first line opens its output before the line is written; a
    // scan whose data ends before it has no image.
    if (*scanEvent == evLineRead && m_pRoad) m_pRoad->OpenOutputForFirstLine();
    if (*scanEvent == evNoMoreScanData && state == stInitScan.Id()) m_dataEndedBeforeLine = true;
    if (!(*scanEvent == evNoMoreScanData && moving)) SendEvent(*scanEvent, static_cast<intptr_t>(param));
  }
  // The read thread waits for this before it hands the line on.
  if (m_pRoad) m_pRoad->EventProcessed();
  return 0;
}

LRESULT CScanCtrl::OnWriteFailed() {
  DoScan(kScanMethodStop);
  AfxMessageBox(IDS_SCAN_CANNOT_WRITE, MB_OK | MB_ICONERROR);
  return 0;
}

LRESULT CScanCtrl::OnScanGotNoImage() {
  AfxMessageBox(IDS_ROAD_NO_IMAGE, MB_OK | MB_ICONWARNING);
  return 0;
}

void CScanCtrl::OnSize(int width, int height) {
  if (!m_created) return;
  LayoutWindows(width, height);
  if (GetStateGroup() == stGrHaltIdle) {
    KillTimer(kResizeTimer);
    SetTimer(kResizeTimer, kResizeTimerMs, nullptr);
  }
}

void CScanCtrl::OnTimer(UINT_PTR id) {
  if (GetStateGroup() != stGrHaltIdle) return;
  KillTimer(id);
  SendEvent(evWindowSizeChanged, 0);
}

void CScanCtrl::OnDestroyWindow() {
  if (m_pStore && !m_pStore->GetMainSection().IsEmpty()) {
    m_preferences.Write();
    WriteToIniFile(CString());
  }
}
