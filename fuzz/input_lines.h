// The lines of a fuzz input: split at each newline, NUL bytes dropped (the
// texts the targets hand on are C strings). There is always at least one
// line, empty for an empty input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline std::vector<std::string> FuzzInputLines(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      lines.emplace_back();
    } else if (data[i] != '\0') {
      lines.back() += static_cast<char>(data[i]);
    }
  }
  return lines;
}
