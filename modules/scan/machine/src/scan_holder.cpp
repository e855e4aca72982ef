/*
 * Keeps what the scan actions share: the current scanner, the output device, and the makers of the
 * wait window and the error box. The holder owns the one wait window, while an error box belongs
 * to its caller. Without a current item there is no scanner, so callers test for null.
 */
#include "scan_holder.h"

#include "scan_seam_error_box_dlg.h"
#include "scan_seam_wait_window_dlg.h"
#include "scanner_list_entry.h"

CScanHolder::CScanHolder()
    : m_makeWaitWindow(MakeScanWaitWindowDlgFactory()), m_makeErrorBox(MakeScanErrorBoxDlgFactory()) {}

CScanHolder::~CScanHolder() { HideWaitWindow(); }

CSScannerInterface* CScanHolder::GetCurrentInterface() const {
  return m_pCurrentItem != nullptr ? m_pCurrentItem->GetScanner() : nullptr;
}

CFOutputDevice* CScanHolder::SetOutputDevice(CFOutputDevice* device) {
  m_pOutputDevice.store(device);
  return device;
}

void CScanHolder::ShowWaitWindow(UINT textId, UINT clipId) {
  // Clears the old window first, so a failed Create leaves none on show.
  HideWaitWindow();
  if (!m_makeWaitWindow) return;
  std::unique_ptr<CScanWaitWindowSeam> window = m_makeWaitWindow(m_pControl);
  if (window == nullptr || !window->Create()) return;
  window->CenterOverParentOf(m_pControl);
  window->SetText(textId);
  window->OpenAnimation(clipId);
  window->ShowAnimation(1);
  m_pWaitWindow = std::move(window);
}

void CScanHolder::HideWaitWindow() {
  if (m_pWaitWindow == nullptr) return;
  m_pWaitWindow->Destroy();
  m_pWaitWindow.reset();
}

std::unique_ptr<CScanErrorBoxSeam> CScanHolder::MakeErrorBox() const {
  return m_makeErrorBox ? m_makeErrorBox() : nullptr;
}
