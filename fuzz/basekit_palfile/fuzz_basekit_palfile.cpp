// Feeds arbitrary bytes, as a file, to the palette file reader. A read either
// succeeds with a ColorHist or fails with none; a palette read is written
// again and must read back to the same colours.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "basekit_lutfile.h"
#include "lut_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int inputFd = FuzzMemoryFile("pal-input");
  static const int copyFd = FuzzMemoryFile("pal-copy");
  const std::string path = FuzzRewrite(inputFd, data, size);

  CXPalFile file(path.c_str(), 0);
  ColorHist* lut = reinterpret_cast<ColorHist*>(&file);
  if (!file.Read(lut)) {
    if (lut) std::abort();
    return 0;
  }
  if (!lut) std::abort();

  const std::string copy = FuzzRewrite(copyFd, nullptr, 0);
  {
    CXPalFile out(copy.c_str(), CFile::modeCreate | CFile::modeWrite);
    if (!out.Write(lut)) std::abort();
  }
  CXPalFile in(copy.c_str(), 0);
  ColorHist* again = nullptr;
  if (!in.Read(again) || !again) std::abort();
  FuzzRequireSamePalette(lut, again);
  ColorHistDestroy(again);
  ColorHistDestroy(lut);
  return 0;
}
