/*
 * Sets the message, icon and animation of a wait dialog, whose two picture controls are bound in
 * DoDataExchange.
 */
#include "wait_dlg.h"

#include "pf/controls.h"
#include "scan_widgets_resource.h"

CWaitDlg::CWaitDlg(CWnd* parent) : CDialog(IDD_SCAN_WAIT, parent) {}

void CWaitDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_WAIT_ICON, m_icon);
  DDX_Control(dx, IDC_WAIT_ANIMATION, m_animation);
}

void CWaitDlg::SetText(UINT stringId) {
  CString text;
  PfAfxLoadString(stringId, &text, PfThisModule());
  SetDlgItemText(IDC_WAIT_MESSAGE, text);
}

int CWaitDlg::OpenAnimation(UINT clipId) {
  m_animation.Stop();
  m_animation.Close();
  // The icon is hidden only once the clip has opened; after a failure it stays as it was, but the
  // earlier clip is already closed.
  if (!m_animation.Open(clipId)) return 0;
  m_icon.ShowWindow(SW_HIDE);
  return 1;
}

void CWaitDlg::SetSystemIcon(LPCSTR iconId) {
  m_icon.SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(::LoadIconA(nullptr, iconId)), 0);
}

// Hiding the animation does not bring the icon back; that takes ShowIcon.
void CWaitDlg::ShowAnimation(int show) {
  if (show) m_icon.ShowWindow(SW_HIDE);
  m_animation.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CWaitDlg::ShowIcon(int show) {
  if (show) m_animation.ShowWindow(SW_HIDE);
  m_icon.ShowWindow(show ? SW_SHOW : SW_HIDE);
}
