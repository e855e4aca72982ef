// Test fixtures of the HRF and SCN readers: files of both formats built
// from packed bilevel lines (1 = white) in the layout and with the codes
// their writers use, with knobs for the variants the readers must accept
// or refuse. A test helper only; files of the formats are written by their
// writers.
#pragma once

#include <functional>

#include "raster_test_util.h"

namespace raster_test {

// Appends the code of a count of `k` bytes: base + k up to 31, else
// longBase + the count's high five bits and its low byte.
inline void PutCount(Bytes& out, int base, int longBase, size_t k) {
  if (k <= 31) {
    out.push_back(uint8_t(size_t(base) + k));
  } else {
    out.push_back(uint8_t(size_t(longBase) + ((k >> 8) & 0x1F)));
    out.push_back(uint8_t(k & 0xFF));
  }
}

// ---- HRF.

struct HrfSpec {
  int width = 0;                  // pixels a line
  std::vector<Bytes> lines;       // (width + 7) / 8 bytes each
  int resolution = 400;
  bool big_endian = false;
  bool wide_index = false;        // 8-byte index entries, resolution at 76
  char version[5] = "0300";
  int tile_width = 400;           // pixels
  int tile_height = 320;
  // Changes to the finished file (offsets of the header blocks below).
  std::function<void(Bytes&)> patch;
};

inline constexpr size_t kHrfBlock7 = 2368;
inline constexpr size_t kHrfBlock8 = 2392;

// Codes one tile line: runs of 0x00 and 0xFF, literal stretches ending
// where a pair of equal 0x00 or 0xFF bytes begins.
inline Bytes HrfCodeLine(const uint8_t* in, int n) {
  Bytes out;
  auto count = [&](int base, int longBase, int k) { PutCount(out, base, longBase, size_t(k)); };
  int i = 0;
  while (i < n) {
    const uint8_t b = in[i];
    if (b == 0x00 || b == 0xFF) {
      int k = 1;
      while (i + k < n && in[i + k] == b) ++k;
      count(b == 0xFF ? 0xC0 : 0x00, b == 0xFF ? 0xE0 : 0x20, k);
      i += k;
      continue;
    }
    int k = 1;
    while (i + k < n && !((in[i + k] == 0x00 || in[i + k] == 0xFF) && i + k + 1 < n && in[i + k + 1] == in[i + k]))
      ++k;
    count(0x80, 0xA0, k);
    out.insert(out.end(), in + i, in + i + k);
    i += k;
  }
  return out;
}

inline Bytes MakeHrf(const HrfSpec& s) {
  const bool be = s.big_endian;
  auto put16 = [&](Bytes& f, size_t at, uint32_t v) {
    if (be) {
      f[at] = uint8_t(v >> 8);
      f[at + 1] = uint8_t(v);
    } else {
      f[at] = uint8_t(v);
      f[at + 1] = uint8_t(v >> 8);
    }
  };
  auto put32 = [&](Bytes& f, size_t at, uint32_t v) {
    if (be) {
      put16(f, at, v >> 16);
      put16(f, at + 2, v);
    } else {
      put16(f, at, v);
      put16(f, at + 2, v >> 16);
    }
  };
  const int tileBytes = s.tile_width / 8;
  const int lines = int(s.lines.size());
  const int columns = (s.width + s.tile_width - 1) / s.tile_width;
  const int rows = (lines + s.tile_height - 1) / s.tile_height;
  Bytes f(2520, 0);
  std::memcpy(f.data(), "CADC/KR RST     ", 16);
  std::memcpy(f.data() + 16, s.version, 4);
  std::memcpy(f.data() + 20, "03/05/01", 8);
  f[33] = be ? 1 : 0;
  f[35] = s.wide_index ? 1 : 0;
  const uint32_t words[10] = {1024, 1152, 0, 2048, 2368, 0, 2368, 0, 0, 1};
  for (int i = 0; i < 10; ++i) put32(f, 256 + 4 * size_t(i), words[i]);
  std::snprintf(reinterpret_cast<char*>(&f[1024]), 31, "%-30s", "_MANAGE");
  std::snprintf(reinterpret_cast<char*>(&f[1088]), 31, "%-30s", "_LAYER0");
  put16(f, kHrfBlock7, 24);
  f[kHrfBlock7 + 2] = 1;
  put16(f, kHrfBlock8, 128);
  f[kHrfBlock8 + 2] = 3;
  put16(f, kHrfBlock8 + 50, 1);
  put32(f, kHrfBlock8 + 52, uint32_t(lines));
  put32(f, kHrfBlock8 + 56, uint32_t(s.width));
  put16(f, kHrfBlock8 + (s.wide_index ? 76 : 60), uint32_t(s.resolution));
  put16(f, kHrfBlock8 + 84, uint32_t(columns));
  put16(f, kHrfBlock8 + 86, uint32_t(rows));
  put32(f, kHrfBlock8 + 88, uint32_t(s.tile_width));
  put32(f, kHrfBlock8 + 92, uint32_t(s.tile_height));
  // Tiles, row by row; the last column padded with 0xFF, the last row
  // with lines of 0x00.
  std::vector<uint32_t> offsets;
  const size_t stride = size_t(columns) * size_t(tileBytes);
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < columns; ++col) {
      offsets.push_back(uint32_t(f.size()));
      Bytes tile = {0, 0, 5, 0};
      for (int t = 0; t < s.tile_height; ++t) {
        const int y = row * s.tile_height + t;
        Bytes full(stride, y < lines ? 0xFF : 0x00);
        if (y < lines) {
          std::copy(s.lines[size_t(y)].begin(), s.lines[size_t(y)].end(), full.begin());
        } else {
          std::fill(full.begin() + long((s.width + 7) / 8), full.end(), 0xFF);
        }
        const Bytes code = HrfCodeLine(full.data() + size_t(col) * size_t(tileBytes), tileBytes);
        tile.insert(tile.end(), code.begin(), code.end());
      }
      put16(tile, 0, uint32_t(tile.size()));
      f.insert(f.end(), tile.begin(), tile.end());
    }
  }
  const uint32_t index = uint32_t(f.size());
  put32(f, kHrfBlock8 + 96, index);
  const size_t entry = s.wide_index ? 8 : 6;
  Bytes dir(4 + offsets.size() * entry, 0);
  put16(dir, 0, uint32_t(dir.size()));
  dir[2] = 4;
  for (size_t i = 0; i < offsets.size(); ++i) put32(dir, 4 + i * entry, offsets[i]);
  f.insert(f.end(), dir.begin(), dir.end());
  Bytes end = {0, 0, 2, 0};
  put16(end, 0, 4);
  f.insert(f.end(), end.begin(), end.end());
  put32(f, 256 + 28, uint32_t(f.size()));
  if (s.patch) s.patch(f);
  return f;
}

// ---- SCN.

struct ScnSpec {
  int bytes_per_line = 0;             // 0: the first line's length
  std::vector<Bytes> lines;           // packed, 1 = white
  int resolution = 200;
  bool block_coded = false;           // table entries as offset / 128, offset % 128
  std::function<void(Bytes&)> patch;  // changes to the finished file
};

// Codes one line as the writer does: runs of 0x00 and 0xFF, single edge
// bytes, literal stretches of the other bytes.
inline Bytes ScnCodeLine(const Bytes& in) {
  auto edge = [](uint8_t b) -> int {
    for (int k = 1; k < 8; ++k) {
      if (b == uint8_t(0xFF << k)) return 0x40 | (k << 1);
      if (b == uint8_t((1 << k) - 1)) return 0x60 | (k << 1);
    }
    return -1;
  };
  Bytes out;
  auto count = [&](int base, int longBase, size_t k) { PutCount(out, base, longBase, k); };
  size_t i = 0;
  while (i < in.size()) {
    const uint8_t b = in[i];
    if (b == 0x00 || b == 0xFF) {
      size_t k = 1;
      while (i + k < in.size() && in[i + k] == b) ++k;
      count(b == 0xFF ? 0xC0 : 0x00, b == 0xFF ? 0xE0 : 0x20, k);
      i += k;
    } else if (edge(b) >= 0) {
      out.push_back(uint8_t(edge(b)));
      ++i;
    } else {
      size_t k = 1;
      while (i + k < in.size() && in[i + k] != 0x00 && in[i + k] != 0xFF && edge(in[i + k]) < 0) ++k;
      count(0x80, 0xA0, k);
      out.insert(out.end(), in.begin() + long(i), in.begin() + long(i + k));
      i += k;
    }
  }
  return out;
}

inline Bytes MakeScn(const ScnSpec& s) {
  Bytes f(128, 0xAA);
  std::vector<uint32_t> offsets;
  for (const Bytes& line : s.lines) {
    offsets.push_back(uint32_t(f.size()));
    const Bytes code = ScnCodeLine(line);
    f.insert(f.end(), code.begin(), code.end());
  }
  offsets.push_back(uint32_t(f.size()));
  const uint32_t table = uint32_t(f.size());
  for (uint32_t o : offsets) {
    const uint32_t v = s.block_coded ? (o / 128) | ((o % 128) << 16) : o;
    for (int i = 0; i < 4; ++i) f.push_back(uint8_t(v >> (8 * i)));
  }
  auto put16 = [&](size_t at, uint32_t v) {
    f[at] = uint8_t(v);
    f[at + 1] = uint8_t(v >> 8);
  };
  for (int i = 0; i < 4; ++i) f[size_t(i)] = uint8_t(table >> (8 * i));
  put16(4, uint32_t(s.lines.size()));
  put16(6, uint32_t(s.bytes_per_line ? s.bytes_per_line : int(s.lines.empty() ? 0 : s.lines[0].size())));
  put16(122, s.block_coded ? 0xAAAA : 1);
  put16(124, uint32_t(s.resolution));
  put16(126, 0xAAAA);
  if (s.patch) s.patch(f);
  return f;
}

}  // namespace raster_test
