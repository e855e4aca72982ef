// The sharpness filter: flat areas unchanged, edges steepened, lines held
// back by the kernel's size and passed on at the flush, the boost table.
#include <gtest/gtest.h>

#include "pipe_test_util.h"
#include "rastra_sharpnessfilter.h"

using namespace pipetest;

namespace {

// Builds a new filter on each call, so no held lines carry over from one size or level to the
// next.
FilterRun Sharpen(int size, int level, int type, int width, const std::vector<Bytes>& lines) {
  CISharpnessFilter filter(size, level);
  return RunFilter(filter, type, width, lines, 256);
}

// Size 4 holds back three lines, so the three-line colour page comes out entirely at the flush,
// while the six grey lines come out partly before it.
TEST(SharpnessFilter, FlatLinesStayUnchanged) {
  for (int size = 1; size <= 4; ++size) {
    SCOPED_TRACE(size);
    const std::vector<Bytes> in(6, Bytes(20, 100));
    const FilterRun run = Sharpen(size, 5, CI_DT_GREY, 20, in);
    ASSERT_EQ(run.lines.size(), in.size()) << "every line comes out after the flush";
    for (const CapturedLine& c : run.lines) EXPECT_EQ(c.bytes, in[0]);
    // Four RGB pixels of three bytes each make the 12 bytes.
    const FilterRun colour = Sharpen(size, 5, CI_DT_RGB, 4, std::vector<Bytes>(3, Bytes(12, 100)));
    ASSERT_EQ(colour.lines.size(), 3u);
    for (const CapturedLine& c : colour.lines) EXPECT_EQ(c.bytes, Bytes(12, 100));
  }
}

TEST(SharpnessFilter, HoldsSizeLessOneLinesUntilTheFlush) {
  CISharpnessFilter filter(3, 5);
  CaptureTail tail;
  Attach(filter, tail, 64);
  Bytes bytes(8, 100);
  CIImageData line = LineOver(bytes, CI_DT_GREY, 8);
  // A held line already answers 1, so a caller can't tell from the result whether a line reached
  // the tail.
  EXPECT_EQ(filter.Put(&line), 1);
  EXPECT_EQ(filter.Put(&line), 1);
  EXPECT_TRUE(tail.lines.empty());
  // With size 3 the third line completes the kernel and releases the first; the flush then brings
  // the other two, 1 + 2 = 3.
  EXPECT_EQ(filter.Put(&line), 1);
  EXPECT_EQ(tail.lines.size(), 1u);
  EXPECT_EQ(Drain(filter), 2);
  EXPECT_EQ(tail.lines.size(), 3u);
  EXPECT_EQ(filter.Process(), 0);
}

// The step runs from 60 to 160 between pixels 7 and 8. Boosting must push some pixel below 60 or
// above 160, yet none past the midpoint 110, or the edge would move.
TEST(SharpnessFilter, SteepensAnEdge) {
  Bytes edge(16, 60);
  for (int i = 8; i < 16; ++i) edge[static_cast<std::size_t>(i)] = 160;
  const FilterRun run = Sharpen(1, 8, CI_DT_GREY, 16, std::vector<Bytes>(4, edge));
  ASSERT_EQ(run.lines.size(), 4u);
  const Bytes& out = run.lines.back().bytes;
  int darker = 0, lighter = 0;
  for (int i = 0; i < 16; ++i) {
    if (out[static_cast<std::size_t>(i)] < 60) ++darker;
    if (out[static_cast<std::size_t>(i)] > 160) ++lighter;
    EXPECT_EQ(out[static_cast<std::size_t>(i)] < 110, i < 8) << "pixel " << i << " crossed the edge";
  }
  EXPECT_GT(darker + lighter, 0) << "no pixel beside the edge was boosted";
}

// Each case zeroes only one of the two settings, and the uneven pixels would show any sharpening.
TEST(SharpnessFilter, SizeOrLevelZeroPassesLinesThrough) {
  const std::vector<Bytes> in{{1, 200, 3, 90}, {0, 255, 0, 255}};
  for (auto [size, level] : {std::pair{0, 5}, std::pair{2, 0}}) {
    const FilterRun run = Sharpen(size, level, CI_DT_GREY, 4, in);
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_EQ(run.lines[0].bytes, in[0]);
    EXPECT_EQ(run.lines[1].bytes, in[1]);
  }
}

// Level 5: 0 below 18, rising as d - 18 up to 70, falling as 122 - d to
// 0 at 122; a negative difference mirrors the entry one further out.
TEST(SharpnessFilter, BoostTable) {
  // Pairs of difference and expected boost. Both slopes meet at the peak: 69 - 18 = 51, then 122 -
  // 70 = 52. For -30 the entry for 31 counts, 31 - 18 = 13, negated to -13.
  const std::pair<int, int> level5[] = {{0, 0},   {17, 0},  {18, 0}, {30, 12}, {69, 51}, {70, 52},
                                        {121, 1}, {122, 0}, {128, 0}, {-1, 0},  {-30, -13}, {-127, 0}};
  for (auto [d, boost] : level5) EXPECT_EQ(CISharpnessFilter::Boost(5, d), boost) << "d " << d;
  EXPECT_EQ(CISharpnessFilter::Boost(100, 60), 127) << "limited to 127";
  EXPECT_EQ(CISharpnessFilter::Boost(-3, 60), 0);
}

// The order matters: two refused lines come first, and the 8-pixel line is still accepted after
// them. Once it is in, a width of 9 is refused although it fits the limit of 16.
TEST(SharpnessFilter, RefusesLinesItCannotSharpen) {
  CISharpnessFilter filter(2, 5);
  CaptureTail tail;
  Attach(filter, tail, 16);
  Bytes bytes(32, 100);
  CIImageData palette = LineOver(bytes, CI_DT_PAL256_RGB, 8);
  EXPECT_EQ(filter.Put(&palette), 0);
  EXPECT_EQ(filter.GetLastError(), CI_ERR_DATA_TYPE);
  // One pixel more than the 16 given to Attach.
  CIImageData tooLong = LineOver(bytes, CI_DT_GREY, 17);
  EXPECT_EQ(filter.Put(&tooLong), 0);
  EXPECT_EQ(filter.GetLastError(), CI_ERR_LIBC);
  CIImageData first = LineOver(bytes, CI_DT_GREY, 8);
  EXPECT_EQ(filter.Put(&first), 1);
  CIImageData other = LineOver(bytes, CI_DT_GREY, 9);
  EXPECT_EQ(filter.Put(&other), 0);
  EXPECT_EQ(filter.GetLastError(), CI_ERR_DATA_TYPE);
}

// Size 2 holds the first line, so the tail isn't reached until the second Put, which returns the
// tail's failure as its own.
TEST(SharpnessFilter, ReportsTheNextFiltersFailure) {
  CISharpnessFilter filter(2, 5);
  CaptureTail tail;
  tail.FailFromLine(1, CI_ERR_WRITE);
  Attach(filter, tail, 16);
  Bytes bytes(8, 100);
  CIImageData line = LineOver(bytes, CI_DT_GREY, 8);
  EXPECT_EQ(filter.Put(&line), 1);
  EXPECT_EQ(filter.Put(&line), 0);
  EXPECT_EQ(filter.GetLastError(), CI_ERR_WRITE);
}

}  // namespace
