// Input: a 17-byte buffer status answer, a 20-byte stitch block, a 4-byte
// Y resolution and three offset bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "device_status.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kNeeded = kBufferStatusLength + kStitchBlockLength + 4 + 3;
  if (size < kNeeded) return 0;
  const std::vector<unsigned char> status(data, data + kBufferStatusLength);
  std::vector<unsigned char> block(data + kBufferStatusLength, data + kBufferStatusLength + kStitchBlockLength);
  const std::uint8_t* rest = data + kBufferStatusLength + kStitchBlockLength;
  std::int32_t resolution;
  std::memcpy(&resolution, rest, 4);

  const CSBufferStatus held = ReadBufferStatus(status.data());
  (void)LineOfPosition(held.position, resolution, (rest[4] & 1) != 0);
  if (held.lineBytes > 0xFFFF || held.bytes > 0xFFFFFF || held.lines > 0xFFFF) __builtin_trap();

  const int offsets[3] = {static_cast<signed char>(rest[4]), static_cast<signed char>(rest[5]),
                          static_cast<signed char>(rest[6])};
  const std::vector<unsigned char> before = block;
  WriteStitchOffsets(block.data(), offsets[0], offsets[1], offsets[2]);
  int read[3] = {};
  ReadStitchOffsets(block.data(), &read[0], &read[1], &read[2]);
  // An offset written comes back as written while the camera byte plus the
  // offset stays within a signed byte.
  for (int i = 0; i < 3; ++i) {
    const int sum = static_cast<signed char>(before[i]) + offsets[i];
    if (sum >= -128 && sum <= 127 && read[i] != offsets[i]) __builtin_trap();
  }
  for (int i = 0; i < kStitchBlockLength; ++i)
    if ((i < 15 || i > 17) && block[static_cast<std::size_t>(i)] != before[static_cast<std::size_t>(i)]) __builtin_trap();
  return 0;
}
