// The SCN reader: line codes, plain and block-coded line tables, lines
// shorter and longer than the header says, broken codes and tables, damaged
// copies, and the temporary copy of the table.
#include "formats/cad/scnfr.h"

#include <dirent.h>

#include "damaged_file.h"
#include "hrf_scn_fixtures.h"

namespace raster_test {
namespace {

using ScnReader = rastra_test::CoreTest;

size_t TempFileCount() {
  size_t n = 0;
  const char* tmp = std::getenv("TMP");
  DIR* dir = opendir(tmp ? tmp : "/tmp");
  if (!dir) return 0;
  while (dirent* e = readdir(dir)) n += std::strncmp(e->d_name, "rastra", 6) == 0;
  closedir(dir);
  return n;
}

// The file the SCN writer makes of `s`'s lines, at `path`.
Bytes Written(const std::string& path, const ScnSpec& s) {
  EXPECT_EQ(0, WriteImage(path, CI_TYPE_SCN, rastra_test::Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), s.lines, -1,
                          s.resolution));
  return ReadAll(path);
}

TEST(ScnCode, TheLineOfTheFormatsExample) {
  Bytes line = {0x00, 0xFF, 0xF0, 0x12, 0x34};
  line.insert(line.end(), 11, 0x00);
  EXPECT_EQ((Bytes{0x01, 0xC1, 0x48, 0x82, 0x12, 0x34, 0x0B}), ScnCodeLine(line));
}

TEST_F(ScnReader, LinesReadBackAsTheyWereCoded) {
  Noise noise(4);
  ScnSpec s;
  s.resolution = 406;
  Bytes example = {0x00, 0xFF, 0xF0, 0x12, 0x34};
  example.insert(example.end(), 11, 0x00);
  s.lines.push_back(example);
  // Every edge byte, long runs and long literal stretches.
  Bytes edges;
  for (int k = 1; k < 8; ++k) edges.insert(edges.end(), {uint8_t(0xFF << k), uint8_t((1 << k) - 1)});
  edges.resize(16, 0x5A);
  s.lines.push_back(edges);
  for (int y = 0; y < 5; ++y) {
    Bytes l(16);
    for (auto& b : l) b = noise.Next();
    s.lines.push_back(l);
  }
  s.lines.push_back(Bytes(16, 0xFF));
  s.bytes_per_line = 16;
  for (bool blocks : {false, true}) {
    s.block_coded = blocks;
    const std::string path = Path("a.scn");
    WriteAll(path, MakeScn(s));
    const ReadResult r = ReadImage(path, CI_TYPE_SCN);
    ASSERT_EQ(0, r.info.error) << blocks;
    EXPECT_EQ(128, r.info.width);
    EXPECT_EQ(int(s.lines.size()), r.info.height);
    EXPECT_EQ(406, r.info.resolution);
    EXPECT_EQ(1, r.info.res_known);
    EXPECT_EQ(CI_CLASS_BILEVEL, r.info.image_class);
    ASSERT_EQ(s.lines.size(), r.lines.size()) << blocks;
    EXPECT_EQ(-1, r.end);
    for (size_t y = 0; y < s.lines.size(); ++y) EXPECT_EQ(s.lines[y], r.lines[y].bytes) << blocks << " " << y;
  }
}

TEST_F(ScnReader, WideLinesUseTheLongForms) {
  ScnSpec s;
  Bytes line(3000, 0xFF);
  std::fill(line.begin() + 100, line.begin() + 1100, 0x00);
  for (size_t i = 1200; i < 2500; ++i) line[i] = uint8_t(0x11 + i % 7);
  s.lines = {line, line};
  const std::string path = Path("wide.scn");
  Written(path, s);
  const ReadResult r = ReadImage(path, CI_TYPE_SCN);
  ASSERT_EQ(2u, r.lines.size());
  EXPECT_EQ(line, r.lines[1].bytes);
}

TEST_F(ScnReader, ShortLinesArePaddedAndLongOnesCut) {
  ScnSpec s;
  s.bytes_per_line = 6;
  s.lines = {{0xF0, 0x0F}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {0xAB, 0xCD, 0xEF, 0x12, 0x34, 0x56}};
  const std::string path = Path("sizes.scn");
  WriteAll(path, MakeScn(s));
  const ReadResult r = ReadImage(path, CI_TYPE_SCN);
  ASSERT_EQ(3u, r.lines.size());
  EXPECT_EQ((Bytes{0xF0, 0x0F, 0, 0, 0, 0}), r.lines[0].bytes);
  EXPECT_EQ((Bytes{1, 2, 3, 4, 5, 6}), r.lines[1].bytes);
  EXPECT_EQ(s.lines[2], r.lines[2].bytes);
  // A buffer smaller than the bytes per line is refused.
  EXPECT_EQ(ci_err(CI_E_COMPLEX), ReadImage(path, CI_TYPE_SCN, 5).end);
}

TEST_F(ScnReader, BrokenCodesAndTablesAreCorrupted) {
  ScnSpec s;
  s.lines = {Bytes(8, 0x12), Bytes(8, 0x34), Bytes(8, 0x56)};
  const std::string path = Path("broken.scn");
  // The second line's literal count runs past the line's codes: the image
  // is corrupted at that line, and a read after it tries the line again.
  s.patch = [](Bytes& f) { f[128 + 9] = 0x89; };
  WriteAll(path, MakeScn(s));
  ReadResult r = ReadImage(path, CI_TYPE_SCN);
  EXPECT_EQ(1u, r.lines.size());
  EXPECT_EQ(ci_err(CI_E_CORRUPT), r.end);
  {
    OpenedImage image(path, CI_TYPE_SCN);
    Line line;
    ASSERT_EQ(1, image.Read(line));
    EXPECT_EQ(0, image.Read(line));
    EXPECT_EQ(0, image.Read(line));
    EXPECT_EQ(ci_err(CI_E_CORRUPT), image.error());
  }
  // The table lies beyond the end of the file: corrupted at the first line.
  s.patch = [](Bytes& f) { f[2] = 0x7F; };
  WriteAll(path, MakeScn(s));
  r = ReadImage(path, CI_TYPE_SCN);
  ASSERT_EQ(0, r.info.error);
  EXPECT_TRUE(r.lines.empty());
  EXPECT_EQ(ci_err(CI_E_CORRUPT), r.end);
  // More table entries than lines: no more lines than the header says.
  s.patch = [](Bytes& f) { f[4] = 2; };
  WriteAll(path, MakeScn(s));
  r = ReadImage(path, CI_TYPE_SCN);
  EXPECT_EQ(2u, r.lines.size());
  // A file shorter than its header.
  WriteAll(path, Bytes(100, 0xAA));
  EXPECT_EQ(ci_err(CI_E_HEADER), ReadImage(path, CI_TYPE_SCN).info.error);
}

// Damaged copies: core error 8 at the first line that cannot be delivered
// (the header is refused), never a shorter image.
TEST_F(ScnReader, DamagedCopiesReportTheDamage) {
  ScnSpec s;
  Noise noise(9);
  for (int y = 0; y < 37; ++y) {
    Bytes l(13);
    for (auto& b : l) b = (y + int(&b - l.data())) % 3 == 0 ? 0xFF : noise.Next();
    s.lines.push_back(l);
  }
  const Bytes whole = Written(Path("whole.scn"), s);
  const size_t table = whole.size() - 38 * 4;
  const size_t line10 = size_t(whole[table + 40]) | size_t(whole[table + 41]) << 8;
  const size_t line11 = size_t(whole[table + 44]) | size_t(whole[table + 45]) << 8;
  std::vector<Damaged> copies = CutCopies(whole, 128);
  copies.push_back({"the codes of line 10 spoiled", Spoiled(whole, line10, line11 - line10, 0xBF)});
  copies.push_back({"the table offset past the file", WithField(whole, 0, uint32_t(whole.size() + 4), 4, false)});
  copies.push_back(
      {"the entry of line 11 past the file", WithField(whole, table + 44, uint32_t(whole.size() + 4), 4, false)});
  copies.push_back({"a line count past the table", WithField(whole, 4, 40, 2, false)});
  ExpectDamageReported(Path("scn"), CI_TYPE_SCN, copies);
  // Where each fails: the header is refused; a cut loses the table at the
  // end of the file, so the first line fails; one byte short loses the end
  // of the last line's entry.
  const int failsAt[] = {-1, 0, 0, 36, 10, 0, 10, 37};
  ASSERT_EQ(std::size(failsAt), copies.size());
  for (size_t i = 0; i < copies.size(); ++i) {
    WriteAll(Path("d.scn"), copies[i].bytes);
    const DamagedRead r = ReadDamaged(Path("d.scn"), CI_TYPE_SCN);
    if (failsAt[i] < 0) {
      EXPECT_EQ(ci_err(CI_E_HEADER), r.openError) << copies[i].what;
      continue;
    }
    EXPECT_EQ(failsAt[i], r.delivered) << copies[i].what;
    EXPECT_EQ(ci_err(CI_E_CORRUPT), r.end) << copies[i].what;
  }
  // A seek across the damage fails as the read does.
  WriteAll(Path("d.scn"), copies[4].bytes);
  OpenedImage image(Path("d.scn"), CI_TYPE_SCN);
  ASSERT_TRUE(image.ok());
  EXPECT_EQ(ci_err(CI_E_CORRUPT), image.Seek(20));
}

TEST_F(ScnReader, TheTableCopyIsTemporaryAndRewrittenOnARepeatedOpen) {
  ScnSpec s;
  for (int y = 0; y < 40; ++y) s.lines.push_back(Bytes(4, uint8_t(y)));
  const std::string path = Path("seek.scn");
  Written(path, s);
  {
    OpenedImage image(path, CI_TYPE_SCN);
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(1u, TempFileCount());
    Line line;
    for (int target : {30, 4, 39}) {
      ASSERT_EQ(0, image.SeekRead(target, line)) << target;
      EXPECT_EQ(target, line.bytes[0]) << target;
    }
    EXPECT_EQ(-1, image.Seek(41));
    EXPECT_EQ(1u, TempFileCount());
  }
  EXPECT_EQ(0u, TempFileCount());
}

}  // namespace
}  // namespace raster_test
