/*
 * Turns int and double into text and back without regard to the process locale: formatting relies
 * on std::to_chars, which knows no locale, and parsing hands one shared locale object to the strto
 * functions and clamps out-of-range results.
 */
#include "c_numbers.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace basekit {

namespace {

locale_t CLocale() {
  // Built at the first call and then shared; when newlocale fails it is null, and the parsers fall
  // back to the plain functions.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

}  // namespace

std::string FormatInt(int value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string FormatReal(double value) {
  // Fixed notation of DBL_MAX has 309 digits before the point.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  return std::string(buffer, result.ptr);
}

int ParseInt(const char* text) {
  if (!text) return 0;
  const locale_t c = CLocale();
  const long long value = c ? strtoll_l(text, nullptr, 10, c) : std::strtoll(text, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

double ParseReal(const char* text) {
  if (!text) return 0.0;
  const locale_t c = CLocale();
  const double value = c ? strtod_l(text, nullptr, c) : std::strtod(text, nullptr);
  if (std::isinf(value)) {
    // Only an overflow clamps; a text that says "inf" means it.
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    // With the sign skipped, "-1e999" shows '1' and gives -DBL_MAX, while "-inf" shows 'i' and
    // stays infinite.
    if (*p == '+' || *p == '-') ++p;
    if (*p != 'i' && *p != 'I') return value < 0 ? -DBL_MAX : DBL_MAX;
  }
  return value;
}

}  // namespace basekit
