// LUT and palette files.
#include "basekit_lutfile.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

namespace {

constexpr UINT kShareMask = 0x0070;
constexpr int kMapSize = 32768;
constexpr int kEntries = 256;
constexpr UINT kLineBlock = 127;  // a line and its CR must lie in one block
constexpr int kRecordSize = 6;
constexpr int kRecordsPerRead = 1024;
constexpr int kAbsent = 999;

const char kLutMagic[] = "BRIXAL-LUT";
const char kPalMagic[] = "BRIXAL-PAL";
const char kJascMagic[] = "JASC-PAL";
const char kVersionWritten[] = "0402";
const char kVersionNoRecords[] = "0401";

UINT SharedReadFlags(UINT openFlags) {
  return (openFlags & ~kShareMask) | CFile::typeBinary | CFile::shareDenyWrite;
}

// Colour of map byte j: 5-bit red in bits 10..14, green in 5..9, blue in 0..4.
int MapRed(int j) { return (j >> 7) & 0xF8; }
int MapGreen(int j) { return (j >> 2) & 0xF8; }
int MapBlue(int j) { return (j & 0x1F) << 3; }

// Reads the next line: the text before the first CR of the next 127 bytes;
// the file is left two bytes past the CR (behind its LF). False when nothing
// can be read, or when the block holds no CR after at least one character.
bool ReadLine(CFile& file, std::string& line) {
  const DWORD start = file.GetPosition();
  char block[kLineBlock];
  const UINT got = file.Read(block, kLineBlock);
  for (UINT i = 0; i < got; ++i) {
    if (block[i] != '\r') continue;
    if (i == 0) return false;
    line.assign(block, i);
    file.Seek(static_cast<LONG>(start + i + 2), CFile::begin);
    return true;
  }
  return false;
}

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// One decimal integer as the runtime's scanner reads it: white space, an
// optional sign, at least one digit; it stops at the first other character.
// A number beyond the range of int is refused.
bool ParseNumber(const char*& p, int& value) {
  while (IsSpace(*p)) ++p;
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  if (*p < '0' || *p > '9') return false;
  long long magnitude = 0;
  while (*p >= '0' && *p <= '9') {
    magnitude = magnitude * 10 + (*p++ - '0');
    if (magnitude > static_cast<long long>(INT_MAX) + 1) return false;
  }
  const long long signedValue = negative ? -magnitude : magnitude;
  if (signedValue > INT_MAX) return false;
  value = static_cast<int>(signedValue);
  return true;
}

bool ReadNumberLine(CFile& file, int& value) {
  std::string line;
  if (!ReadLine(file, line)) return false;
  const char* p = line.c_str();
  return ParseNumber(p, value);
}

bool ReadColourLine(CFile& file, int& red, int& green, int& blue) {
  std::string line;
  if (!ReadLine(file, line)) return false;
  const char* p = line.c_str();
  return ParseNumber(p, red) && ParseNumber(p, green) && ParseNumber(p, blue);
}

bool IsReadVersion(const std::string& version) {
  return version == kVersionWritten || version == kVersionNoRecords || version == "0100";
}

// Magic and version lines; `version` receives the version read.
bool ReadHeader(CFile& file, bool palette, std::string& version) {
  std::string magic;
  if (!ReadLine(file, magic)) return false;
  const bool known = palette ? (magic == kPalMagic || magic == kJascMagic) : magic == kLutMagic;
  return known && ReadLine(file, version) && IsReadVersion(version);
}

// Reads `count` records of 6 bytes and hands each to `take`; false when one
// cannot be read whole.
template <typename Take>
bool ReadRecords(CFile& file, int count, Take take) {
  auto buffer = std::make_unique<BYTE[]>(kRecordsPerRead * kRecordSize);
  while (count > 0) {
    const int batch = count < kRecordsPerRead ? count : kRecordsPerRead;
    const UINT bytes = static_cast<UINT>(batch * kRecordSize);
    const UINT got = file.Read(buffer.get(), bytes);
    // The whole records before a short one still count.
    for (UINT i = 0; i < got / kRecordSize; ++i) take(buffer.get() + i * kRecordSize);
    if (got != bytes) return false;
    count -= batch;
  }
  return true;
}

// The palette lines of a ColorHist reader: N must not be negative, and
// ColorHistSetIndexRgb refuses an entry from 256 on.
bool ReadPaletteInto(CFile& file, ColorHist* lut) {
  int count = 0;
  if (!ReadNumberLine(file, count) || count < 0) return false;
  for (int i = 0; i < count; ++i) {
    int red = 0, green = 0, blue = 0;
    if (!ReadColourLine(file, red, green, blue)) return false;
    if (!ColorHistSetIndexRgb(lut, red, green, blue, i)) return false;
  }
  return true;
}

bool ReadLutInto(CFile& file, ColorHist* lut) {
  std::string version;
  if (!ReadHeader(file, false, version) || !ReadPaletteInto(file, lut)) return false;
  if (version != kVersionNoRecords) {
    int records = 0;
    if (!ReadNumberLine(file, records)) return false;
    if (!ReadRecords(file, records, [](const BYTE*) {})) return false;
  }
  auto map = std::make_unique<BYTE[]>(kMapSize);
  if (file.Read(map.get(), kMapSize) != static_cast<UINT>(kMapSize)) return false;
  for (int j = 0; j < kMapSize; ++j) ColorHistSetColorMap(lut, MapRed(j), MapGreen(j), MapBlue(j), map[j]);
  return true;
}

bool ReadPalInto(CFile& file, ColorHist* lut) {
  std::string version;
  return ReadHeader(file, true, version) && ReadPaletteInto(file, lut);
}

// Runs a ColorHist reader: a new ColorHist in `lut` at once, destroyed and
// null again on any failure.
template <typename Reader>
BOOL ReadNewColorHist(CFile& file, ColorHist*& lut, Reader reader) {
  lut = ColorHistCreate();
  if (!lut) return 0;
  bool ok = false;
  try {
    ok = reader(file, lut);
  } catch (const CFileException&) {
  } catch (const std::bad_alloc&) {
  }
  if (!ok) {
    ColorHistDestroy(lut);
    lut = nullptr;
    return 0;
  }
  return 1;
}

// Magic, version, "256" and the 256 entry colours (through the merge table).
std::string TextHead(const char* magic, ColorHist* lut) {
  std::string out = std::string(magic) + "\r\n" + kVersionWritten + "\r\n256\r\n";
  for (int i = 0; i < kEntries; ++i) {
    int red = 0, green = 0, blue = 0;
    ColorHistGetIndexRgb(lut, &red, &green, &blue, i);
    out += std::to_string(red) + ' ' + std::to_string(green) + ' ' + std::to_string(blue) + "\r\n";
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------- LUT file

CXLutFile::CXLutFile(const char* fileName, UINT openFlags) : CFile(fileName, SharedReadFlags(openFlags)) {}

CXLutFile::~CXLutFile() = default;

BOOL CXLutFile::Write(ColorHist* lut) {
  if (!ColorHistVerify(lut)) return 0;
  std::string out = TextHead(kLutMagic, lut) + "0\r\n";
  const size_t header = out.size();
  out.resize(header + kMapSize);
  for (int j = 0; j < kMapSize; ++j) {
    out[header + j] = static_cast<char>(ColorHistGetColorMap(lut, MapRed(j), MapGreen(j), MapBlue(j)));
  }
  CFile::Write(out.data(), static_cast<UINT>(out.size()));
  return 1;
}

BOOL CXLutFile::Read(ColorHist*& lut) { return ReadNewColorHist(*this, lut, ReadLutInto); }

BOOL CXLutFile::Read(BYTE*& colorMap, BYTE*& red, BYTE*& green, BYTE*& blue, int& mapSize, int& paletteSize,
                     int& contrast, int& brightness, int& blur) {
  colorMap = red = green = blue = nullptr;
  mapSize = paletteSize = 0;
  contrast = brightness = blur = kAbsent;

  std::unique_ptr<BYTE[]> reds, greens, blues, map;
  int count = 0;
  bool ok = false;
  try {
    std::string version;
    // The arrays are sized from the file: refuse a size beyond a palette
    // before allocating anything.
    ok = ReadHeader(*this, false, version) && ReadNumberLine(*this, count) && count >= 0 && count <= kEntries;
    if (ok) {
      reds.reset(new BYTE[count]);
      greens.reset(new BYTE[count]);
      blues.reset(new BYTE[count]);
      for (int i = 0; ok && i < count; ++i) {
        int r = 0, g = 0, b = 0;
        ok = ReadColourLine(*this, r, g, b);
        reds[i] = static_cast<BYTE>(r);
        greens[i] = static_cast<BYTE>(g);
        blues[i] = static_cast<BYTE>(b);
      }
    }
    if (ok && version != kVersionNoRecords) {
      int records = 0;
      ok = ReadNumberLine(*this, records) && ReadRecords(*this, records, [&](const BYTE* record) {
        const int value = record[2] * 256 + record[3];
        if (record[0] == 'C' && record[1] == 'O') contrast = value;
        if (record[0] == 'B' && record[1] == 'R') brightness = value;
        if (record[0] == 'B' && record[1] == 'L') blur = value;
      });
    }
    if (ok) {
      map.reset(new BYTE[kMapSize]);
      ok = CFile::Read(map.get(), kMapSize) == static_cast<UINT>(kMapSize);
    }
  } catch (const CFileException&) {
    ok = false;
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (!ok) return 0;
  colorMap = map.release();
  red = reds.release();
  green = greens.release();
  blue = blues.release();
  mapSize = kMapSize;
  paletteSize = count;
  return 1;
}

// ---------------------------------------------------------------- palette file

CXPalFile::CXPalFile(const char* fileName, UINT openFlags) : CFile(fileName, SharedReadFlags(openFlags)) {}

CXPalFile::~CXPalFile() = default;

BOOL CXPalFile::Write(ColorHist* lut) {
  if (!ColorHistVerify(lut)) return 0;
  const std::string out = TextHead(kPalMagic, lut);
  CFile::Write(out.data(), static_cast<UINT>(out.size()));
  return 1;
}

BOOL CXPalFile::Read(ColorHist*& lut) { return ReadNewColorHist(*this, lut, ReadPalInto); }
