// The line size of a scan from the first block the scanner delivered: the
// block holds whole lines of about the size the window promises, and the
// real size is the one that divides the block.
#pragma once

#include <cstdint>

#include "pf/win_types.h"

struct PlexorLineSize {
  int bytesPerLine;   // what the ring counts per line
  int pixelsPerLine;  // the real line width
  int readSize;       // every later read asks for this many bytes; never 0
};

// `block` bytes of the first block (above 0), `bitsPerPixel` of the data,
// the window's X resolution (dpi) and width (1/1200 inch), and the
// scanner's buffer size (above 0). A window narrower than one byte per line
// takes the block as one line.
PlexorLineSize PlexorLineSizeFromBlock(std::uint32_t block, int bitsPerPixel, LONG xResolution, LONG width,
                                       int bufferSize);
