/*
 * Posts each scanner notification's id to the owning window without waiting.
 */
#include "scan_callback.h"

#include "pf/ui.h"

void CScanCallback::Notify(CXStringEnum notification) {
  ::PostMessageA(m_pWnd->m_hWnd, kScannerNotification, static_cast<WPARAM>(notification.Id()), 0);
}
