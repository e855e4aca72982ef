// The histogram detector: what each data type counts, palette lines with
// and without a palette, the mended entry 128, validity, the line limit,
// 64-bit counts, and the black-and-white threshold.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "detector_test_support.h"
#include "rastra_histogramdetector.h"

namespace {

using detector_test::Bytes;
using detector_test::GreyLine;
using detector_test::OwnedLine;
using Histogram = std::array<int64_t, 256>;

struct All {
  Histogram gray{}, red{}, green{}, blue{};
};

All Read(CIHistogramDetector& d) {
  All a;
  EXPECT_EQ(100, d.GetGray(a.gray.data()));
  EXPECT_EQ(100, d.GetRGB(a.red.data(), a.green.data(), a.blue.data()));
  return a;
}

// Entry 128 is mended when it is 0: the pixels here keep it busy.
Bytes WithMiddle(Bytes b) {
  b.push_back(128);
  return b;
}

TEST(CIHistogramDetector, GreyPixelsCountInAllFourHistograms) {
  CIHistogramDetector d(-1, nullptr);
  OwnedLine line(WithMiddle({10, 10, 200}), 4, 1, CI_DT_GREY);
  ASSERT_EQ(1, d.Put(line.get()));
  const All a = Read(d);
  for (const Histogram* h : {&a.gray, &a.red, &a.green, &a.blue}) {
    EXPECT_EQ(2, (*h)[10]);
    EXPECT_EQ(1, (*h)[200]);
    EXPECT_EQ(1, (*h)[128]);
  }
}

TEST(CIHistogramDetector, ColourPixelsCountTheirMeanAsGreyAndEachComponent) {
  // One pixel red 30, green 60, blue 90 (mean 60), and one grey 128.
  const struct {
    int type;
    Bytes bytes;
  } cases[] = {
      {CI_DT_RGB, {30, 60, 90, 128, 128, 128}},
      {CI_DT_BGR, {90, 60, 30, 128, 128, 128}},
  };
  for (const auto& c : cases) {
    CIHistogramDetector d(-1, nullptr);
    OwnedLine line(c.bytes, 2, 3, c.type);
    ASSERT_EQ(1, d.Put(line.get()));
    const All a = Read(d);
    EXPECT_EQ(1, a.gray[60]) << "type " << c.type;
    EXPECT_EQ(1, a.red[30]) << "type " << c.type;
    EXPECT_EQ(1, a.green[60]) << "type " << c.type;
    EXPECT_EQ(1, a.blue[90]) << "type " << c.type;
    EXPECT_EQ(1, a.red[128]) << "type " << c.type;
  }
}

TEST(CIHistogramDetector, PaletteLinesCountTheColoursOfTheirEntries) {
  CIPalette palette;
  palette.Insert(0, 128, 128, 128);
  palette.Insert(1, 30, 60, 90);
  palette.Insert(2, 255, 0, 0);
  const struct {
    int type;
    Bytes bytes;
    int width;
  } cases[] = {
      {CI_DT_PAL256_RGB, {1, 2, 0}, 3},
      {CI_DT_PAL256_BGR, {1, 2, 0}, 3},
      {CI_DT_PAL16_RGB, {0x12, 0x00}, 3},  // high nibble first; the last nibble is padding
      {CI_DT_PAL16_BGR, {0x12, 0x00}, 3},
  };
  for (const auto& c : cases) {
    CIHistogramDetector d(-1, &palette);
    OwnedLine line(c.bytes, c.width, 1, c.type);
    ASSERT_EQ(1, d.Put(line.get())) << "type " << c.type;
    const All a = Read(d);
    EXPECT_EQ(1, a.gray[60]) << "type " << c.type;
    EXPECT_EQ(1, a.gray[85]) << "type " << c.type;
    EXPECT_EQ(1, a.red[255]) << "type " << c.type;
    EXPECT_EQ(1, a.blue[90]) << "type " << c.type;
    EXPECT_EQ(1, a.gray[128]) << "type " << c.type;
    EXPECT_EQ(0, a.gray[0]) << "type " << c.type << ": the padding nibble is no pixel";
  }
}

// Without a palette an index means nothing: nothing is counted and the
// caller learns why; bilevel lines are not counted either.
TEST(CIHistogramDetector, LinesItCannotReadAreRefusedWithError12AndCountNothing) {
  const struct {
    int type;
    int width;
    int distance;
  } cases[] = {
      {CI_DT_PAL256_RGB, 4, 1}, {CI_DT_PAL256_BGR, 4, 1}, {CI_DT_PAL16_RGB, 4, 1},
      {CI_DT_PAL16_BGR, 4, 1},  {CI_DT_PACKED, 8, 1},     {CI_DT_RUNLENGTH, 4, 1},
  };
  for (const auto& c : cases) {
    CIHistogramDetector d(-1, nullptr);
    OwnedLine line(Bytes{0x04, 0x84, 0, 0}, c.width, c.distance, c.type);
    EXPECT_EQ(0, d.Put(line.get())) << "type " << c.type;
    EXPECT_EQ(CI_ERR_DATA_TYPE, d.GetLastError()) << "type " << c.type;
    Histogram gray{};
    d.GetGray(gray.data());
    EXPECT_EQ(Histogram{}, gray) << "type " << c.type;
  }
  CIHistogramDetector d(-1, nullptr);
  EXPECT_EQ(0, d.Put(nullptr));
  EXPECT_EQ(CI_ERR_DATA_TYPE, d.GetLastError());
}

TEST(CIHistogramDetector, AnEmptyEntry128TakesTheMeanOfItsNeighboursAndKeepsIt) {
  CIHistogramDetector d(-1, nullptr);
  Bytes pixels(10, 127);
  pixels.insert(pixels.end(), 20, 129);
  OwnedLine line(pixels, 30, 1, CI_DT_GREY);
  ASSERT_EQ(1, d.Put(line.get()));
  Histogram gray{};
  EXPECT_EQ(100, d.GetGray(gray.data()));
  EXPECT_EQ(15, gray[128]);
  EXPECT_EQ(10, gray[127]);
  EXPECT_EQ(20, gray[129]);

  OwnedLine more(Bytes(10, 129), 10, 1, CI_DT_GREY);
  ASSERT_EQ(1, d.Put(more.get()));
  d.GetGray(gray.data());
  EXPECT_EQ(15, gray[128]) << "kept, not made again from 10 and 30";
  Histogram red{};
  d.GetRGB(red.data(), nullptr, nullptr);
  EXPECT_EQ(20, red[128]) << "each histogram is mended when it is read";
}

TEST(CIHistogramDetector, TheDetectionIsValidFromTheFirstLineUntilCleared) {
  CIHistogramDetector d(-1, nullptr);
  Histogram gray{};
  int threshold = -1;
  EXPECT_EQ(0, d.GetGray(gray.data()));
  EXPECT_EQ(0, d.GetRGB(nullptr, nullptr, nullptr));
  EXPECT_EQ(0, d.GetGrayThreshold(&threshold));
  OwnedLine line = GreyLine(4, [](int) { return 7; });
  ASSERT_EQ(1, d.Put(line.get()));
  EXPECT_EQ(100, d.GetGray(gray.data()));
  EXPECT_EQ(4, gray[7]);
  d.Clear();
  EXPECT_EQ(0, d.GetGray(gray.data()));
  EXPECT_EQ(0, gray[7]);
}

TEST(CIHistogramDetector, TheLineLimitAndStoppingLeaveLaterLinesUncounted) {
  const struct {
    int limit;
    bool stop;
    int64_t counted;
  } cases[] = {{2, false, 2 * 4}, {0, false, 5 * 4}, {-1, false, 5 * 4}, {-1, true, 0}};
  for (const auto& c : cases) {
    CIHistogramDetector d(c.limit, nullptr);
    d.StopDetection(c.stop ? 1 : 0);
    for (int i = 0; i < 5; ++i) {
      OwnedLine line = GreyLine(4, [](int) { return 7; });
      EXPECT_EQ(1, d.Put(line.get()));
    }
    Histogram gray{};
    d.GetGray(gray.data());
    EXPECT_EQ(c.counted, gray[7]) << "limit " << c.limit << " stopped " << c.stop;
  }
}

// A wide scan counts more than 2^31 pixels of one value; the counts are
// 64-bit. The line repeats one byte (distance 0) so that the count is big
// without a big buffer.
TEST(CIHistogramDetector, CountsPassTwoToThe31) {
  CIHistogramDetector d(-1, nullptr);
  unsigned char value = 200;
  CIImageData line(&value, 1 << 30, 0, CI_DT_GREY);
  for (int i = 0; i < 2; ++i) ASSERT_EQ(1, d.Put(&line));
  CIImageData one(&value, 1, 1, CI_DT_GREY);
  ASSERT_EQ(1, d.Put(&one));
  Histogram gray{};
  d.GetGray(gray.data());
  EXPECT_EQ((int64_t{1} << 31) + 1, gray[200]);
  int threshold = -1;
  EXPECT_EQ(100, d.GetGrayThreshold(&threshold));
  EXPECT_EQ(199, threshold);
}

// ---------------------------------------------------------------------------
// The threshold

Histogram Of(std::initializer_list<std::pair<int, int64_t>> counts) {
  Histogram h{};
  for (const auto& [level, count] : counts) h[static_cast<size_t>(level)] = count;
  return h;
}

TEST(CIHistogramDetectorThreshold, ByHistogram) {
  const struct {
    const char* what;
    Histogram h;
    int threshold;
  } cases[] = {
      {"empty", Histogram{}, 0},
      // No spread: provisional 215; the valley search runs left down to
      // level 1 and the final walk stops below the peak.
      {"all pixels at 200", Of({{200, 5000}}), 199},
      // Provisional 265, past the last level: the search starts at 255.
      {"all pixels at 250", Of({{250, 5000}}), 249},
      // The split's two levels coincide by rounding (the radicand below
      // 0.00001) although the variance is above the limit: no spread,
      // 254 + 15 kept to 255, down to level 1, back up below the 562 at 253.
      {"two levels coincide", Of({{253, 562}, {254, 61721575}, {255, 562}}), 252},
      // The same below the top: 222 + 15. Ones at 228 to 236 stop the
      // valley search there at once, ones from 239 end the final walk at
      // 238. (Dividing by the distance 0 would put the split at level 0 or
      // 255 and the threshold far from 238.)
      {"two levels coincide below the top", [] {
         Histogram h = Of({{221, 34339355}, {222, 927565761770}, {223, 34339355}});
         for (int i = 228; i <= 236; ++i) h[static_cast<size_t>(i)] = 1;
         for (int i = 239; i <= 247; ++i) h[static_cast<size_t>(i)] = 1;
         return h;
       }(),
       238},
  };
  for (const auto& c : cases) {
    Histogram h = c.h;
    EXPECT_EQ(c.threshold, CIHistogramDetector::ComputeGrayThreshold(h.data())) << c.what;
  }
}

// A dark text on a light page with a little show-through above the paper:
// the split puts the provisional threshold on the paper peak, and the
// search descends its right slope to the bottom of the valley before the
// show-through. The counts scaled past 2^31 give the same threshold.
TEST(CIHistogramDetectorThreshold, DescendsIntoTheValleyAboveThePaperPeak) {
  Histogram h{};
  for (int i = -10; i <= 10; ++i) {
    h[static_cast<size_t>(50 + i)] = 1000 - 90 * (i < 0 ? -i : i);
    h[static_cast<size_t>(200 + i)] = 4000 - 350 * (i < 0 ? -i : i);
  }
  for (int i = 220; i < 225; ++i) h[static_cast<size_t>(i)] = 100;
  Histogram scaled = h;
  for (int64_t& v : scaled) v *= int64_t{1} << 30;
  EXPECT_EQ(219, CIHistogramDetector::ComputeGrayThreshold(h.data()));
  EXPECT_EQ(219, CIHistogramDetector::ComputeGrayThreshold(scaled.data()));
}

TEST(CIHistogramDetectorThreshold, NegativeAndHugeCountsAreHandledWithoutOverflow) {
  Histogram h{};
  h.fill(INT64_MAX);
  h[3] = INT64_MIN;
  h[128] = 0;  // mended from two huge neighbours
  const int t = CIHistogramDetector::ComputeGrayThreshold(h.data());
  EXPECT_GE(t, 0);
  EXPECT_LE(t, 255);
  EXPECT_EQ(INT64_MAX, h[128]);
}

}  // namespace
