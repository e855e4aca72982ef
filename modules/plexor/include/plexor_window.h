// The scan window of one scanner: 28 numbered window parameters from which
// the SET WINDOW parameter block is built.
//
// Parameter 0 and 1 are the X and Y resolution, 2 sets both, and every
// parameter k from 3 to 27 is stored value k - 1. The block has the standard
// window descriptor and vendor bytes; scanners below generation 5 take 71
// bytes, generation 5 and above 75 (parameters 25 to 27 reach only them).
//
// The parameters and the values the library gives them have names below;
// positions are in 1/1200 inch (kWindowUnitsPerInch), resolutions in dots
// per inch.
#pragma once

#include <atomic>

#include "pf/win_types.h"
#include "plexor_export.h"

// The numbers of the window parameters.
enum eWindowParameter : int {
  wpXResolution = 0,
  wpYResolution = 1,
  wpResolution = 2,         // sets both resolutions; reads give the X resolution
  wpUpperLeftX = 3,
  wpUpperLeftY = 4,
  wpWidth = 5,
  wpLength = 6,
  wpThreshold = 7,          // bilevel threshold, 0 to 255
  wpImageComposition = 8,   // eImageComposition
  wpBitsPerPixel = 9,       // eBitsPerPixel
  wpReverseImage = 10,      // eReverseImage; Set stores riOn for any non-zero value
  wpCompression = 11,       // eWindowCompression
  wpVendor48 = 12,          // vendor bytes 48 and 49, never set by the library
  wpVendor49 = 13,
  wpLineLimit = 14,         // lines
  wpScanDirection = 15,     // eDirection (plexor_vocabulary.h): dirForward 0, dirBackward 1
  wpAdaptiveThreshold = 16, // eWindowSwitch: the adaptive threshold below generation 5
                            // and in background suppression
  wpBufferLimit = 17,       // bytes
  wpColorOutput = 18,       // eColorOutput of the colour modes
  wpBackgroundLevel = 19,   // background suppression level
  wpAdaptiveLevel = 20,     // adaptive level below generation 5 and of background suppression
  wpGenerationMode = 21,    // eGenerationMode
  wpScanSpeed = 22,
  wpFeatureGray = 23,       // eWindowSwitch: grey tone through the feature RAM curve
  wpBlur = 24,              // blur (soften) filter level
  wpAdaptiveKind = 25,      // eAdaptiveKind, generation 5 and above
  wpAdaptiveLevel5 = 26,    // adaptive level, generation 5 and above
  wpSharpen = 27,           // sharpen filter level, generation 5 and above
};

// Image composition.
enum eImageComposition : int {
  icBilevel = 0,
  icHalftone = 1,  // grey tone below generation 4 is scanned under this composition
  icGray = 2,
  icRGB = 5,
};

// Bits per pixel.
enum eBitsPerPixel : int {
  bppBilevel = 1,
  bppPacked = 4,   // two palette indexes a byte
  bppByte = 8,     // grey or a palette index
  bppRGB = 24,
};

// Reverse image: bit 7 of its byte.
enum eReverseImage : int {
  riOff = 0,
  riOn = 0x80,
};

// Compression type.
enum eWindowCompression : int {
  wcNone = 0,
  wcRunLength = 0x80,  // run-length bilevel lines
  wcPacked = 0x81,     // four-bit indexes packed two a byte
};

// A parameter that is off or on.
enum eWindowSwitch : int {
  wsOff = 0,
  wsOn = 1,
};

// Colour output of the colour modes.
enum eColorOutput : int {
  coIndexed = 3,
  coRGB = 4,
};

// The mode parameter that depends on the scanner generation alone.
enum eGenerationMode : int {
  gmFromGeneration5 = 0,
  gmBelowGeneration5 = 3,
};

// The kind of adaptive bilevel scan of generation 5 and above.
enum eAdaptiveKind : int {
  akNone = 0,
  akPlain = 1,  // smBWAdaptive
  akGray = 2,   // smBWAdaptiveGray
  akPhoto = 3,  // smBWAdaptivePhoto
};

// Units of the window's positions and extents per inch.
constexpr LONG kWindowUnitsPerInch = 1200;
// A halt scan's window is this much longer than asked, so that the end of
// the medium and not the window ends its reads.
constexpr LONG kHaltScanLengthMargin = 100;
// The fixed limits of aperture-card scans: lines of a prescan and of a scan,
// and the buffer limit in bytes.
constexpr LONG kCardPreScanLineLimit = 300;
constexpr LONG kCardLineLimit = 1000;
constexpr LONG kCardBufferLimit = 48000;

class PLEXOR_API CSWindowParameters {
 public:
  static constexpr int kParameterCount = 28;
  static constexpr int kBlockCapacity = 100;
  // The block: a header of 8 bytes (the descriptor length in bytes 6 and 7),
  // then the descriptor.
  static constexpr int kBlockHeaderLength = 8;
  static constexpr int kShortBlockLength = 71;  // below generation 5
  static constexpr int kLongBlockLength = 75;   // generation 5 and above

  // Every parameter at its default.
  CSWindowParameters();
  CSWindowParameters(const CSWindowParameters&) = delete;
  CSWindowParameters& operator=(const CSWindowParameters&) = delete;

  // Stores a parameter; a number outside 0 to 27 changes nothing. Parameter
  // 10 (reverse image) stores 128 for any non-zero value.
  void Set(int parameter, LONG value);
  // The stored value; -1 for a number outside 0 to 27.
  LONG Get(int parameter) const;

  // Writes the block for a scanner of `generation` into `block`
  // (kBlockCapacity bytes, cleared first) and gives its length.
  int BuildWindowBlock(int generation, BYTE* block) const;
  // 71 below generation 5, 75 from generation 5 on.
  static int WindowBlockLength(int generation);

  // Where a parameter lies in the block: its first byte and its width in
  // bytes (big-endian); width 0 for wpResolution and for a number outside
  // 0 to 27, which have no place of their own.
  struct Field {
    int offset;
    int width;
  };
  static constexpr Field BlockField(int parameter) {
    constexpr Field kFields[kParameterCount] = {
        {10, 2}, {12, 2}, {0, 0},  {14, 4}, {18, 4}, {22, 4}, {26, 4}, {31, 1}, {33, 1}, {34, 1},
        {37, 1}, {40, 1}, {48, 1}, {49, 1}, {52, 4}, {50, 1}, {51, 1}, {56, 4}, {60, 1}, {64, 1},
        {65, 1}, {66, 1}, {68, 1}, {69, 1}, {70, 1}, {72, 1}, {73, 1}, {74, 1},
    };
    return parameter < 0 || parameter >= kParameterCount ? Field{0, 0} : kFields[parameter];
  }

 private:
  static constexpr int kStored = 27;
  // Written on the client's and the scanner thread, read by the thread that
  // sends SET WINDOW.
  std::atomic<LONG> m_values[kStored];
};
