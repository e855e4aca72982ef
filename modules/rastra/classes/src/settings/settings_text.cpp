#include "settings/settings_text.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace rastra_settings {

namespace {

// The C locale, made once; null only when the runtime cannot make it, and
// then the plain conversions run (the process stays in "C" unless a
// program changes it).
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::string FormatInt(int value) {
  char buffer[16];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

std::string FormatUnsigned(uint32_t value) {
  char buffer[16];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

std::string FormatFixed(double value) {
  // DBL_MAX in fixed notation has 309 digits before the point.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  return std::string(buffer, result.ptr);
}

std::string FormatShortest(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

long long ParseLongLong(const char* text) {
  if (!text) return 0;
  const locale_t c = CLocale();
  // strtoll clamps to LLONG_MIN/LLONG_MAX on overflow.
  return c ? strtoll_l(text, nullptr, 10, c) : std::strtoll(text, nullptr, 10);
}

int ParseInt(const char* text) {
  const long long value = ParseLongLong(text);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

uint32_t ParseWord(const char* text) {
  long long value = ParseLongLong(text);
  if (value > static_cast<long long>(UINT32_MAX)) value = UINT32_MAX;
  if (value < INT32_MIN) value = INT32_MIN;
  return static_cast<uint32_t>(value);
}

double ParseReal(const char* text) {
  if (!text) return 0.0;
  const locale_t c = CLocale();
  const double value = c ? strtod_l(text, nullptr, c) : std::strtod(text, nullptr);
  if (std::isinf(value)) {
    // An overflow clamps; a text that spells infinity keeps it.
    const char* p = text;
    while (IsSpace(*p)) ++p;
    if (*p == '+' || *p == '-') ++p;
    if (*p != 'i' && *p != 'I') return value < 0 ? -DBL_MAX : DBL_MAX;
  }
  return value;
}

CXString EscapeBackslashPairs(const char* text) {
  std::string result = text ? text : "";
  for (size_t at = result.find("\\\\"); at != std::string::npos; at = result.find("\\\\", at + 2)) {
    result[at] = '$';
    result[at + 1] = '$';
  }
  return CXString(std::move(result));
}

CXString EscapeBackslashes(const char* text) {
  std::string result = text ? text : "";
  for (char& c : result) {
    if (c == '\\') c = '$';
  }
  return CXString(std::move(result));
}

}  // namespace rastra_settings
