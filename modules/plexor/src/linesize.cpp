// The line size of a scan from its first block.
#include "linesize.h"

#include <algorithm>
#include <cstdint>

#include "plexor_window.h"

PlexorLineSize PlexorLineSizeFromBlock(std::uint32_t block, int bitsPerPixel, LONG xResolution, LONG width,
                                       int bufferSize) {
  const std::uint32_t f = std::max<std::uint32_t>(block, 1);
  const std::uint32_t c = bitsPerPixel / 8 > 1 ? static_cast<std::uint32_t>(bitsPerPixel / 8) : 1;
  // The expected bytes per line, in unsigned 32 bits as the scanner counts.
  const std::uint32_t g0 = static_cast<std::uint32_t>(xResolution) * static_cast<std::uint32_t>(width) * c /
                           static_cast<std::uint32_t>(kWindowUnitsPerInch);

  std::uint32_t g = f;
  if (g0 != 0) {
    const std::uint32_t h = f / g0;
    const std::uint32_t r = f % g0;
    if (r == 0) {
      g = g0;
    } else {
      std::int64_t k = h;
      if (r / c != h && r > g0 / 2) k = std::int64_t{h} + 1;
      if (k <= 0) k = 1;
      g = static_cast<std::uint32_t>(f / k);
    }
    if (f % g != 0) {
      std::int64_t k = h;
      if (r / c != h && r <= g0 / 2) k = std::int64_t{h} - 1;
      if (k <= 0) k = 1;
      g = static_cast<std::uint32_t>(f / k);
    }
  }

  PlexorLineSize size{};
  size.pixelsPerLine = static_cast<int>(std::min<std::uint32_t>(g / c, INT32_MAX));
  if (bitsPerPixel == bppPacked) g /= 2;  // two pixels per byte
  size.bytesPerLine = static_cast<int>(std::min<std::uint32_t>(g, INT32_MAX));
  const std::uint32_t buffer = static_cast<std::uint32_t>(std::max(bufferSize, 1));
  // The largest whole number of lines the buffer holds; a line longer than
  // the buffer is read a buffer at a time.
  const std::uint32_t lines = g == 0 ? 0 : buffer / g;
  size.readSize = static_cast<int>(lines == 0 ? buffer : g * lines);
  return size;
}

LONG PlexorWindowPixels(LONG xResolution, LONG width) {
  if (xResolution <= 0 || width <= 0) return 0;
  const std::int64_t pixels = std::int64_t{xResolution} * width / kWindowUnitsPerInch;
  return static_cast<LONG>(std::min<std::int64_t>(pixels, INT32_MAX));
}

bool PlexorLineFitsWindow(int pixels, LONG xResolution, LONG width) {
  const LONG expected = PlexorWindowPixels(xResolution, width);
  if (expected == 0) return true;
  const std::int64_t slack = std::max<std::int64_t>(kLineSlackPixels, expected / kLineSlackShare);
  const std::int64_t off = std::int64_t{pixels} - expected;
  return pixels > 0 && off <= slack && -off <= slack;
}
