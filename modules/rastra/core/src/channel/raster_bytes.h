// Byte-order helpers of the raster file modules: numbers of file headers
// are read and written byte by byte in the order the format states, and
// palette entries are taken in the component order of their descriptor.
#pragma once

#include <cstdint>
#include <cstdio>

#include "rastra_ci.h"

namespace raster {

inline uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline uint32_t be32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

inline void put_le16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void put_le32(uint8_t* p, uint32_t v) {
  put_le16(p, v);
  put_le16(p + 2, v >> 16);
}
inline void put_be16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
inline void put_be32(uint8_t* p, uint32_t v) {
  put_be16(p, v >> 16);
  put_be16(p + 2, v);
}

// Red, green and blue of palette entry i of a colour descriptor, whose
// entries are stored in the descriptor's component order (4 red first, any
// other blue first).
inline void palette_rgb(const ci_pixdesc& d, int i, uint8_t rgb[3]) {
  const uint8_t* e = d.palette[i & 255];
  const bool red_first = d.form == CI_FORM_RGB;
  rgb[0] = red_first ? e[0] : e[2];
  rgb[1] = e[1];
  rgb[2] = red_first ? e[2] : e[0];
}

// Value i of a grey descriptor's 256-byte value table.
inline uint8_t grey_value(const ci_pixdesc& d, int i) { return (&d.palette[0][0])[i & 255]; }

// Flushes the stream and moves to its end; the end's offset, or -1.
inline int64_t file_end(std::FILE* f) {
  if (std::fflush(f) != 0 || fseeko(f, 0, SEEK_END) != 0) return -1;
  return ftello(f);
}

// Reads exactly n bytes; false on a short read.
inline bool read_exact(std::FILE* f, void* p, std::size_t n) { return std::fread(p, 1, n, f) == n; }
// Writes exactly n bytes; false on a short write.
inline bool write_exact(std::FILE* f, const void* p, std::size_t n) { return n == 0 || std::fwrite(p, 1, n, f) == n; }

}  // namespace raster
