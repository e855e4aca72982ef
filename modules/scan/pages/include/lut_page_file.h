// A LUT file as the LUT colour page takes it: the palette, the 15-bit colour
// map and the contrast, brightness and blur records. The file is outside
// input, so what the page hands on is checked here: a palette of more than
// 256 entries or a colour map of any size but 32768 bytes is refused.
#pragma once

#include <string>
#include <vector>

#include "pf/win_types.h"
#include "rastra_palette.h"

// The value of a record the file does not carry.
enum LutFileRecord : int { kLutRecordAbsent = 999 };

struct LutPageFile {
  static constexpr int kColorMapSize = 32768;
  static constexpr int kMostEntries = 256;

  std::vector<BYTE> colorMap;
  std::vector<BYTE> red;
  std::vector<BYTE> green;
  std::vector<BYTE> blue;
  int contrast = kLutRecordAbsent;
  int brightness = kLutRecordAbsent;
  int blur = kLutRecordAbsent;

  int PaletteCount() const { return static_cast<int>(red.size()); }
  // Entry i = (red[i], green[i], blue[i]).
  CIPalette Palette() const;
  // Entry 0 and every other entry that is not black.
  int UsedColors() const;
};

// Reads `path`; 1 with `file` filled, or 0 (`file` untouched) when the file
// cannot be opened or read, or its palette or colour map is out of bounds.
int ReadLutPageFile(const char* path, LutPageFile& file);
