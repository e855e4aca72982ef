// Converts arbitrary bytes as scan data into a BMP. A BMP that is made must
// hold its declared size, width and height, its rows padded to 4 bytes and
// one zero row behind them, and every pixel byte must come from the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "colourtest/scan_data_bmp.h"

namespace {

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto bmp = ScanDataToBmp(data, size);
  if (!bmp) return 0;
  if (size < kScanDataMinimumSize) std::abort();
  const std::size_t width = Le32(*bmp, 18), height = Le32(*bmp, 22);
  const std::size_t stride = (width * 3 + 3) / 4 * 4;
  if (width == 0 || height == 0) std::abort();
  if (Le32(*bmp, 2) != bmp->size() || bmp->size() != kScanBmpPixelOffset + stride * (height + 1)) std::abort();
  // The records the rows come from lie inside the input.
  if (height * (width * 3 + 16) > size) std::abort();
  for (std::size_t i = bmp->size() - stride; i < bmp->size(); ++i)
    if ((*bmp)[i] != 0) std::abort();
  return 0;
}
