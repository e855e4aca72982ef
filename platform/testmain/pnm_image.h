// Binary netpbm images (P4 bitmap, P5 grey, P6 colour) as the tests read
// them from outside programs: the header with comments skipped, the raster
// as stored. Data that ends before the raster does is a failure naming what
// is missing, never a shorter image.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "whole_file.h"

namespace pnm_test {

struct PnmImage {
  char kind = '6';  // '4' bitmap (1 = black), '5' grey, '6' RGB
  int width = 0;
  int height = 0;
  std::vector<uint8_t> data;  // the rows as stored: packed rows for P4
  int maxval = 255;           // 1 for a bitmap; past 255 two bytes a sample, high byte first

  // One byte a sample: a bitmap, or a maximum value of 255.
  bool ByteSamples() const { return kind == '4' || maxval == 255; }
  int Channels() const { return kind == '6' ? 3 : 1; }
  int SampleBytes() const { return maxval > 255 ? 2 : 1; }
  int RowBytes() const { return kind == '4' ? (width + 7) / 8 : width * Channels() * SampleBytes(); }
};

// Parses `file` into `image`; a failure, with what is wrong, for another
// format, a size or maximum value out of range, or a raster cut short.
inline ::testing::AssertionResult ReadPnmBytes(const std::vector<uint8_t>& file, PnmImage& image) {
  size_t at = 0;
  auto token = [&]() {
    std::string t;
    while (at < file.size()) {
      const char c = static_cast<char>(file[at]);
      if (c == '#') {
        while (at < file.size() && file[at] != '\n') ++at;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        if (!t.empty()) break;
        ++at;
      } else {
        t += c;
        ++at;
      }
    }
    return t;
  };
  auto number = [&](const char* what, long limit, int& out) -> ::testing::AssertionResult {
    const std::string t = token();
    if (t.empty() || t.size() > 9 || t.find_first_not_of("0123456789") != std::string::npos)
      return ::testing::AssertionFailure() << "netpbm " << what << " is not a number: \"" << t << "\"";
    const long value = std::stol(t);
    if (value < 1 || value > limit)
      return ::testing::AssertionFailure() << "netpbm " << what << " " << value << " is outside 1.." << limit;
    out = static_cast<int>(value);
    return ::testing::AssertionSuccess();
  };
  const std::string magic = token();
  if (magic != "P4" && magic != "P5" && magic != "P6")
    return ::testing::AssertionFailure() << "not a binary netpbm image (starts \"" << magic << "\")";
  image = PnmImage{};
  image.kind = magic[1];
  constexpr long kSideLimit = 1L << 20;
  if (auto r = number("width", kSideLimit, image.width); !r) return r;
  if (auto r = number("height", kSideLimit, image.height); !r) return r;
  image.maxval = 1;
  if (image.kind != '4') {
    if (auto r = number("maximum value", 65535, image.maxval); !r) return r;
  }
  ++at;  // the one whitespace that ends the header
  const size_t need = static_cast<size_t>(image.RowBytes()) * static_cast<size_t>(image.height);
  const size_t have = at < file.size() ? file.size() - at : 0;
  if (have < need)
    return ::testing::AssertionFailure() << "netpbm " << image.width << " x " << image.height
                                         << " image cut short: " << have << " of " << need << " raster bytes";
  image.data.assign(file.begin() + static_cast<std::ptrdiff_t>(at),
                    file.begin() + static_cast<std::ptrdiff_t>(at + need));
  return ::testing::AssertionSuccess();
}

// Reads and parses the file at `path`; the failure names the file.
inline ::testing::AssertionResult ReadPnmFile(const std::string& path, PnmImage& image) {
  bool opened = false;
  const auto file = suite_test::ReadWholeFile<std::vector<uint8_t>>(path, &opened);
  if (!opened) return ::testing::AssertionFailure() << "cannot open " << path;
  ::testing::AssertionResult parsed = ReadPnmBytes(file, image);
  if (!parsed) return ::testing::AssertionFailure() << path << ": " << parsed.message();
  return parsed;
}

// The pixels of an image of 8-bit samples as red, green, blue, row after
// row: a bitmap's black 0 and white 255, grey in all three.
inline std::vector<uint8_t> RgbOf(const PnmImage& p) {
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3);
  for (int y = 0; y < p.height; ++y) {
    const uint8_t* row = p.data.data() + static_cast<size_t>(y) * static_cast<size_t>(p.RowBytes());
    for (int x = 0; x < p.width; ++x) {
      if (p.kind == '6') {
        out.insert(out.end(), row + 3 * x, row + 3 * x + 3);
      } else if (p.kind == '5') {
        out.insert(out.end(), 3, row[x]);
      } else {
        const bool black = row[x / 8] & (0x80 >> (x % 8));
        out.insert(out.end(), 3, black ? 0 : 255);
      }
    }
  }
  return out;
}

}  // namespace pnm_test
