/*
 * Checks CXLutFile and CXPalFile, which store a ColorHist as text lines followed, in a LUT, by
 * optional six-byte records and a 32768-byte colour map. The tests either write a table and
 * compare the bytes, or compose a file from Lines, PaletteLines, Record and Map and read it back.
 * A LUT is read in two forms: into a new ColorHist, or through RawLut into separate arrays and
 * settings. Writers live in inner scopes so that the file is closed before it is read, and objects
 * returned by a reader belong to the caller.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "basekit_lutfile.h"
#include "test_isolation.h"
#include "whole_file.h"

namespace {

// One byte for each colour of 5 bits per channel: 32 * 32 * 32.
constexpr int kMapSize = 32768;

// A map position j holds red in bits 10 to 14, green in bits 5 to 9 and blue in bits 0 to 4. These
// three give the channel values back as multiples of 8: j = 31 << 10 is (248, 0, 0), and j = 1 is
// (0, 0, 8).
int MapRed(int j) { return (j >> 7) & 0xF8; }
int MapGreen(int j) { return (j >> 2) & 0xF8; }
int MapBlue(int j) { return (j & 0x1F) << 3; }

// A palette index that depends on each channel differently, so that a map
// written or read in the wrong channel order shows.
int IndexOf(int r, int g, int b) { return ((r >> 3) * 7 + (g >> 3) * 3 + (b >> 3)) & 0xFF; }

// Each line ends in CRLF, the last one included, so binary data can be appended directly.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\r\n";
  return out;
}

// Entry i is "v 255-v i" with v = i * factor. With factor 1 the second line is "1 254 1"; with
// factor 0 the first two values stay 0 and 255. The masks keep values within 0 to 255 even for
// counts above 256, so such a file is wrong in its count alone.
std::string PaletteLines(int count, int factor = 0) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    const int v = (i * factor) & 0xFF;
    out += std::to_string(v) + " " + std::to_string(255 - v) + " " + std::to_string(i & 0xFF) + "\r\n";
  }
  return out;
}

// Six bytes: a two-letter tag, the value with its high byte first, and two zero bytes. High 0x01
// and low 0x2C stand for 1 * 256 + 44 = 300.
std::string Record(const char* tag, int high, int low) {
  return std::string{tag[0], tag[1], static_cast<char>(high), static_cast<char>(low), 0, 0};
}

std::string Map(char fill = 0) { return std::string(kMapSize, fill); }

// Each test's file lies in a folder of its own, removed after the test.
class LutFileTest : public ::testing::Test {
 protected:

  // The temporary stream closes at the end of the statement, so the file is complete when Store
  // returns.
  void Store(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
  std::string Load() const { return suite_test::ReadWholeFile(path_); }

  basekit_test::TestFolder folder_;
  std::string path_ = (folder_ / "table.lut").string();
};

struct ColorHistDeleter {
  void operator()(ColorHist* h) const { ColorHistDestroy(h); }
};
using ColorHistPtr = std::unique_ptr<ColorHist, ColorHistDeleter>;

// The outputs of a raw read, freed as the caller must free them.
struct RawLut {
  // Null at the start, so the destructor is valid whatever Read does: delete[] on null has no
  // effect.
  BYTE* map = nullptr;
  BYTE* red = nullptr;
  BYTE* green = nullptr;
  BYTE* blue = nullptr;
  // -1 is a size no read returns, which lets the damaged-file tests see that Read itself sets 0.
  int mapSize = -1;
  int paletteSize = -1;
  int contrast = 0;
  int brightness = 0;
  int blur = 0;

  // The file closes at the end of the constructor, while the arrays live on until the destructor.
  explicit RawLut(const std::string& path) {
    CXLutFile file(path.c_str(), 0);
    result = file.Read(map, red, green, blue, mapSize, paletteSize, contrast, brightness, blur);
  }
  ~RawLut() {
    delete[] map;
    delete[] red;
    delete[] green;
    delete[] blue;
  }
  // A copy would free the same arrays a second time.
  RawLut(const RawLut&) = delete;
  RawLut& operator=(const RawLut&) = delete;

  // Member initialisers run before the constructor body, so this 0 does not overwrite what Read
  // returned.
  BOOL result = 0;
};

TEST_F(LutFileTest, FreshLutGoldenBytes) {
  ColorHistPtr lut(ColorHistCreate());
  {
    CXLutFile file(path_.c_str(), CFile::modeCreate | CFile::modeWrite);
    EXPECT_EQ(file.Write(lut.get()), 1);
  }
  std::string expected = Lines({"BRIXAL-LUT", "0402", "256"});
  for (int i = 0; i < 256; ++i) expected += "0 0 0\r\n";
  expected += "0\r\n" + Map();
  const std::string written = Load();
  // 23 bytes of header lines, 256 * 7 of palette, 3 for the record count "0" and 32768 of map.
  EXPECT_EQ(written.size(), 34586u);
  // Compared as a bool so that a mismatch does not print two strings of 34 KB.
  EXPECT_TRUE(written == expected);

  {
    // The same path is reused: the 1815 bytes checked below (23 + 256 * 7) show that modeCreate
    // cut off the longer LUT.
    CXPalFile file(path_.c_str(), CFile::modeCreate | CFile::modeWrite);
    EXPECT_EQ(file.Write(lut.get()), 1);
  }
  std::string palette = Lines({"BRIXAL-PAL", "0402", "256"});
  for (int i = 0; i < 256; ++i) palette += "0 0 0\r\n";
  EXPECT_EQ(Load().size(), 1815u);
  EXPECT_EQ(Load(), palette);
}

TEST_F(LutFileTest, RoundTripThroughColourValues) {
  ColorHistPtr lut(ColorHistCreate());
  // The palette index is the last argument. The three channels follow different formulas, so
  // swapped channels would show.
  for (int i = 0; i < 256; ++i) ColorHistSetIndexRgb(lut.get(), i, (i * 3) & 0xFF, 255 - i, i);
  ColorHistMergeIndexColor(lut.get(), 3, 7);  // entry 7 is written with entry 3's colour
  for (int r = 0; r < 256; r += 8) {
    for (int g = 0; g < 256; g += 8) {
      // Steps of 8 give 32 values per channel, so each of the 32768 map cells is set exactly once.
      for (int b = 0; b < 256; b += 8) ColorHistSetColorMap(lut.get(), r, g, b, IndexOf(r, g, b));
    }
  }
  {
    CXLutFile file(path_.c_str(), CFile::modeCreate | CFile::modeWrite);
    ASSERT_EQ(file.Write(lut.get()), 1);
  }
  const std::string bytes = Load();
  // The map is the end of the file, so its start follows from the size without parsing the lines
  // before it.
  const size_t mapStart = bytes.size() - kMapSize;
  for (int j = 0; j < kMapSize; ++j) {
    // The cast is needed because a plain char may be signed, and indices above 127 would then
    // compare as negative.
    ASSERT_EQ(static_cast<unsigned char>(bytes[mapStart + j]), IndexOf(MapRed(j), MapGreen(j), MapBlue(j)))
        << "map byte " << j;
  }
  EXPECT_NE(bytes.find("\r\n6 18 249\r\n3 9 252\r\n8 24 247\r\n"), std::string::npos)
      << "entries 6 and 7 (merged into 3) and 8";

  ColorHist* read = nullptr;
  {
    CXLutFile file(path_.c_str(), CFile::modeRead);
    ASSERT_EQ(file.Read(read), 1);
  }
  ColorHistPtr owned(read);
  for (int i = 0; i < 256; ++i) {
    // -1 cannot be a channel value, so an output that is not filled in fails the checks.
    int r = -1, g = -1, b = -1;
    ColorHistGetIndexRgb(read, &r, &g, &b, i);
    const int source = i == 7 ? 3 : i;
    ASSERT_EQ(r, source);
    ASSERT_EQ(g, (source * 3) & 0xFF);
    ASSERT_EQ(b, 255 - source);
  }
  for (int j = 0; j < kMapSize; ++j) {
    ASSERT_EQ(ColorHistGetColorMap(read, MapRed(j), MapGreen(j), MapBlue(j)),
              IndexOf(MapRed(j), MapGreen(j), MapBlue(j)));
  }
}

TEST_F(LutFileTest, RawReadOfAWrittenFile) {
  ColorHistPtr lut(ColorHistCreate());
  ColorHistSetIndexRgb(lut.get(), 10, 20, 30, 255);
  ColorHistSetColorMap(lut.get(), 255, 0, 0, 255);  // red: j = 31 << 10
  {
    CXLutFile file(path_.c_str(), CFile::modeCreate | CFile::modeWrite);
    ASSERT_EQ(file.Write(lut.get()), 1);
  }
  const RawLut raw(path_);
  ASSERT_EQ(raw.result, 1);
  EXPECT_EQ(raw.mapSize, kMapSize);
  EXPECT_EQ(raw.paletteSize, 256);
  // The writer stored a record count of 0. Without a record for it, each of the three settings
  // reads as 999.
  EXPECT_EQ(raw.contrast, 999);
  EXPECT_EQ(raw.brightness, 999);
  EXPECT_EQ(raw.blur, 999);
  EXPECT_EQ(raw.red[255], 10);
  EXPECT_EQ(raw.green[255], 20);
  EXPECT_EQ(raw.blue[255], 30);
  EXPECT_EQ(raw.map[31 << 10], 255);
  EXPECT_EQ(raw.map[0], 0);
}

TEST_F(LutFileTest, RecordsSetContrastBrightnessAndBlur) {
  // Four records follow the palette. "XX" is an unknown tag and must still be consumed in full, or
  // "BL" and the map would be read from the wrong place.
  Store(Lines({"BRIXAL-LUT", "0100", "2"}) + PaletteLines(2, 1) + Lines({"4"}) + Record("CO", 0, 5) +
        Record("BR", 0x01, 0x2C) + Record("XX", 9, 9) + Record("BL", 0xFF, 0xFF) + Map(7));
  {
    const RawLut raw(path_);
    ASSERT_EQ(raw.result, 1);
    EXPECT_EQ(raw.contrast, 5);
    EXPECT_EQ(raw.brightness, 300);
    // FF FF is read as unsigned, so it is 65535 and not -1.
    EXPECT_EQ(raw.blur, 65535);
    EXPECT_EQ(raw.paletteSize, 2);
    EXPECT_EQ(raw.red[1], 1);
    EXPECT_EQ(raw.green[1], 254);
    EXPECT_EQ(raw.map[kMapSize - 1], 7);
  }
  CXLutFile file(path_.c_str(), 0);
  ColorHist* lut = nullptr;
  ASSERT_EQ(file.Read(lut), 1) << "the ColorHist reader skips the records";
  ColorHistPtr owned(lut);
  // The first map byte. Had the 24 bytes of records been taken as map, this would be 'C' from the
  // first tag.
  EXPECT_EQ(ColorHistGetColorMap(lut, 0, 0, 0), 7);
}

TEST_F(LutFileTest, Version0401HasNoRecordCount) {
  std::string map = Map();
  map[0] = 1;
  map[1] = '0';  // would be taken for a record count line if one were read
  Store(Lines({"BRIXAL-LUT", "0401", "1", "9 8 7"}) + map);
  {
    CXLutFile file(path_.c_str(), 0);
    ColorHist* lut = nullptr;
    ASSERT_EQ(file.Read(lut), 1);
    ColorHistPtr owned(lut);
    EXPECT_EQ(ColorHistGetColorMap(lut, 0, 0, 0), 1);
    // Blue is the lowest channel, so (0, 0, 8) is map byte 1.
    EXPECT_EQ(ColorHistGetColorMap(lut, 0, 0, 8), '0');
  }
  const RawLut raw(path_);
  ASSERT_EQ(raw.result, 1);
  EXPECT_EQ(raw.map[0], 1);
  EXPECT_EQ(raw.red[0], 9);
}

TEST_F(LutFileTest, EmptyPaletteGivesEmptyArrays) {
  // A palette count of 0 is accepted, unlike the -1 and 257 among the damaged files; the map
  // follows the record count as usual.
  Store(Lines({"BRIXAL-LUT", "0402", "0", "0"}) + Map(3));
  const RawLut raw(path_);
  ASSERT_EQ(raw.result, 1);
  EXPECT_EQ(raw.paletteSize, 0);
  EXPECT_EQ(raw.mapSize, kMapSize);
  EXPECT_EQ(raw.map[5], 3);
}

TEST_F(LutFileTest, JascPaletteFile) {
  std::string colours;
  for (int i = 0; i < 16; ++i) colours += std::to_string(i * 16) + " " + std::to_string(i) + " 255\r\n";
  Store(Lines({"JASC-PAL", "0100", "16"}) + colours);
  CXPalFile file(path_.c_str(), 0);
  ColorHist* lut = nullptr;
  ASSERT_EQ(file.Read(lut), 1);
  ColorHistPtr owned(lut);
  for (int i = 0; i < 256; ++i) {
    int r = -1, g = -1, b = -1;
    ColorHistGetIndexRgb(lut, &r, &g, &b, i);
    // The file fills entries 0 to 15, for example "240 15 255" in entry 15; the remaining entries
    // read as black.
    EXPECT_EQ(r, i < 16 ? i * 16 : 0) << "entry " << i;
    EXPECT_EQ(g, i < 16 ? i : 0);
    EXPECT_EQ(b, i < 16 ? 255 : 0);
  }
  // A palette file has no map, so the cells of the new table are 0.
  EXPECT_EQ(ColorHistGetColorMap(lut, 255, 255, 255), 0);
}

// Damaged files: every reader that can meet the fault returns 0, leaves its
// output null and leaks nothing (LeakSanitizer checks at exit).
struct DamagedCase {
  // Also becomes the last part of the test name, so it must be unique and made of letters and
  // digits.
  const char* name;
  std::string bytes;
  bool lut;      // the LUT readers (both forms) must refuse it
  bool palette;  // the palette reader must refuse it
};

// GoogleTest finds this by argument type and prints the name instead of the raw contents.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

std::string LongLine() { return std::string(127, '1'); }

std::vector<DamagedCase> DamagedFiles() {
  const std::string lutHead = Lines({"BRIXAL-LUT", "0402"});
  const std::string palHead = Lines({"BRIXAL-PAL", "0402"});
  // Most cases are complete but for one fault. Entries257 really has 257 lines, so only the limit
  // of 256 refuses it. RecordsBeyondTheFile promises 1000000 records of 6 bytes with just 32768
  // bytes left. ShortMap lacks a single byte, and PaletteWrongVersion lacks only the leading zero.
  return {
      {"Empty", "", true, true},
      {"WrongMagic", Lines({"BRIXAL-LUX", "0402", "0", "0"}) + Map(), true, false},
      {"WrongVersion", Lines({"BRIXAL-LUT", "0403", "0", "0"}) + Map(), true, false},
      {"PaletteWrongVersion", Lines({"BRIXAL-PAL", "402", "0"}), false, true},
      {"LutMagicInPaletteFile", Lines({"BRIXAL-LUT", "0402", "0"}), false, true},
      {"LongLine", lutHead + Lines({"1", LongLine(), "0"}) + Map(), true, false},
      {"LongPaletteLine", palHead + Lines({"1", LongLine()}), false, true},
      {"EmptyLine", lutHead + Lines({"1", "", "0"}) + Map(), true, false},
      {"EmptyPaletteLine", palHead + Lines({"2", "1 2 3", ""}), false, true},
      {"TwoValues", lutHead + Lines({"1", "1 2", "0"}) + Map(), true, false},
      {"NoCount", lutHead + Lines({"x"}), true, false},
      {"NegativeCount", lutHead + Lines({"-1", "0"}) + Map(), true, false},
      {"NegativePaletteCount", palHead + Lines({"-1"}), false, true},
      {"Entries257", lutHead + Lines({"257"}) + PaletteLines(257) + Lines({"0"}) + Map(), true, false},
      {"PaletteEntries257", palHead + Lines({"257"}) + PaletteLines(257), false, true},
      {"HugeCount", lutHead + Lines({"100000"}) + PaletteLines(300) + Lines({"0"}) + Map(), true, false},
      {"CountBeyondInt", lutHead + Lines({"99999999999"}) + Lines({"0"}) + Map(), true, false},
      {"MissingLines", palHead + Lines({"3", "1 2 3"}), false, true},
      {"LineFeedsOnly", "BRIXAL-PAL\n0402\n1\n1 2 3\n", false, true},
      {"ShortRecord", lutHead + Lines({"0", "1"}) + "BR\x01", true, false},
      {"RecordsBeyondTheFile", lutHead + Lines({"0", "1000000"}) + Map(), true, false},
      {"ShortMap", lutHead + Lines({"0", "0"}) + std::string(kMapSize - 1, 0), true, false},
  };
}

class DamagedLutFile : public LutFileTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedLutFile, IsRefused) {
  const DamagedCase& c = GetParam();
  Store(c.bytes);
  if (c.lut) {
    {
      CXLutFile file(path_.c_str(), 0);
      ColorHist* lut = reinterpret_cast<ColorHist*>(&file);  // must be overwritten
      EXPECT_EQ(file.Read(lut), 0);
      EXPECT_EQ(lut, nullptr);
    }
    const RawLut raw(path_);
    EXPECT_EQ(raw.result, 0);
    EXPECT_EQ(raw.map, nullptr);
    EXPECT_EQ(raw.red, nullptr);
    EXPECT_EQ(raw.green, nullptr);
    EXPECT_EQ(raw.blue, nullptr);
    EXPECT_EQ(raw.mapSize, 0);
    EXPECT_EQ(raw.paletteSize, 0);
  }
  if (c.palette) {
    CXPalFile file(path_.c_str(), 0);
    // A non-null start value, so the null expected below must come from Read.
    ColorHist* lut = reinterpret_cast<ColorHist*>(&file);
    EXPECT_EQ(file.Read(lut), 0);
    EXPECT_EQ(lut, nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedLutFile, ::testing::ValuesIn(DamagedFiles()),
                         [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

TEST_F(LutFileTest, ShortRecordKeepsWhatWasRead) {
  // The count promises two records, but the second ends after its tag. "BR" is complete and keeps
  // its 300, while the contrast stays at the 999 it has without a record.
  Store(Lines({"BRIXAL-LUT", "0402", "0", "2"}) + Record("BR", 0x01, 0x2C) + "CO");
  const RawLut raw(path_);
  EXPECT_EQ(raw.result, 0);
  EXPECT_EQ(raw.contrast, 999);
  EXPECT_EQ(raw.brightness, 300) << "values read before the failure stay";
  EXPECT_EQ(raw.map, nullptr);
}

TEST_F(LutFileTest, WriterIsRefusedWhileAReaderHoldsTheFile) {
  ColorHistPtr lut(ColorHistCreate());
  {
    CXLutFile file(path_.c_str(), CFile::modeCreate | CFile::modeWrite);
    ASSERT_EQ(file.Write(lut.get()), 1);
  }
  const std::string before = Load();
  // Stays open to the end of the test, since the refusals below depend on it.
  CXLutFile reader(path_.c_str(), 0);
  try {
    CXLutFile writer(path_.c_str(), CFile::modeCreate | CFile::modeWrite);
    FAIL() << "the writer opened a file a reader holds";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
  }
  EXPECT_THROW(CXPalFile(path_.c_str(), CFile::modeCreate | CFile::modeWrite), CFileException);
  // The sharing check has to come before modeCreate empties the file, or a refused writer would
  // still destroy the contents.
  EXPECT_TRUE(Load() == before) << "the refused writer did not truncate the file";
  CXLutFile secondReader(path_.c_str(), 0);  // readers share
}

TEST_F(LutFileTest, MissingFileThrows) {
  // The constructor opens the file, so the failure comes from there and not from a later Read.
  EXPECT_THROW(CXLutFile(path_.c_str(), 0), CFileException);
  EXPECT_THROW(CXPalFile(path_.c_str(), 0), CFileException);
}

TEST_F(LutFileTest, WriteRefusesABadHandle) {
  CXLutFile file(path_.c_str(), CFile::modeCreate | CFile::modeWrite);
  // The cast gives the null the pointer type that this form of Write takes.
  EXPECT_EQ(file.Write(static_cast<ColorHist*>(nullptr)), 0);
  ColorHist* gone = ColorHistCreate();
  ColorHistDestroy(gone);
  EXPECT_EQ(file.Write(gone), 0);
  // The handle is checked before the first byte is written, so not even the header lines are in
  // the file.
  EXPECT_EQ(file.GetLength(), 0u);
}

}  // namespace
