// Questions to the user's locale, and the display units it implies.
#pragma once

#include <string>

#include "pf/system_info.h"
#include "qiv_export.h"
#include "qiv_ids.h"

namespace qiv {

class QIV_API CLocaleInfo {
 public:
  // With the flag set the locale's own values are asked for, not the
  // user's changes to them. Clears the last error.
  void SetNoUserOverride(bool noUserOverride);

  // Locale information `type` of the user's default locale; false with the
  // system's error kept in GetLastError when it cannot be had.
  bool GetLocaleString(LCTYPE type, std::string* text);

  // LOCALE_IMEASURE: "0" for the metric system, "1" for U.S. units.
  bool GetMeasurementSystem(std::string* text) { return GetLocaleString(LOCALE_IMEASURE, text); }

  DWORD GetLastError() const { return m_lastError; }

 private:
  DWORD m_lastError = 0;
  bool m_noUserOverride = false;
};

// The units the locale measures in: millimetres for the metric system,
// inches otherwise, 0 when the locale cannot be asked.
QIV_API DisplayUnit LocaleUnits(CLocaleInfo& locale);

}  // namespace qiv
