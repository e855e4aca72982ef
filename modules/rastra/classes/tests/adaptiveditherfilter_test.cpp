// The adaptive dither filter: its tables, every line turned grey the same
// way whatever its data type, the two-line delay and the flush, lines it
// cannot make grey refused with a code.
#include <gtest/gtest.h>

#include <cstdint>

#include "pipe_test_util.h"
#include "rastra_adaptiveditherfilter.h"

using namespace pipetest;

namespace {

using T = CIAdaptiveDitherFilter;

struct Params {
  const char* name;
  int level, adaptive, dither, smoothing, sharpening, background;
};
const Params kModes[] = {
    {"threshold", 2, 1, 0, 0, 0, 200},          {"threshold smoothing", 0, 1, 0, 1, 0, 180},
    {"threshold sharpening", -3, 1, 0, 0, 1, 220}, {"adaptive dither", 1, 1, 1, 0, 0, 200},
    {"adaptive dither smoothing", 4, 1, 1, 1, 0, 160}, {"adaptive dither sharpening", 0, 1, 1, 1, 1, 200},
    {"dither", 0, 0, 1, 0, 0, 200},             {"dither sharpening", 3, 0, 1, 0, 1, 200},
};

// A deterministic image of `count` lines of `width` grey values with
// edges, flat areas and noise.
std::vector<Bytes> TestImage(int width, int count) {
  std::vector<Bytes> lines;
  uint32_t seed = 12345;
  for (int y = 0; y < count; ++y) {
    Bytes line(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
      seed = seed * 1103515245u + 12345u;
      const int noise = static_cast<int>((seed >> 16) % 31) - 15;
      const int base = (x / 7 + y / 3) % 3 == 0 ? 40 : (x + y) % 11 < 5 ? 230 : 150;
      line[static_cast<std::size_t>(x)] = static_cast<uint8_t>(std::clamp(base + noise, 0, 255));
    }
    lines.push_back(line);
  }
  return lines;
}

FilterRun Dither(const Params& p, int type, int width, const std::vector<Bytes>& lines, CIPalette* palette = nullptr) {
  T filter(p.level, p.adaptive, p.dither, p.smoothing, p.sharpening, p.background, palette);
  return RunFilter(filter, type, width, lines, 512);
}

std::vector<Bytes> BytesOf(const FilterRun& r) {
  std::vector<Bytes> out;
  for (const CapturedLine& c : r.lines) out.push_back(c.bytes);
  return out;
}

// A colour line is judged by (R + G + B) / 3 of each pixel, a palette line
// by that of its entries: the same bilevel image as its grey.
TEST(AdaptiveDitherFilter, ColourAndPaletteLinesAreDitheredAsTheirGrey) {
  const int width = 40;
  const std::vector<Bytes> grey = TestImage(width, 9);
  std::vector<Bytes> rgb, bgr, indexed, nibbles;
  for (const Bytes& g : grey) {
    Bytes c, i, n((width + 1) / 2, 0);
    for (int x = 0; x < width; ++x) {
      const int v = g[static_cast<std::size_t>(x)];
      // Components that differ but keep the mean: v - 1, v, v + 1 (or v
      // three times at the ends of the scale).
      const int d = (v == 0 || v == 255) ? 0 : 1;
      c.insert(c.end(), {static_cast<uint8_t>(v - d), static_cast<uint8_t>(v), static_cast<uint8_t>(v + d)});
      i.push_back(static_cast<uint8_t>(v));
      n[static_cast<std::size_t>(x / 2)] |= static_cast<uint8_t>((v >> 4) << ((x & 1) ? 0 : 4));
    }
    rgb.push_back(c);
    bgr.push_back(c);
    indexed.push_back(i);
    nibbles.push_back(n);
  }
  CIPalette ramp(0, 255);
  CIPalette sixteen;
  for (int k = 0; k < 16; ++k) sixteen.Insert(k, static_cast<unsigned char>(k << 4), static_cast<unsigned char>(k << 4), static_cast<unsigned char>(k << 4));
  for (const Params& p : kModes) {
    SCOPED_TRACE(p.name);
    const FilterRun expected = Dither(p, CI_DT_GREY, width, grey);
    ASSERT_EQ(expected.lines.size(), grey.size());
    EXPECT_EQ(BytesOf(Dither(p, CI_DT_RGB, width, rgb)), BytesOf(expected));
    EXPECT_EQ(BytesOf(Dither(p, CI_DT_BGR, width, bgr)), BytesOf(expected));
    EXPECT_EQ(BytesOf(Dither(p, CI_DT_PAL256_RGB, width, indexed, &ramp)), BytesOf(expected));
    EXPECT_EQ(BytesOf(Dither(p, CI_DT_PAL256_BGR, width, indexed, &ramp)), BytesOf(expected));
    // The 4-bit lines hold the grey's top four bits.
    std::vector<Bytes> coarse;
    for (const Bytes& g : grey) {
      Bytes c;
      for (uint8_t v : g) c.push_back(static_cast<uint8_t>(v & 0xF0));
      coarse.push_back(c);
    }
    EXPECT_EQ(BytesOf(Dither(p, CI_DT_PAL16_RGB, width, nibbles, &sixteen)), BytesOf(Dither(p, CI_DT_GREY, width, coarse)));
  }
}

// The first two lines are held; every line comes out after the flush,
// packed, with the image's width, also for images of one or two lines.
TEST(AdaptiveDitherFilter, PassesEveryLineOnAfterTheFlush) {
  for (int count : {1, 2, 3, 7}) {
    for (const Params& p : kModes) {
      SCOPED_TRACE(std::string(p.name) + " lines " + std::to_string(count));
      const FilterRun r = Dither(p, CI_DT_GREY, 21, TestImage(21, count));
      EXPECT_EQ(r.puts, std::vector<int>(static_cast<std::size_t>(count), 1));
      ASSERT_EQ(r.lines.size(), static_cast<std::size_t>(count));
      for (const CapturedLine& c : r.lines) {
        EXPECT_EQ(c.dataType, CI_DT_PACKED);
        EXPECT_EQ(c.width, 21);
        EXPECT_EQ(c.bytes.size(), 3u);
      }
    }
  }
}

TEST(AdaptiveDitherFilter, WhitePaperStaysWhite) {
  for (const Params& p : kModes) {
    SCOPED_TRACE(p.name);
    const FilterRun r = Dither(p, CI_DT_GREY, 30, std::vector<Bytes>(5, Bytes(30, 255)));
    ASSERT_EQ(r.lines.size(), 5u);
    for (const CapturedLine& c : r.lines) EXPECT_EQ(PackedBits(c.bytes, 30), std::vector<int>(30, 1));
  }
  // In the threshold mode a pixel below M never turns white.
  const FilterRun black = Dither(kModes[0], CI_DT_GREY, 30, std::vector<Bytes>(5, Bytes(30, 0)));
  ASSERT_EQ(black.lines.size(), 5u);
  for (const CapturedLine& c : black.lines) {
    const std::vector<int> bits = PackedBits(c.bytes, 30);
    EXPECT_EQ(std::vector<int>(bits.begin() + 1, bits.end() - 1), std::vector<int>(28, 0));
  }
}

TEST(AdaptiveDitherFilter, RefusesLinesItCannotMakeGrey) {
  struct Case {
    const char* name;
    int dataType;
  };
  for (const Case& c : {Case{"palette without one", CI_DT_PAL256_RGB}, Case{"4-bit without one", CI_DT_PAL16_BGR},
                        Case{"packed", CI_DT_PACKED}, Case{"run-length", CI_DT_RUNLENGTH},
                        Case{"planes", CI_DT_PLANES}}) {
    SCOPED_TRACE(c.name);
    T filter(0, 1, 0, 0, 0, 200, nullptr);
    CaptureTail tail;
    Attach(filter, tail, 64);
    Bytes bytes{0x85, 0};
    CIImageData line = LineOver(bytes, c.dataType, 5);
    EXPECT_EQ(filter.Put(&line), 0);
    EXPECT_EQ(filter.GetLastError(), CI_ERR_DATA_TYPE);
    EXPECT_EQ(Drain(filter), 0);
    EXPECT_TRUE(tail.lines.empty());
  }
}

TEST(AdaptiveDitherFilter, WithoutAModeItFailsWithACode) {
  T filter(0, 0, 0, 0, 0, 200, nullptr);
  CaptureTail tail;
  Attach(filter, tail, 64);
  Bytes bytes(8, 100);
  CIImageData line = LineOver(bytes, CI_DT_GREY, 8);
  EXPECT_EQ(filter.Put(&line), 0);
  EXPECT_EQ(filter.GetLastError(), CI_ERR_PIPE);
}

TEST(AdaptiveDitherFilter, ReportsTheNextFiltersFailure) {
  for (const Params& p : {kModes[0], kModes[3], kModes[6]}) {
    SCOPED_TRACE(p.name);
    T filter(p.level, p.adaptive, p.dither, p.smoothing, p.sharpening, p.background, nullptr);
    CaptureTail tail;
    tail.FailFromLine(1, CI_ERR_WRITE);
    Attach(filter, tail, 64);
    Bytes bytes(8, 100);
    CIImageData line = LineOver(bytes, CI_DT_GREY, 8);
    EXPECT_EQ(filter.Put(&line), 1);
    EXPECT_EQ(filter.Put(&line), 1);
    EXPECT_EQ(filter.Put(&line), 0);
    EXPECT_EQ(filter.GetLastError(), CI_ERR_WRITE);
  }
}

// A later dither filter takes the process-wide dither module over.
TEST(AdaptiveDitherFilter, LosesTheModuleToALaterDitherFilter) {
  T older(0, 0, 1, 0, 0, 200, nullptr);
  CaptureTail tail;
  Attach(older, tail, 64);
  T newer(0, 0, 1, 0, 0, 200, nullptr);
  Bytes bytes(8, 100);
  CIImageData line = LineOver(bytes, CI_DT_GREY, 8);
  EXPECT_EQ(older.Put(&line), 0);
  EXPECT_EQ(older.GetLastError(), CI_ERR_PIPE);
}

// Table values worked out by hand from the recipe (double precision,
// truncated toward zero, the low byte).
TEST(AdaptiveDitherFilter, Tables) {
  struct Entry {
    T::Table table;
    int index;
    int value;
  };
  {
    const T f(0, 1, 0, 0, 0, 200, nullptr);
    EXPECT_EQ(f.GetK(), 200);
    EXPECT_EQ(f.GetM(), 39);
    const Entry entries[] = {
        {T::kADGamma, 255, 252}, {T::kADGamma, 200, 246},   {T::kADGamma, 0, 39},
        {T::kADPf, 5, 255},      {T::kADPf, 39, 155},       {T::kADPf, 60, 255},
        {T::kADGPf, 0, 155},     {T::kADPr, 0, 255},        {T::kADPr, 40, 255},
        {T::kADPr, 100, 138},    {T::kADPr, 1000, 19},      {T::kADATBS, 138, 138},
        {T::kADATBS, 250, 233},  {T::kADPrATBS, 100, 138},  {T::kADPrATBS, 50, 227},
        {T::kADPrATBS, 52, 220}, {T::kEDGamma, 255, 255},   {T::kEDGamma, 0, 3},
        {T::kEDGamma, 200, 232}, {T::kUDPf, 77, 77},        {T::kUDPr, 1023, 255},
        {T::kUDPr, 10, 2},       {T::kUDG, 100, 95},        {T::kUDG, 0, 0},
        {T::kEDGammaUD, 255, 252}, {T::kEDGammaUD, 0, 100}, {T::kEDGammaUD, 150, 185},
    };
    for (const Entry& e : entries) EXPECT_EQ(f.GetTableValue(e.table, e.index), e.value) << e.table << " " << e.index;
  }
  {
    // A low level drives ADGamma negative: (63 - 95.46) 4 = -129.85, kept
    // as -129, stored as its low byte; ADPf sees -129 itself.
    const T f(-20, 1, 0, 0, 0, 200, nullptr);
    EXPECT_EQ(f.GetTableValue(T::kADGamma, 0), 127);
    EXPECT_EQ(f.GetTableValue(T::kADGPf, 0), 255);
    EXPECT_EQ(f.GetK(), 240);
    EXPECT_EQ(f.GetM(), 79);
  }
  const T positive(3, 1, 0, 0, 0, 200, nullptr);
  EXPECT_EQ(positive.GetK(), 188);
  EXPECT_EQ(positive.GetM(), 33);
}

}  // namespace
