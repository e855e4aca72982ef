// Writes arbitrary run-length lines into 1- and 8-bit bitmaps. The first
// bytes choose the depth, the width (1 to 4096), the source offset and the
// row; the rest is the line, ended with a 0 byte here so that the method never
// reads past the input. A row outside the bitmap is refused; otherwise the
// row is written and every other row keeps its pattern.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "vengine_bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  const int depth = (data[0] & 1) ? 8 : 1;
  const std::int32_t width = 1 + ((data[1] | data[2] << 8) & 0xfff);
  const std::int32_t offset = static_cast<std::int8_t>(data[3]) * 37;
  const std::int32_t row = static_cast<std::int8_t>(data[4]) % 5;
  std::vector<std::uint8_t> line(data + 5, data + size);
  line.push_back(0);

  OCHANDLE manager = ocInitBitmapClass();
  OCHANDLE bitmap = ocMethodAs<OcBmManagerCreateFn>(manager, "mCreate")(manager, depth, width, 3);
  if (!bitmap) std::abort();
  auto scanline = ocMethodAs<OcBmScanlineFn>(bitmap, "mScanline");
  const std::size_t stride = static_cast<std::size_t>(ocMethodAs<OcBmValueFn>(bitmap, "mScanlineWidth")(bitmap));
  for (std::int32_t y = 0; y < 3; ++y) std::memset(scanline(bitmap, y), 0x5a, stride);

  const std::int32_t result = ocMethodAs<OcBmInsertRLCFn>(bitmap, "mInsertRLC")(bitmap, row, offset, 0, 0, line.data());
  if (result != (row >= 0 && row < 3 ? 1 : 0)) std::abort();
  for (std::int32_t y = 0; y < 3; ++y) {
    if (y == row) continue;
    const std::uint8_t* p = scanline(bitmap, y);
    for (std::size_t i = 0; i < stride; ++i)
      if (p[i] != 0x5a) std::abort();
  }
  // Padding bytes past the width are never written.
  if (result) {
    const std::uint8_t* p = scanline(bitmap, row);
    const std::size_t used = depth == 8 ? static_cast<std::size_t>(width) : (static_cast<std::size_t>(width) + 7) / 8;
    for (std::size_t i = used; i < stride; ++i)
      if (p[i] != 0x5a) std::abort();
  }
  ocDestroy(bitmap);
  return 0;
}
