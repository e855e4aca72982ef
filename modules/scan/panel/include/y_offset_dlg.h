// The Y offset dialog of the scan settings page: the top offset of the scan
// window on automatically sized paper, in the page's length unit, within
// the range that unit allows (scanner units 0 to 1, millimetres 0 to 100,
// inches 0 to 4).
#pragma once

#include "basekit_dialog.h"
#include "basekit_editdouble.h"
#include "basekit_spinbuttonctrldouble.h"
#include "pf/cstring.h"

class CYOffsetDlg : public CXDialog {
 public:
  // `unit` is a unit of UnitCode.
  CYOffsetDlg(CWnd* parent, int unit);
  ~CYOffsetDlg() override;

  // The modeless window (tests and pictures; the page runs DoModal).
  using CXDialog::Create;
  BOOL Create(CWnd* parent = nullptr);

  // The offset in the unit: given before the run, taken back after OK.
  void SetYOffsetValue(double value) { m_value = value; }
  double GetYOffsetValue() const { return m_value; }
  // The largest offset in the unit; 0 for a unit the page does not know.
  static double MaximumFor(int unit);

  CXEditDouble& Edit() { return m_edit; }
  CXSpinButtonCtrlDouble& Spin() { return m_spin; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  CXSpinButtonCtrlDouble m_spin;
  CXEditDouble m_edit;
  CString m_unitLabel;
  int m_unit;
  double m_value = 0.0;
};
