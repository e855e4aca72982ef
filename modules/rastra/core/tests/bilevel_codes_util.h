// Shared pieces of the tests of the byte-coded bilevel formats (HALO CUT,
// PICT, GEM, CAD Camera, Eyestar): drawings with long runs, noise and
// repeated lines, their packed and run-length lines, and pixel images of
// what a reader delivered or a netpbm bitmap holds.
#pragma once

#include <string>
#include <vector>

#include "damaged_file.h"
#include "raster_test_util.h"

namespace raster_test {

// A drawing of `width` x `height` pixels, 1 for black: frames, lines of
// noise, long runs and runs of identical rows.
inline std::vector<std::vector<int>> Drawing(int width, int height, uint32_t seed) {
  Noise noise(seed);
  std::vector<std::vector<int>> rows;
  std::vector<int> row(static_cast<size_t>(width), 0);
  for (int y = 0; y < height; ++y) {
    const int band = (y / 7) % 5;
    if (band != 4 || y % 7 == 0) {  // band 4: seven equal rows
      for (int x = 0; x < width; ++x) {
        int black = 0;
        switch (band) {
          case 0: black = (noise.Next() & 1); break;            // noise
          case 1: black = x < width / 3 || x % 97 == 0; break;  // long runs
          case 2: black = (x / 8) % 3 == 0 ? 1 : (x / 8) % 3 == 1 ? 0 : (noise.Next() & 1); break;
          case 3: black = x == 0 || x == width - 1 || (x + y) % 13 == 0; break;
          default: black = (noise.Next() % 5) == 0; break;
        }
        row[static_cast<size_t>(x)] = black;
      }
    }
    rows.push_back(row);
  }
  return rows;
}

// Run bytes (bit 7 white) of a row of pixels.
inline Bytes RunsOf(const std::vector<int>& black) {
  Bytes out;
  size_t x = 0;
  while (x < black.size()) {
    const int colour = black[x];
    int n = 0;
    while (x < black.size() && black[x] == colour) ++n, ++x;
    while (n > 0) {
      const int r = n > 127 ? 127 : n;
      out.push_back(static_cast<uint8_t>((colour ? 0 : 0x80) | r));
      n -= r;
    }
  }
  return out;
}

inline std::vector<Bytes> PackedLines(const std::vector<std::vector<int>>& rows) {
  std::vector<Bytes> out;
  for (const auto& r : rows) out.push_back(PackBlack(r));
  return out;
}

inline std::vector<Bytes> RunLines(const std::vector<std::vector<int>>& rows) {
  std::vector<Bytes> out;
  for (const auto& r : rows) out.push_back(RunsOf(r));
  return out;
}

// The first `width` pixels of every line a reader delivered.
inline std::vector<std::vector<int>> PixelsOf(const ReadResult& r, int width) {
  std::vector<std::vector<int>> out;
  for (const Line& line : r.lines) out.push_back(BlackPixels(line, width));
  return out;
}

// The pixels of a netpbm bitmap (P4) file, its width and height.
inline bool PbmPixels(const std::string& path, std::vector<std::vector<int>>& rows, int& width) {
  Pnm p;
  if (!ParsePnm(ReadAll(path), p) || p.kind != '4') return false;
  width = p.width;
  rows.clear();
  const int rb = p.RowBytes();
  for (int y = 0; y < p.height; ++y) {
    std::vector<int> row(static_cast<size_t>(p.width));
    for (int x = 0; x < p.width; ++x)
      row[static_cast<size_t>(x)] = (p.data[static_cast<size_t>(y * rb + x / 8)] >> (7 - x % 8)) & 1;
    rows.push_back(row);
  }
  return true;
}

// A netpbm bitmap (P4) of the rows.
inline Bytes PbmOf(const std::vector<std::vector<int>>& rows) {
  Pnm p;
  p.kind = '4';
  p.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  p.height = static_cast<int>(rows.size());
  for (const auto& r : rows) {
    Bytes packed = PackBlack(r);
    for (uint8_t& b : packed) b = static_cast<uint8_t>(~b);
    // Bits past the width are 0 in a bitmap.
    if (p.width % 8) packed.back() = static_cast<uint8_t>(packed.back() & (0xFF00 >> (p.width % 8)));
    p.data.insert(p.data.end(), packed.begin(), packed.end());
  }
  return PnmBytes(p);
}

// Rows cut or widened with white to `width` pixels.
inline std::vector<std::vector<int>> Widened(std::vector<std::vector<int>> rows, int width) {
  for (auto& r : rows) r.resize(static_cast<size_t>(width), 0);
  return rows;
}

// Runs a peer; true when it exited with 0 (the error file's text is added
// to the failure otherwise).
inline ::testing::AssertionResult PeerOk(const std::vector<std::string>& args, const std::string& in,
                                         const std::string& out, const std::string& err) {
  const int status = RunPeer(args, in, out, err);
  if (status == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << args[0] << " exited with " << status << ": " << TextOf(err);
}

}  // namespace raster_test
