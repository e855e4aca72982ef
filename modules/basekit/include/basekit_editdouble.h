// CXEditDouble: an edit field for a real within a range (0.0 to 10.0 by
// default) shown with a number of decimals (2 by default): digits, one
// decimal point, and a leading minus sign while the minimum is below 0.
#pragma once

#include "basekit_editbase.h"
#include "basekit_export.h"

class BASEKIT_API CXEditDouble : public CXEditBase {
 public:
  CXEditDouble() = default;
  ~CXEditDouble() override;

  // Decimals shown (0 to 15); set them before SetMinMax.
  void SetNumberOfDigits(int digits);
  int GetNumberOfDigits() const { return m_digits; }
  // Each bound within 0.1 of a step of the decimal grid is put on it; then
  // the two are ordered.
  void SetMinMax(double a, double b);
  double GetMin() const { return m_min; }
  double GetMax() const { return m_max; }
  // The text's value (the runtime's conversion); the minimum without a window.
  double GetDouble() const;
  double GetValidDouble() const;
  // Shows the value with the decimals and re-validates; returns it.
  double SetDouble(double value);
  double SetValidDouble(double value);
  double GetAndSetValidDouble();

  BOOL ValidateCharactersInStr(CString* text) override;
  BOOL ValidateValueInStr(CString* text) override;
  void GetAndSetValidValue() override;

 private:
  double m_min = 0.0;
  double m_max = 10.0;
  int m_digits = 2;
};
