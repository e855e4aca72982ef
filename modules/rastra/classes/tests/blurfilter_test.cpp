// The blur filter: the running values along the line and down the image,
// the strengths at both ends, lines it cannot blur refused.
#include <gtest/gtest.h>

#include "pipe_test_util.h"
#include "rastra_blurfilter.h"

using namespace pipetest;

namespace {

std::vector<Bytes> Blur(int strength, int type, int width, const std::vector<Bytes>& lines) {
  CIBlurFilter filter(strength);
  const FilterRun run = RunFilter(filter, type, width, lines);
  EXPECT_EQ(run.puts, std::vector<int>(lines.size(), 1));
  std::vector<Bytes> out;
  for (const CapturedLine& c : run.lines) {
    EXPECT_EQ(c.dataType, type);
    EXPECT_EQ(c.width, width);
    out.push_back(c.bytes);
  }
  return out;
}

TEST(BlurFilter, StrengthSixteenKeepsTheFirstLine) {
  const std::vector<Bytes> out = Blur(16, CI_DT_GREY, 4, {{10, 200, 30, 90}, {0, 0, 0, 0}, {255, 255, 255, 255}});
  ASSERT_EQ(out.size(), 3u);
  for (const Bytes& b : out) EXPECT_EQ(b, (Bytes{10, 200, 30, 90}));
}

TEST(BlurFilter, StrengthZeroPassesLinesThrough) {
  const std::vector<Bytes> in{{10, 200, 30, 90}, {0, 1, 2, 3}};
  EXPECT_EQ(Blur(0, CI_DT_GREY, 4, in), in);
  EXPECT_EQ(Blur(0, CI_DT_PACKED, 16, {{0xAA, 0x55}}), (std::vector<Bytes>{{0xAA, 0x55}}));
}

// Strength 8: v = (8 x + 8 v) / 16 along the line, blur = (8 blur + 8 v) / 16.
TEST(BlurFilter, RunningValuesAtHalfStrength) {
  // First line 0, 160: v = 0, 80; blur = (0 + 0) / 16 = 0, (8 160 + 8 80) / 16 = 120.
  // Second line 160, 0: v = 160, 80; blur = (0 + 1280) / 16 = 80, (960 + 640) / 16 = 100.
  EXPECT_EQ(Blur(8, CI_DT_GREY, 2, {{0, 160}, {160, 0}}), (std::vector<Bytes>{{0, 120}, {80, 100}}));
  // Colour: each byte of the pixel with its own running value.
  EXPECT_EQ(Blur(8, CI_DT_RGB, 2, {{0, 16, 32, 160, 16, 32}}), (std::vector<Bytes>{{0, 16, 32, 120, 16, 32}}));
}

TEST(BlurFilter, RefusesLinesItCannotBlur) {
  CIBlurFilter filter(4);
  CaptureTail tail;
  Attach(filter, tail, 64);
  Bytes bytes(12, 50);
  CIImageData packed = LineOver(bytes, CI_DT_PACKED, 16);
  EXPECT_EQ(filter.Put(&packed), 0);
  EXPECT_EQ(filter.GetLastError(), CI_ERR_DATA_TYPE);
  CIImageData first = LineOver(bytes, CI_DT_GREY, 4);
  EXPECT_EQ(filter.Put(&first), 1);
  CIImageData wider = LineOver(bytes, CI_DT_GREY, 12);
  EXPECT_EQ(filter.Put(&wider), 0) << "the blur line holds the first line's width";
  EXPECT_EQ(filter.GetLastError(), CI_ERR_DATA_TYPE);
  CIImageData colour = LineOver(bytes, CI_DT_RGB, 4);
  EXPECT_EQ(filter.Put(&colour), 0);
  // A new image may have another width.
  filter.Initialize(64);
  EXPECT_EQ(filter.Put(&wider), 1);
}

TEST(BlurFilter, ReportsTheNextFiltersFailure) {
  CIBlurFilter filter(4);
  CaptureTail tail;
  tail.FailFromLine(1, CI_ERR_WRITE);
  Attach(filter, tail, 64);
  Bytes bytes(4, 50);
  CIImageData line = LineOver(bytes, CI_DT_GREY, 4);
  EXPECT_EQ(filter.Put(&line), 0);
  EXPECT_EQ(filter.GetLastError(), CI_ERR_WRITE);
}

}  // namespace
