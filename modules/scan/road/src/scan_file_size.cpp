/*
 * Gives the byte size of a regular file, or -1 for anything else, and formats byte counts as whole
 * kilobytes.
 */
#include "scan_file_size.h"

#include <sys/stat.h>

#include <cinttypes>
#include <cstdio>

std::int64_t ScannedFileSize(const std::string& path) {
  struct stat info{};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return static_cast<std::int64_t>(info.st_size);
}

std::string KilobyteText(std::int64_t bytes) {
  char text[32];
  // Integer division drops the remainder: 2047 bytes give "1 Kb" and 1023 give "0 Kb".
  std::snprintf(text, sizeof text, "%" PRId64 " Kb", bytes / 1024);
  return text;
}
