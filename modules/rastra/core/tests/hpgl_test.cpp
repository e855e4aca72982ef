// The HP-GL writer: the command text byte for byte (strokes of a row, the
// pen moves between them, white rows, the origin offset of the model and
// paper, the scale), and the drawing as hp2xx renders it against the
// source's pixels.
#include "printers/hpgl.h"

#include "printer_test_util.h"

namespace rastra_test {
namespace {

using namespace printer_test;
using raster_test::PackBlack;
using raster_test::WriteImage;

const std::string kHeader = "\x1B.(;\x1B.I81;;17:\x1B.N;19:IN;SC;PU;SP1;LT;PU;";
const std::string kTrailer = "SP;";

class HpglTest : public CoreTest {
 protected:
  // The commands between the header and the trailer of an image of rows
  // given as black pixels; empty (and a failure) when the frame is wrong.
  std::string Strokes(const std::vector<std::vector<int>>& rows) {
    const std::string text = Str(Write(rows));
    if (text.size() < kHeader.size() + kTrailer.size() || text.compare(0, kHeader.size(), kHeader) != 0 ||
        text.compare(text.size() - kTrailer.size(), kTrailer.size(), kTrailer) != 0) {
      ADD_FAILURE() << "not framed by the header and the trailer: " << text;
      return std::string();
    }
    return text.substr(kHeader.size(), text.size() - kHeader.size() - kTrailer.size());
  }
  Bytes Write(const std::vector<std::vector<int>>& rows) {
    std::vector<Bytes> lines;
    for (const auto& row : rows) lines.push_back(PackBlack(row));
    const std::string path = Path("out.plt");
    const int r = WriteImage(path, CI_TYPE_HPGL_PLOTTER, Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), lines);
    EXPECT_EQ(0, r) << ci_errtext(r);
    return ReadAll(path);
  }
  static std::vector<int> Black(int width, std::initializer_list<std::pair<int, int>> spans) {
    std::vector<int> row(size_t(width), 0);
    for (auto [from, to] : spans)
      for (int x = from; x <= to; ++x) row[size_t(x)] = 1;
    return row;
  }
};

TEST_F(HpglTest, RunsOfARowAreStrokesWithPenMovesBetweenThem) {
  // Model 0, paper 0: rows start at -100. Columns 10 to 14 and 20.
  SetWords(CI_TYPE_HPGL_PLOTTER, {0, 0, 5});
  EXPECT_EQ("PU;PA-100,10;PD;PR0,4;PU;PR0,6;PD;", Strokes({Black(32, {{10, 14}, {20, 20}})}));
}

TEST_F(HpglTest, WhiteRowsDrawNothingAndRowsCountOnward) {
  SetWords(CI_TYPE_HPGL_PLOTTER, {1, 0, 5});  // origin 0
  const std::string strokes =
      Strokes({Black(40, {}), Black(40, {{0, 0}, {38, 39}}), Black(40, {}), Black(40, {{8, 15}, {17, 17}, {24, 31}})});
  EXPECT_EQ("PU;PA1,0;PD;PU;PR0,38;PD;PR0,1;PU;PA3,8;PD;PR0,7;PU;PR0,2;PD;PU;PR0,7;PD;PR0,7;", strokes);
  // An all-white image: the frame only.
  EXPECT_EQ("", Strokes({Black(16, {}), Black(16, {})}));
}

TEST_F(HpglTest, OriginOffsetOfModelAndPaper) {
  struct Case {
    int model, paper;
    int32_t offset;
  };
  const Case cases[] = {
      {0, 0, -100}, {0, 1, -333}, {6, 0, -4988}, {8, 9, -16180}, {0, 2, 0},  {1, 0, 0}, {2, 9, 0},
      {3, 0, 0},    {3, 1, 0},    {4, 5, 0},     {4, 6, 0},      {-1, 0, 0}, {9, 0, 0}, {0, 10, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.offset, hpgl_origin(c.model, c.paper)) << c.model << ", " << c.paper;
  // The larger papers of the models with a centred origin are all offset.
  for (int model : {3, 4})
    for (int paper : {2, 3, 4, 7, 8, 9}) EXPECT_LT(hpgl_origin(model, paper), 0) << model << ", " << paper;
  for (int model = 5; model <= 8; ++model)
    for (int paper = 0; paper <= 9; ++paper) EXPECT_LT(hpgl_origin(model, paper), 0) << model << ", " << paper;
  // A one-line image of the largest offset: the number is printed whole.
  SetWords(CI_TYPE_HPGL_PLOTTER, {8, 9, 5});
  EXPECT_EQ("PU;PA-16180,5;PD;", Strokes({Black(8, {{5, 5}})}));
}

TEST_F(HpglTest, ScaleRepeatsAndWidensRows) {
  SetWords(CI_TYPE_HPGL_PLOTTER, {1, 0, 5});
  SetScale(20000);
  // Two lines: pixel 1, then pixels 3 and 4. Doubled: line 0 on rows 0
  // and 1 (columns 2 and 3), line 1 on row 2 only (the last row once).
  EXPECT_EQ("PU;PA0,2;PD;PR0,1;PU;PA1,2;PD;PR0,1;PU;PA2,6;PD;PR0,3;",
            Strokes({Black(8, {{1, 1}}), Black(8, {{3, 4}})}));
}

TEST_F(HpglTest, WideRowsAtAnEnlargingScaleAreDrawnWhole) {
  // 160000 pixels at 1000 %: a row of 1.6 million pixels (200000 bytes),
  // beyond any fixed 128 KiB row; its black end still has its stroke.
  SetWords(CI_TYPE_HPGL_PLOTTER, {1, 0, 5});
  SetScale(100000);
  std::vector<int> row(160000, 0);
  row[159998] = row[159999] = 1;
  EXPECT_EQ("PU;PA0,1599980;PD;PR0,19;", Strokes({row}));
}

TEST_F(HpglTest, RunLengthGreyAndColourLinesArePrintedAsBilevel) {
  SetWords(CI_TYPE_HPGL_PLOTTER, {1, 0, 5});
  const std::string path = Path("runs.plt");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_HPGL_PLOTTER, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), {{0x83, 0x02, 0x83}}));
  EXPECT_EQ(kHeader + "PU;PA0,3;PD;PR0,1;" + kTrailer, Str(ReadAll(path)));
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_HPGL_PLOTTER, Desc(CI_KIND_GREY), {{255, 0, 0, 255, 255, 255, 255, 0}}));
  EXPECT_EQ(kHeader + "PU;PA0,1;PD;PR0,1;PU;PR0,5;PD;" + kTrailer, Str(ReadAll(path)));
}

TEST_F(HpglTest, RawLinesGoOutUnchanged) {
  const std::string path = Path("raw.plt");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_HPGL_PLOTTER, Desc(CI_KIND_RAW), {Bin("IN;"), Bin("PA0,0;")}));
  EXPECT_EQ("IN;PA0,0;", Str(ReadAll(path)));
}

// ---------------------------------------------------------------------------
// hp2xx renders the plot.

constexpr const char* kHp2xx = "/usr/bin/hp2xx";

TEST_F(HpglTest, Hp2xxDrawsTheSourcePixelsWithinOnePixel) {
  SUITE_NEED_PEER(kHp2xx);
  // Four plotter units a pixel (scale 400 %) and hp2xx at 254 dots per
  // inch (four units a dot): one source pixel, one dot. Model 1: origin 0.
  SetWords(CI_TYPE_HPGL_PLOTTER, {1, 0, 5});
  SetScale(40000);
  const int width = 90, height = 60;
  const auto img = Drawing(width, height);
  const std::string plot = Path("peer.plt");
  {
    std::vector<Bytes> lines;
    for (const auto& row : img) lines.push_back(PackBlack(row));
    ASSERT_EQ(0, WriteImage(plot, CI_TYPE_HPGL_PLOTTER, Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), lines));
  }
  const std::string pbm = Path("peer.pbm");
  const std::string log = Path("peer.log");
  auto render = [&](const std::string& input) {
    return suite_test::RunPeer({kHp2xx, "-q", "-m", "pbm", "-t", "-d", "254", "-p", "1", "-f", pbm, input}, "", "",
                                log);
  };
  int rc = render(plot);
  if (rc != 0) {
    // Without the device-control escapes, which some versions refuse.
    std::string text = Str(ReadAll(plot));
    const size_t start = text.find("IN;");
    ASSERT_NE(std::string::npos, start);
    const std::string stripped = Path("stripped.plt");
    WriteAll(stripped, Bin(text.substr(start)));
    rc = render(stripped);
  }
  ASSERT_EQ(0, rc) << raster_test::TextOf(log);
  raster_test::Pnm picture;
  ASSERT_TRUE(raster_test::ParsePnm(ReadAll(pbm), picture));
  ASSERT_EQ('4', picture.kind);
  auto rendered = [&](int px, int py) {
    if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) return false;
    return ((picture.data[size_t(py) * size_t(picture.RowBytes()) + size_t(px / 8)] >> (7 - px % 8)) & 1) != 0;
  };
  // Rows run along x, columns along y (upwards): source (row y, column x)
  // is picture (y + dx, dy - x). The pen is three dots wide, so the
  // overlap alone leaves the offsets a dot to choose: of the offsets near
  // the best overlap, the one that puts most pixels within one dot counts.
  int bestDx = 0, bestDy = 0;
  long best = -1;
  for (int dx = -4; dx <= picture.width - height + 4; ++dx)
    for (int dy = width - 5; dy <= picture.height + 4; ++dy) {
      long hits = 0;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          if (img[size_t(y)][size_t(x)] && rendered(y + dx, dy - x)) ++hits;
      if (hits > best) best = hits, bestDx = dx, bestDy = dy;
    }
  auto sourceBlack = [&](int y, int x) {
    return y >= 0 && x >= 0 && y < height && x < width && img[size_t(y)][size_t(x)] != 0;
  };
  // Source pixels without a dot within one dot, and dots without a source
  // pixel within one pixel, at offsets dx, dy; `report` names the first few.
  auto misses = [&](int dx, int dy, bool report, int& missing, int& extra) {
    missing = extra = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        if (!img[size_t(y)][size_t(x)]) continue;
        bool near = false;
        for (int a = -1; a <= 1 && !near; ++a)
          for (int b = -1; b <= 1 && !near; ++b) near = rendered(y + a + dx, dy - x + b);
        if (!near && ++missing <= 5 && report) ADD_FAILURE() << "source pixel (" << x << ", " << y << ") not drawn";
      }
    for (int py = 0; py < picture.height; ++py)
      for (int px = 0; px < picture.width; ++px) {
        if (!rendered(px, py)) continue;
        const int y = px - dx, x = dy - py;
        bool near = false;
        for (int a = -1; a <= 1 && !near; ++a)
          for (int b = -1; b <= 1 && !near; ++b) near = sourceBlack(y + a, x + b);
        if (!near && ++extra <= 5 && report) ADD_FAILURE() << "dot (" << px << ", " << py << ") far from the source";
      }
  };
  int dx = bestDx, dy = bestDy, fewest = INT32_MAX;
  for (int a = -2; a <= 2; ++a)
    for (int b = -2; b <= 2; ++b) {
      int m = 0, e = 0;
      misses(bestDx + a, bestDy + b, false, m, e);
      if (m + e < fewest) fewest = m + e, dx = bestDx + a, dy = bestDy + b;
    }
  int missing = 0, extra = 0;
  misses(dx, dy, true, missing, extra);
  EXPECT_EQ(0, missing);
  EXPECT_EQ(0, extra);
}

}  // namespace
}  // namespace rastra_test
