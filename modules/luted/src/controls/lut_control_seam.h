// What the view controls open on the screen for their editor core: the
// module's stop boxes, the error boxes, the wait cursor, the Create LUT,
// Setup and Import Color dialogs, the LUT file dialogs and the modeless
// apply-function dialog.
//
// The seam is the owner of every apply-function dialog it opened and
// forwards the dialog's calls to the editor core. It keeps the dialogs
// whose windows still exist: a dialog that destroyed itself is forgotten
// (OnApplyDialogGone), so a later close request for it touches nothing.
#pragma once

#include <set>

#include "dialogs/apply_function_owner.h"
#include "luted_window_seam.h"
#include "pf/ui.h"

class CLutControlSeam : public CLutWindowSeam, public IApplyFunctionOwner {
 public:
  explicit CLutControlSeam(CWnd& owner) : m_owner(owner) {}
  // Destroys the apply-function dialogs that are still open.
  ~CLutControlSeam() override;
  CLutControlSeam(const CLutControlSeam&) = delete;
  CLutControlSeam& operator=(const CLutControlSeam&) = delete;

  void ShowStopBox(UINT stringId) override;
  void ShowErrorBox(CWnd* parent, const CString& text) override;
  bool RunCreateLutDialog(CWnd* parent, LutCreateDialogValues& values) override;
  bool RunSetupDialog(CWnd* parent, LutSetupDialogValues& values) override;
  bool RunImportColorDialog(CWnd* parent, LutImportDialogResult& result) override;
  bool RunFileDialog(CWnd* parent, const LutFileDialogRequest& request, CString& path) override;
  void BeginWaitCursor(CWnd* parent) override;
  void EndWaitCursor(CWnd* parent) override;
  CApplyFunctionDlg* OpenApplyFunctionDialog(CLutEditCore& owner, CWnd* parent,
                                             const LutApplyDialogSpec& spec) override;
  void CloseApplyFunctionDialog(CApplyFunctionDlg* dialog) override;

  // The apply-function dialogs' calls, forwarded to the core.
  void SetParameter(double value) override;
  void ApplyEdit() override;
  void SetEditMode(int mode) override;
  void OnLutChanged(LutChangeKind what) override;
  void OnApplyDialogGone(CApplyFunctionDlg* dialog) override;

  // The number of apply-function dialogs whose windows exist.
  std::size_t OpenApplyDialogs() const { return m_applyDialogs.size(); }

 private:
  HWND OwnerWindow(CWnd* parent) const;

  CWnd& m_owner;
  HCURSOR m_before = nullptr;
  int m_waits = 0;
  CLutEditCore* m_core = nullptr;
  std::set<CApplyFunctionDlg*> m_applyDialogs;
};
