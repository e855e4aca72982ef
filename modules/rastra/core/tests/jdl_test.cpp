// The JDL writer: the headers and trailers of both command families, the
// four row codings (with the byte 26 kept out), the print scale and high
// density, and rows that keep no byte of an earlier row.
#include "printers/jdl.h"

#include "option_words_util.h"
#include "raster_test_util.h"

namespace raster_test {
namespace {

using rastra_test::SetOptionWords;
using rastra_test::SetScale;

const std::string kEsc = "\x1B";

class Jdl : public rastra_test::CoreTest {
 protected:
  static void SetWords(int dense, int rawRows, int family) { SetOptionWords(CI_TYPE_JDL, {dense, rawRows, family}); }
  // Writes rows given as the printer sees them (1 bits black) and returns
  // the job.
  std::string Job(const std::vector<Bytes>& rows) {
    std::vector<Bytes> lines;
    for (const Bytes& row : rows) {
      Bytes line = row;
      for (uint8_t& b : line) b = uint8_t(~b);  // lines are 1 = white
      lines.push_back(line);
    }
    const std::string path = Path("job.jdl");
    EXPECT_EQ(0, WriteImage(path, CI_TYPE_JDL, Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), lines));
    return TextOf(path);
  }
};

std::string S(const Bytes& b) { return std::string(b.begin(), b.end()); }
std::string Repeat(int n, char c) { return std::string(size_t(n), c); }

const std::string kHeaderG = kEsc + "zM1" + kEsc + "gZ\x02";
const std::string kEndRow = kEsc + "v\r";

TEST_F(Jdl, StarFamilyHeaderOfA300ByteLine) {
  SetWords(0, 5, 1);
  const std::string job = Job({Bytes(300, 0)});
  EXPECT_EQ(kEsc + "*@" + kEsc + "*H\x60\x09" + kEsc + "*E\x05" + kEsc + "*P" + Repeat(300, '\0') + kEsc + "*Z",
            job);
}

TEST_F(Jdl, PackedRowOfLiteralsAndASkip) {
  SetWords(0, 0, 0);
  Bytes row = {0x81, 0x42};
  row.insert(row.end(), 30, 0);
  row.push_back(0x18);
  EXPECT_EQ(kHeaderG + kEsc + "gI" + S({1, 2, 0, 0x81, 0x42}) + kEsc + "gR" + S({240, 0}) + kEsc + "gI" +
                S({1, 1, 0, 0x18}) + kEndRow + "\x0C",
            Job({row}));
}

TEST_F(Jdl, FamiliesOtherThanZeroAndOneFailEveryCall) {
  for (int family : {2, -1}) {
    SetWords(0, 0, family);
    EXPECT_EQ(ci_err(CI_E_CORRUPT), WriteImage(Path("bad.jdl"), CI_TYPE_JDL, Desc(CI_KIND_BILEVEL, CI_FORM_PACKED),
                                               {Bytes(10, 0xFF)}))
        << family;
    EXPECT_EQ(0u, ReadAll(Path("bad.jdl")).size());
  }
}

// Each row is cleared over all the bytes it used: a narrow row after a full
// one prints none of its bytes.
TEST_F(Jdl, NoStaleBytesAfterAFullRow) {
  SetWords(0, 1, 0);
  Bytes narrow(900, 0);
  narrow[0] = 0xFF;
  const std::string job = Job({Bytes(jdl_row_limit, 0xFF), narrow});
  const std::string full = kEsc + "gI" + S({1, jdl_row_limit & 0xFF, jdl_row_limit >> 8}) +
                           Repeat(jdl_row_limit, '\xFF') + kEndRow;
  EXPECT_EQ(kHeaderG + full + kEsc + "gI" + S({1, 1, 0, 0xFF}) + kEndRow + "\x0C", job);
}

TEST_F(Jdl, RowCodings) {
  struct Case {
    const char* what;
    int rawRows, family;
    Bytes row;
    std::string coded;
  } cases[] = {
      {"g raw: 26 becomes 24, trailing zeros go", 1, 0, {26, 5, 0, 0}, kEsc + "gI" + S({1, 2, 0, 24, 5}) + kEndRow},
      {"g raw: a count of 26 is one less", 1, 0, Bytes(26, 1), kEsc + "gI" + S({1, 25, 0}) + Repeat(25, '\1') + kEndRow},
      {"g raw: a white row", 1, 0, Bytes(8, 0), kEndRow},
      {"g packed: 21 bytes of 0xFF are drawn", 0, 0, Bytes(21, 0xFF),
       kEsc + "gD" + S({1, 168, 0, 128, 0, 0}) + kEndRow},
      {"g packed: 20 are not", 0, 0, Bytes(20, 0xFF), kEsc + "gI" + S({1, 20, 0}) + Repeat(20, '\xFF') + kEndRow},
      {"g packed: 10 zero bytes stay literal", 0, 0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2},
       kEsc + "gI" + S({1, 12, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}) + kEndRow},
      {"g packed: 11 are skipped", 0, 0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2},
       kEsc + "gI" + S({1, 1, 0, 1}) + kEsc + "gR" + S({88, 0}) + kEsc + "gI" + S({1, 1, 0, 2}) + kEndRow},
      {"g packed: a segment of 26 goes as 25 and 1", 0, 0, Bytes(26, 7),
       kEsc + "gI" + S({1, 25, 0}) + Repeat(25, '\7') + kEsc + "gI" + S({1, 1, 0, 7}) + kEndRow},
      {"star raw: 26 becomes 24", 1, 1, {26, 0, 3}, kEsc + "*P" + S({24, 0, 3})},
      {"star pairs: 300 equal bytes", 0, 1, Bytes(300, 9), kEsc + "*P" + S({255, 9, 43, 9})},
      {"star pairs: a run of 27", 0, 1, Bytes(27, 9), kEsc + "*P" + S({25, 9, 0, 9})},
      {"star pairs: the byte 26", 0, 1, {26, 26, 1}, kEsc + "*P" + S({1, 24, 0, 1})},
  };
  for (const Case& c : cases) {
    SetWords(0, c.rawRows, c.family);
    const std::string job = Job({c.row});
    const size_t head = c.family == 0 ? kHeaderG.size() : 12;
    const size_t tail = c.family == 0 ? 1 : 3;
    ASSERT_GE(job.size(), head + tail) << c.what;
    EXPECT_EQ(c.coded, job.substr(head, job.size() - head - tail)) << c.what;
  }
}

TEST_F(Jdl, HighDensityHalvesTheRows) {
  SetWords(1, 1, 0);
  EXPECT_EQ(kHeaderG + kEsc + "zG1" + kEsc + "gZ2" + kEsc + "gI" + S({1, 50, 0}) + Repeat(50, '\xFF') + kEndRow +
                "\x0C",
            Job({Bytes(100, 0xFF)}));
}

TEST_F(Jdl, PrintScaleRepeatsAndMergesRows) {
  SetWords(0, 1, 1);
  const std::string head = kEsc + "*@" + kEsc + "*H" + S({16, 0}) + kEsc + "*E\x01";
  // 200 %: every row twice, the last once; the rows twice as wide.
  SetScale(20000);
  EXPECT_EQ(head + kEsc + "*P" + S({0xC0, 0, 0, 0}) + kEsc + "*P" + S({0xC0, 0, 0, 0}) + kEsc + "*P" +
                S({0, 0x03, 0, 0}) + kEsc + "*Z",
            Job({{0x80, 0}, {0x01, 0}}));
  // 50 %: lines 1 and 2 make one row, black winning; line 3 its own.
  SetScale(5000);
  EXPECT_EQ(head + kEsc + "*P" + S({0x80}) + kEsc + "*P" + S({0x88}) + kEsc + "*P" + S({0x08}) + kEsc + "*Z",
            Job({{0x80, 0x00}, {0x80, 0x00}, {0x00, 0x80}, {0x00, 0x80}}));
}

// The pending row is sized from the scaled line: forty times a 4000-byte
// line is 160000 bytes, more than a fixed 128 KiB row; the printer gets its
// first 4832.
TEST_F(Jdl, EnlargedRowsAreCutToTheLimit) {
  SetWords(0, 1, 1);
  SetScale(400000);
  const std::string job = Job({Bytes(4000, 0xFF)});
  EXPECT_EQ(kEsc + "*@" + kEsc + "*H" + S({0, 125}) + kEsc + "*E\x01" + kEsc + "*P" + Repeat(jdl_row_limit, '\xFF') +
                kEsc + "*Z",
            job);
}

TEST_F(Jdl, RawLinesGoOutUnchanged) {
  const std::string path = Path("raw.jdl");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_JDL, Desc(CI_KIND_RAW), {{1, 2}, {26}}));
  EXPECT_EQ((Bytes{1, 2, 26}), ReadAll(path));
}

}  // namespace
}  // namespace raster_test
