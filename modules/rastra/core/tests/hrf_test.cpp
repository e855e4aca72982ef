// The HRF writer: segment codes, the header and the tile grid as golden
// bytes, the date from the platform clock, round trips through the HRF
// reader, the directory's 16-bit length and the private temporary file.
#include "formats/cad/hrf.h"

#include <filesystem>
#include <set>

#include "hrf_scn_fixtures.h"
#include "pf/clock.h"

namespace raster_test {
namespace {

using HrfWriter = rastra_test::CoreTest;

const ci_pixdesc kPacked = rastra_test::Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);

uint32_t Le16(const Bytes& f, size_t at) { return f[at] | (f[at + 1] << 8); }
uint32_t Le32(const Bytes& f, size_t at) { return Le16(f, at) | (Le16(f, at + 2) << 16); }

Bytes Coded(const Bytes& in) {
  Bytes out(2 * in.size() + 2);
  out.resize(size_t(hrf_encode(in.data(), int(in.size()), out.data())));
  return out;
}

std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

TEST(HrfEncode, CodesOfTheFormat) {
  struct Case {
    const char* name;
    Bytes in;
    Bytes out;
  };
  Bytes lastByte(50, 0xFF);
  lastByte[49] = 0x0F;
  const Case cases[] = {
      {"a white segment", Bytes(50, 0xFF), {0xE0, 0x32}},
      // 49 is past the one-byte count (up to 31): 0xE0 and the low byte.
      {"white but a last byte 0x0F", lastByte, {0xE0, 0x31, 0x81, 0x0F}},
      {"31 white bytes fit one code byte", Bytes(31, 0xFF), {0xDF}},
      {"32 white bytes do not", Bytes(32, 0xFF), {0xE0, 0x20}},
      {"a black segment", Bytes(50, 0x00), {0x20, 0x32}},
      {"a single 0x00 stays in a literal", {0x12, 0x00, 0x34, 0xFF, 0xFF}, {0x83, 0x12, 0x00, 0x34, 0xC2}},
      {"a literal ends where an equal pair begins", {0x12, 0x00, 0x00, 0x56}, {0x81, 0x12, 0x02, 0x81, 0x56}},
      {"a single 0xFF first is a run", {0xFF, 0x12}, {0xC1, 0x81, 0x12}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.out, Coded(c.in)) << c.name;
}

// A 2000 x 700 image: 5 tile columns, 3 tile rows; the last row holds
// lines 640 to 699 and 260 lines of 0x00.
TEST_F(HrfWriter, TheTileGridTheHeaderAndTheDate) {
  Noise noise(5);
  std::vector<Bytes> lines;
  for (int y = 0; y < 700; ++y) {
    Bytes l(250, 0xFF);
    for (int x = y % 7; x < 250; x += 9) l[size_t(x)] = noise.Next();
    if (y % 50 == 0) std::fill(l.begin(), l.begin() + 60, 0x00);
    lines.push_back(l);
  }
  const std::string path = Path("grid.hrf");
  {
    PfManualClock clock;
    SYSTEMTIME when{};
    when.wYear = 2001;
    when.wMonth = 3;
    when.wDay = 5;
    when.wHour = 12;
    clock.SetWallTime(when);
    ASSERT_EQ(0, WriteImage(path, CI_TYPE_HRF, kPacked, lines, -1, 400));
  }
  const Bytes f = ReadAll(path);
  ASSERT_GT(f.size(), 2520u);
  EXPECT_EQ("CADC/KR RST     0300" "03/05/01", std::string(f.begin(), f.begin() + 28));
  const uint32_t words[10] = {1024, 1152, 0, 2048, 2368, 0, 2368, uint32_t(f.size()), 0, 1};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(words[i], Le32(f, 256 + 4 * size_t(i))) << "word " << i;
  EXPECT_EQ("_MANAGE                       ", std::string(f.begin() + 1024, f.begin() + 1054));
  EXPECT_EQ(0, f[1054]);
  EXPECT_EQ(2048u, Le32(f, 1060));
  EXPECT_EQ(256u, Le32(f, 1064));
  EXPECT_EQ("_LAYER0                       ", std::string(f.begin() + 1088, f.begin() + 1118));
  EXPECT_EQ(2304u, Le32(f, 1124));
  EXPECT_EQ(64u, Le32(f, 1128));
  EXPECT_EQ(1u, Le32(f, 2080));
  EXPECT_EQ(32u, Le16(f, 2164));
  EXPECT_EQ(32u, Le16(f, 2166));
  const Bytes one = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
  EXPECT_EQ(one, Bytes(f.begin() + 2168, f.begin() + 2176));
  EXPECT_EQ(Bytes(64, 0xFF), Bytes(f.begin() + 2304, f.begin() + 2368));
  EXPECT_EQ((Bytes{24, 0, 1, 0}), Bytes(f.begin() + 2368, f.begin() + 2372));
  EXPECT_EQ((Bytes{128, 0, 3, 0}), Bytes(f.begin() + 2392, f.begin() + 2396));
  EXPECT_EQ(std::string(30, ' '), std::string(f.begin() + 2396, f.begin() + 2426));
  EXPECT_EQ(32u, Le16(f, 2426));
  EXPECT_EQ(one, Bytes(f.begin() + 2428, f.begin() + 2436));
  const std::pair<size_t, uint32_t> fields16[] = {{2436, 8},  {2438, 1},  {2440, 0},  {2442, 1}, {2452, 400},
                                                  {2454, 400}, {2456, 32}, {2458, 32}, {2476, 5}, {2478, 3}};
  for (auto [at, v] : fields16) EXPECT_EQ(v, Le16(f, at)) << "offset " << at;
  EXPECT_EQ(700u, Le32(f, 2444));
  EXPECT_EQ(2000u, Le32(f, 2448));
  EXPECT_EQ(400u, Le32(f, 2480));
  EXPECT_EQ(320u, Le32(f, 2484));
  EXPECT_EQ(3, f[2497]);
  // Tiles, directory and end record as the reader tests' generator lays
  // them out (the last row padded with lines of 0x00).
  HrfSpec s;
  s.width = 2000;
  s.lines = lines;
  const Bytes g = MakeHrf(s);
  EXPECT_EQ(Bytes(g.begin() + 2520, g.end()), Bytes(f.begin() + 2520, f.end()));
  const uint32_t directory = Le32(f, 2488);
  EXPECT_EQ(6u * 15 + 4, Le16(f, directory));
  EXPECT_EQ(4, f[directory + 2]);
  EXPECT_EQ((Bytes{4, 0, 2, 0}), Bytes(f.end() - 4, f.end()));
  // The third row's first tile: 60 lines of data, then 260 lines of 0x00.
  const uint32_t tile = Le32(f, directory + 4 + 6 * 10);
  EXPECT_EQ(5, f[tile + 2]);
  const Bytes zeroLine = {0x20, 0x32};
  EXPECT_EQ(zeroLine, Bytes(f.begin() + Le32(f, directory + 4 + 6 * 11) - 2, f.begin() + Le32(f, directory + 4 + 6 * 11)));

  const ReadResult r = ReadImage(path, CI_TYPE_HRF);
  ASSERT_EQ(0, r.info.error);
  EXPECT_EQ(2000, r.info.width);
  EXPECT_EQ(700, r.info.height);
  EXPECT_EQ(400, r.info.resolution);
  ASSERT_EQ(lines.size(), r.lines.size());
  for (size_t y = 0; y < lines.size(); ++y) EXPECT_EQ(lines[y], r.lines[y].bytes) << "line " << y;
}

TEST_F(HrfWriter, ShortAndLongLinesAndOddWidthsReadBack) {
  // 13 bytes: one tile column, its segment padded white; lines shorter
  // than the first are white to the width, longer ones cut.
  std::vector<Bytes> lines = {Bytes(13, 0x5A), Bytes(5, 0x00), Bytes(20, 0x0F)};
  for (int y = 0; y < 330; ++y) lines.push_back(Bytes(13, uint8_t(y)));
  const std::string path = Path("odd.hrf");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_HRF, kPacked, lines));
  const ReadResult r = ReadImage(path, CI_TYPE_HRF);
  ASSERT_EQ(0, r.info.error);
  EXPECT_EQ(104, r.info.width);
  ASSERT_EQ(lines.size(), r.lines.size());
  Bytes shortLine(13, 0xFF);
  std::fill(shortLine.begin(), shortLine.begin() + 5, 0x00);
  EXPECT_EQ(shortLine, r.lines[1].bytes);
  EXPECT_EQ(Bytes(13, 0x0F), r.lines[2].bytes);
  for (size_t y = 3; y < lines.size(); ++y) EXPECT_EQ(lines[y], r.lines[y].bytes) << "line " << y;
}

// 67 columns x 163 rows are 10921 tiles, a directory of 65530 bytes; the
// first line of a 164th row would make 65932, which 16 bits do not hold.
TEST_F(HrfWriter, ATileRowPastTheDirectorysLengthIsRefused) {
  const int columns = 67, rows = 163;
  const std::string path = Path("many.hrf");
  const Repeated r = WriteRepeated(path, CI_TYPE_HRF, kPacked, Bytes(size_t(columns) * 50, 0xFF), rows * 320 + 1);
  EXPECT_EQ(rows * 320, r.taken);
  EXPECT_EQ(ci_err(CI_E_COMPLEX), r.refused);
  EXPECT_EQ(0, r.closed);
  const Bytes f = ReadAll(path);
  ASSERT_GT(f.size(), 2520u);
  const uint32_t directory = Le32(f, 2488);
  ASSERT_LT(directory + 4u, f.size());
  EXPECT_EQ(6u * columns * rows + 4, Le16(f, directory));
  EXPECT_EQ(directory + 6u * columns * rows + 4 + 4, f.size());
  const ReadResult back = ReadImage(path, CI_TYPE_HRF);
  ASSERT_EQ(0, back.info.error);
  EXPECT_EQ(rows * 320, back.info.height);
}

// The directory goes to a private temporary file that is gone after the
// close; nothing named after a shared pattern is made, here or in TMP.
TEST_F(HrfWriter, TemporaryFilesArePrivateAndRemoved) {
  const char* tmp = std::getenv("TMP");
  const std::string folder = tmp ? tmp : "/tmp";
  const std::set<std::string> before = Entries(folder);
  const std::set<std::string> here = Entries(".");
  std::vector<Bytes> lines(700, Bytes(250, 0xF0));
  ASSERT_EQ(0, WriteImage(Path("t.hrf"), CI_TYPE_HRF, kPacked, lines));
  EXPECT_EQ(before, Entries(folder));
  EXPECT_EQ(here, Entries("."));
  for (const std::string& name : Entries(".")) EXPECT_NE(0u, name.rfind("CIhrftmp", 0)) << name;
  EXPECT_FALSE(std::filesystem::exists("CIhrftmp.000"));
}

}  // namespace
}  // namespace raster_test
