// Locale questions over GetLocaleInfoA.
#include "startup/locale_info.h"

#include <vector>

#include "pf/win_errors.h"

namespace qiv {

void CLocaleInfo::SetNoUserOverride(bool noUserOverride) {
  m_noUserOverride = noUserOverride;
  m_lastError = 0;
}

bool CLocaleInfo::GetLocaleString(LCTYPE type, std::string* text) {
  const LCTYPE asked = m_noUserOverride ? (type | LOCALE_NOUSEROVERRIDE) : type;
  // Asked twice: once for the size, once for the text, so no answer is cut.
  const int size = GetLocaleInfoA(LOCALE_USER_DEFAULT, asked, nullptr, 0);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 1);
  const int written = size > 0 ? GetLocaleInfoA(LOCALE_USER_DEFAULT, asked, buffer.data(), size) : 0;
  if (written <= 0) {
    m_lastError = ::GetLastError();
    return false;
  }
  m_lastError = 0;
  if (text) text->assign(buffer.data(), static_cast<std::size_t>(written - 1));
  return true;
}

DisplayUnit LocaleUnits(CLocaleInfo& locale) {
  locale.SetNoUserOverride(false);
  std::string measure;
  if (!locale.GetMeasurementSystem(&measure)) return kUnitNone;
  return measure == "0" ? kUnitMillimetre : kUnitInch;
}

}  // namespace qiv
