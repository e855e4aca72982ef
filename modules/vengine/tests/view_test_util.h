// Helpers of the view engine tests: an engine of a given type and size,
// images inserted from a pixel function, rendered bitmaps read back as plain
// pixel arrays.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "vengine_bitmap.h"
#include "vengine_convert.h"
#include "vengine_count.h"
#include "vengine_view.h"

namespace vview_test {

// A rendered bitmap's pixels: indexes (8 bits), bits (1 bit) or B, G, R (32 bits).
struct Pixels {
  int width = 0, height = 0, depth = 0;
  std::vector<std::uint8_t> index;  // 1 and 8 bits: one value a pixel
  std::vector<std::uint32_t> rgb;   // every depth: 0xRRGGBB through the bitmap's colour table
  RGBQUAD table[256]{};
  int Index(int x, int y) const { return index[static_cast<std::size_t>(y * width + x)]; }
  std::uint32_t Rgb(int x, int y) const { return rgb[static_cast<std::size_t>(y * width + x)]; }
};

// Reads a bitmap object (any of the four depths).
Pixels Read(OCHANDLE bitmap);

template <class F, class... A>
auto Call(OCHANDLE object, const char* name, A... args) {
  return ocMethodAs<F>(object, name)(object, args...);
}

class Engine {
 public:
  Engine(std::int32_t type, std::int32_t width, std::int32_t height);
  explicit Engine(OCHANDLE adopted) : handle_(adopted) {}
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  OCHANDLE get() const { return handle_; }
  OCHANDLE release() {
    OCHANDLE h = handle_;
    handle_ = nullptr;
    return h;
  }

  // Rows of the image from a pixel function: a grey or index (8 bits), 0 or
  // 1 (1 bit, packed) or 0xRRGGBB (24 bits).
  void InsertEightBit(const std::function<int(int, int)>& pixel);
  void InsertOneBit(const std::function<int(int, int)>& pixel);
  void InsertRgb(const std::function<std::uint32_t(int, int)>& pixel);

  void SetPort(double w, double h) { Call<OcViewPairFn>(handle_, "mSetPort", w, h); }
  // The rectangle rendered and read back; fails the test when nothing is rendered.
  Pixels Render(double x, double y, double w, double h);

  std::int32_t width = 0, height = 0, type = 0;

 private:
  OCHANDLE handle_ = nullptr;
};

}  // namespace vview_test
