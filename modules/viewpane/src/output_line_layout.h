// How one rendered line of the view engine becomes a line of the image
// library: the data type code for each engine output type, the bytes per
// pixel of the rendered line and where its red, green and blue bytes lie.
#pragma once

#include <cstdint>

// Image library data type codes of the lines the viewer writes.
enum OutputDataType : int {
  kNoOutputData = 0,
  kPackedBilevelData = 2,
  kRgbData = 16,
  kPaletteIndexData = 128,
};

struct OutputLineLayout {
  int dataType = kNoOutputData;
  int bytesPerPixel = 0;
  int redOffset = 0, greenOffset = 0, blueOffset = 0;

  // Whether lines of this output type can be written at all.
  bool Writable() const { return dataType != kNoOutputData; }
};

// The layout for an engine output type (1 bit, 8-bit index, 24 and 32 bits
// blue-green-red); no data type for any other.
OutputLineLayout OutputLineLayoutOf(std::int32_t outputType);
