// The multiple PCX writer: file names from the channel's path, pages and
// columns, the header and the row code as golden bytes, the short last
// page, the two-digit counter, failed opens, and every page read back by
// our PCX reader and by pcxtoppm.
#include "formats/desktop/pcxmu.h"

#include <cerrno>
#include <filesystem>

#include "formats/desktop/pcx.h"
#include "peer_process.h"
#include "raster_test_util.h"

namespace raster_test {
namespace {

using PcxPages = rastra_test::CoreTest;

const ci_pixdesc kPacked = rastra_test::Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);


TEST(PcxPagesName, FromTheLastPathElement) {
  struct Case {
    const char* path;
    int counter;
    const char* name;
  };
  const Case cases[] = {
      {"/d/drawing.pcx", 0, "/d/drawing.p00"},
      {"/d/drawing.pcx", 7, "/d/drawing.p07"},
      {"/d/drawing.pcx", 99, "/d/drawing.p99"},
      {"/d.x/drawing", 0, "/d.x/drawing.p00"},
      {"drawing", 12, "drawing.p12"},
      {"/d/a.b", 1, "/d/a.p01"},
      {"/d/a.tar.gz", 3, "/d/a.p03.gz"},
      {"/d/a.", 4, "/d/a.p04"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.name, pcxmu_name(c.path, c.counter)) << c.path;
}

TEST(PcxPagesCode, AWhiteRowIsThreeRunsOf63AndOneOf27) {
  const Bytes row(216, 0xFF);
  Bytes out(2 * row.size());
  out.resize(size_t(pcx_encode(row.data(), int(row.size()), 1, out.data())));
  EXPECT_EQ((Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xDB, 0xFF}), out);
}

// The header of a page of `lines` lines at `dpi`.
Bytes PageHeader(int lines, int dpi) {
  Bytes h(128, 0);
  h[0] = 10;
  h[1] = 5;
  h[2] = 1;
  h[3] = 1;
  h[8] = 1727 & 0xFF;
  h[9] = 1727 >> 8;
  h[10] = uint8_t((lines - 1) & 0xFF);
  h[11] = uint8_t((lines - 1) >> 8);
  h[12] = h[14] = uint8_t(dpi & 0xFF);
  h[13] = h[15] = uint8_t(dpi >> 8);
  const uint8_t entries[16][3] = {{0, 0, 0},     {255, 255, 255}, {0, 170, 0},    {0, 170, 170},
                                  {170, 0, 0},   {170, 0, 170},   {170, 170, 0},  {170, 170, 170},
                                  {85, 85, 85},  {85, 85, 255},   {85, 255, 85},  {85, 255, 255},
                                  {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255}};
  for (int i = 0; i < 16; ++i)
    for (int k = 0; k < 3; ++k) h[16 + 3 * size_t(i) + size_t(k)] = entries[i][k];
  h[65] = 1;
  h[66] = 216;
  h[74] = 9;
  h[76] = uint8_t(lines & 0xFF);
  h[77] = uint8_t(lines >> 8);
  return h;
}

// Pixels of column `c` of the source lines, as the page files hold them.
Bytes Column(const Bytes& line, int c) {
  Bytes out(216, 0xFF);
  for (size_t i = 0; i < 216 && size_t(c) * 216 + i < line.size(); ++i) out[i] = line[size_t(c) * 216 + i];
  return out;
}

void ExpectPage(const std::string& file, const std::vector<Bytes>& source, int column, size_t first, int lines) {
  SCOPED_TRACE(file);
  const Bytes f = ReadAll(file);
  ASSERT_GE(f.size(), 128u);
  EXPECT_EQ(PageHeader(lines, 300), Bytes(f.begin(), f.begin() + 128));
  const ReadResult r = ReadImage(file, CI_TYPE_PCX);
  ASSERT_EQ(0, r.info.error);
  EXPECT_EQ(1728, r.info.width);
  ASSERT_EQ(size_t(lines), r.lines.size());
  for (size_t y = 0; y < size_t(lines); ++y) {
    const Bytes expect = first + y < source.size() ? Column(source[first + y], column) : Bytes(216, 0xFF);
    ASSERT_EQ(expect, r.lines[y].bytes) << "line " << y;
  }
  SUITE_NEED_PEER("/usr/bin/pcxtoppm");
  {
    const std::string out = file + ".pnm";
    ASSERT_EQ(0, RunPeer({"/usr/bin/pcxtoppm", file}, "", out, "")) << "pcxtoppm " << file;
    Pnm p;
    ASSERT_TRUE(ParsePnm(ReadAll(out), p));
    EXPECT_EQ(1728, p.width);
    EXPECT_EQ(lines, p.height);
    ASSERT_EQ('6', p.kind);
    ASSERT_EQ(size_t(p.RowBytes()) * size_t(lines), p.data.size());
    // White where the page's bit is set, black elsewhere.
    for (size_t y = 0; y < size_t(lines); ++y) {
      const Bytes& row = r.lines[y].bytes;
      for (size_t x = 0; x < 1728; ++x) {
        const uint8_t want = (row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
        const uint8_t* px = &p.data[(y * 1728 + x) * 3];
        ASSERT_TRUE(px[0] == want && px[1] == want && px[2] == want) << "pcxtoppm pixel " << x << ", " << y;
      }
    }
  }
}

std::vector<Bytes> Image(int lines, int bytes, int seed) {
  Noise noise{uint32_t(seed)};
  std::vector<Bytes> image;
  for (int y = 0; y < lines; ++y) {
    Bytes l(size_t(bytes), 0xFF);
    for (int x = y % 5; x < bytes; x += 7) l[size_t(x)] = noise.Next();
    image.push_back(l);
  }
  return image;
}

TEST_F(PcxPages, TwoColumnsGiveTwoFilesOfAThousandLines) {
  const std::vector<Bytes> image = Image(1000, 432, 1);
  const std::string path = Path("wide.pcx");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_PCX_PAGES, kPacked, image));
  ExpectPage(Path("wide.p00"), image, 0, 0, 1000);
  ExpectPage(Path("wide.p01"), image, 1, 0, 1000);
  EXPECT_FALSE(std::filesystem::exists(Path("wide.p02")));
  // The channel's own file receives nothing.
  EXPECT_EQ(0u, std::filesystem::file_size(path));
}

TEST_F(PcxPages, AShortPageIsFilledTo350Lines) {
  const std::vector<Bytes> image = Image(100, 200, 2);
  const std::string path = Path("short");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_PCX_PAGES, kPacked, image));
  ExpectPage(Path("short.p00"), image, 0, 0, 350);
  // The white row of a padded line: FF FF three times, DB FF.
  const Bytes f = ReadAll(Path("short.p00"));
  EXPECT_EQ((Bytes{0xDB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xDB, 0xFF}), Bytes(f.end() - 10, f.end()));
}

TEST_F(PcxPages, FullPagesKeepTheirHeadersAndAnyColumnCountIsTaken) {
  // 4300 lines of one column: two full pages.
  const std::vector<Bytes> tall = Image(4300, 216, 3);
  ASSERT_EQ(0, WriteImage(Path("tall.pcx"), CI_TYPE_PCX_PAGES, kPacked, tall));
  ExpectPage(Path("tall.p00"), tall, 0, 0, 2150);
  ExpectPage(Path("tall.p01"), tall, 0, 2150, 2150);
  EXPECT_FALSE(std::filesystem::exists(Path("tall.p02")));
  // 25 columns and two pages: files .p00 to .p49, page by page.
  const std::vector<Bytes> wide = Image(2500, 25 * 216 - 100, 4);
  ASSERT_EQ(0, WriteImage(Path("many.pcx"), CI_TYPE_PCX_PAGES, kPacked, wide));
  for (int c : {0, 24}) ExpectPage(Path("many.p" + std::to_string(c / 10) + std::to_string(c % 10)), wide, c, 0, 2150);
  ExpectPage(Path("many.p25"), wide, 0, 2150, 350);
  ExpectPage(Path("many.p49"), wide, 24, 2150, 350);
  EXPECT_FALSE(std::filesystem::exists(Path("many.p50")));
}

// 50 columns: two pages use .p00 to .p99; the first line of a third page
// is refused before any name repeats, and the files written stay whole.
TEST_F(PcxPages, APagePastTheCounterIsRefused) {
  const Repeated r = WriteRepeated(Path("big.pcx"), CI_TYPE_PCX_PAGES, kPacked, Bytes(50 * 216, 0xF0), 4301);
  EXPECT_EQ(4300, r.taken);
  EXPECT_EQ(ci_err(CI_E_MAX_LINES), r.refused);
  EXPECT_FALSE(std::filesystem::exists(Path("big.p00.p00")));
  const ReadResult back = ReadImage(Path("big.p99"), CI_TYPE_PCX);
  ASSERT_EQ(0, back.info.error);
  EXPECT_EQ(2150, back.info.height);
}

TEST_F(PcxPages, AFailedOpenAnswersTheRuntimesError) {
  // A folder where the first page file would go.
  std::filesystem::create_directories(Path("blocked.p00"));
  const Repeated r = WriteRepeated(Path("blocked.pcx"), CI_TYPE_PCX_PAGES, kPacked, Bytes(216, 0xFF), 1);
  EXPECT_EQ(0, r.taken);
  EXPECT_EQ(-EISDIR, r.refused);
}

}  // namespace
}  // namespace raster_test
