// Bounded text lines of the header-in-text formats (EPS, WPF): a line is
// read up to its LF, with a CR before it dropped, and never grows past the
// format's longest line.
#pragma once

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace text_lines {

enum class Got { kLine, kEnd, kTooLong };

// Reads one line into `out` (at most `most` characters, its CR LF or LF
// dropped). kEnd when the file ends before any character; a last line
// without its LF counts as a line.
inline Got Read(std::FILE* f, std::string& out, size_t most) {
  out.clear();
  int c = std::getc(f);
  if (c == EOF) return Got::kEnd;
  while (c != EOF && c != '\n') {
    if (out.size() > most) return Got::kTooLong;  // a CR may still be dropped
    out.push_back(static_cast<char>(c));
    c = std::getc(f);
  }
  if (!out.empty() && out.back() == '\r') out.pop_back();
  return out.size() > most ? Got::kTooLong : Got::kLine;
}

// `line` begins with `prefix`, compared without regard to case.
inline bool BeginsWith(const std::string& line, const char* prefix) {
  size_t i = 0;
  for (; prefix[i]; ++i) {
    if (i >= line.size()) return false;
    if (std::tolower(static_cast<unsigned char>(line[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  }
  return true;
}

// The whitespace-separated words of a line.
inline std::string Word(const std::string& line, size_t& at) {
  while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
  const size_t from = at;
  while (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at]))) ++at;
  return line.substr(from, at - from);
}

// A whole word as a decimal number (an optional sign, then digits) within
// the range of 32 bits; false for anything else.
inline bool Number(const std::string& word, long long& value) {
  if (word.empty() || word.size() > 12) return false;
  size_t i = word[0] == '-' || word[0] == '+' ? 1 : 0;
  if (i >= word.size()) return false;
  for (size_t k = i; k < word.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(word[k]))) return false;
  value = std::strtoll(word.c_str(), nullptr, 10);
  return value >= -2147483647LL - 1 && value <= 2147483647LL;
}

}  // namespace text_lines
