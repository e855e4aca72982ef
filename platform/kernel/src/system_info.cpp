// The temp folder, the system version and the locale's measurement system.
#include "pf/system_info.h"

#include <langinfo.h>
#include <locale.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pf/win_errors.h"

namespace {

std::atomic<bool> g_report_windows9x{false};
// -1 means no override; 0 or 1 is returned in place of the locale's own system.
std::atomic<int> g_measurement_override{-1};

// 1 for U.S. units, 0 for metric, from the locale the environment names.
int LocaleMeasurementSystem() {
  const int forced = g_measurement_override.load();
  if (forced >= 0) return forced;
  // A separate locale object leaves the process's global locale untouched. The text read from it
  // belongs to it, so it is freed only after the comparison.
  locale_t locale = newlocale(LC_MEASUREMENT_MASK, "", static_cast<locale_t>(nullptr));
  if (!locale) return 0;  // a locale that is not installed: the metric default
  // glibc: 1 metric, 2 U.S.
  const char* measurement = nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, locale);
  // The first byte is the number itself, not a digit character, hence 2 and not '2'.
  const int system = measurement && measurement[0] == 2 ? 1 : 0;
  freelocale(locale);
  return system;
}
}  // namespace

// The first variable that is set and not empty wins. For "/tmp" the result is "/tmp/" and the
// return value 5; with a null buffer or one under 6 bytes nothing is written and 6, the size
// needed, is returned.
DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer) {
  std::string folder = "/tmp";
  for (const char* variable : {"TMP", "TEMP", "TMPDIR"}) {
    const char* value = std::getenv(variable);
    if (value && *value) {
      folder = value;
      break;
    }
  }
  if (folder.back() != '/') folder += '/';
  const DWORD length = static_cast<DWORD>(folder.size());
  if (!buffer || bufferLength < length + 1) return length + 1;
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return length;
}

BOOL GetVersionExA(LPOSVERSIONINFOA info) {
  // The caller must fill in the size field first; on a mismatch no field is written.
  if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
  if (g_report_windows9x.load()) {
    info->dwMajorVersion = 4;
    info->dwMinorVersion = 10;
    info->dwBuildNumber = 0x040A07CEu;  // 4.10, build 1998 in the low word
    info->dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
  } else {
    info->dwMajorVersion = 5;
    info->dwMinorVersion = 1;
    info->dwBuildNumber = 2600;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  }
  return TRUE;
}

void PfReportWindows9x(BOOL report) { g_report_windows9x.store(report != FALSE); }

int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size) {
  if ((locale != LOCALE_USER_DEFAULT && locale != LOCALE_SYSTEM_DEFAULT) || size < 0 ||
      (size > 0 && !data)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The LOCALE_NOUSEROVERRIDE bit is accepted but has no effect on the answer.
  if ((type & ~LOCALE_NOUSEROVERRIDE) != LOCALE_IMEASURE) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  const char value[2] = {LocaleMeasurementSystem() == 1 ? '1' : '0', '\0'};
  // Size 0 asks for the room needed: one digit and the terminator.
  if (size == 0) return 2;
  if (size < 2) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(data, value, sizeof value);
  return 2;
}

// A negative value removes the override, 1 forces U.S. units, and every other value forces metric.
void PfSetMeasurementSystemForTesting(int system) {
  g_measurement_override.store(system < 0 ? -1 : (system == 1 ? 1 : 0));
}
