// Reads arbitrary bytes as a BMP file through the BMP file class, from an
// anonymous memory file reached by its /proc name: "mOpen"(1), "mGetInfo",
// "mGetPalette" and every "mExport". A file that opens must describe a
// positive size, give line numbers inside the image in one direction, and
// deliver rows whose reported pixels can all be read.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "vengine_bmpfile.h"

namespace {

// Bytes of the pixels a row reports, by data type.
std::size_t pixelBytes(std::int32_t type, std::int32_t width) {
  const auto w = static_cast<std::size_t>(width);
  switch (type) {
    case OCBMP_1BIT: return (w + 7) / 8;
    case OCBMP_4BIT: return (w + 1) / 2;
    case OCBMP_8BIT: return w;
    case OCBMP_16BIT: return 2 * w;
    case OCBMP_24BIT: return 3 * w;
    case OCBMP_32BIT: return 4 * w;
    default: return 0;
  }
}

volatile std::uint32_t sink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = memfd_create("vengine_bmp", MFD_CLOEXEC);
  if (fd < 0) std::abort();
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = write(fd, data + done, size - done);
    if (put <= 0) std::abort();
    done += static_cast<std::size_t>(put);
  }
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  OCHANDLE bmp = ocCreateBmpFile(path.c_str());
  if (!bmp) std::abort();

  if (ocMethodAs<OcBmpOpenFn>(bmp, "mOpen")(bmp, 1) == 1) {
    std::int32_t type = -1, width = -1, height = -1;
    if (ocMethodAs<OcBmpGetInfoFn>(bmp, "mGetInfo")(bmp, &type, &width, &height) != 1) std::abort();
    if (type < OCBMP_UNKNOWN || type > OCBMP_32BIT || type == OCBMP_RLC || width <= 0 || height <= 0) std::abort();

    std::int32_t count = -1, step = 0;
    std::uint8_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (ocMethodAs<OcBmpGetPaletteFn>(bmp, "mGetPalette")(bmp, &count, &step, &red, &green, &blue) != 1) std::abort();
    if (count < 0 || count > 256 || step != 4) std::abort();
    std::uint32_t sum = 0;
    for (std::int32_t i = 0; i < count; ++i) sum += red[i * step] + green[i * step] + blue[i * step];

    auto exportRow = ocMethodAs<OcBmpExportFn>(bmp, "mExport");
    std::int32_t previous = -2, direction = 0;
    // An unknown bit count has no pixel data: its line numbers are checked
    // for a bounded number of rows, and nothing is said of the rows after.
    const std::int32_t rows = type == OCBMP_UNKNOWN && height > 4096 ? 4096 : height;
    for (std::int32_t n = 0; n < rows; ++n) {
      std::int32_t line = -1, w = -1, s = -1;
      if (exportRow(bmp, &line, &w, &s, &red, &green, &blue) != 1) std::abort();  // the whole image is there
      if (line < 0 || line >= height) std::abort();
      if (n == 1) direction = line - previous;
      if (n > 1 && line - previous != direction) std::abort();
      previous = line;
      const std::uint8_t* start = type == OCBMP_24BIT || type == OCBMP_32BIT ? blue : red;
      const std::size_t bytes = pixelBytes(type, w);
      for (std::size_t i = 0; i < bytes; ++i) sum += start[i];
    }
    if (direction != 0 && direction != 1 && direction != -1) std::abort();
    std::int32_t line = 0, w = 0, s = 0;
    if (rows == height && exportRow(bmp, &line, &w, &s, &red, &green, &blue) != 0) std::abort();  // nothing past the image
    sink = sum;
    if (ocMethodAs<OcBmpCloseFn>(bmp, "mClose")(bmp) != 1) std::abort();
  }
  ocDestroy(bmp);
  close(fd);
  return 0;
}
