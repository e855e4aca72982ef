// Big-endian fields of command blocks, sense data and scanner pages.
#pragma once

#include <cstdint>

#include "pf/win_types.h"

namespace scsilink {

inline std::uint32_t BigEndian32(const BYTE* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

inline void PutBigEndian16(BYTE* p, std::uint32_t v) {
  p[0] = static_cast<BYTE>(v >> 8);
  p[1] = static_cast<BYTE>(v);
}

inline void PutBigEndian24(BYTE* p, std::uint32_t v) {
  p[0] = static_cast<BYTE>(v >> 16);
  PutBigEndian16(p + 1, v);
}

}  // namespace scsilink
