// Reads arbitrary bytes as a BMP file through pixtool's reader, from an
// anonymous memory file reached by its /proc name. A bitmap that is read
// must have a positive size of a known depth, a pixel block that can be read
// to its end, pixels and means that can be taken anywhere, and a palette
// exactly when it has 8 bits or fewer.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pf/gdi.h"
#include "pf/handle.h"
#include "pixtool_bmp.h"
#include "pixtool_dib.h"
#include "pixtool_pal.h"

namespace {

volatile std::uint32_t sink;

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = memfd_create("pixtool_bmp", MFD_CLOEXEC);
  if (fd < 0) std::abort();
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  HANDLE file = DibOpenFile(path.c_str());
  Check(file != INVALID_HANDLE_VALUE);
  HPALETTE palette = nullptr;
  HPXTBMP bitmap = BmpReadFile(file, &palette);
  CloseHandle(file);
  close(fd);
  if (!bitmap) {
    Check(palette == nullptr);
    return 0;
  }
  const int width = BmpGetWidth(bitmap), height = BmpGetHeight(bitmap), bits = BmpGetBPP(bitmap);
  Check(width > 0 && height > 0);
  Check(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32);
  Check((palette != nullptr) == (bits <= 8));
  Check(static_cast<std::uint64_t>(BmpGetScanLineWidth(bitmap)) * static_cast<std::uint64_t>(height) <= size);
  const std::uint8_t* pixels = BmpGetBits(bitmap);
  std::uint32_t sum = 0;
  for (std::int64_t i = 0; i < static_cast<std::int64_t>(BmpGetScanLineWidth(bitmap)) * height; ++i) sum += pixels[i];
  for (int y = 0; y < height && y < 64; ++y)
    for (int x = 0; x < width && x < 64; ++x) sum += static_cast<std::uint32_t>(BmpGetPixel(bitmap, x, y));
  std::uint8_t red = 0, green = 0, blue = 0;
  BmpGetAverageColor(bitmap, &red, &green, &blue, -1, -1, width + 1, height + 1);
  sink = sum + red + green + blue;
  if (palette) PaletteDestroy(palette);
  Check(BmpDestroy(bitmap) == 1);
  return 0;
}
