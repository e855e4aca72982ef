/*
 * Lets the operator enter one offset from 0 up to a maximum that depends on the length unit.
 * OnInitDialog sets up the controls and shows m_value, and OnOK reads the edit back into m_value
 * before it ends the dialog.
 */
#include "y_offset_dlg.h"

#include <algorithm>

#include "length_units.h"
#include "paper_dialogs_resource.h"

CYOffsetDlg::CYOffsetDlg(CWnd* parent, int unit) : CXDialog(IDD_Y_OFFSET, parent), m_unit(unit) {}

CYOffsetDlg::~CYOffsetDlg() = default;

BOOL CYOffsetDlg::Create(CWnd* parent) { return CXDialog::Create(IDD_Y_OFFSET, parent); }

// A unit not listed gives 0, which shrinks the range to 0 alone.
double CYOffsetDlg::MaximumFor(int unit) {
  switch (unit) {
    case kUnitScannerUnits: return 1.0;
    case kUnitMillimetre: return 100.0;
    case kUnitInch: return 4.0;
    default: return 0.0;
  }
}

void CYOffsetDlg::DoDataExchange(CDataExchange* dx) {
  CXDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_Y_OFFSET_SPIN, m_spin);
  DDX_Control(dx, IDC_Y_OFFSET_EDIT, m_edit);
  DDX_Text(dx, IDC_Y_OFFSET_UNIT, m_unitLabel);
}

BOOL CYOffsetDlg::OnInitDialog() {
  const CLengthUnits units;
  // The label has to be complete before the base OnInitDialog, whose data exchange shows it and
  // attaches m_spin and m_edit.
  m_unitLabel = "%s";
  units.InsertUnitName(m_unitLabel, m_unit);
  CXDialog::OnInitDialog();
  // One maximum bounds spin, edit and opening value: in inches a stored 5 opens as 4.
  const double maximum = MaximumFor(m_unit);
  const int decimals = units.GetDecimals(m_unit);
  m_spin.SetBuddyWindow(&m_edit);
  m_spin.SetStepFactor(units.GetStep(m_unit));
  m_spin.SetNumberOfDigits(decimals);
  m_spin.SetMinMax(0.0, maximum);
  m_edit.SetNumberOfDigits(decimals);
  m_edit.SetMinMax(0.0, maximum);
  // An offset that is no number opens at 0.
  m_edit.SetDouble(m_value >= 0.0 ? std::min(m_value, maximum) : 0.0);
  return TRUE;
}

void CYOffsetDlg::OnOK() {
  m_value = m_edit.GetValidDouble();
  EndDialog(IDOK);
}
