// LUT files as the LUT colour page reads them: palette, map and records
// taken whole; palettes beyond 256 entries and maps of another size refused
// with the output untouched; the count of used colours.
#include <gtest/gtest.h>

#include "lut_file_bytes.h"
#include "lut_page_file.h"
#include "temp_folder.h"

namespace {

using lut_page_test::LutBytes;
using lut_page_test::Ramp;

// Checks that a LUT file is read whole or refused with the caller's data unchanged, and how the
// used colours of a palette are counted. The reading tests build the file's bytes in memory, write
// them to this fixture's path and read them back through the page's reader. The refused cases run
// on the same fixture, each with one kind of damage, and start from an output that already holds
// values.
class LutPageFileRead : public ::testing::Test {
 protected:
  suite_test::TempFolder folder_{"lut-page-file"};
  std::string path_ = folder_.path() + "/table.lut";
};

TEST_F(LutPageFileRead, TakesPaletteMapAndRecords) {
  LutBytes bytes;
  bytes.palette = Ramp(5);
  // The mask turns -12 into 0xFFF4, the 16-bit form that the record stores with its high byte
  // first.
  bytes.records = {{"CO", 40}, {"BR", -12 & 0xFFFF}, {"BL", 4}};
  // Marking the first and the last cell shows a map that was read from a shifted position or cut
  // short.
  bytes.map[0] = 3;
  bytes.map[32767] = 4;
  bytes.Write(path_);
  LutPageFile file;
  ASSERT_EQ(ReadLutPageFile(path_.c_str(), file), 1);
  EXPECT_EQ(file.PaletteCount(), 5);
  EXPECT_EQ(file.colorMap.size(), 32768u);
  EXPECT_EQ(file.colorMap[0], 3);
  EXPECT_EQ(file.colorMap[32767], 4);
  EXPECT_EQ(file.contrast, 40);
  EXPECT_EQ(file.blur, 4);
  const CIPalette palette = file.Palette();
  ASSERT_EQ(palette.GetSize(), 5);
  // Entry 4 of the ramp is (4, 255 - 4, 4 / 2), that is (4, 251, 2).
  EXPECT_EQ(palette.GetColor(4).rgbtRed, 4);
  EXPECT_EQ(palette.GetColor(4).rgbtGreen, 251);
  EXPECT_EQ(palette.GetColor(4).rgbtBlue, 2);
}

TEST_F(LutPageFileRead, AbsentRecordsRead999) {
  LutBytes bytes;
  bytes.palette = Ramp(2);
  bytes.records = {{"BR", 7}};
  bytes.Write(path_);
  LutPageFile file;
  ASSERT_EQ(ReadLutPageFile(path_.c_str(), file), 1);
  EXPECT_EQ(file.brightness, 7);
  EXPECT_EQ(file.contrast, kLutRecordAbsent);
  EXPECT_EQ(file.blur, kLutRecordAbsent);
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores
// and must differ between cases.
struct RefusedCase {
  const char* name;
  LutBytes bytes;
};

class LutPageFileRefused : public LutPageFileRead, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(LutPageFileRefused, LeavesTheOutputUntouched) {
  GetParam().bytes.Write(path_);
  LutPageFile file;
  // These values stand for an earlier load. A reader that filled the output before finishing its
  // checks would overwrite them.
  file.red = {9};
  file.green = {9};
  file.blue = {9};
  file.contrast = 5;
  EXPECT_EQ(ReadLutPageFile(path_.c_str(), file), 0);
  EXPECT_EQ(file.PaletteCount(), 1);
  EXPECT_EQ(file.red[0], 9);
  EXPECT_EQ(file.contrast, 5);
  EXPECT_TRUE(file.colorMap.empty());
}

std::vector<RefusedCase> RefusedFiles() {
  LutBytes tooMany;
  // 257 is the first count beyond the limit of 256.
  tooMany.palette = Ramp(257);
  LutBytes countOnly;
  countOnly.countLine = "300";
  countOnly.palette = Ramp(300);
  LutBytes shortMap;
  shortMap.palette = Ramp(3);
  // One byte less than the 32768 cells is enough for a refusal.
  shortMap.map.resize(32767);
  LutBytes negative;
  negative.countLine = "-1";
  LutBytes badVersion;
  badVersion.version = "0999";
  return {{"Entries257", tooMany}, {"Entries300", countOnly}, {"ShortMap", shortMap}, {"NegativeCount", negative},
          {"UnknownVersion", badVersion}};
}

INSTANTIATE_TEST_SUITE_P(Files, LutPageFileRefused, ::testing::ValuesIn(RefusedFiles()),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST_F(LutPageFileRead, MissingFileIsRefused) {
  LutPageFile file;
  EXPECT_EQ(ReadLutPageFile((folder_.path() + "/none.lut").c_str(), file), 0);
  EXPECT_EQ(ReadLutPageFile(nullptr, file), 0);
}

TEST(LutPageFileColors, EntryZeroAndEveryColouredEntryCount) {
  struct Case {
    int entries;
    int black;  // the first `black` entries are black
    int used;
  };
  // Entry 0 counts even when black, other entries only when coloured. With 256 entries of which
  // 200 are black, 56 coloured ones and entry 0 make 57. An empty palette counts 0.
  for (const Case& c : {Case{256, 200, 57}, Case{256, 0, 256}, Case{1, 1, 1}, Case{0, 0, 0}, Case{16, 16, 1}}) {
    LutPageFile file;
    for (int i = 0; i < c.entries; ++i) {
      // 1 + i % 200 stays within 1 to 200, so a coloured entry cannot turn black by wrapping round
      // in a byte.
      const BYTE v = i < c.black ? 0 : static_cast<BYTE>(1 + i % 200);
      file.red.push_back(v);
      file.green.push_back(0);
      file.blue.push_back(0);
    }
    EXPECT_EQ(file.UsedColors(), c.used) << c.entries << " entries, " << c.black << " black";
  }
}

}  // namespace
