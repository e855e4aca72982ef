// The CALS plot writer: its header, the starting reference row, exactly the
// announced rows (white ones added, extra lines dropped), the print scale,
// the printer queue, and ImageMagick and libtiff decoding our files.
#include "printers/calsplot.h"

#include "codecs/grp4.h"
#include "grp4_test_util.h"
#include "pf/spooler.h"
#include "option_words_util.h"
#include "raster_test_util.h"
#include "tiff_test_peer.h"

namespace raster_test {
namespace {

using g4test::Image;
using g4test::Pixels;
using rastra_test::SetOptionWords;
using rastra_test::SetScale;

class CalsPlot : public rastra_test::CoreTest {
 protected:
  void TearDown() override {
    unsetenv("PF_SPOOL_RECORD");
    CoreTest::TearDown();
  }
  static void SetWords(std::initializer_list<int32_t> words) { SetOptionWords(CI_TYPE_CALS_PLOT, words); }
};

std::string Record(const Bytes& file, int index) {
  std::string r(file.begin() + index * 128, file.begin() + (index + 1) * 128);
  return r.substr(0, r.find_last_not_of(' ') + 1);
}

// The image as the CALS type 1 reader decodes it, one byte a pixel (1 white).
// `end` is the error of the read after the last line: the end of the image,
// or, for a file whose header states more lines than it holds, the damage
// the reader reports there.
Image Decode(const std::string& path, int width, int end = -1) {
  const ReadResult r = ReadImage(path, CI_TYPE_CAL);
  EXPECT_EQ(end, r.end);
  Image img;
  for (const Line& line : r.lines) {
    Pixels px = g4test::pixelsOfRuns(line.bytes.data(), int(line.bytes.size()));
    px.resize(size_t(width), 1);
    img.push_back(px);
  }
  return img;
}

Image WhiteImage(int width, int height) { return Image(size_t(height), Pixels(size_t(width), 1)); }

TEST(CalsPlotRefRow, WhiteRunsOf127AnEmptyRunTheSentinel) {
  struct Case {
    int64_t width;
    Bytes row;
  } cases[] = {
      {254, {0xFF, 0xFF, 0x80, 0x80, 0}},
      {0, {0x80, 0x80, 0}},
      {1, {0x81, 0x80, 0}},
      {127, {0xFF, 0x80, 0x80, 0}},
      {300, {0xFF, 0xFF, 0x80 | 46, 0x80, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(int64_t(c.row.size()), calsplot_refrow_size(c.width)) << c.width;
    Bytes out(c.row.size());
    ASSERT_EQ(int(c.row.size()), calsplot_refrow(out.data(), int64_t(out.size()), c.width)) << c.width;
    EXPECT_EQ(c.row, out) << c.width;
    EXPECT_EQ(ci_err(CI_E_COMPLEX), calsplot_refrow(out.data(), int64_t(out.size()) - 1, c.width)) << c.width;
  }
  // A wide row needs far more than 64 bytes.
  EXPECT_EQ(14400 * 8 / 127 + 3, calsplot_refrow_size(14400 * 8));
}

TEST_F(CalsPlot, HeaderRecordsBy32BitNumbers) {
  struct Case {
    int orientation;
    int height;
    const char* orient;
    const char* pelcount;
  } cases[] = {
      {0, 3, "rorient: 000,270", "rpelcnt: 001234,000003"},
      {1, 3, "rorient: 090,270", "rpelcnt: 001234,000003"},
      {2, 3, "rorient: 180,270", "rpelcnt: 001234,000003"},
      {3, 3, "rorient: 270,270", "rpelcnt: 001234,000003"},
      {7, 3, "rorient: 000,270", "rpelcnt: 001234,000003"},
      // No expected height: the rows are not known.
      {0, 0, "rorient: 000,270", "rpelcnt: 001234,999999"},
  };
  for (const Case& c : cases) {
    SetWords({c.orientation, 1655, 400});
    const std::string path = Path("head.cal");
    const Bytes line = Runs({{true, 1000}, {false, 234}});
    ASSERT_EQ(0, WriteImage(path, CI_TYPE_CALS_PLOT, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), {line, line, line}, c.height,
                            406));
    const Bytes f = ReadAll(path);
    ASSERT_GT(f.size(), 2048u);
    const char* expected[11] = {"srcdocid: SL13100622", "dstdocid: SL13200622", "txtfilid: NONE", "figid: NONE",
                                "srcgph: NONE", "doccls: UNCLASS", "rtype: 1", c.orient, c.pelcount,
                                "rdensty: 0406", "notes: NONE"};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(expected[i], Record(f, i)) << c.orientation << " " << c.height;
    EXPECT_EQ(std::string(640, ' '), std::string(f.begin() + 1408, f.begin() + 2048));
  }
}

// The plotter receives exactly the rows announced.
TEST_F(CalsPlot, AnnouncedRowsAreKept) {
  const Image img = g4test::drawing(300, 100, 7);
  struct Case {
    int announced;
    size_t rows;
  } cases[] = {{120, 120}, {80, 80}, {100, 100}, {0, 100}};
  for (const Case& c : cases) {
    const std::string path = Path("rows.cal");
    o_i req{};
    req.path = path.c_str();
    req.type = CI_TYPE_CALS_PLOT;
    req.mode = CI_MODE_WRITE;
    req.height = c.announced;
    ASSERT_EQ(1, ci_open(&req));
    for (const Pixels& px : img) {
      Bytes runs = g4test::runsOf(px);
      ci_line line = LineOf(Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), runs.data(), int(runs.size()) - 1);
      ASSERT_EQ(1, ci_write(&line)) << line.error;
    }
    ASSERT_EQ(0, ci_close(CI_HANDLE_WRITE));
    // With no height announced the header states 999999 lines, so the
    // reader, finding fewer, reports the file short after its last row.
    const Image got = Decode(path, 300, c.announced > 0 ? -1 : ci_err(CI_E_CORRUPT));
    ASSERT_EQ(c.rows, got.size()) << c.announced;
    for (size_t y = 0; y < c.rows; ++y) EXPECT_EQ(y < img.size() ? img[y] : Pixels(300, 1), got[y]) << y;
  }
}

// A row wider than 64 x 127 pixels needs a reference row of more than 64
// bytes; enlarged, the rows are wider still.
TEST_F(CalsPlot, WideAndEnlargedRows) {
  struct Case {
    int width;
    int scale;
  } cases[] = {{8200, 10000}, {14400, 10000}, {2000, 80000}};
  for (const Case& c : cases) {
    SetScale(c.scale);
    const Image img = g4test::drawing(c.width, 4, 11);
    const std::string path = Path("wide.cal");
    ASSERT_EQ(0, g4test::writeImage(path, CI_TYPE_CALS_PLOT, img));
    const int width = int(ci_print_row(c.width, c.scale));
    const Image got = Decode(path, width);
    ASSERT_EQ(size_t(ci_print_row(4, c.scale)), got.size()) << c.width;
    if (c.scale == 10000) {
      EXPECT_EQ(img, got);
    } else {
      // Eight times: each pixel a block of 8 x 8; the last line once, then
      // white rows up to the announced count.
      for (int y = 0; y < 25; ++y)
        for (int x = 0; x < width; ++x)
          ASSERT_EQ(img[size_t(std::min(y / 8, 3))][size_t(x / 8)], got[size_t(y)][size_t(x)]) << x << "," << y;
      for (size_t y = 25; y < got.size(); ++y) EXPECT_EQ(Pixels(size_t(width), 1), got[y]) << y;
    }
  }
}

// Lines that fall on one row are merged, black winning.
TEST_F(CalsPlot, HalfScaleMergesLines) {
  SetScale(5000);
  Image img = WhiteImage(40, 4);
  img[0][0] = img[0][1] = 0;  // line 0: row 0
  img[1][10] = img[1][11] = 0;  // lines 1 and 2: row 1
  img[2][20] = img[2][21] = 0;
  img[3][30] = img[3][31] = 0;  // beyond the two announced rows
  const std::string path = Path("half.cal");
  ASSERT_EQ(0, g4test::writeImage(path, CI_TYPE_CALS_PLOT, img));
  const Bytes f = ReadAll(path);
  EXPECT_EQ("rpelcnt: 000020,000002", Record(f, 8));
  const Image got = Decode(path, 20);
  ASSERT_EQ(2u, got.size());
  Image want = WhiteImage(20, 2);
  want[0][0] = 0;
  want[1][5] = want[1][10] = 0;
  EXPECT_EQ(want, got);
}

TEST_F(CalsPlot, QueueJobHoldsTheFileBytes) {
  const Image img = g4test::drawing(500, 60, 3);
  const std::string path = Path("file.cal");
  ASSERT_EQ(0, g4test::writeImage(path, CI_TYPE_CALS_PLOT, img));
  const std::string spool = Path("spool");
  std::filesystem::create_directories(spool);
  setenv("PF_SPOOL_RECORD", spool.c_str(), 1);
  ASSERT_EQ(0, g4test::writeImage("Plotter", CI_TYPE_CALS_PLOT, img, 300, CI_SINK_QUEUE));
  const std::vector<std::string> jobs = PfSpoolListJobs(spool);
  ASSERT_EQ(1u, jobs.size());
  PfSpoolJob job;
  ASSERT_TRUE(PfSpoolReadJob(jobs[0], job));
  EXPECT_EQ(ReadAll(path), Bytes(job.data.begin(), job.data.end()));
}

// An empty line of any kind is a white row (its bytes are not read); a raw
// line in a run-length image is refused.
TEST_F(CalsPlot, EmptyLinesAreWhiteRawLinesRefused) {
  SetScale(20000);
  const std::string path = Path("empty.cal");
  ASSERT_TRUE(OpenWrite(path, CI_TYPE_CALS_PLOT, 2));
  Bytes black = Runs({{false, 10}});
  black.push_back(0);
  ci_line line = LineOf(Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), black.data(), 1);
  ASSERT_EQ(1, ci_write(&line)) << line.error;
  Bytes stale(64, 0x05);
  ci_line raw = LineOf(Desc(CI_KIND_RAW), stale.data(), 4);
  EXPECT_EQ(0, ci_write(&raw));
  EXPECT_EQ(ci_err(CI_E_FORMAT), raw.error);
  ci_line empty = LineOf(Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), stale.data(), 0);
  EXPECT_EQ(1, ci_write(&empty)) << empty.error;
  ASSERT_EQ(0, ci_close(CI_HANDLE_WRITE));
  const Image got = Decode(path, 20);
  Image want = WhiteImage(20, 4);
  want[0] = want[1] = Pixels(20, 0);
  EXPECT_EQ(want, got);
}

TEST_F(CalsPlot, RawLinesGoOutUnchanged) {
  const std::string path = Path("raw.cal");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_CALS_PLOT, Desc(CI_KIND_RAW), {{1, 2, 3}, {4, 5}}));
  EXPECT_EQ((Bytes{1, 2, 3, 4, 5}), ReadAll(path));
}

TEST_F(CalsPlot, ScaleZeroTakenAsFullSizeAndFullDisk) {
  SetScale(10000);
  ASSERT_EQ(0, g4test::writeImage(Path("full.cal"), CI_TYPE_CALS_PLOT, g4test::drawing(64, 8, 1)));
  SetScale(0);
  ASSERT_EQ(0, g4test::writeImage(Path("zero.cal"), CI_TYPE_CALS_PLOT, g4test::drawing(64, 8, 1)));
  EXPECT_EQ(ReadAll(Path("full.cal")), ReadAll(Path("zero.cal")));
  SetScale(10000);
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "/dev/full is missing";
  EXPECT_EQ(ci_err(CI_E_DISK_FULL), g4test::writeImage("/dev/full", CI_TYPE_CALS_PLOT, g4test::drawing(64, 8, 1)));
}

// ---- Outside peers: the file decodes to our pixels.

// The pixels of a PBM (1 black) as one byte a pixel (1 white).
Image FromPbm(const Pnm& p) {
  Image img(size_t(p.height), Pixels(size_t(p.width)));
  for (int y = 0; y < p.height; ++y)
    img[size_t(y)] = g4test::pixelsOfPacked(p.data.data() + size_t(y) * size_t(p.RowBytes()), p.width);
  for (Pixels& row : img)
    for (uint8_t& v : row) v ^= 1;
  return img;
}

class CalsPlotPeers : public CalsPlot {
 protected:
  // A drawing written at `scale` and the image it must decode to.
  Image Written(const std::string& path, int width, int height, int scale, unsigned seed) {
    SetScale(scale);
    const Image img = g4test::drawing(width, height, seed);
    EXPECT_EQ(0, g4test::writeImage(path, CI_TYPE_CALS_PLOT, img));
    return Decode(path, int(ci_print_row(width, scale)));
  }
};

TEST_F(CalsPlotPeers, ImageMagickDecodesOurPixels) {
  SUITE_NEED_PEER("/usr/bin/convert");
  struct Case {
    int width, height, scale;
  } cases[] = {{1728, 40, 10000}, {3000, 25, 10000}, {700, 30, 15000}};
  for (const Case& c : cases) {
    const std::string cal = Path("peer.cal"), pbm = Path("peer.pbm"), err = Path("err.txt");
    const Image ours = Written(cal, c.width, c.height, c.scale, unsigned(c.width));
    ASSERT_EQ(0, RunPeer({"/usr/bin/convert", "cals:" + cal, "pbm:" + pbm}, "", "", err)) << TextOf(err);
    Pnm p;
    ASSERT_TRUE(ParsePnm(ReadAll(pbm), p));
    EXPECT_EQ('4', p.kind);
    EXPECT_EQ(int(ci_print_row(c.width, c.scale)), p.width);
    EXPECT_EQ(FromPbm(p), ours) << c.width;
  }
}

TEST_F(CalsPlotPeers, LibtiffDecodesTheStreamAsOneStrip) {
  SUITE_NEED_PEER("/usr/bin/tifftopnm");
  const std::string cal = Path("strip.cal"), tif = Path("strip.tif"), pbm = Path("strip.pbm"), err = Path("err.txt");
  const Image ours = Written(cal, 2600, 50, 10000, 5);
  const Bytes f = ReadAll(cal);
  const Bytes data(f.begin() + cals_header_size, f.end());
  // T.6, white is zero, most significant bit first.
  tiffpeer::writeStripTiff(tif, 2600, 50, 4, 0, 1, data);
  ASSERT_EQ(0, RunPeer({"/usr/bin/tifftopnm", tif}, "", pbm, err)) << TextOf(err);
  Pnm p;
  ASSERT_TRUE(ParsePnm(ReadAll(pbm), p));
  EXPECT_EQ(FromPbm(p), ours);
}

}  // namespace
}  // namespace raster_test
