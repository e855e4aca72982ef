// Feeds a device block of any content, with any data type, bytes per line and
// client buffer size, through the scan data ring into a line buffer and walks
// every line. Input: data type (int32, little-endian), bytes per line
// (int32), client buffer size (uint16), then the block. Every line handed out
// must lie inside the bytes the line buffer holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "plexor.h"

namespace {

constexpr int kMaxBlock = 65536;

std::int32_t Int32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 |
                                   static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 10) return 0;
  const auto type = static_cast<eDataType>(Int32(data));
  const int bytesPerLine = Int32(data + 4);
  const int bufferSize = data[8] | data[9] << 8;
  const std::uint8_t* block = data + 10;
  const int length = static_cast<int>(size - 10 > kMaxBlock ? kMaxBlock : size - 10);

  static CSScanDataBuffer ring(1, kMaxBlock);
  ring.Reset(type);
  ring.SetNumBytesPerLine(bytesPerLine);
  ring.SetCurrentLinePosition(0);
  if (ring.Write(block, length, dirForward, 0) != 0) std::abort();

  CSLineBuffer line(bufferSize);
  if (ring.FillLineBuffer(&line) != 1) std::abort();
  const int held = line.GetLength();
  if (held < 0 || held > bufferSize || held > length) std::abort();

  unsigned char *p0 = nullptr, *p1 = nullptr, *p2 = nullptr;
  int components = 0, width = 0;
  const unsigned char* start = nullptr;
  const unsigned char* end = nullptr;
  int lines = 0;
  while (line.GetLine(&p0, &p1, &p2, &components, &width)) {
    if (!start) {
      start = p0;
      end = p0 + held;
    }
    if (p0 < start || p0 >= end || width < 0) std::abort();
    if (components != 1 && components != 3) std::abort();
    if (type != dtRunLength) {
      // A whole line of the bytes per line lies within the block.
      if (bytesPerLine <= 0 || p0 + bytesPerLine > end) std::abort();
    } else if (p0[0] != block[p0 - start]) {
      std::abort();
    }
    if (++lines > held) std::abort();
  }
  return 0;
}
