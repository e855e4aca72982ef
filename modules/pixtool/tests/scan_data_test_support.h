// Scan data files as a colour test's scans write them: line records of the
// record file format, 3 bytes a pixel, each pixel's bytes made from its line
// and column so that every row and column can be told apart.
#pragma once

#include <cstdint>
#include <vector>

#include "dynamic_data.h"

namespace scan_data_test {

inline std::uint8_t PixelByte(int line, int column, int channel) {
  return static_cast<std::uint8_t>(line * 37 + column * 11 + channel * 101);
}

// `lines` line records of `pixels` pixels each.
inline std::vector<std::uint8_t> ScanData(int lines, int pixels) {
  std::vector<std::uint8_t> data;
  auto put32 = [&data](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  for (int line = 0; line < lines; ++line) {
    put32(PX_RECORD_MAGIC);
    put32(PX_RECORD_SCAN_LINE);
    put32(static_cast<std::uint32_t>(pixels * 3));
    put32(static_cast<std::uint32_t>(line));
    for (int column = 0; column < pixels; ++column)
      for (int channel = 0; channel < 3; ++channel) data.push_back(PixelByte(line, column, channel));
  }
  return data;
}

}  // namespace scan_data_test
