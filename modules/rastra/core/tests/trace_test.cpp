// The raster tracer of the DXB and DXF writers: specks, straight and
// drifting edges, the table of open segments, the merge test, the 16-bit
// limits, and the in-place rewrite.
#include "formats/trace/trace.h"

#include "trace_test_util.h"

namespace raster_test {
namespace {

// Traces lines straight into a list of segments.
struct Recorder {
  std::vector<trace_segment> written;
  static bool Emit(const trace_segment& s, void* context) {
    static_cast<Recorder*>(context)->written.push_back(s);
    return true;
  }
};

std::vector<trace_segment> TraceAll(const Bitmap& b, int speckle, int error) {
  Recorder rec;
  trace_state t;
  EXPECT_TRUE(trace_begin(t, speckle, error, Recorder::Emit, &rec));
  const std::vector<Bytes> lines = b.Lines();
  for (size_t y = 0; y < lines.size(); ++y) {
    Bytes l = lines[y];
    l.push_back(0);
    EXPECT_EQ(0, trace_line(t, l.data(), int(l.size()) - 1, int(y)));
  }
  EXPECT_TRUE(trace_close_all(t));
  trace_end(t);
  return rec.written;
}

TEST(Tracer, ASpeckIsDroppedUnlessSpeckleIsZero) {
  Bitmap b(16, 5);
  b.at(7, 2) = 1;
  EXPECT_TRUE(TraceAll(b, 4, 4).empty());
  const auto kept = TraceAll(b, 0, 4);
  ASSERT_EQ(1u, kept.size());
  const trace_segment& s = kept[0];
  EXPECT_EQ(7, s.top_right);
  EXPECT_EQ(7, s.top_left);
  EXPECT_EQ(7, s.bottom_right);
  EXPECT_EQ(7, s.bottom_left);
  EXPECT_EQ(1, s.top_y);
  EXPECT_EQ(2, s.bottom_y);
  // A line of five pixels is not a speck; one of four is.
  b.Fill(2, 4, 6, 4);
  b.Fill(9, 4, 12, 4);
  b.Fill(10, 0, 12, 0);
  EXPECT_EQ(1u, TraceAll(b, 4, 4).size());
}

TEST(Tracer, ARectangleIsOneTrapezoid) {
  Bitmap b(40, 15);
  b.Fill(5, 3, 24, 12);
  const auto traces = TraceAll(b, 4, 4);
  ASSERT_EQ(1u, traces.size());
  const trace_segment& s = traces[0];
  EXPECT_EQ(24, s.top_right);
  EXPECT_EQ(5, s.top_left);
  EXPECT_EQ(2, s.top_y);
  EXPECT_EQ(24, s.bottom_right);
  EXPECT_EQ(5, s.bottom_left);
  EXPECT_EQ(12, s.bottom_y);
}

TEST(Tracer, EdgesDriftingByMoreThanErrorBreakTheTrace) {
  // A band 10 pixels wide moving 5 pixels a line.
  Bitmap b(120, 12);
  for (int y = 0; y < 12; ++y) b.Fill(5 * y, y, 5 * y + 9, y);
  EXPECT_EQ(12u, TraceAll(b, 4, 4).size());
  const auto one = TraceAll(b, 4, 5);
  ASSERT_EQ(1u, one.size());
  EXPECT_EQ(0, one[0].top_left);
  EXPECT_EQ(55, one[0].bottom_left);
  EXPECT_EQ(64, one[0].bottom_right);
}

TEST(Tracer, BlackRunsSeparatedByEmptyWhiteRunsAreOneStretch) {
  trace_state t;
  Recorder rec;
  ASSERT_TRUE(trace_begin(t, 0, 4, Recorder::Emit, &rec));
  const Bytes line = {0x03, 0x80, 0x04, 0x85, 0};
  ASSERT_EQ(0, trace_line(t, line.data(), 4, 0));
  ASSERT_TRUE(trace_close_all(t));
  trace_end(t);
  ASSERT_EQ(1u, rec.written.size());
  EXPECT_EQ(0, rec.written[0].bottom_left);
  EXPECT_EQ(6, rec.written[0].bottom_right);
}

TEST(Tracer, AFullTableWritesTheTallestSegmentEarly) {
  // 1100 columns six pixels wide (no specks), 7 lines high, and one
  // column that starts first and so is the tallest.
  Bitmap b(1100 * 8 + 16, 8);
  for (int k = 0; k < 1100; ++k) b.Fill(8 * k, 1, 8 * k + 5, 7);
  b.Fill(1100 * 8 + 2, 0, 1100 * 8 + 9, 7);
  const auto traces = TraceAll(b, 4, 4);
  // Every black pixel lies in some trapezoid.
  Bitmap covered(b.width, b.height);
  for (const trace_segment& s : traces)
    for (int y = s.top_y + 1; y <= s.bottom_y; ++y)
      for (int x = std::min(s.top_left, s.bottom_left); x <= std::max(s.top_right, s.bottom_right); ++x)
        covered.at(x, y) = 1;
  int missing = 0;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) missing += b.at(x, y) && !covered.at(x, y);
  EXPECT_EQ(0, missing);
  EXPECT_GT(traces.size(), 1101u);
}

TEST(Tracer, LinesAndWidthsBeyondSixteenBitsAreRefused) {
  trace_state t;
  Recorder rec;
  ASSERT_TRUE(trace_begin(t, 4, 4, Recorder::Emit, &rec));
  // 32767 pixels are fine, 32768 are not.
  Bytes wide;
  for (int n = 32767; n > 0; n -= 127) wide.push_back(uint8_t(0x80 | std::min(n, 127)));
  wide.push_back(0);
  ci_line line{};
  line.pixdesc = Desc(CI_KIND_BILEVEL, CI_FORM_RUNS);
  line.buffer = wide.data();
  line.length = int(wide.size()) - 1;
  EXPECT_EQ(0, trace_write_line(t, line, 0));
  wide.back() = 0x81;
  wide.push_back(0);
  line.buffer = wide.data();
  line.length = int(wide.size()) - 1;
  EXPECT_EQ(ci_err(CI_E_COMPLEX), trace_write_line(t, line, 1));
  // Line 32767 (index 32766) would put the top edge at y 32768.
  const Bytes small = {0x88, 0};
  line.buffer = const_cast<uint8_t*>(small.data());
  line.length = 1;
  EXPECT_EQ(0, trace_write_line(t, line, 32765));
  EXPECT_EQ(ci_err(CI_E_COMPLEX), trace_write_line(t, line, 32766));
  trace_end(t);
}

TEST(Tracer, TheRewriteWritesBackWhereItRead) {
  // A file larger than the flush threshold, rewritten byte for byte with
  // every byte changed.
  std::FILE* f = std::tmpfile();
  ASSERT_NE(nullptr, f);
  Bytes data(40000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 13);
  ASSERT_EQ(data.size(), std::fwrite(data.data(), 1, data.size(), f));
  uint8_t* block = static_cast<uint8_t*>(std::malloc(trace_block_bytes));
  trace_rewrite rw;
  ASSERT_TRUE(trace_rewrite_begin(rw, f, block, 100));
  for (size_t i = 100; i < data.size(); i += 7) {
    uint8_t part[7];
    const size_t n = std::fread(part, 1, sizeof part, f);
    for (size_t k = 0; k < n; ++k) part[k] = uint8_t(~part[k]);
    ASSERT_TRUE(trace_rewrite_put(rw, part, n));
  }
  ASSERT_TRUE(trace_rewrite_finish(rw));
  std::free(block);
  std::rewind(f);
  Bytes back(data.size());
  ASSERT_EQ(back.size(), std::fread(back.data(), 1, back.size(), f));
  std::fclose(f);
  for (size_t i = 0; i < data.size(); ++i) ASSERT_EQ(i < 100 ? data[i] : uint8_t(~data[i]), back[i]) << i;
}

}  // namespace
}  // namespace raster_test
