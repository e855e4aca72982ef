/*
 * A validated edit field for real numbers within m_min and m_max. Reading parses the window text,
 * writing formats it with m_digits decimals, and the validators called by the base class apply the
 * same bounds.
 */
#include "basekit_editdouble.h"

#include <algorithm>
#include <cmath>

#include "c_numbers.h"
#include "edit_rules.h"

CXEditDouble::~CXEditDouble() = default;

void CXEditDouble::SetNumberOfDigits(int digits) { m_digits = basekit::ClampDigits(digits); }

void CXEditDouble::SetMinMax(double a, double b) {
  // Snapping uses the digits set at this moment, so SetNumberOfDigits belongs before this call.
  // With 2 digits, bounds 5 and 0.9999 become a minimum of 1 and a maximum of 5.
  a = basekit::SnapToDecimalGrid(a, m_digits);
  b = basekit::SnapToDecimalGrid(b, m_digits);
  m_min = std::min(a, b);
  m_max = std::max(a, b);
}

double CXEditDouble::GetDouble() const {
  if (!m_hWnd) return m_min;
  CString text;
  GetWindowText(text);
  return basekit::ParseReal(text);
}

double CXEditDouble::GetValidDouble() const {
  const double value = GetDouble();
  // clamp would hand a NaN straight through, as its comparisons all fail, so the minimum replaces
  // it.
  return std::isnan(value) ? m_min : std::clamp(value, m_min, m_max);
}

double CXEditDouble::SetDouble(double value) {
  ShowValueText(basekit::FormatFixed(value, m_digits).c_str());
  return value;
}

double CXEditDouble::SetValidDouble(double value) {
  return SetDouble(std::isnan(value) ? m_min : std::clamp(value, m_min, m_max));
}

double CXEditDouble::GetAndSetValidDouble() {
  if (!m_hWnd) return m_min;
  return SetValidDouble(GetValidDouble());
}

BOOL CXEditDouble::ValidateCharactersInStr(CString* text) {
  return text && basekit::RealCharactersValid(static_cast<const char*>(*text), m_min);
}

BOOL CXEditDouble::ValidateValueInStr(CString* text) {
  return text && basekit::RealTextInRange(static_cast<const char*>(*text), m_min, m_max);
}

void CXEditDouble::GetAndSetValidValue() { GetAndSetValidDouble(); }
