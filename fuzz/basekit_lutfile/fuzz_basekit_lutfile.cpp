// Feeds arbitrary bytes, as a file, to both LUT file readers. A read either
// succeeds with complete outputs or fails with none; a LUT read into a
// ColorHist is written again and must read back to the same palette and map.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "basekit_lutfile.h"
#include "lut_fuzz_support.h"

namespace {

void CheckRoundTrip(ColorHist* lut, int copyFd) {
  const std::string path = FuzzRewrite(copyFd, nullptr, 0);
  {
    CXLutFile out(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    if (!out.Write(lut)) std::abort();
  }
  CXLutFile in(path.c_str(), 0);
  ColorHist* again = nullptr;
  if (!in.Read(again) || !again) std::abort();
  FuzzRequireSamePalette(lut, again);
  for (int j = 0; j < 32768; ++j) {
    const int r = (j >> 7) & 0xF8, g = (j >> 2) & 0xF8, b = (j & 0x1F) << 3;
    if (ColorHistGetColorMap(lut, r, g, b) != ColorHistGetColorMap(again, r, g, b)) std::abort();
  }
  ColorHistDestroy(again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int inputFd = FuzzMemoryFile("lut-input");
  static const int copyFd = FuzzMemoryFile("lut-copy");
  const std::string path = FuzzRewrite(inputFd, data, size);

  {
    CXLutFile file(path.c_str(), 0);
    ColorHist* lut = reinterpret_cast<ColorHist*>(&file);
    if (file.Read(lut)) {
      if (!lut) std::abort();
      CheckRoundTrip(lut, copyFd);
      ColorHistDestroy(lut);
    } else if (lut) {
      std::abort();
    }
  }

  CXLutFile file(path.c_str(), 0);
  BYTE *map = nullptr, *red = nullptr, *green = nullptr, *blue = nullptr;
  int mapSize = -1, paletteSize = -1, contrast = 0, brightness = 0, blur = 0;
  if (file.Read(map, red, green, blue, mapSize, paletteSize, contrast, brightness, blur)) {
    if (!map || !red || !green || !blue || mapSize != 32768 || paletteSize < 0 || paletteSize > 256) std::abort();
    // Every byte handed out must be readable.
    volatile unsigned sum = 0;
    for (int i = 0; i < mapSize; ++i) sum = sum + map[i];
    for (int i = 0; i < paletteSize; ++i) sum = sum + red[i] + green[i] + blue[i];
    if (contrast < 0 || contrast > 65535 || brightness < 0 || brightness > 65535 || blur < 0 || blur > 65535) {
      std::abort();
    }
  } else if (map || red || green || blue || mapSize != 0 || paletteSize != 0) {
    std::abort();
  }
  delete[] map;
  delete[] red;
  delete[] green;
  delete[] blue;
  return 0;
}
