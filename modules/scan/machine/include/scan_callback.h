// The control's sink for the scanner library's notifications. The library
// calls it on its scanner thread; it only posts the notification to the
// control's window, which turns it into a scan event on its own thread.
#pragma once

#include "pf/afxwin.h"
#include "plexor_interface.h"

// Posted to the control's window for every scanner notification: wParam the
// notification's id, lParam 0.
enum ScanCallbackMessage : UINT {
  kScannerNotification = WM_USER + 1,
};

class CScanCallback : public CSCallback {
 public:
  // `window` owns the scan state machine and outlives the callback.
  explicit CScanCallback(CWnd* window) : m_pWnd(window) {}
  virtual ~CScanCallback() = default;

  void Notify(CXStringEnum notification) override;

 private:
  CWnd* m_pWnd;
};
