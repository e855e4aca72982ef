/*
 * Puts the scan wait dialog behind the wait window interface, by forwarding each call to the
 * dialog it contains, and supplies the factory that CScanHolder uses.
 */
#include "scan_seam_wait_window_dlg.h"

#include "scan_widgets_resource.h"

CScanWaitWindowDlg::CScanWaitWindowDlg(CWnd* parent) : m_pParent(parent), m_dialog(parent) {}

CScanWaitWindowDlg::~CScanWaitWindowDlg() { Destroy(); }

BOOL CScanWaitWindowDlg::Create() { return m_dialog.Create(IDD_SCAN_WAIT, m_pParent); }

void CScanWaitWindowDlg::CenterOverParentOf(CWnd* window) {
  m_dialog.CenterWindow(window != nullptr ? window->GetParent() : nullptr);
}

void CScanWaitWindowDlg::SetText(UINT stringId) { m_dialog.SetText(stringId); }

int CScanWaitWindowDlg::OpenAnimation(UINT clipId) { return m_dialog.OpenAnimation(clipId); }

void CScanWaitWindowDlg::ShowAnimation(int show) { m_dialog.ShowAnimation(show); }

void CScanWaitWindowDlg::Destroy() {
  // The handle test lets this run twice: HideWaitWindow calls it, and then the destructor does so
  // again once the window is gone.
  if (m_dialog.GetSafeHwnd() != nullptr) m_dialog.DestroyWindow();
}

ScanWaitWindowFactory MakeScanWaitWindowDlgFactory() {
  return [](CWnd* parent) -> std::unique_ptr<CScanWaitWindowSeam> {
    return std::make_unique<CScanWaitWindowDlg>(parent);
  };
}
