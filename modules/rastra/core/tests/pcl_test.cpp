// The PCL raster writer: header and end of job byte for byte, bilevel,
// grey and colour rows as sent, the margins, the scale, wide rows, the byte
// 26, and raw jobs on a printer queue.
#include "pf/spooler.h"
#include "printer_test_util.h"

namespace rastra_test {
namespace {

using namespace printer_test;
using raster_test::PackBlack;
using raster_test::WriteImage;

const std::string kEnd = "\x1B*rB\x0C\x1B*E";

class PclTest : public CoreTest {
 protected:
  Bytes Write(const ci_pixdesc& d, const std::vector<Bytes>& lines, int height = -1) {
    const std::string path = Path("out.pcl");
    const int r = WriteImage(path, CI_TYPE_PCL, d, lines, height);
    EXPECT_EQ(0, r) << ci_errtext(r);
    return r == 0 ? ReadAll(path) : Bytes();
  }
  // The rows sent (ESC *b #W transfers).
  static std::vector<Bytes> Rows(const Bytes& out) {
    const Raster r = DecodeRaster(out);
    EXPECT_TRUE(r.ok);
    std::vector<Bytes> rows;
    for (const auto& row : r.rows) rows.push_back(row[0]);
    return rows;
  }
};

TEST_F(PclTest, BilevelJobIsTheDocumentedOneByteForByte) {
  // Two lines: black pixels 0 and 9, then 26 as ink bits (pixels 3, 4, 6).
  const Bytes out = Write(Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), {{0x7F, 0xBF, 0xFF}, {0xE5, 0xFF, 0xFF}});
  const std::string expected = std::string(
                                   "\x1B"
                                   "E\x1B&l0O\x1B&l0E\x1B*p0X\x1B*p60Y\x1B*t300R\x1B*r0A") +
                               "\x1B*b2W\x80\x40" +  // trailing white dropped
                               "\x1B*b1W\x18" +      // 26 sent as 24
                               kEnd;
  EXPECT_EQ(expected, Str(out));
}

TEST_F(PclTest, GreyRowOf100PixelsIsSentAs300Bytes) {
  Bytes grey(100);
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<uint8_t>(i * 2 + 1);
  grey[7] = 26;
  const Bytes out = Write(Desc(CI_KIND_GREY), {grey});
  const std::string head = std::string(
                               "\x1B"
                               "E\x1B&l0O\x1B&l0E\x1B*p0X\x1B*p60Y\x1B*t300R\x1B*r100S\x1B*v6W") +
                           std::string("\0\x03\0\x08\x08\x08", 6) + "\x1B*r0A\x1B*b300W";
  ASSERT_EQ(head.size() + 300 + kEnd.size(), out.size());
  EXPECT_EQ(head, Str(Bytes(out.begin(), out.begin() + long(head.size()))));
  for (size_t x = 0; x < 100; ++x) {
    const uint8_t v = x == 7 ? 24 : grey[x];
    for (size_t c = 0; c < 3; ++c) EXPECT_EQ(v, out[head.size() + 3 * x + c]) << "pixel " << x;
  }
  EXPECT_EQ(kEnd, Str(Bytes(out.end() - long(kEnd.size()), out.end())));
}

TEST_F(PclTest, ColourRowsAreRedGreenBlue) {
  // Given blue, green, red: sent red, green, blue.
  const Bytes out = Write(Desc(CI_KIND_COLOUR, CI_FORM_BGR), {{1, 2, 3, 4, 5, 6}});
  EXPECT_NE(std::string::npos, Str(out).find("\x1B*r2S"));
  EXPECT_EQ(std::vector<Bytes>({{3, 2, 1, 6, 5, 4}}), Rows(out));
}

struct MarginCase {
  const char* name;
  int32_t left, top;  // 1/1200 inch
  int32_t resolution;
  size_t rows;  // rows sent of six lines
  Bytes first;  // the first row sent
};

TEST_F(PclTest, MarginsCutRowsAndSkipTheFirstOnes) {
  // Six lines of 24 pixels: line y is black at pixels y + 10 and 23.
  std::vector<Bytes> lines;
  for (int y = 0; y < 6; ++y) {
    std::vector<int> black(24, 0);
    black[size_t(y + 10)] = 1;
    black[23] = 1;
    lines.push_back(PackBlack(black));
  }
  const MarginCase cases[] = {
      {"no margins", 0, 0, 300, 6, {0x00, 0x20, 0x01}},
      {"left 10 pixels", 40, 0, 300, 6, {0x80, 0x04}},              // pixels 0 and 13
      {"left 8 pixels: whole bytes", 32, 0, 300, 6, {0x20, 0x01}},  // pixels 2 and 15
      {"top 2 rows", 0, 8, 300, 4, {0x00, 0x08, 0x01}},             // line 2: pixel 12
      {"both, at 600 dpi", 20, 8, 600, 2, {0x08, 0x04}},            // line 4: pixels 4 and 13
      {"left past the row", 1200, 0, 300, 6, {}},
  };
  for (const MarginCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetWords(CI_TYPE_PCL, {5, c.left, c.top, 0, c.resolution});
    const std::vector<Bytes> rows = Rows(Write(Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), lines));
    ASSERT_EQ(c.rows, rows.size());
    EXPECT_EQ(c.first, rows[0]);
  }
}

TEST_F(PclTest, GreyAndColourRowsLoseTheirLeftMargin) {
  SetWords(CI_TYPE_PCL, {5, 16, 0, 0, 300});  // 4 pixels
  const Bytes grey = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(std::vector<Bytes>({{5, 5, 5, 6, 6, 6}}), Rows(Write(Desc(CI_KIND_GREY), {grey})));
  const Bytes rgb = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 6, 7};
  EXPECT_EQ(std::vector<Bytes>({{5, 6, 7}}), Rows(Write(Desc(CI_KIND_COLOUR, CI_FORM_RGB), {rgb})));
}

TEST_F(PclTest, ScaleStretchesRowsAndStatesTheScaledWidth) {
  SetScale(15000);
  Bytes grey(100, 200);
  const Bytes out = Write(Desc(CI_KIND_GREY), {grey, grey});
  // 100 pixels at 150 %: pixel 99 lands on 149, so 150 pixels; two lines
  // give rows 0 to 2 (line 0 twice) and the last once.
  EXPECT_NE(std::string::npos, Str(out).find("\x1B*r150S"));
  const std::vector<Bytes> rows = Rows(out);
  ASSERT_EQ(3u, rows.size());
  for (const Bytes& row : rows) EXPECT_EQ(Bytes(450, 200), row);
}

TEST_F(PclTest, WideColourRowsAtAnEnlargingScaleAreSentWhole) {
  // 20000 pixels at 300 %: rows of 179994 bytes, beyond any fixed 128 KiB row.
  SetScale(30000);
  const Bytes line(60000, 77);
  const std::vector<Bytes> rows = Rows(Write(Desc(CI_KIND_COLOUR, CI_FORM_RGB), {line}));
  ASSERT_EQ(1u, rows.size());
  EXPECT_EQ(Bytes(179994, 77), rows[0]);
}

TEST_F(PclTest, RawJobOnAPrinterQueueReportsEveryLineWritten) {
  const std::string spool = Path("spool");
  std::filesystem::create_directories(spool);
  setenv("PF_SPOOL_RECORD", spool.c_str(), 1);
  ASSERT_TRUE(OpenWrite("Laser", CI_TYPE_PCL, 3, CI_SINK_QUEUE));
  const std::vector<std::string> parts = {
      "\x1B"
      "E",
      std::string(5000, 'x'), "\x1B*rB"};
  for (const std::string& part : parts) {
    Bytes bytes = Bin(part);
    ci_line line = WriteLine(Desc(CI_KIND_RAW), bytes);
    EXPECT_EQ(1, ci_write(&line)) << line.error;
  }
  EXPECT_EQ(0, ci_close(CI_HANDLE_WRITE));
  const std::vector<std::string> jobs = PfSpoolListJobs(spool);
  ASSERT_EQ(1u, jobs.size());
  PfSpoolJob job;
  ASSERT_TRUE(PfSpoolReadJob(jobs[0], job));
  EXPECT_EQ(parts[0] + parts[1] + parts[2], Str(Bytes(job.data.begin(), job.data.end())));
}

}  // namespace
}  // namespace rastra_test
