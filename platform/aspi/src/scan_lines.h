// The lines a SET WINDOW block selects on the emulated scanner's glass, and
// how each line is coded. The page lies on a glass as wide as the scanner's
// maximum scan width, one page pixel a dot at whatever resolution the window
// asks; the window gets its full width and length, the glass beyond the page
// white.
#pragma once

#include <cstddef>
#include <vector>

#include "netpbm.h"
#include "pf/win_types.h"

namespace pf::aspi {

// The SET WINDOW block the emulator reads: the places of its fields (the
// standard window descriptor after an 8-byte header, then vendor bytes) and
// the values it knows.
namespace window_block {
constexpr std::size_t kXResolution = 10;  // 16 bits, dots per inch
constexpr std::size_t kYResolution = 12;  // 16 bits
constexpr std::size_t kUpperLeftX = 14;   // 32 bits, 1/1200 inch
constexpr std::size_t kUpperLeftY = 18;   // 32 bits
constexpr std::size_t kWidth = 22;        // 32 bits
constexpr std::size_t kLength = 26;       // 32 bits
constexpr std::size_t kThreshold = 31;
constexpr std::size_t kComposition = 33;
constexpr std::size_t kBitsPerPixel = 34;
constexpr std::size_t kReverseImage = 37;  // bit 7
constexpr std::size_t kCompression = 40;
constexpr std::size_t kDirection = 50;     // 0 forward, 1 backward
constexpr std::size_t kColourOutput = 60;  // the colour modes' output
// Shorter blocks carry no compression and are refused.
constexpr std::size_t kLeastLength = kCompression + 1;

constexpr BYTE kCompositionBilevel = 0;
constexpr BYTE kCompositionHalftone = 1;
constexpr BYTE kCompositionGray = 2;
constexpr BYTE kCompositionRgb = 5;
constexpr BYTE kBitsBilevel = 1;
constexpr BYTE kBitsGray = 8;
constexpr BYTE kBitsRgb = 24;
constexpr BYTE kColourOutputIndexed = 3;
constexpr BYTE kReverseImageBit = 0x80;
constexpr BYTE kCompressionRunLength = 0x80;
constexpr BYTE kBackward = 1;
}  // namespace window_block

// The colour map of indexed scans: a palette index for each 15-bit RGB
// colour (red in the high five bits).
constexpr std::size_t kColourMapEntries = 32768;

// Where the page lies across the glass.
struct Glass {
  DWORD width = 0;       // the maximum scan width, 1/1200 inch
  bool centred = false;  // the page's middle on the glass's middle; else at column 0
};

// The lines a window selects, and how they are coded.
struct ScanFormat {
  enum class Coding { Packed, RunLength, Grey, Rgb, Indexed };
  Coding coding = Coding::Packed;
  int width = 0;  // pixels of every line
  // The window's first line on the page and its number of lines (lines
  // past the page's end are white).
  int y0 = 0, lines = 0;
  // Window pixels pageFrom up to pageTo show the page, from its column
  // pageColumn on; every other pixel is the white glass.
  int pageFrom = 0, pageTo = 0, pageColumn = 0;
  BYTE threshold = 128;
  bool reverse = false;
  DWORD yResolution = 0;
  bool backward = false;

  DWORD FixedLineBytes() const;
};

// The format of a SET WINDOW block over `page` on `glass`; false for a
// window the scanner cannot scan (an unknown format, or a line or length of
// more than kMaxImageSide pixels). Extents in 1/1200 inch become pixels at
// the window's resolutions, truncated; a width or length of 0 reaches to the
// page's right edge or end; a resolution of 0 takes the page as it is. A
// window whose top lies at or below the page's end has no line: the sheet
// has passed.
bool ScanFormatOfWindow(const std::vector<BYTE>& window, const PageImage& page, const Glass& glass, ScanFormat& format);

// Window line `index`, coded. colourMap: kColourMapEntries indexes for the
// indexed coding, or null (every pixel index 0).
std::vector<BYTE> CodeScanLine(const ScanFormat& format, const PageImage& page, int index, const BYTE* colourMap);

}  // namespace pf::aspi
