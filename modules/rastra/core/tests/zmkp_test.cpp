// The Zmkp plot file writer: the header (its width scaled to the plotter
// and limited, the row count written at the close), the rows as scaled
// run-length lines, rows far beyond 32-bit products of the scale, and the
// refusal of printer outputs.
#include "formats/runlength/zmkp.h"

#include "option_words_util.h"
#include "raster_test_util.h"

namespace raster_test {
namespace {

using rastra_test::SetOptionWords;
using rastra_test::SetScale;

class Zmkp : public rastra_test::CoreTest {
 protected:
  static void SetWords(int w1, int w2, int w3, int w4) { SetOptionWords(CI_TYPE_ZMKP, {w1, w2, w3, w4}); }
};

uint32_t Le32At(const Bytes& b, size_t at) { return rastra_test::Le32(b.data() + at); }

// The rows of a plot file: run bytes up to each closing 0.
std::vector<Bytes> RowsOf(const Bytes& f) {
  std::vector<Bytes> rows;
  Bytes row;
  for (size_t i = zmkp_header_size; i < f.size(); ++i) {
    if (f[i] == 0) {
      rows.push_back(row);
      row.clear();
    } else {
      row.push_back(f[i]);
    }
  }
  EXPECT_TRUE(row.empty()) << "the last row has no closing 0";
  return rows;
}

// One byte a pixel (1 white) of run bytes.
Bytes Pixels(const Bytes& runs) {
  Bytes px;
  for (uint8_t b : runs) px.insert(px.end(), b & 0x7F, uint8_t(b >> 7));
  return px;
}

int64_t WidthOf(const Bytes& runs) {
  int64_t w = 0;
  for (uint8_t b : runs) w += b & 0x7F;
  return w;
}

TEST_F(Zmkp, HeaderOfACompleteFile) {
  SetWords(9, 0x01020304, 7, 0);
  const std::string path = Path("plot.bxn");
  const Bytes line = Runs({{true, 1000}, {false, 1000}});
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_ZMKP, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), {line, line, line}));
  const Bytes f = ReadAll(path);
  ASSERT_GE(f.size(), size_t(zmkp_header_size));
  Bytes head = {0x80, 0x80, 0x80, 0x80, 'B', 'R', 'I', 'X', 'A', 'L', 0, 0};
  for (uint32_t v : {48u, 100u, 20320u, 20000u, 2032u, 3u, 1u, 0x01020304u, 7u})
    for (int i = 0; i < 4; ++i) head.push_back(uint8_t(v >> (8 * i)));
  EXPECT_EQ(head, Bytes(f.begin(), f.begin() + zmkp_header_size));
  // Each row: the runs scaled by 2032 / 2000, and the closing 0.
  const std::vector<Bytes> rows = RowsOf(f);
  ASSERT_EQ(3u, rows.size());
  for (const Bytes& row : rows) EXPECT_EQ(Pixels(Runs({{true, 1016}, {false, 1016}})), Pixels(row));
}

TEST_F(Zmkp, WidthScaledToThePlotterAndLimited) {
  struct Case {
    int pixels, scale, high;
    uint32_t width;      // in the header
    uint32_t resolution; // in 1/100 dpi
    int64_t runs;        // pixels of a row
  } cases[] = {
      {2000, 10000, 0, 2032, 20000, 2032},
      {2000, 10000, 1, 1016, 40000, 1016},
      {12000, 10000, 0, 10560, 20000, 12192},  // rows keep their scaled runs
      {100, 5000, 0, 56, 20000, 51},           // 50.8 pixels, up to a multiple of 8
      {2000, 20000, 2, 4064, 20000, 4064},     // only 1 selects the high resolution
  };
  for (const Case& c : cases) {
    SetWords(0, 0, 0, c.high);
    SetScale(c.scale);
    const std::string path = Path("w.bxn");
    ASSERT_EQ(0, WriteImage(path, CI_TYPE_ZMKP, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS),
                            {Runs({{false, c.pixels}}), Runs({{false, c.pixels}})}));
    const Bytes f = ReadAll(path);
    ASSERT_GE(f.size(), size_t(zmkp_header_size));
    EXPECT_EQ(c.width, Le32At(f, 28)) << c.pixels << " " << c.scale;
    EXPECT_EQ(c.resolution, Le32At(f, 24)) << c.pixels;
    const std::vector<Bytes> rows = RowsOf(f);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(c.runs, WidthOf(rows[0])) << c.pixels << " " << c.scale;
    EXPECT_EQ(rows.size(), size_t(Le32At(f, 32)));
  }
}

// Rows are sized from the scaled line: a line of 140000 runs does not fit
// a fixed 128 KiB row.
TEST_F(Zmkp, RowsOfManyRuns) {
  Bytes line;
  for (int i = 0; i < 140000; ++i) line.push_back(uint8_t((i & 1) ? 0x01 : 0x81));
  const std::string path = Path("runs.bxn");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_ZMKP, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), {line}));
  const std::vector<Bytes> rows = RowsOf(ReadAll(path));
  ASSERT_EQ(1u, rows.size());
  EXPECT_EQ(rlc_round(10160, 140000), WidthOf(rows[0]));
  EXPECT_GT(rows[0].size(), size_t(131072));
}

// Line index times scale passes 2^31 from line 107375 at 200 %.
TEST_F(Zmkp, RowsBeyond32BitProducts) {
  SetScale(20000);
  const std::string path = Path("long.bxn");
  const Repeated w = WriteRepeated(path, CI_TYPE_ZMKP, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), Runs({{false, 8}}), 108000);
  ASSERT_EQ(108000, w.taken);
  ASSERT_EQ(0, w.closed);
  const Bytes f = ReadAll(path);
  // Every line twice, the last once.
  EXPECT_EQ(2u * 108000 - 1, Le32At(f, 32));
  EXPECT_EQ(size_t(zmkp_header_size) + (2 * 108000 - 1) * 2, f.size());  // a run byte and the 0
}

TEST_F(Zmkp, RefusedOnAPrinterAndScaleZeroTakenAsFullSize) {
  o_i req{};
  req.path = "Plotter";
  req.type = CI_TYPE_ZMKP;
  req.mode = CI_MODE_WRITE;
  req.sink = CI_SINK_QUEUE;
  EXPECT_EQ(0, ci_open(&req));
  EXPECT_EQ(ci_err(CI_E_SEEK), req.error);
  SetScale(10000);
  ASSERT_EQ(0, WriteImage(Path("full.bxn"), CI_TYPE_ZMKP, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), {Runs({{false, 8}})}));
  SetScale(0);
  ASSERT_EQ(0, WriteImage(Path("zero.bxn"), CI_TYPE_ZMKP, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), {Runs({{false, 8}})}));
  EXPECT_EQ(ReadAll(Path("full.bxn")), ReadAll(Path("zero.bxn")));
}

// An empty line of any kind is a white row (its bytes are not read); a raw
// line is refused.
TEST_F(Zmkp, EmptyLinesAreWhiteRawLinesRefused) {
  SetScale(5000);
  const std::string path = Path("empty.bxn");
  ASSERT_TRUE(OpenWrite(path, CI_TYPE_ZMKP, 3));
  Bytes black = Runs({{false, 40}});
  black.push_back(0);
  ci_line line = LineOf(Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), black.data(), 1);
  ASSERT_EQ(1, ci_write(&line)) << line.error;
  // Stale run bytes behind an empty packed line.
  Bytes stale(64, 0x85);
  ci_line empty = LineOf(Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), stale.data(), 0);
  EXPECT_EQ(1, ci_write(&empty)) << empty.error;
  ci_line raw = LineOf(Desc(CI_KIND_RAW), stale.data(), 4);
  EXPECT_EQ(0, ci_write(&raw));
  EXPECT_EQ(ci_err(CI_E_FORMAT), raw.error);
  ASSERT_EQ(0, ci_close(CI_HANDLE_WRITE));
  const std::vector<Bytes> rows = RowsOf(ReadAll(path));
  ASSERT_EQ(2u, rows.size());
  EXPECT_EQ(rlc_round(5080, 40), WidthOf(rows[0]));
  EXPECT_EQ(Bytes{}, rows[1]);
}

TEST_F(Zmkp, AFullDiskIsReported) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "/dev/full is missing";
  EXPECT_EQ(ci_err(CI_E_DISK_FULL),
            WriteImage("/dev/full", CI_TYPE_ZMKP, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), {Runs({{false, 8}})}));
}

}  // namespace
}  // namespace raster_test
