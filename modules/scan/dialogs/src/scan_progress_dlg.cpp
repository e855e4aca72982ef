#include "scan_progress_dlg.h"

#include "pf/controls.h"
#include "pf/ui.h"
#include "progress_and_batch_resource.h"
#include "scan_widgets_resource.h"

CScanProgressDlg::CScanProgressDlg(CWnd* owner) : CDialog(IDD_SCAN_PROGRESS, owner), m_owner(owner) {}

BOOL CScanProgressDlg::Create() { return CDialog::Create(IDD_SCAN_PROGRESS, m_owner); }

void CScanProgressDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_PROGRESS_ANIMATION, m_animation);
}

BOOL CScanProgressDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The host may have renamed the application; the template's title stands
  // only when there is no name at all.
  const char* appName = AfxGetAppName();
  if (appName != nullptr && *appName != '\0') SetWindowText(appName);
  SetDlgItemText(IDC_PROGRESS_TEXT, m_strText);
  ApplyRange();
  // The control plays by itself once the clip is open.
  m_animation.Open(IDR_SCAN_PROGRESS_CLIP);
  return TRUE;
}

void CScanProgressDlg::SetRange(int range) {
  // A negative range would make a bar running backwards: it counts as none.
  m_nRange = range > 0 ? range : 0;
  if (m_hWnd != nullptr) ApplyRange();
}

void CScanProgressDlg::ApplyRange() {
  const HWND bar = ::GetDlgItem(m_hWnd, IDC_PROGRESS_BAR);
  if (m_nRange == 0) {
    ::ShowWindow(bar, SW_HIDE);
    return;
  }
  // 32 bits: a range of lines may pass 32767.
  ::SendMessageA(bar, PBM_SETRANGE32, 0, m_nRange);
  ::ShowWindow(bar, SW_SHOW);
}

void CScanProgressDlg::Step(int count) {
  if (HasBar()) ::SendMessageA(::GetDlgItem(m_hWnd, IDC_PROGRESS_BAR), PBM_DELTAPOS, static_cast<WPARAM>(count), 0);
}

void CScanProgressDlg::Complete() {
  if (HasBar()) ::SendMessageA(::GetDlgItem(m_hWnd, IDC_PROGRESS_BAR), PBM_SETPOS, static_cast<WPARAM>(m_nRange), 0);
}

void CScanProgressDlg::OnCancel() {
  if (m_owner != nullptr && m_owner->m_hWnd != nullptr) ::PostMessageA(m_owner->m_hWnd, kScanProgressCancelMessage, 0, 0);
}

void CScanProgressDlg::OnOK() {}

void CScanProgressDlg::OnKillFocus(CWnd* newWnd) {
  CDialog::OnKillFocus(newWnd);
  const HWND to = newWnd != nullptr ? newWnd->m_hWnd : nullptr;
  if (to == m_hWnd || (to != nullptr && ::IsChild(m_hWnd, to))) return;
  // Taken back once the change is complete: taken inside this notice, the
  // window that receives the focus would take it over again.
  PostMessage(kTakeFocusBack);
}

void CScanProgressDlg::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  CDialog::OnActivate(state, other, minimized);
  // The focus usually sits on Cancel: another window that becomes active
  // takes it from there.
  if (state == WA_INACTIVE) PostMessage(kTakeFocusBack);
}

LRESULT CScanProgressDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kTakeFocusBack) return CDialog::WindowProc(message, wParam, lParam);
  const HWND focus = ::GetFocus();
  if (focus == m_hWnd || (focus != nullptr && ::IsChild(m_hWnd, focus))) return 0;
  if (!::IsWindowVisible(m_hWnd)) return 0;
  // A modal dialog over the control (its owner disabled) keeps the focus
  // it needs.
  const HWND ownerRoot = m_owner != nullptr && m_owner->m_hWnd != nullptr ? ::GetAncestor(m_owner->m_hWnd, GA_ROOT)
                                                                         : nullptr;
  if (ownerRoot != nullptr && !::IsWindowEnabled(ownerRoot)) return 0;
  SetFocus();
  return 0;
}
