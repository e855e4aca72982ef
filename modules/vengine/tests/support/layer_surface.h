// A drawing surface for tests that draw on a layer DC and read back pixels.
#pragma once

#include <cstdint>

#include "pf/gdi.h"

namespace vt {

// A top-down 32-bit DIB section selected into a memory DC of the layer,
// every pixel first set to `fill` (0xRRGGBB). Owns the DC and the bitmap;
// for the thread that made it.
struct Surface {
  // A colour no drawing of the tests uses: pixels left alone keep it.
  static constexpr std::uint32_t kUntouched = 0x123456;

  Surface(int w, int h, std::uint32_t fill = kUntouched) : width(w), height(h) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc = CreateCompatibleDC(nullptr);
    void* raw = nullptr;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
    pixels = static_cast<std::uint32_t*>(raw);
    old = SelectObject(dc, bitmap);
    for (int i = 0; i < w * h; ++i) pixels[i] = fill;
  }
  ~Surface() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // 0xRRGGBB of a pixel.
  std::uint32_t At(int x, int y) const { return pixels[y * width + x] & 0xffffff; }

  int width, height;
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  std::uint32_t* pixels;
};

}  // namespace vt
