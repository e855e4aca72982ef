/*
 * Exchanges three angles and a check box directly with the members. Unlike in the slider dialogs
 * there is no copy: when the wheel step is refused, the turn step has already changed.
 */
#include "rotation_setup_dlg.h"

#include "viewpane_resource.h"

CRotationSetupDlg::CRotationSetupDlg(CWnd* parent) : CDialog(IDD_ROTATION_SETUP, parent) {}

void CRotationSetupDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_ROTATION_TURN_STEP, m_turnStep);
  DDV_MinMaxDouble(dx, m_turnStep, kLowestDegrees, kHighestDegrees);
  DDX_Text(dx, IDC_ROTATION_WHEEL_STEP, m_wheelStep);
  DDV_MinMaxDouble(dx, m_wheelStep, kLowestDegrees, kHighestDegrees);
  DDX_Text(dx, IDC_ROTATION_NEW_ANGLE, m_newAngle);
  DDV_MinMaxDouble(dx, m_newAngle, kLowestDegrees, kHighestDegrees);
  DDX_Check(dx, IDC_ROTATION_ABSOLUTE, m_absolute);
}
