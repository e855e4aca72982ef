// The small window shown while the control looks for scanners on the SCSI
// buses: the wait dialog with the search text and its running clip, and the
// "no scanner" text with the error icon when the search found none.
#pragma once

#include "wait_dlg.h"

class CScannerSearchDlg : public CWaitDlg {
 public:
  explicit CScannerSearchDlg(CWnd* owner = nullptr) : CWaitDlg(owner) {}

  // Modeless, on the owner given at construction.
  BOOL Create();
  using CWaitDlg::Create;

  // The not-found text with the error icon in place of the clip.
  void ShowNotFound();

 protected:
  BOOL OnInitDialog() override;
};
