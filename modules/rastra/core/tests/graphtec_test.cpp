// The Graphtec writer: header and row records byte for byte, segments
// counted from the right edge, the common print scale, and the sizes the
// 16-bit fields cannot hold.
#include "printers/graphtec.h"

#include "plot_test_util.h"

namespace plot_test {
namespace {

using raster_test::Runs;
using GraphtecWriter = PlotTest;

const ci_pixdesc kRuns = Desc(CI_KIND_BILEVEL, CI_FORM_RUNS);

Bytes Header(uint32_t height, uint32_t width) {
  return Concat({{'G', 'R', 'A', 'P', 'H', 'T', 'E', 'C', 0, 16}, Be16(height), Be16(width), {0, 0}, Be16(height),
                 Be16(width)});
}

// The records behind the 20-byte header.
Bytes Records(const Bytes& file) { return file.size() < 20 ? Bytes{} : Bytes(file.begin() + 20, file.end()); }

TEST_F(GraphtecWriter, OneSegmentCountedFromTheRightEdge) {
  // 16 pixels, black columns 2 to 5: one segment from 10 to 14.
  const Job job = Run({CI_TYPE_GRAPHTEC, kRuns, {Runs({{true, 2}, {false, 4}, {true, 10}})}});
  ASSERT_EQ(0, job.error);
  EXPECT_EQ(Concat({Header(1, 16), {0, 1, 0, 10, 0, 14}}), job.file);
}

TEST_F(GraphtecWriter, SegmentsAreListedRightmostFirst) {
  struct Case {
    const char* what;
    Bytes line;
    Bytes record;
  } cases[] = {
      {"both edges", Runs({{false, 3}, {true, 10}, {false, 3}}), {0, 2, 0, 0, 0, 3, 0, 13, 0, 16}},
      {"adjacent black runs join", Runs({{true, 2}, {false, 2}, {false, 2}, {true, 10}}), {0, 1, 0, 10, 0, 14}},
      {"white row", Runs({{true, 16}}), {0, 0}},
      {"black row", Runs({{false, 16}}), {0, 1, 0, 0, 0, 16}},
      {"single pixels", Runs({{true, 1}, {false, 1}, {true, 1}, {false, 1}, {true, 12}}),
       {0, 2, 0, 12, 0, 13, 0, 14, 0, 15}},
      {"a long black run in bytes of 127", Runs({{false, 300}, {true, 4}}), {0, 1, 0, 4, 1, 48}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Job job = Run({CI_TYPE_GRAPHTEC, kRuns, {c.line}});
    ASSERT_EQ(0, job.error);
    EXPECT_EQ(c.record, Records(job.file));
  }
}

TEST_F(GraphtecWriter, TheWidthIsRoundedUpToWholeBytes) {
  // 13 pixels make a row of 16: black 10 to 12 lies 3 to 6 from the right.
  const Job job = Run({CI_TYPE_GRAPHTEC, kRuns, {Runs({{true, 10}, {false, 3}})}});
  ASSERT_EQ(0, job.error);
  EXPECT_EQ(Concat({Header(1, 16), {0, 1, 0, 3, 0, 6}}), job.file);
}

TEST_F(GraphtecWriter, PackedLinesAreTakenAsRuns) {
  const Job job = Run({CI_TYPE_GRAPHTEC, Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), {Black(16, {{2, 5}})}});
  ASSERT_EQ(0, job.error);
  EXPECT_EQ(Concat({Header(1, 16), {0, 1, 0, 10, 0, 14}}), job.file);
}

// At 50 % line 0 makes row 0, lines 1 and 2 are merged into row 1 (black
// wins), line 3 makes row 2, which the close sends. The header's height is
// the expected lines scaled.
TEST_F(GraphtecWriter, ScaledLinesAreMergedOrRepeated) {
  SetScale(5000);
  const std::vector<Bytes> lines = {Runs({{false, 8}, {true, 24}}), Runs({{true, 16}, {false, 8}, {true, 8}}),
                                    Runs({{true, 24}, {false, 8}}), Runs({{false, 32}})};
  Job job = Run({CI_TYPE_GRAPHTEC, kRuns, lines, 100});
  ASSERT_EQ(0, job.error);
  EXPECT_EQ(Concat({Header(50, 16), {0, 1, 0, 12, 0, 16}, {0, 1, 0, 0, 0, 8}, {0, 1, 0, 0, 0, 16}}), job.file);

  SetScale(20000);
  job = Run({CI_TYPE_GRAPHTEC, kRuns, {Runs({{false, 4}, {true, 4}}), Runs({{true, 4}, {false, 4}})}, 3}, "double");
  ASSERT_EQ(0, job.error);
  const Bytes left = {0, 1, 0, 8, 0, 16}, right = {0, 1, 0, 0, 0, 8};
  EXPECT_EQ(Concat({Header(6, 16), left, left, right}), job.file);
}

// A height or width beyond 65535 is refused at the first line rather than
// written cut to 16 bits.
TEST_F(GraphtecWriter, SizesBeyondTheSixteenBitFieldsAreRefused) {
  struct Case {
    const char* what;
    int pixels;
    int height;
    int32_t scale;
    int error;
  } cases[] = {
      {"width", 70000, 1, 10000, ci_err(CI_E_COMPLEX)},
      {"width rounded up", 65530, 1, 10000, ci_err(CI_E_COMPLEX)},
      {"width scaled", 40000, 1, 20000, ci_err(CI_E_COMPLEX)},
      {"height", 16, 70000, 10000, ci_err(CI_E_COMPLEX)},
      {"height scaled", 16, 40000, 20000, ci_err(CI_E_COMPLEX)},
      {"negative height", 16, -5, 10000, ci_err(CI_E_COMPLEX)},
      {"largest width", 65528, 1, 10000, 0},
      {"largest height", 16, 65535, 10000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetScale(c.scale);
    const Job job = Run({CI_TYPE_GRAPHTEC, kRuns, {Runs({{false, c.pixels}})}, c.height});
    EXPECT_EQ(c.error, job.error);
    if (c.error != 0) {
      EXPECT_EQ(0, job.refused_at);
      EXPECT_TRUE(job.file.empty());
    } else {
      ASSERT_GE(job.file.size(), 20u);
      EXPECT_EQ(Header(uint32_t(ci_print_row(c.height, c.scale)), uint32_t((c.pixels + 7) / 8 * 8)),
                Bytes(job.file.begin(), job.file.begin() + 20));
    }
  }
}

// A line wider than the first is cut to the first one's pixels, so that no
// position counted from the right edge goes below 0.
TEST_F(GraphtecWriter, LongerLinesAreCutToTheWidth) {
  const Job job = Run({CI_TYPE_GRAPHTEC, kRuns,
                       {Runs({{true, 16}}), Runs({{true, 20}, {false, 6}, {true, 6}}),
                        Runs({{true, 12}, {false, 8}, {true, 12}})}});
  ASSERT_EQ(0, job.error);
  EXPECT_EQ(Concat({Header(3, 16), {0, 0}, {0, 0}, {0, 1, 0, 0, 0, 4}}), job.file);
}

TEST_F(GraphtecWriter, RawImagesPassThroughUnchanged) {
  const Job job = Run({CI_TYPE_GRAPHTEC, Desc(CI_KIND_RAW), {{9, 8, 7}, {6}}});
  ASSERT_EQ(0, job.error);
  EXPECT_EQ((Bytes{9, 8, 7, 6}), job.file);
}

}  // namespace
}  // namespace plot_test
