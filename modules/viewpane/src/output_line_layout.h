// How one rendered line of the view engine becomes a line of the image
// library: the data type code for each engine output type, the bytes per
// pixel of the rendered line and where its red, green and blue bytes lie.
#pragma once

#include <cstdint>

#include "rastra_imagedata.h"

struct OutputLineLayout {
  // The image library's data type (CIDataType) of the lines; 0: none.
  int dataType = 0;
  int bytesPerPixel = 0;
  int redOffset = 0, greenOffset = 0, blueOffset = 0;

  // Whether lines of this output type can be written at all.
  bool Writable() const { return dataType != 0; }
};

// The layout for an engine output type (1 bit, 8-bit index, 24 and 32 bits
// blue-green-red); no data type for any other.
OutputLineLayout OutputLineLayoutOf(std::int32_t outputType);
