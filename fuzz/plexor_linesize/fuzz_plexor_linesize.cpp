// Input: block length (4 bytes, little-endian), a data-type byte, X
// resolution (4), window width (4) and buffer size (4).
#include <cstddef>
#include <cstdint>

#include "linesize.h"
#include "plexor_window.h"

namespace {

std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 17) return 0;
  static constexpr int kBits[] = {bppBilevel, bppPacked, bppByte, bppRGB};
  // The block the read thread hands over is at least 1 byte and no larger
  // than the buffer it was read into.
  const int buffer = static_cast<int>(Le32(data + 13) & 0x7FFFFFFF) | 1;
  const std::uint32_t block = Le32(data) % static_cast<std::uint32_t>(buffer) + 1;
  const int bits = kBits[data[4] % 4];
  const LONG xResolution = static_cast<LONG>(Le32(data + 5));
  const LONG width = static_cast<LONG>(Le32(data + 9));

  const PlexorLineSize s = PlexorLineSizeFromBlock(block, bits, xResolution, width, buffer);
  if (s.readSize <= 0 || s.readSize > buffer) __builtin_trap();
  if (s.bytesPerLine < 0 || static_cast<std::uint32_t>(s.bytesPerLine) > block) __builtin_trap();
  if (s.bytesPerLine > 0 && s.readSize <= buffer && s.bytesPerLine <= buffer &&
      s.readSize % s.bytesPerLine != 0)
    __builtin_trap();
  return 0;
}
