// The header of a binary netpbm file (P4, P5, P6), as the tests that read
// outside programs' output parse it.
#pragma once

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace pnm_test {

struct PnmHeader {
  std::string magic;   // "P4", "P5", "P6", or what the file starts with
  int width = 0;
  int height = 0;
  std::string maxval;  // empty for P4, which has none
  size_t raster = 0;   // where the raster starts in the file's bytes
};

// Parses the header of `b`: the magic, the width, the height and (but for
// P4) the maximum value, with comments skipped; the raster starts after the
// one whitespace that ends the header.
inline PnmHeader ParsePnmHeader(const std::vector<uint8_t>& b) {
  size_t at = 0;
  auto token = [&]() {
    while (at < b.size() && (std::isspace(b[at]) || b[at] == '#')) {
      if (b[at] == '#')
        while (at < b.size() && b[at] != '\n') ++at;
      else
        ++at;
    }
    std::string t;
    while (at < b.size() && !std::isspace(b[at])) t += static_cast<char>(b[at++]);
    return t;
  };
  PnmHeader header;
  header.magic = token();
  header.width = std::atoi(token().c_str());
  header.height = std::atoi(token().c_str());
  if (header.magic != "P4") header.maxval = token();
  header.raster = at + 1;
  return header;
}

}  // namespace pnm_test
