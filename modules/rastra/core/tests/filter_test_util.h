// Shared pieces of the line filter module tests: bilevel rows drawn as text
// ('#' black, '.' white) in both line forms, and a fixture that leaves every
// filter module's state as it found it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core_test_util.h"
#include "rastra_im.h"

namespace rastra_test {

// The packed bytes of a row (1 = white; the bits past its end white).
inline Bytes PackedRow(const std::string& row) {
  Bytes out((row.size() + 7) / 8, 0xFF);
  for (size_t x = 0; x < row.size(); ++x)
    if (row[x] == '#') out[x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
  return out;
}

// The run bytes of a row, without the terminator.
inline Bytes RunRow(const std::string& row) {
  Bytes out;
  for (size_t i = 0; i < row.size();) {
    size_t j = i;
    while (j < row.size() && row[j] == row[i] && j - i < 127) ++j;
    out.push_back(static_cast<uint8_t>((row[i] == '#' ? 0 : 0x80) | (j - i)));
    i = j;
  }
  return out;
}

// The row of `width` pixels of packed bytes.
inline std::string RowOfPacked(const uint8_t* bytes, int width) {
  std::string row;
  for (int x = 0; x < width; ++x) row += (bytes[x / 8] & (0x80 >> (x % 8))) ? '.' : '#';
  return row;
}

// The row of run bytes up to the terminator or `length`.
inline std::string RowOfRuns(const uint8_t* bytes, int length) {
  std::string row;
  for (int i = 0; i < length && bytes[i] != 0; ++i) row.append(bytes[i] & 0x7F, (bytes[i] & 0x80) ? '.' : '#');
  return row;
}

// A byte no filter writes, put after the room a call may use.
inline constexpr uint8_t kCanary = 0xA5;

// Every filter module starts and ends each test without an image.
class FilterTest : public ::testing::Test {
 protected:
  void SetUp() override { im_filters_reset(0xFF); }
  void TearDown() override { im_filters_close(0xFF); }
};

}  // namespace rastra_test
