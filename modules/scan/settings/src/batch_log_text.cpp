/*
 * Turns a system time into text through strftime and prepares one field for a comma-separated
 * line.
 */
#include "batch_log_text.h"

#include <ctime>

std::string FormatLogTime(const SYSTEMTIME& time, const char* format) {
  std::tm broken{};
  broken.tm_year = time.wYear - 1900;
  broken.tm_mon = time.wMonth - 1;
  broken.tm_mday = time.wDay;
  broken.tm_wday = time.wDayOfWeek;
  broken.tm_hour = time.wHour;
  broken.tm_min = time.wMinute;
  broken.tm_sec = time.wSecond;
  broken.tm_isdst = -1;
  char text[256];
  const size_t length = std::strftime(text, sizeof text, format, &broken);
  return std::string(text, length);
}

// Quotes a field holding a comma, quote or line break and doubles inner quotes: a"b becomes
// "a""b".
std::string CommaSeparatedField(const std::string& field) {
  if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
  std::string quoted = "\"";
  for (const char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}
