/*
 * Opens and closes the two helper windows of the pre-steps and answers the black-and-white point
 * dialog's questions about the current scanner. Each window is held by a unique_ptr that is filled
 * only after Create has succeeded, so a failed open leaves no half-made window behind. The control
 * must have a window itself, since both open calls return false without one. The dialog's scale
 * choice travels through the preferences from one dialog to the next.
 */
#include "scan_ctrl_steps.h"

#include "black_white_point_dlg.h"
#include "plexor_interface.h"
#include "scan_ctrl.h"
#include "scan_progress_dlg.h"
#include "scan_view_set.h"
#include "scanner_list_entry.h"

namespace {

// Levels of each channel of the detector's histograms.
constexpr int kBwDialogLevels = 256;

}  // namespace

CScanCtrlSteps::CScanCtrlSteps(CScanCtrl& ctrl) : m_ctrl(ctrl) {}

CScanCtrlSteps::~CScanCtrlSteps() {
  m_pBwDlg.reset();
  m_pProgressDlg.reset();
}

bool CScanCtrlSteps::CreateProgressWindow(int stringId, int range) {
  auto dlg = std::make_unique<CScanProgressDlg>(&m_ctrl);
  CString text;
  text.LoadString(static_cast<UINT>(stringId));
  dlg->SetText(text);
  dlg->SetRange(range);
  if (!m_ctrl.GetSafeHwnd() || !dlg->Create()) return false;
  m_pProgressDlg = std::move(dlg);
  return true;
}

void CScanCtrlSteps::StepProgressWindow(int lines) {
  if (m_pProgressDlg) m_pProgressDlg->Step(lines);
}

void CScanCtrlSteps::DestroyProgressWindow() {
  // The window goes while the C++ object is still whole, so the derived class's handlers can run
  // during DestroyWindow.
  if (m_pProgressDlg && m_pProgressDlg->GetSafeHwnd()) m_pProgressDlg->DestroyWindow();
  m_pProgressDlg.reset();
}

void CScanCtrlSteps::EnableControlWindow(bool enable) {
  if (!m_ctrl.GetSafeHwnd()) return;
  m_ctrl.EnableWindow(enable ? TRUE : FALSE);
  if (enable) m_ctrl.Invalidate();
}

bool CScanCtrlSteps::OpenBlackWhitePointDialog(const std::int64_t* red, const std::int64_t* green,
                                               const std::int64_t* blue) {
  // Closing an open dialog first also stores its scale, so the preference read below is already
  // the latest choice.
  DestroyBlackWhitePointDialog();
  CScanViewSet* views = m_ctrl.GetViews();
  CWnd* preview = views ? views->CurrentWindow() : nullptr;
  auto dlg = std::make_unique<CBlackWhitePointDlg>(static_cast<IBlackWhitePointOwner*>(this), m_ctrl.Preferences().m_nLogarithmicBwHistogram, preview);
  if (!m_ctrl.GetSafeHwnd() || !dlg->Create()) return false;
  dlg->SetHistogram(red, green, blue, kBwDialogLevels);
  m_pBwDlg = std::move(dlg);
  return true;
}

int CScanCtrlSteps::DestroyBlackWhitePointDialog() {
  if (!m_pBwDlg) return -1;
  // The operator's choice of scale is what the next dialog starts with.
  const int logScale = m_pBwDlg->IsLogScale() ? 1 : 0;
  m_ctrl.Preferences().m_nLogarithmicBwHistogram = logScale;
  if (m_pBwDlg->GetSafeHwnd()) m_pBwDlg->DestroyWindow();
  m_pBwDlg.reset();
  return logScale;
}

bool CScanCtrlSteps::TakeKeptScanWindow(int& resolution, CXValue& length) {
  if (!m_kept) return false;
  // The values are handed out once: a second call returns false and leaves the caller's variables
  // untouched.
  m_kept = false;
  resolution = m_keptResolution;
  length = m_keptLength;
  return true;
}

CWnd* CScanCtrlSteps::OwnerWindow() { return &m_ctrl; }

int CScanCtrlSteps::CurrentScannerAttribute(const CSNumericAttribute& attribute) {
  CScannerEntry* entry = m_ctrl.GetCurrentScanner();
  CSScannerInterface* scanner = entry ? entry->GetScanner() : nullptr;
  // Callers can't tell a missing scanner from an attribute whose value is 0.
  return scanner ? scanner->GetAttribute(attribute) : 0;
}

CSRGBOptionSet* CScanCtrlSteps::CurrentRgbOptionSet() {
  CScannerEntry* entry = m_ctrl.GetCurrentScanner();
  return entry ? entry->GetRGBOptionSet() : nullptr;
}

// The dialog calls this from its own OK or Cancel: it is closed after that
// handler has returned, not under it.
void CScanCtrlSteps::FinishBlackWhitePoint() {
  if (m_ctrl.GetSafeHwnd()) {
    ::PostMessageA(m_ctrl.GetSafeHwnd(), kBlackWhitePointDone, 0, 0);
  } else {
    // Without a window there is no queue to post to, so the control finishes at once.
    m_ctrl.FinishBlackWhitePoint();
  }
}
