// The viewer's two small dialogs: the colour count and the rotation settings.
#include "dialogs/count_color_dlg.h"
#include "dialogs/rotation_setup_dlg.h"
#include "method_vocabulary.h"
#include "viewer_ctrl.h"

RECT CBxlViewerCtrl::ColorCountArea() {
  if (!MethodActivated(kToolsSelect)) return RECT{0, 0, 0, 0};
  const ToolIntExtent e = m_selection.GetExtentInt();
  return RECT{e.left, e.top, e.right, e.bottom};
}

BOOL CBxlViewerCtrl::SetupRotation(CRotationSetupDlg& dialog) {
  if (!MethodAvailable(kImageShown)) return FALSE;
  dialog.m_turnStep = m_turnStep;
  dialog.m_wheelStep = m_wheelStep;
  dialog.m_newAngle = 0.0;
  dialog.m_absolute = 0;
  // -1: the dialog could not be shown.
  const INT_PTR result = dialog.DoModal();
  if (result == 0 || result == -1) return FALSE;
  // Only OK takes the values: after an OK refused by a range check and then
  // Cancel, the dialog holds the fields read before the refusal.
  if (result != IDOK) return TRUE;
  m_turnStep = dialog.m_turnStep;
  m_wheelStep = dialog.m_wheelStep;
  if (dialog.m_newAngle != 0.0 || dialog.m_absolute) Rotate(dialog.m_newAngle, dialog.m_absolute ? TRUE : FALSE);
  return TRUE;
}

bool CBxlViewerCtrl::BxlDlgCountColor() {
  CCountColorDlg dialog(this, m_hWnd ? this : nullptr);
  const INT_PTR result = dialog.DoModal();
  return result != 0 && result != -1;
}

bool CBxlViewerCtrl::BxlSetupRotation() {
  CRotationSetupDlg dialog(m_hWnd ? this : nullptr);
  return SetupRotation(dialog) != FALSE;
}
