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

// A scanner rounds the window to steps of its own, so its lines may be a
// little wider or narrower than the window: by at most kLineSlackPixels or
// the window's width over kLineSlackShare, whichever is more. A line further
// off is not the window's (lines of a narrower page, or several of them run
// together); the scan ends as a failed read does.
constexpr LONG kLineSlackPixels = 32;
constexpr LONG kLineSlackShare = 32;

// The pixels of a line the window asks for: its width (1/1200 inch) at its
// X resolution.
LONG PlexorWindowPixels(LONG xResolution, LONG width);
// Whether lines of `pixels` fit the window. A window of no whole pixel
// takes any line.
bool PlexorLineFitsWindow(int pixels, LONG xResolution, LONG width);
