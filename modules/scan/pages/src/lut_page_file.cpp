/*
 * Loads a lookup-table file into vectors and answers questions about its palette. ReadLutPageFile
 * lets CXLutFile allocate raw arrays, checks them, then copies them over; RawLut frees them on
 * every way out.
 */
#include "lut_page_file.h"

#include "basekit_lutfile.h"

namespace {

// The arrays CXLutFile::Read hands over, freed whatever happens.
struct RawLut {
  BYTE* map = nullptr;
  BYTE* red = nullptr;
  BYTE* green = nullptr;
  BYTE* blue = nullptr;
  ~RawLut() {
    delete[] map;
    delete[] red;
    delete[] green;
    delete[] blue;
  }
};

}  // namespace

CIPalette LutPageFile::Palette() const {
  CIPalette palette;
  for (int i = 0; i < PaletteCount(); ++i) palette.Insert(i, red[i], green[i], blue[i]);
  return palette;
}

// Entry 0 counts even when black; later black entries count as unused.
int LutPageFile::UsedColors() const {
  int used = 0;
  for (int i = 0; i < PaletteCount(); ++i)
    if (i == 0 || red[i] || green[i] || blue[i]) ++used;
  return used;
}

int ReadLutPageFile(const char* path, LutPageFile& file) {
  if (!path) return 0;
  RawLut raw;
  int mapSize = 0;
  int count = 0;
  int contrast = kLutRecordAbsent;
  int brightness = kLutRecordAbsent;
  int blur = kLutRecordAbsent;
  try {
    CXLutFile lut(path, CFile::modeRead);
    if (!lut.Read(raw.map, raw.red, raw.green, raw.blue, mapSize, count, contrast, brightness, blur)) return 0;
  } catch (const CFileException&) {
    return 0;
  }
  // All checks come before the first assignment, so a rejected file leaves the caller's data as it
  // was. A palette of no entries is accepted, even with null colour arrays.
  if (count < 0 || count > LutPageFile::kMostEntries || mapSize != LutPageFile::kColorMapSize || !raw.map) return 0;
  if (count > 0 && (!raw.red || !raw.green || !raw.blue)) return 0;
  file.colorMap.assign(raw.map, raw.map + mapSize);
  file.red.assign(raw.red, raw.red + count);
  file.green.assign(raw.green, raw.green + count);
  file.blue.assign(raw.blue, raw.blue + count);
  file.contrast = contrast;
  file.brightness = brightness;
  file.blur = blur;
  return 1;
}
