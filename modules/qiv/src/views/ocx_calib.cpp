/*
 * Hosts the calibration control as the one child window that fills the view. Construction enters
 * the view with the main frame; window creation makes the control, gives it its language file,
 * names it to the application as the active control and takes the OLE application lock. Size and
 * focus are handed on once the control has a window. Destroying the window removes the frame's
 * entry, and the destructor removes it again and releases the lock.
 */
#include "views/ocx_calib.h"

#include "app/qiv_app.h"
#include "frame/main_frame.h"
#include "pf/afxdisp.h"
#include "qiv_ids.h"

IMPLEMENT_DYNCREATE(COcxCalib, CView)

namespace {
constexpr UINT kCalibrationIcon = 100;
// WM_SETICON's wParam for the small icon.
constexpr WPARAM kCalibSmallIcon = 0;
}

COcxCalib::COcxCalib() {
  if (CMainFrame* frame = QivMainFrame()) frame->EnterView(this);
}

COcxCalib::~COcxCalib() {
  // The entry goes whichever view it names now.
  if (CMainFrame* frame = QivMainFrame()) frame->ForgetCalibView();
  // A view without a window, or one whose control failed, never took the lock; the flag keeps the
  // lock count balanced.
  if (m_oleLocked) AfxOleUnlockApp();
}

BOOL COcxCalib::PreCreateWindow(CREATESTRUCTA& cs) {
  cs.style |= WS_CLIPCHILDREN | WS_MAXIMIZE | WS_GROUP | WS_TABSTOP;
  return CView::PreCreateWindow(cs);
}

int COcxCalib::OnCreate(LPCREATESTRUCTA cs) {
  if (CView::OnCreate(cs) == -1) return -1;
  if (HICON icon = LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kCalibrationIcon)))
    SendMessage(WM_SETICON, kCalibSmallIcon, reinterpret_cast<LPARAM>(icon));
  if (!m_wndTuner.Create(nullptr, WS_VISIBLE, CRect(0, 0, 400, 400), this, qiv::kCalibrationControl)) {
    AfxMessageBox("Could not load Calibration Control", MB_OK);
    // -1 makes the framework give up the window; the lock is not yet taken, so nothing has to be
    // undone.
    return -1;
  }
  m_bCreated = true;
  m_wndTuner.BxlSetLanguageFilename("QIV.LNG");
  if (CQivApp* app = QivApp()) app->SetActiveControlId(qiv::kCalibrationControl);
  AfxOleLockApp();
  m_oleLocked = TRUE;
  return 0;
}

void COcxCalib::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  if (m_wndTuner.GetSafeHwnd()) m_wndTuner.MoveWindow(CRect(0, 0, cx, cy), TRUE);
}

void COcxCalib::OnSetFocus(CWnd* old) {
  CView::OnSetFocus(old);
  if (m_bCreated && m_wndTuner.GetSafeHwnd() && ::IsWindow(m_wndTuner.GetSafeHwnd())) m_wndTuner.SetFocus();
}

void COcxCalib::OnDestroy() {
  m_bCreated = false;
  if (CMainFrame* frame = QivMainFrame()) frame->ForgetCalibView();
  CView::OnDestroy();
}

void COcxCalib::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
  if (activate) {
    if (CQivApp* app = QivApp()) app->SetFrameTitle(qiv::kCalibrationControl, "");
  }
  CView::OnActivateView(activate, activated, deactivated);
}

void COcxCalib::OnDraw(CDC*) {}

// Sets the created flag without OnCreate having run, which is why OnSetFocus also tests for a real
// control window.
void COcxCalib::MarkCreated(int tabIndex, qiv::ControlId controlId) {
  m_nTabIndex = tabIndex;
  m_nControlId = controlId;
  m_bCreated = true;
}
