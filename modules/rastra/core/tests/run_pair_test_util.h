// Shared pieces of the run-pair format tests (VIF, overlay RLC, Pro Scan
// RLC): run-length lines from black spans and back, and records as bytes.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "raster_test_util.h"

namespace raster_test {

// A run-length line of `width` pixels with black over each [a, b).
inline Bytes SpansLine(int width, const std::vector<std::pair<int, int>>& black) {
  Bytes out;
  auto put = [&](bool white, int n) {
    while (n > 0) {
      const int r = n > 127 ? 127 : n;
      out.push_back(static_cast<uint8_t>((white ? 0x80 : 0) | r));
      n -= r;
    }
  };
  int x = 0;
  for (auto [a, b] : black) {
    put(true, a - x);
    put(false, b - a);
    x = b;
  }
  put(true, width - x);
  return out;
}

// The pixels of a run-length line, true for black; `padded` more pixels
// past them must be white (the reader's padding to whole bytes).
inline std::vector<bool> BlackOf(const Bytes& runs) {
  std::vector<bool> px;
  for (uint8_t b : runs) {
    if (b == 0) break;
    px.insert(px.end(), b & 0x7F, !(b & 0x80));
  }
  return px;
}

// 16-bit words, big- or little-endian.
inline Bytes Words(std::initializer_list<int> words, bool bigEndian) {
  Bytes out;
  for (int w : words) {
    const uint8_t hi = static_cast<uint8_t>(w >> 8), lo = static_cast<uint8_t>(w);
    if (bigEndian) {
      out.push_back(hi);
      out.push_back(lo);
    } else {
      out.push_back(lo);
      out.push_back(hi);
    }
  }
  return out;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A line of `width` pixels alternating black and white from a black pixel:
// (width + 1) / 2 black runs.
inline Bytes Alternating(int width) {
  Bytes out;
  for (int x = 0; x < width; ++x) out.push_back(x % 2 ? 0x81 : 0x01);
  return out;
}

// Random black spans over `width` pixels, some longer than 127.
inline std::vector<std::pair<int, int>> RandomSpans(Noise& noise, int width) {
  std::vector<std::pair<int, int>> spans;
  int x = noise.Next() % 4;
  while (x < width) {
    const int len = 1 + (noise.Next() % 3 == 0 ? noise.Next() + noise.Next() : noise.Next() % 9);
    const int end = x + len < width ? x + len : width;
    spans.push_back({x, end});
    x = end + 1 + noise.Next() % 12;
  }
  return spans;
}

}  // namespace raster_test
