/*
 * The whole-number counterpart of the validated real field. The window text is the only store of
 * the value: getters parse it, setters format into it, and without a window the getters give the
 * minimum.
 */
#include "basekit_editint.h"

#include <algorithm>

#include "c_numbers.h"
#include "edit_rules.h"

CXEditInt::~CXEditInt() = default;

void CXEditInt::SetMinMax(int a, int b) {
  // The bounds may come in either order; std::clamp needs the minimum not to exceed the maximum.
  m_min = std::min(a, b);
  m_max = std::max(a, b);
}

int CXEditInt::GetInt() const {
  if (!m_hWnd) return m_min;
  CString text;
  GetWindowText(text);
  return basekit::ParseInt(text);
}

int CXEditInt::GetValidInt() const { return std::clamp(GetInt(), m_min, m_max); }

int CXEditInt::SetInt(int value) {
  ShowValueText(basekit::FormatInt(value).c_str());
  return value;
}

int CXEditInt::SetValidInt(int value) { return SetInt(std::clamp(value, m_min, m_max)); }

int CXEditInt::GetAndSetValidInt() {
  if (!m_hWnd) return m_min;
  // Rewrites the text even when the value was in range, so "007" becomes "7".
  return SetValidInt(GetValidInt());
}

BOOL CXEditInt::ValidateCharactersInStr(CString* text) {
  return text && basekit::IntCharactersValid(static_cast<const char*>(*text), m_min);
}

BOOL CXEditInt::ValidateValueInStr(CString* text) {
  return text && basekit::IntTextInRange(static_cast<const char*>(*text), m_min, m_max);
}

void CXEditInt::GetAndSetValidValue() { GetAndSetValidInt(); }
