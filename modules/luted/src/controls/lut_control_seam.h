// What the view controls open on the screen for their editor core: the
// module's stop boxes, the error boxes and the wait cursor. The Create LUT,
// Setup, Import Color, file and apply-function dialogs are answered as
// cancelled until the module's dialogs are joined to this seam.
#pragma once

#include "luted_window_seam.h"
#include "pf/ui.h"

class CLutControlSeam : public CLutWindowSeam {
 public:
  explicit CLutControlSeam(CWnd& owner) : m_owner(owner) {}

  void ShowStopBox(UINT stringId) override;
  void ShowErrorBox(CWnd* parent, const CString& text) override;
  bool RunCreateLutDialog(CWnd*, LutCreateDialogValues&) override { return false; }
  bool RunSetupDialog(CWnd*, LutSetupDialogValues&) override { return false; }
  bool RunImportColorDialog(CWnd*, LutImportDialogResult&) override { return false; }
  bool RunFileDialog(CWnd*, const LutFileDialogRequest&, CString&) override { return false; }
  void BeginWaitCursor(CWnd* parent) override;
  void EndWaitCursor(CWnd* parent) override;
  CApplyFunctionDlg* OpenApplyFunctionDialog(CLutEditCore&, CWnd*, const LutApplyDialogSpec&) override {
    return nullptr;
  }
  void CloseApplyFunctionDialog(CApplyFunctionDlg*) override {}

 private:
  CWnd& m_owner;
  HCURSOR m_before = nullptr;
  int m_waits = 0;
};
