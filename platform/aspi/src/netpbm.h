// A small reader of netpbm images (PBM, PGM, PPM; plain and raw), the page
// the emulated scanner scans.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "pf/win_types.h"

namespace pf::aspi {

struct PageImage {
  enum class Kind { Bitmap, Grey, Colour };
  Kind kind = Kind::Grey;
  int width = 0;
  int height = 0;
  // 8-bit samples, row by row: one per pixel (Bitmap: 0 black, 255 white;
  // Grey: 0 black) or three (Colour: R, G, B).
  std::vector<BYTE> samples;

  int Channels() const { return kind == Kind::Colour ? 3 : 1; }
  // Grey value of a pixel (the luminance of a colour pixel).
  BYTE GreyAt(int x, int y) const;
  const BYTE* PixelAt(int x, int y) const {
    return samples.data() + (static_cast<std::size_t>(y) * width + x) * Channels();
  }
};

// Largest width or height accepted, and largest number of pixels.
constexpr int kMaxImageSide = 1 << 20;
constexpr std::size_t kMaxImagePixels = std::size_t{1} << 28;

// Parses a netpbm file; false with a message when it is not a valid image.
bool ParseNetpbm(const BYTE* data, std::size_t size, PageImage& image, std::string& error);
bool LoadNetpbm(const std::string& path, PageImage& image, std::string& error);

}  // namespace pf::aspi
