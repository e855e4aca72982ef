// LUT files written byte by byte for the LUT page's tests: header, palette
// lines, tagged records and the colour map, each part replaceable so that a
// test can damage exactly one of them.
#pragma once

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace lut_page_test {

struct Rgb {
  int r, g, b;
};

struct LutBytes {
  std::string version = "0402";
  std::vector<Rgb> palette;
  std::vector<std::pair<std::string, int>> records;  // tag, value
  std::string map = std::string(32768, '\0');
  std::string countLine;                             // empty: the palette's size

  std::string Bytes() const {
    std::string out = "BRIXAL-LUT\r\n" + version + "\r\n";
    out += (countLine.empty() ? std::to_string(palette.size()) : countLine) + "\r\n";
    for (const Rgb& c : palette) out += std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + "\r\n";
    out += std::to_string(records.size()) + "\r\n";
    for (const auto& [tag, value] : records)
      out += std::string{tag[0], tag[1], static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF), 0, 0};
    return out + map;
  }
  void Write(const std::string& path) const { std::ofstream(path, std::ios::binary) << Bytes(); }
};

// `count` entries, entry i = (i, 255 - i, i / 2).
inline std::vector<Rgb> Ramp(int count) {
  std::vector<Rgb> entries;
  for (int i = 0; i < count; ++i) entries.push_back({i & 0xFF, 255 - (i & 0xFF), (i / 2) & 0xFF});
  return entries;
}

}  // namespace lut_page_test
