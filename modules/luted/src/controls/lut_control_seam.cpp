/*
 * Shows the message boxes and dialogs an editor core asks for and passes the calls of the modeless
 * apply-function dialogs back to that core. The modal dialogs run to their end inside one call and
 * hand results to the caller only after IDOK, so a cancel leaves the caller's data as it was. The
 * modeless ones live on after the call; m_applyDialogs records them, and m_core, set when one is
 * opened, receives what they report.
 */
#include "lut_control_seam.h"

#include <vector>

#include "dialogs/apply_function_dlg.h"
#include "dialogs/import_color_dlg.h"
#include "dialogs/lut_create_dlg.h"
#include "dialogs/lut_setup_dlg.h"
#include "lut_edit_core.h"
#include "pf/afxwin.h"
#include "pf/commdlg.h"
#include "pf/resources.h"

CLutControlSeam::~CLutControlSeam() {
  // A dialog still open would report to a seam that no longer exists; each
  // one is destroyed now and deletes itself (OnApplyDialogGone forgets it).
  const std::vector<CApplyFunctionDlg*> open(m_applyDialogs.begin(), m_applyDialogs.end());
  // The loop runs over a copy because DestroyWindow leads to OnApplyDialogGone, which erases from
  // the set and would invalidate an iterator into it.
  for (CApplyFunctionDlg* dialog : open) {
    // The set is asked again for each pointer, since destroying one dialog may have removed
    // another that is still in the copy.
    if (m_applyDialogs.count(dialog) && dialog->m_hWnd) dialog->DestroyWindow();
  }
}

// Falls back to the control's window when parent is null or has no window yet.
HWND CLutControlSeam::OwnerWindow(CWnd* parent) const {
  return parent && parent->m_hWnd ? parent->m_hWnd : m_owner.m_hWnd;
}

void CLutControlSeam::ShowStopBox(UINT stringId) {
  // The zeroed buffer makes a string that cannot be loaded show as an empty box; longer texts are
  // cut to 511 characters.
  char text[512] = {};
  ::LoadStringA(PfThisModule(), stringId, text, sizeof text);
  ::MessageBoxA(m_owner.m_hWnd, text, "", MB_OK | MB_ICONSTOP);
}

void CLutControlSeam::ShowErrorBox(CWnd* parent, const CString& text) {
  ::MessageBoxA(OwnerWindow(parent), static_cast<const char*>(text), "", MB_OK | MB_ICONSTOP);
}

bool CLutControlSeam::RunCreateLutDialog(CWnd* parent, LutCreateDialogValues& values) {
  CLutCreateDlg dialog(parent ? parent : &m_owner);
  dialog.m_method = values.method;
  dialog.m_linearCount = values.linearColors;
  dialog.m_fileName = values.paletteFile;
  dialog.m_selectedArea = values.selectedArea;
  // These four values are matched by position, so their order has to follow LutAdaptiveSettings.
  dialog.m_adaptive = LutAdaptiveSettings{values.colorSpace, values.distancePercent, values.adaptiveColors,
                                          values.useDistance};
  if (dialog.DoModal() != IDOK) return false;
  // A field added to the dialog needs a line both here and before DoModal, or the user's change is
  // lost.
  values.method = dialog.m_method;
  values.linearColors = dialog.m_linearCount;
  values.paletteFile = dialog.m_fileName;
  values.selectedArea = dialog.m_selectedArea;
  values.colorSpace = dialog.m_adaptive.colorSpace;
  values.distancePercent = dialog.m_adaptive.distancePercent;
  values.adaptiveColors = dialog.m_adaptive.adaptiveColors;
  values.useDistance = dialog.m_adaptive.useDistance;
  return true;
}

bool CLutControlSeam::RunSetupDialog(CWnd* parent, LutSetupDialogValues& values) {
  CLutSetupDlg dialog(parent ? parent : &m_owner);
  dialog.m_distanceSpace = values.distanceSpace;
  dialog.m_method = values.method;
  if (dialog.DoModal() != IDOK) return false;
  values.distanceSpace = dialog.m_distanceSpace;
  values.method = dialog.m_method;
  return true;
}

bool CLutControlSeam::RunImportColorDialog(CWnd* parent, LutImportDialogResult& result) {
  CImportColorDlg dialog(parent ? parent : &m_owner);
  if (dialog.DoModal() != IDOK) return false;
  CLutColorList& list = dialog.ImportList();
  // Cleared only after IDOK, so a cancelled import keeps the earlier choice.
  result.chosen.clear();
  for (int i = 0; i < list.GetEntryCount(); ++i) {
    // Null entries are skipped, and the cast copies just the record part, so the result does not
    // depend on the dialog's list.
    if (const CLutColor* entry = list.GetAt(i)) result.chosen.push_back(static_cast<const LutColorRecord&>(*entry));
  }
  result.current = dialog.Current();
  return true;
}

bool CLutControlSeam::RunFileDialog(CWnd* parent, const LutFileDialogRequest& request, CString& path) {
  // An empty string is passed as null, which CFileDialog takes as not given. The pointers refer to
  // the strings in request, which outlives the dialog.
  const char* extension = request.defaultExtension.IsEmpty() ? nullptr : static_cast<const char*>(request.defaultExtension);
  const char* name = request.initialName.IsEmpty() ? nullptr : static_cast<const char*>(request.initialName);
  const char* filter = request.filter.IsEmpty() ? nullptr : static_cast<const char*>(request.filter);
  CFileDialog dialog(request.open ? TRUE : FALSE, extension, name, request.flags, filter, parent ? parent : &m_owner);
  if (dialog.DoModal() != IDOK) return false;
  path = dialog.GetPathName();
  return true;
}

void CLutControlSeam::BeginWaitCursor(CWnd*) {
  // Nested waits keep the cursor of the outermost one to restore.
  if (m_waits++ == 0) m_before = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
}

void CLutControlSeam::EndWaitCursor(CWnd*) {
  // An end without a begin is ignored, so the count cannot go negative. Two begins and two ends
  // count 1, 2, 1, 0, and the old cursor returns at the last.
  if (m_waits == 0) return;
  if (--m_waits == 0) ::SetCursor(m_before);
}

CApplyFunctionDlg* CLutControlSeam::OpenApplyFunctionDialog(CLutEditCore& owner, CWnd*,
                                                            const LutApplyDialogSpec& spec) {
  // Set before the dialog is created, so that a call it makes during creation already reaches the
  // core.
  m_core = &owner;
  auto* dialog = new CApplyFunctionDlg(this);
  dialog->m_value = dialog->m_lastValue = spec.value;
  dialog->m_minimum = spec.minimum;
  dialog->m_maximum = spec.maximum;
  dialog->m_scale = spec.scale;
  // Modeless and without a parent, so the views keep working while it is
  // open. A dialog whose window was never made is deleted here; one that
  // was made deletes itself when its window is destroyed.
  m_applyDialogs.insert(dialog);
  if (!dialog->Create(spec.templateId, nullptr)) {
    // The dialog was inserted before Create; if a failing Create has already made it report itself
    // gone, erase returns 0 and it is not deleted twice.
    if (m_applyDialogs.erase(dialog)) CApplyFunctionDlg::DeleteDialog(dialog);
    return nullptr;
  }
  dialog->ShowWindow(SW_SHOW);
  return dialog;
}

void CLutControlSeam::CloseApplyFunctionDialog(CApplyFunctionDlg* dialog) {
  // Only a dialog that still exists is asked; it closes after the handler
  // that may be running in it has returned.
  if (dialog && m_applyDialogs.count(dialog)) dialog->RequestClose();
}

// Does nothing until a dialog has been opened. Nothing sets m_core back to null, so the core has
// to outlive the dialogs that may call.
void CLutControlSeam::SetParameter(double value) {
  if (m_core) m_core->SetParameter(value);
}

void CLutControlSeam::ApplyEdit() {
  if (m_core) m_core->ApplyEdit();
}

void CLutControlSeam::SetEditMode(int mode) {
  if (m_core) m_core->SetEditMode(mode);
}

void CLutControlSeam::OnLutChanged(LutChangeKind what) {
  if (m_core) m_core->OnLutChanged(what);
}

void CLutControlSeam::OnApplyDialogGone(CApplyFunctionDlg* dialog) { m_applyDialogs.erase(dialog); }
