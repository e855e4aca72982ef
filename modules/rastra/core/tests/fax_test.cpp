// The FAX and FAX TIFF writers: file names from the output path, columns of
// 1728 pixels and pages of 2150 lines, the coded line layout, the counter's
// limit, failed opens, and the fax tools and libtiff reading the pages.
#include <sys/stat.h>

#include <cerrno>

#include "formats/tiff/fax.h"
#include "raster_test_util.h"
#include "tiff_test_peer.h"

namespace raster_test {
namespace {

using FaxWriter = rastra_test::CoreTest;

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

uint32_t Le32(const Bytes& b, size_t at) { return uint32_t(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (b[at + 3] << 24)); }

// A LONG or SHORT directory value of a file's first IFD.
uint32_t TagValue(const Bytes& f, uint16_t tag) {
  const uint32_t ifd = Le32(f, 4);
  const uint32_t n = uint32_t(f[ifd] | (f[ifd + 1] << 8));
  for (uint32_t i = 0; i < n; ++i) {
    const size_t at = ifd + 2 + 12 * i;
    if (uint32_t(f[at] | (f[at + 1] << 8)) != tag) continue;
    return f[at + 2] == 3 ? uint32_t(f[at + 8] | (f[at + 9] << 8)) : Le32(f, at + 8);
  }
  return 0xFFFFFFFFu;
}

// Run-length line: `black` pixels black from pixel `from`, white elsewhere.
Bytes BlackSpan(int width, int from, int black) {
  Bytes out;
  auto add = [&](bool white, int n) {
    for (; n > 0; n -= std::min(n, 127)) out.push_back(uint8_t((white ? 0x80 : 0) | std::min(n, 127)));
  };
  add(true, from);
  add(false, black);
  add(true, width - from - black);
  return out;
}

// Packed pixels (1 = black, as P4) of a run-length line.
Bytes P4Row(const Bytes& runs, int from, int width) {
  Line l;
  l.desc = Desc(CI_KIND_BILEVEL, CI_FORM_RUNS);
  l.bytes = runs;
  const std::vector<int> px = BlackPixels(l, from + width);
  Bytes out(size_t((width + 7) / 8), 0);
  for (int x = 0; x < width; ++x)
    if (px[size_t(from + x)]) out[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
  return out;
}

TEST(FaxNames, CounterTakesThePlaceOfTheExtension) {
  const struct {
    const char* path;
    int counter;
    bool tiff;
    const char* want;
  } cases[] = {
      {"/out/drawing.000", 0, false, "/out/drawing.000"},
      {"/out/drawing.000", 17, false, "/out/drawing.017"},
      {"/out/drawing.fax.x", 2, false, "/out/drawing.002.x"},
      {"/out/a.b", 999, false, "/out/a.999"},
      {"/out/drawing", 0, false, "/out/drawing.000"},
      {"/out.d/drawing", 5, false, "/out.d/drawing.005"},
      {"drawing", 1, false, "drawing.001"},
      {"/out/drawing.tif", 0, true, "/out/drawi000.tif"},
      {"/out/drawing.tif", 123, true, "/out/drawi123.tif"},
      {"/out/ab.tif", 1, true, "/out/ab001.tif"},
      {"/out.d/drawing", 4, true, "/out.d/drawi004.tif"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.want, fax_file_name(c.path, c.counter, c.tiff)) << c.path;
}

// An all-white line: EOL, white make-up 1728, white terminating 0, zero
// bits to 24 bytes, least significant bit first; the page ends with RTC.
TEST_F(FaxWriter, WhiteLineAndRtcBytes) {
  const std::string path = Path("white.000");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_FAX, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), {BlackSpan(1728, 0, 0)}));
  Bytes want = {0x00, 0x28, 0x9B, 0x15};
  want.resize(24, 0);
  for (int i = 0; i < 3; ++i) want.insert(want.end(), {0x00, 0x08, 0x80});
  EXPECT_EQ(want, ReadAll(path));
}

// Columns and pages: every column of every page is a file, numbered column
// by column and page by page; the second of two columns holds the one pixel
// past 1728 and white.
TEST_F(FaxWriter, ColumnsAndPagesMakeNumberedFiles) {
  const struct {
    int width, lines;
    std::vector<int> pageLines;
  } cases[] = {
      {1728, 10, {10}}, {1729, 10, {10}}, {1729, 4300, {2150, 2150}}, {3000, 2151, {2150, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.lines));
    const std::string dir = Path("w" + std::to_string(c.width) + "x" + std::to_string(c.lines));
    ASSERT_EQ(0, mkdir(dir.c_str(), 0700));
    std::vector<Bytes> src;
    for (int y = 0; y < c.lines; ++y) src.push_back(BlackSpan(c.width, (y * 37) % c.width, std::min(5, c.width - (y * 37) % c.width)));
    const int columns = (c.width + 1727) / 1728;
    for (const bool tiff : {false, true}) {
      SCOPED_TRACE(tiff ? "FAX TIFF" : "FAX");
      const std::string path = dir + (tiff ? "/drawing.tif" : "/drawing.000");
      ASSERT_EQ(0, WriteImage(path, tiff ? CI_TYPE_TIFF_FAX : CI_TYPE_FAX, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), src,
                              -1, 200, c.width));
      const int files = columns * int(c.pageLines.size());
      for (int n = 0; n < files; ++n) {
        const std::string name = fax_file_name(path, n, tiff);
        ASSERT_TRUE(Exists(name)) << name;
        const int page = n / columns, column = n % columns;
        if (tiff) {
          const Bytes f = ReadAll(name);
          EXPECT_EQ(uint32_t(c.pageLines[size_t(page)]), TagValue(f, 257)) << name;
          EXPECT_EQ(uint32_t(c.pageLines[size_t(page)]), TagValue(f, 278)) << name;
          EXPECT_EQ(uint32_t(f.size() - faxtif_data_offset), TagValue(f, 279)) << name;
          EXPECT_EQ(200u, Le32(f, 196));
          ASSERT_TRUE(tiffpeer::lib().ok()) << "libtiff is not installed";
          const tiffpeer::Decoded d = tiffpeer::read(name);
          ASSERT_TRUE(d.ok) << name << ": " << tiffpeer::messages();
          ASSERT_EQ(1728u, d.width);
          ASSERT_EQ(size_t(c.pageLines[size_t(page)]), d.rows.size());
          for (size_t y = 0; y < d.rows.size(); ++y)
            ASSERT_EQ(P4Row(src[size_t(page) * fax_page_lines + y], column * 1728, 1728), d.rows[y])
                << name << " row " << y;
        } else {
          SUITE_NEED_PEER("/usr/bin/g3topbm");
          const std::string pbm = name + ".pbm";
          ASSERT_EQ(0, tiffpeer::run("g3topbm -reversebits '" + name + "' > '" + pbm + "' 2>/dev/null")) << name;
          Pnm p;
          ASSERT_TRUE(ParsePnm(ReadAll(pbm), p)) << name;
          ASSERT_EQ(1728, p.width);
          ASSERT_EQ(c.pageLines[size_t(page)], p.height);
          for (int y = 0; y < p.height; ++y)
            ASSERT_EQ(P4Row(src[size_t(page) * fax_page_lines + size_t(y)], column * 1728, 1728),
                      Bytes(p.data.begin() + y * 216, p.data.begin() + (y + 1) * 216))
                << name << " row " << y;
        }
      }
      EXPECT_FALSE(Exists(fax_file_name(path, files, tiff)));
      if (tiff) {
        EXPECT_FALSE(Exists(path)) << "the output path itself is deleted";
      }
    }
  }
}

// Any number of columns: 25 columns, each file its own column's pixels.
TEST_F(FaxWriter, TwentyFiveColumns) {
  const int width = 25 * 1728;
  std::vector<Bytes> src;
  for (int y = 0; y < 30; ++y) src.push_back(BlackSpan(width, y * 1500, 700));
  const std::string path = Path("wide.tif");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_TIFF_FAX, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), src));
  for (int n = 0; n < 25; ++n) ASSERT_TRUE(Exists(fax_file_name(path, n, true))) << n;
  EXPECT_FALSE(Exists(fax_file_name(path, 25, true)));
  TIFFPEER_REQUIRE();
  for (int n = 0; n < 25; ++n) {
    const tiffpeer::Decoded d = tiffpeer::read(fax_file_name(path, n, true));
    ASSERT_TRUE(d.ok) << n;
    ASSERT_EQ(src.size(), d.rows.size());
    for (size_t y = 0; y < src.size(); ++y) ASSERT_EQ(P4Row(src[y], n * 1728, 1728), d.rows[y]) << n << " " << y;
  }
}

// Files 000 to 999 and no more: file 1000 would repeat a name.
TEST_F(FaxWriter, CounterPast999IsRefused) {
  for (const int columns : {1000, 1001}) {
    SCOPED_TRACE(columns);
    const std::string dir = Path("c" + std::to_string(columns));
    ASSERT_EQ(0, mkdir(dir.c_str(), 0700));
    const std::string path = dir + "/many.000";
    const int result = WriteImage(path, CI_TYPE_FAX, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS),
                                  {BlackSpan(columns * 1728, 5, 10)});
    EXPECT_EQ(columns <= 1000 ? 0 : ci_err(CI_E_MAX_LINES), result);
    // Too many columns are refused before any column file is made.
    EXPECT_EQ(columns <= 1000, Exists(dir + "/many.999"));
    EXPECT_FALSE(Exists(dir + "/many.1000"));
  }
}

// A column file that cannot be made answers the negated errno.
TEST_F(FaxWriter, FailedOpenAnswersErrno) {
  const std::string path = Path("blocked.000");
  ASSERT_EQ(0, mkdir(Path("blocked.001").c_str(), 0700));
  EXPECT_EQ(-EISDIR, WriteImage(path, CI_TYPE_FAX, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), {BlackSpan(1729, 0, 3)}));
}

// fax2tiff reads our FAX pages as they stand.
TEST_F(FaxWriter, Fax2TiffReadsPages) {
  TIFFPEER_REQUIRE_TOOL("fax2tiff");
  TIFFPEER_REQUIRE();
  std::vector<Bytes> src;
  for (int y = 0; y < 40; ++y) src.push_back(BlackSpan(1728, y * 40, 3 + y));
  const std::string path = Path("page.000"), tif = Path("page.tif");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_FAX, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), src));
  ASSERT_EQ(0, tiffpeer::run("fax2tiff -o '" + tif + "' '" + path + "' >/dev/null 2>&1"));
  const tiffpeer::Decoded d = tiffpeer::read(tif);
  ASSERT_TRUE(d.ok) << tiffpeer::messages();
  // fax2tiff takes the five empty lines between the six EOL codes of the
  // page's end for white rows.
  ASSERT_EQ(src.size() + 5, d.rows.size());
  for (size_t y = 0; y < d.rows.size(); ++y) {
    Bytes want = y < src.size() ? P4Row(src[y], 0, 1728) : Bytes(216, 0);
    if (d.photometric == 1)
      for (uint8_t& b : want) b = uint8_t(~b);
    ASSERT_EQ(want, d.rows[y]) << y;
  }
}

// libtiff's tools take a FAX TIFF page as it stands.
TEST_F(FaxWriter, TiffToolsReadFaxTiffPages) {
  TIFFPEER_REQUIRE_TOOL("tiffinfo");
  TIFFPEER_REQUIRE_TOOL("tiffcp");
  TIFFPEER_REQUIRE_TOOL("tifftopnm");
  std::vector<Bytes> src;
  for (int y = 0; y < 77; ++y) src.push_back(BlackSpan(1728, y * 20, 1 + y % 9));
  const std::string path = Path("tools.tif"), page = fax_file_name(Path("tools.tif"), 0, true), plain = Path("plain.tif"), pbm = Path("p.pbm");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_TIFF_FAX, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), src));
  EXPECT_EQ(0, tiffpeer::run("tiffinfo -D '" + page + "' >/dev/null 2>&1"));
  ASSERT_EQ(0, tiffpeer::run("tiffcp -c none '" + page + "' '" + plain + "' 2>/dev/null && tifftopnm '" + plain +
                             "' > '" + pbm + "' 2>/dev/null"));
  Pnm p;
  ASSERT_TRUE(ParsePnm(ReadAll(pbm), p));
  ASSERT_EQ(1728, p.width);
  ASSERT_EQ(77, p.height);
  for (int y = 0; y < p.height; ++y)
    ASSERT_EQ(P4Row(src[size_t(y)], 0, 1728), Bytes(p.data.begin() + y * 216, p.data.begin() + (y + 1) * 216)) << y;
}

}  // namespace
}  // namespace raster_test
