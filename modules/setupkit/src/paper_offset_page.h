// The paper offset page: the correction factor in the scan direction (in
// percent) and the top, left and bottom paper offsets, or on an aperture
// card scanner the card's top and left offsets, in inches or millimetres.
#pragma once

#include "basekit_editdouble.h"
#include "basekit_spinbuttonctrldouble.h"
#include "scanner_setup_page_base.h"

class CScannerSetupPage1 : public CScannerSetupPageBase {
 public:
  CScannerSetupPage1();

  // kUnitInch shows inches, every other unit millimetres.
  void SetUnit(int unit) { m_nUnit = unit; }
  int GetUnit() const { return m_nUnit; }
  bool CanSetOffsets() const { return m_bOffsets; }

  void UpdateControls() override;
  void ReadFromScanner() override;
  void WriteToScanner() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;

 private:
  bool InInches() const;
  bool IsApertureCardScanner() const;
  // A length of the scanner in the page's unit.
  double InPageUnit(double inches, double millimetres) const;

  int m_nUnit;
  bool m_bOffsets = false;
  double m_factor = 0.0;
  double m_top = 0.0;
  double m_bottom = 0.0;
  double m_left = 0.0;
  // Whether the scanner told the factor and the offsets (or was sent them):
  // an unknown value is written only when the operator changed it.
  bool m_factorKnown = false;
  bool m_offsetsKnown = false;
  CXEditDouble m_factorEdit, m_topEdit, m_bottomEdit, m_leftEdit;
  CXSpinButtonCtrlDouble m_factorSpin, m_topSpin, m_bottomSpin, m_leftSpin;
};
