// Builds job-control headers and trailers from arbitrary records and job
// names. Only the lines the language writes may come out: every line of the
// header is one of the language's own, a job name cannot end its line, its
// quotes or its parentheses, and it is never longer than the language allows.
//
// Input: byte 0 the language, bytes 1-12 the mode and value words, the rest
// the job name (up to its first NUL).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "rastra_ci.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool Digits(const std::string& s, size_t from) {
  if (from >= s.size()) return false;
  if (s[from] == '-') ++from;
  if (from >= s.size()) return false;
  for (size_t i = from; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

bool CleanName(const std::string& name, size_t longest, const char* delimiters) {
  if (name.empty() || name.size() > longest) return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || std::strchr(delimiters, c)) return false;
  return true;
}

void CheckPjlLine(const std::string& line) {
  static const char* const kFixed[] = {
      "@PJL RESET", "@PJL SET PRINTQUALITY = DRAFT", "@PJL SET PRINTQUALITY = NORMAL",
      "@PJL SET PRINTQUALITY = HIGH", "@PJL SET PRINTAREA = INKEDAREA", "@PJL SET COLLATIONENABLE = ON",
      "@PJL SET MEDIASOURCE = AUTO", "@PJL SET MEDIASOURCE = MANUAL_FD",
  };
  for (const char* fixed : kFixed)
    if (line == fixed) return;
  static const char* const kNumbered[] = {
      "@PJL SET COPIES = ", "@PJL SET QTY = ", "@PJL SET MEDIASOURCE = TRAY", "@PJL SET RESOLUTION = ",
      "@PJL SET MEDIASOURCE = ROLL",
  };
  for (const char* numbered : kNumbered)
    if (StartsWith(line, numbered) && Digits(line, std::strlen(numbered))) return;
  const char* name = "@PJL JOB NAME = \"";
  Check(StartsWith(line, name) && line.size() > std::strlen(name) && line.back() == '"');
  Check(CleanName(line.substr(std::strlen(name), line.size() - std::strlen(name) - 1), 80, "\""));
}

void CheckCalcompLine(const std::string& line) {
  static const char* const kFixed[] = {
      "&&&&CALCOMP DEVICE CONTROL", "MEDIA_SOURCE(ROLL_A)", "MEDIA_SOURCE(ROLL_B)", "MEDIA_SOURCE(BEST_FIT)",
      "^^^^END OF FILE",
  };
  for (const char* fixed : kFixed)
    if (line == fixed) return;
  if (StartsWith(line, "COPIES(") && line.back() == ')') {
    Check(Digits(line.substr(0, line.size() - 1), 7));
    return;
  }
  Check(StartsWith(line, "JOB_NAME(") && line.size() > 10 && line.back() == ')');
  Check(CleanName(line.substr(9, line.size() - 10), 16, "()"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 13) return 0;
  ci_ctrl record{};
  record.language = data[0] % 6;
  ci_ctrl_defaults(&record);
  auto word = [&](int i) { return static_cast<int32_t>(static_cast<int8_t>(data[1 + i])) * 37; };
  record.copies.mode = data[1] % 4;
  record.copies.value = word(1);
  record.media.mode = data[3] % 8;
  record.media.value = word(3) / 37;
  record.quality.mode = data[5] % 6;
  record.resolution.mode = data[6] & 3;
  record.resolution.value = word(7) * 1000;
  record.area.mode = data[8] & 1;
  record.jobname.mode = data[9] & 1;
  record.jobname.maximum = static_cast<int8_t>(data[10]);
  const std::string name(reinterpret_cast<const char*>(data + 13), size - 13);
  record.jobname.name = (data[11] & 1) ? nullptr : name.c_str();

  char buffer[1024];
  const int length = plotctrl_header(buffer, sizeof buffer, &record);
  Check(length >= 0 && length < static_cast<int>(sizeof buffer));
  std::string header(buffer, static_cast<size_t>(length));
  const std::string uel = "\x1B%-12345X";
  switch (record.language) {
    case 1:
    case 4:
      Check(StartsWith(header, uel.c_str()));
      header.erase(0, uel.size());
      break;
    case 2: Check(StartsWith(header, "&&&&CALCOMP DEVICE CONTROL\r\n")); break;
    default: Check(header.empty()); break;
  }
  size_t lines = 0;
  while (!header.empty()) {
    const size_t end = header.find("\r\n");
    Check(end != std::string::npos);
    const std::string line = header.substr(0, end);
    Check(line.find('\r') == std::string::npos && line.find('\n') == std::string::npos);
    if (record.language == 2)
      CheckCalcompLine(line);
    else
      CheckPjlLine(line);
    header.erase(0, end + 2);
    ++lines;
  }
  Check(lines <= 9);
  // A buffer one byte short of the text and its NUL is refused untouched.
  if (length > 0) {
    std::vector<char> small(static_cast<size_t>(length));
    Check(plotctrl_header(small.data(), length, &record) < 0);
  }
  const int trailer = plotctrl_trailer(buffer, sizeof buffer, &record);
  Check(trailer >= 0 && trailer < 64);
  return 0;
}
