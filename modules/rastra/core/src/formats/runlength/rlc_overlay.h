// Layout of the overlay RLC file's trailer, shared by its writer (rlc.cpp)
// and reader (rlcfr.cpp): a description block and a 344-byte directory at
// the end of the file, their numbers little-endian.
#pragma once

#include <cstdint>
#include <cstring>

namespace rlc_overlay {

constexpr int kHead = 4;
constexpr int kDescription = 208;
constexpr int kDirectory = 344;
constexpr int kEntries = 20;
constexpr int kEntryBytes = 16;
constexpr int kEntryAt = 24;
constexpr uint8_t kSignature[16] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                    0x1A, 0x1A, 0x55, 0x64, 0x73, 0x82, 0x43, 0x4A};
constexpr uint16_t kByteOrder = 0x4949;
constexpr uint16_t kMarker = 0xFFFF;
constexpr uint16_t kVersion = 2;
constexpr uint16_t kUsedEntries = 2;
// Description block fields.
constexpr int kLinesAt = 4;
constexpr int kWidthAt = 6;
constexpr int kOneAt = 24;
constexpr int kResolutionAt = 32;

// An 8-byte real, little-endian, byte by byte.
inline void PutDouble(uint8_t* p, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
}
inline double GetDouble(const uint8_t* p) {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= uint64_t{p[i]} << (8 * i);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

}  // namespace rlc_overlay
