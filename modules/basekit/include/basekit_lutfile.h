// LUT files and palette files.
//
// Both are text lines ending in CR LF, read and written through a CFile.
//
// LUT file:     "BRIXAL-LUT", version ("0402" written; "0402", "0401", "0100"
//               read), palette size N, N lines "r g b", then (unless the
//               version is "0401") a record count M and M records of 6 bytes
//               (2-byte tag "CO" contrast, "BR" brightness, "BL" blur, a
//               16-bit value high byte first, 2 unused bytes), then the colour
//               map: 32768 bytes, byte j the palette index of the colour with
//               5-bit red in bits 10..14, green in 5..9, blue in 0..4 of j.
// Palette file: "BRIXAL-PAL" ("JASC-PAL" also read), version, count N and N
//               lines "r g b".
//
// A line holds 1 to 126 characters before its CR; an empty line or a longer
// one makes a read fail. Readers report every format or read error as 0 and
// leave nothing half-read behind. Writers report file errors by throwing
// CFileException.
#pragma once

#include "basekit_export.h"
#include "huekit_colorhist.h"
#include "pf/cfile.h"
#include "pf/win_types.h"

class BASEKIT_API CXLutFile : public CFile {
 public:
  // Opens the file with the given flags (modeRead is 0) plus binary mode and
  // deny-write sharing; throws CFileException when it cannot be opened.
  CXLutFile(const char* fileName, UINT openFlags);
  ~CXLutFile() override;

  using CFile::Read;
  using CFile::Write;

  // Writes the LUT of `lut`: its 256 entry colours (through the merge
  // table), record count 0 and its colour map. 1; 0 (nothing written) for a
  // handle that is not a live ColorHist.
  BOOL Write(ColorHist* lut);

  // Reads a LUT file into a new ColorHist that the caller destroys. 1, or 0
  // with `lut` null.
  BOOL Read(ColorHist*& lut);

  // Reads a LUT file raw. The palette arrays (paletteSize bytes each, at most
  // 256) and the colour map (mapSize = 32768 bytes) are made with new[] and
  // belong to the caller, who frees them with delete[]. Contrast, brightness
  // and blur are 999 unless a record sets them. 1; or 0 with every pointer
  // null and both sizes 0 (contrast, brightness and blur keep what was read).
  BOOL Read(BYTE*& colorMap, BYTE*& red, BYTE*& green, BYTE*& blue, int& mapSize, int& paletteSize, int& contrast,
            int& brightness, int& blur);
};

class BASEKIT_API CXPalFile : public CFile {
 public:
  // As CXLutFile's constructor.
  CXPalFile(const char* fileName, UINT openFlags);
  ~CXPalFile() override;

  using CFile::Read;
  using CFile::Write;

  // Writes the 256 entry colours of `lut`. 1; 0 for a handle that is not a
  // live ColorHist.
  BOOL Write(ColorHist* lut);

  // Reads a palette file into a new ColorHist (its colour map all 0) that
  // the caller destroys. 1, or 0 with `lut` null.
  BOOL Read(ColorHist*& lut);
};
