// The netpbm reader of the emulated scanner on any bytes: an accepted image
// has every sample it declares.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "netpbm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pf::aspi::PageImage image;
  std::string error;
  if (!pf::aspi::ParseNetpbm(data, size, image, error)) return 0;
  const std::size_t expected =
      static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * image.Channels();
  if (image.width <= 0 || image.height <= 0 || image.samples.size() != expected) std::abort();
  volatile unsigned sum = 0;
  for (int y = 0; y < image.height; y += 1 + image.height / 16)
    for (int x = 0; x < image.width; x += 1 + image.width / 16) sum = sum + image.GreyAt(x, y);
  return 0;
}
