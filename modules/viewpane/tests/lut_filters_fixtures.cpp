/*
 * Builds images whose rows are computed from a colour function when asked for, and reads a
 * window's client back pixel by pixel, so tests can compare both sides as COLORREF values.
 */
#include "lut_filters_fixtures.h"

namespace viewer_test {

MemoryImage* ColourImage(int width, int height, std::function<COLORREF(int x, int y)> colour, int resolution) {
  auto* image = new MemoryImage(width, height, CI_DT_RGB, resolution);
  // The function is moved into the callback, which outlives this call.
  image->fill = [width, colour = std::move(colour)](int y, unsigned char* buffer, unsigned) {
    for (int x = 0; x < width; ++x) {
      const COLORREF c = colour(x, y);
      buffer[3 * x] = GetRValue(c);
      buffer[3 * x + 1] = GetGValue(c);
      buffer[3 * x + 2] = GetBValue(c);
    }
  };
  return image;
}

std::vector<COLORREF> ClientPixels(HWND window, int width, int height) {
  std::vector<COLORREF> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  HDC dc = ::GetDC(window);
  // Pixel (x, y) lands at index y * width + x.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(::GetPixel(dc, x, y));
  ::ReleaseDC(window, dc);
  return pixels;
}

}  // namespace viewer_test
