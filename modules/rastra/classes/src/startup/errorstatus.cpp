// The error status: last error, warnings and the texts of the codes.
#include "rastra_errorstatus.h"

#include <algorithm>
#include <cstring>

#include "pf/module_resources.h"
#include "rastra_deviceui.h"

namespace {

// String-table ids of the codes 0 to 14; every other code has the text of
// kUnknownText.
constexpr unsigned kTextIds[] = {62, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 64, 61, 203, 204};
constexpr unsigned kUnknownText = 63;

// Negative codes and codes from 15 up share one text: code 13 gives id 203, code 15 gives 63.
unsigned TextIdOf(int code) {
  if (code >= 0 && code < static_cast<int>(std::size(kTextIds))) return kTextIds[code];
  return kUnknownText;
}

}  // namespace

// Each call moves m_next one warning on. CI_ERR_NONE can mark the end because SetWarning never
// stores it.
CIErrorCode CIErrorStatus::GetWarning(int restart) {
  if (restart) m_next = 0;
  if (m_next >= m_warnings.size()) return CI_ERR_NONE;
  return m_warnings[m_next++];
}

int CIErrorStatus::CheckForWarning(CIErrorCode code) const {
  return std::find(m_warnings.begin(), m_warnings.end(), code) != m_warnings.end() ? 1 : 0;
}

void CIErrorStatus::SetWarning(CIErrorCode code) {
  if (code == CI_ERR_NONE || CheckForWarning(code)) return;
  m_warnings.push_back(code);
}

void CIErrorStatus::ClearWarnings() {
  m_warnings.clear();
  // A position left over from the old list would make GetWarning skip the first new warnings.
  m_next = 0;
}

void CIErrorStatus::InheritWarnings(const CIErrorStatus* other) {
  if (!other || other == this) return;
  // SetWarning drops duplicates and appends the rest, so a GetWarning walk under way still reaches
  // them.
  for (CIErrorCode code : other->m_warnings) SetWarning(code);
}

// The text is copied whole or not at all: 10 characters need a size of at least 11 for the
// terminator. The result is the length without it; on 0 the buffer is untouched.
int CIErrorStatus::GetErrorDescription(char* buffer, unsigned size, int code) {
  // The library's own module, whichever module's code asked.
  const char* text = PfFindResourceString(PfThisModule(), TextIdOf(code));
  if (!buffer || !text) return 0;
  const std::size_t length = std::strlen(text);
  if (length == 0 || length >= size) return 0;
  std::memcpy(buffer, text, length + 1);
  return static_cast<int>(length);
}

void CIErrorStatus::InvokeErrorMessage(int code) const {
  // A negative code asks for the last error and shows nothing if there is none.
  if (code < 0) {
    code = m_lastError;
    if (code == CI_ERR_NONE) return;
  }
  char text[256];
  if (GetErrorDescription(text, sizeof text, code) == 0) return;
  CIGetDeviceUi()->ShowErrorMessage(text);
}
