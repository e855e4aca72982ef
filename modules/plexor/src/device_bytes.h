// Numbers in the scanner's command data, read and written byte by byte:
// big-endian unless a field says little-endian.
#pragma once

#include <cstdint>

namespace plexor_bytes {

// Assembles 16-, 24- and 32-bit values from single bytes and stores them back by shifting, so
// neither the host's byte order nor the pointer's alignment matters. No length is checked: p must
// cover as many bytes as the width in the name. A byte is widened to unsigned 32 bits before a
// shift, which keeps a top byte of 0x80 or more out of a signed int's sign bit.
inline std::uint32_t Be16(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 8) | p[1];
}
inline std::uint32_t Be24(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}
inline std::uint32_t Be32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
// The 16-bit cast turns the top bit into the sign: FF FE is 65534 from Be16 and -2 here.
inline std::int16_t BeS16(const unsigned char* p) { return static_cast<std::int16_t>(Be16(p)); }
inline std::int32_t BeS32(const unsigned char* p) { return static_cast<std::int32_t>(Be32(p)); }
inline std::uint32_t Le32(const unsigned char* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

// Bits above the low 16 are dropped: 0x12345 is stored as 23 45.
inline void PutBe16(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 8);
  p[1] = static_cast<unsigned char>(v);
}
inline void PutBe32(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}
inline void PutLe32(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

}  // namespace plexor_bytes
