// Shared pieces of the Sun raster tests: files built field by field, the
// header's words, and the byte-encoding of rows as the format defines it.
#pragma once

#include <cstdint>
#include <vector>

#include "raster_test_util.h"

namespace raster_test {

inline constexpr uint32_t kSunMagic = 0x59A66A95;
// Offsets of the header's words.
inline constexpr size_t kSunWidth = 4, kSunHeight = 8, kSunDepth = 12, kSunLength = 16, kSunType = 20,
                        kSunMapType = 24, kSunMapLength = 28, kSunHeader = 32;

inline uint32_t Be32At(const Bytes& b, size_t at) {
  return uint32_t(b.at(at)) << 24 | uint32_t(b.at(at + 1)) << 16 | uint32_t(b.at(at + 2)) << 8 | b.at(at + 3);
}

// A Sun raster file: the header's words, the colour map and the data as
// given (`data` already padded and, for type 2, byte-encoded). The length
// word is the data's length unless `length` is set.
struct RasSpec {
  uint32_t magic = kSunMagic;
  uint32_t width = 4, height = 1, depth = 8, type = 1, map_type = 0, map_length = 0;
  int64_t length = -1;
  Bytes map;
  Bytes data;
};

inline Bytes MakeRas(const RasSpec& s) {
  const uint32_t length = s.length >= 0 ? static_cast<uint32_t>(s.length) : static_cast<uint32_t>(s.data.size());
  Bytes f;
  for (uint32_t v : {s.magic, s.width, s.height, s.depth, length, s.type, s.map_type, s.map_length})
    for (int i = 3; i >= 0; --i) f.push_back(static_cast<uint8_t>(v >> (8 * i)));
  f.insert(f.end(), s.map.begin(), s.map.end());
  f.insert(f.end(), s.data.begin(), s.data.end());
  return f;
}

// The bytes of a row of `width` pixels of `depth` bits in the file: padded
// to a multiple of 16 bits.
inline size_t SunRowBytes(int width, int depth) { return (static_cast<size_t>(width) * depth + 15) / 16 * 2; }

// Byte-encoding (type 2) of the whole data, written independently of the
// core's encoder: a run of 3 to 256 equal bytes, or of one or more 0x80
// bytes, is 0x80, count - 1, value; a single 0x80 is 0x80 0x00; any other
// byte stands for itself.
inline Bytes SunEncode(const Bytes& in) {
  Bytes out;
  size_t i = 0;
  while (i < in.size()) {
    size_t run = 1;
    while (run < 256 && i + run < in.size() && in[i + run] == in[i]) ++run;
    if (in[i] == 0x80 && run == 1) {
      out.insert(out.end(), {0x80, 0x00});
    } else if (run >= 3 || in[i] == 0x80) {
      out.insert(out.end(), {0x80, static_cast<uint8_t>(run - 1), in[i]});
    } else {
      out.insert(out.end(), run, in[i]);
    }
    i += run;
  }
  return out;
}

// What a file of `depth` bits a pixel holds, row by row without padding,
// and the same image as RGB.
struct SunImage {
  std::vector<Bytes> rows;
  Bytes rgb;
};

// Pixels with runs (so that byte-encoding has runs to code, some of them
// of 0xEE, the pad byte the tests store, and some of the escape byte 0x80).
inline SunImage NoiseImage(uint32_t depth, uint32_t type, int width, int height, uint32_t seed) {
  Noise noise(seed);
  SunImage image;
  auto value = [&]() {
    const uint8_t n = noise.Next();
    return n < 64 ? uint8_t(0xEE) : n < 96 ? uint8_t(0x80) : n;
  };
  for (int y = 0; y < height; ++y) {
    Bytes row;
    if (depth == 1) {
      row.assign(size_t(width + 7) / 8, 0);
      for (int x = 0; x < width; ++x) {
        const bool black = value() & 1;
        if (black) row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        image.rgb.insert(image.rgb.end(), 3, black ? 0 : 255);
      }
    } else {
      for (int x = 0; x < width; ++x) {
        Bytes px(depth / 8);
        for (uint8_t& b : px) b = value();
        row.insert(row.end(), px.begin(), px.end());
        if (depth == 8) image.rgb.insert(image.rgb.end(), 3, px[0]);
        const uint8_t* c = depth == 32 ? &px[1] : &px[0];
        if (depth >= 24 && type == 3) image.rgb.insert(image.rgb.end(), c, c + 3);
        if (depth >= 24 && type != 3) image.rgb.insert(image.rgb.end(), {c[2], c[1], c[0]});
      }
    }
    image.rows.push_back(row);
  }
  return image;
}

// The file's data: each row padded to 16 bits with `pad`, byte-encoded
// for type 2.
inline Bytes SunData(const SunImage& image, uint32_t depth, uint32_t type, int width, uint8_t pad = 0xEE) {
  Bytes data;
  for (const Bytes& row : image.rows) {
    data.insert(data.end(), row.begin(), row.end());
    data.insert(data.end(), SunRowBytes(width, int(depth)) - row.size(), pad);
  }
  return type == 2 ? SunEncode(data) : data;
}

}  // namespace raster_test
