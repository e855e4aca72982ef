// Trace format test helpers: bilevel pictures, DXB and DXF files taken
// apart, and the raster a set of trapezoids covers.
#pragma once

#include <array>
#include <cmath>
#include <cstdlib>

#include "raster_test_util.h"

namespace raster_test {

// A bilevel picture, 1 = black.
struct Bitmap {
  int width = 0, height = 0;
  std::vector<int> px;
  Bitmap(int w, int h) : width(w), height(h), px(size_t(w) * size_t(h), 0) {}
  int& at(int x, int y) { return px[size_t(y) * size_t(width) + size_t(x)]; }
  int at(int x, int y) const { return px[size_t(y) * size_t(width) + size_t(x)]; }
  void Fill(int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) at(x, y) = 1;
  }
  // The rows as run-length lines.
  std::vector<Bytes> Lines() const {
    std::vector<Bytes> out;
    for (int y = 0; y < height; ++y) {
      Bytes line;
      int x = 0;
      while (x < width) {
        const int colour = at(x, y);
        int n = 0;
        while (x < width && at(x, y) == colour) ++x, ++n;
        while (n > 0) {
          const int r = n > 127 ? 127 : n;
          line.push_back(uint8_t((colour ? 0 : 0x80) | r));
          n -= r;
        }
      }
      out.push_back(line);
    }
    return out;
  }
};

// One trace item: x1, y1, x2, y2, x3, y3, x4, y4.
using Trace = std::array<int, 8>;

struct Dxb {
  bool ok = false;
  std::string sentinel;
  int layer = -1;
  double scale = 0;
  std::vector<Trace> traces;
};

inline Dxb ParseDxb(const Bytes& f) {
  Dxb d;
  if (f.size() < 19) return d;
  d.sentinel.assign(f.begin(), f.begin() + 19);
  size_t at = 19;
  auto i16 = [&](size_t p) { return int(int16_t(uint16_t(f[p] | (f[p + 1] << 8)))); };
  while (at < f.size()) {
    const int code = f[at++];
    if (code == 0) {
      d.ok = at == f.size();
      return d;
    }
    if (code == 9) {
      if (at + 16 > f.size()) return d;
      Trace t;
      for (int i = 0; i < 8; ++i) t[size_t(i)] = i16(at + 2 * size_t(i));
      d.traces.push_back(t);
      at += 16;
    } else if (code == 128) {
      if (at + 8 > f.size()) return d;
      uint64_t bits = 0;
      for (int i = 0; i < 8; ++i) bits |= uint64_t(f[at + size_t(i)]) << (8 * i);
      std::memcpy(&d.scale, &bits, 8);
      at += 8;
    } else if (code == 129) {
      std::string text;
      while (at < f.size() && f[at] != 0) text += char(f[at++]);
      ++at;
      d.layer = std::atoi(text.c_str());
    } else if (code == 132) {
      at += 4;
    } else {
      return d;
    }
  }
  return d;
}

inline Bytes DxbFile(const std::vector<Trace>& traces, std::vector<uint8_t> extra = {}) {
  const char sentinel[] = "AutoCAD DXB 1.0\r\n\x1a";
  Bytes f(sentinel, sentinel + 19);
  f.insert(f.end(), {132, 0, 0, 0, 0, 129, '0', 0});
  f.insert(f.end(), extra.begin(), extra.end());
  for (const Trace& t : traces) {
    f.push_back(9);
    for (int v : t) f.insert(f.end(), {uint8_t(v), uint8_t(uint32_t(v) >> 8)});
  }
  f.push_back(0);
  return f;
}

// What the trace readers deliver for a set of traces (y from the bottom):
// Ymax = the largest y, line c (from 1) of Ymax - 1, each trace covering
// the lines Ymax - y1 < c <= Ymax - y3 between its interpolated edges.
inline Bitmap Rasterize(const std::vector<Trace>& traces) {
  int maxX = -1, maxY = 0;
  for (const Trace& t : traces) {
    for (int i = 0; i < 8; i += 2) maxX = std::max(maxX, t[size_t(i)]);
    for (int i = 1; i < 8; i += 2) maxY = std::max(maxY, t[size_t(i)]);
  }
  Bitmap b(maxX + 1, std::max(maxY - 1, 0));
  for (const Trace& t : traces) {
    const int64_t y1 = maxY - t[1], y3 = maxY - t[5];
    int64_t f = y3 - y1;
    if (f <= 0) f = 1;
    for (int64_t c = y1 + 1; c <= y3 && c <= b.height; ++c) {
      const int64_t d = c - y1;
      const int64_t left = t[2] + d * (t[6] - t[2]) / f;
      const int64_t right = t[0] + (t[4] - t[0]) * d / f;
      for (int64_t x = std::max<int64_t>(left, 0); x <= right && x < b.width; ++x) b.at(int(x), int(c - 1)) = 1;
    }
  }
  return b;
}

// The pixels of lines read from a trace reader, `width` wide.
inline Bitmap FromLines(const std::vector<Line>& lines, int width, int height) {
  Bitmap b(width, height);
  for (size_t y = 0; y < lines.size() && int(y) < height; ++y) {
    const std::vector<int> px = BlackPixels(lines[y], width);
    for (int x = 0; x < width; ++x) b.at(x, int(y)) = px[size_t(x)];
  }
  return b;
}

inline void SetTraceOptions(int type, int layer, int mm, int speckle, int error) {
  ci_ioctl_cmd block{};
  block.type = type;
  block.words[0] = layer;
  block.words[1] = mm;
  block.words[2] = speckle;
  block.words[3] = error;
  ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_SET, &block);
}

}  // namespace raster_test
