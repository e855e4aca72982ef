// The wide preview's group sums taken straight from the lines (bit lines
// counted by byte and run-length lines noted a band at a time) against a
// plain model:
// every line unpacked into blue, green and red pixels first, a group the sum
// of its pixels, a short last group repeating its last pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "band_sums.h"
#include "packed_bit_band.h"
#include "preview_internal.h"
#include "run_length_band.h"

namespace {

using vengine_preview::BgrPalette;
using Sums = std::vector<std::int32_t>;
using Bytes = std::vector<std::uint8_t>;

// The plain model: adds the group sums of n unpacked pixels (blue, green,
// red each) to `sums`.
void AddPlainSums(const Bytes& pixels, std::int32_t n, std::int32_t shift, Sums& sums) {
  const std::int32_t group = 1 << shift;
  for (std::int32_t g = 0; g * group < n; ++g)
    for (std::int32_t k = 0; k < group; ++k) {
      const std::int32_t i = std::min(g * group + k, n - 1);
      for (int c = 0; c < 3; ++c) sums[3 * g + c] += pixels[3 * i + c];
    }
}

// A run-length line unpacked as the decoder reads it; answers the pixels.
std::int32_t UnpackRuns(const Bytes& line, std::int32_t width, Bytes& pixels) {
  pixels.assign(3 * static_cast<std::size_t>(width), 0);
  return vengine_preview::DecodeRuns(line.data(), width, [&](bool set, std::int32_t first, std::int32_t count) {
    std::fill_n(pixels.begin() + 3 * first, 3 * count, set ? 255 : 0);
  });
}

// Random run bytes with the cases the decoder treats specially: set bytes of
// length 0 alone, before a clear byte and before set bytes, long runs past
// the width, and a line that stops early.
Bytes RandomRunLine(std::mt19937& random, std::int32_t width) {
  Bytes line;
  std::int64_t covered = 0;
  const std::int64_t reach = random() % 5 == 0 ? random() % (width + 1) : width + 200;
  while (covered < reach && line.size() < 4096) {
    const int kind = static_cast<int>(random() % 16);
    std::uint8_t b = 0;
    if (kind == 0) b = 0x80;
    else if (kind < 3) b = static_cast<std::uint8_t>(0x80 | (1 + random() % 127));
    else b = static_cast<std::uint8_t>((random() % 2 ? 0x80 : 0) | (1 + random() % (kind < 8 ? 127 : 9)));
    line.push_back(b);
    covered += b & 0x7f;
  }
  line.push_back(0);
  return line;
}

BgrPalette& RandomPalette(std::mt19937& random) {
  static BgrPalette palette;
  for (auto& entry : palette)
    for (auto& v : entry) v = static_cast<std::uint8_t>(random());
  return palette;
}

struct Geometry {
  std::int32_t width;
  std::int32_t shift;
};
// Widths on, below and above whole groups, with groups narrower and wider
// than a byte and a line of the bilevel scan's width.
constexpr Geometry kGeometries[] = {{1, 0},  {7, 0},   {9, 1},    {8, 3},    {31, 3},  {33, 3},  {64, 5},
                                    {95, 5}, {200, 4}, {1000, 5}, {1001, 6}, {130, 7}, {14400, 5}};

TEST(BandSums, RunLengthLinesNotedABandAtATimeSumAsUnpackedLines) {
  std::mt19937 random(7);
  for (const Geometry& geometry : kGeometries) {
    const std::int32_t groups = (geometry.width + (1 << geometry.shift) - 1) >> geometry.shift;
    vengine_preview::RunLengthBand band;
    band.Reset(geometry.width);
    for (int round = 0; round < 3; ++round) {
      Sums fast(3 * static_cast<std::size_t>(groups), 0), plain = fast;
      for (int line = 0; line < 1 + round * 5; ++line) {
        const Bytes runs = RandomRunLine(random, geometry.width);
        Bytes pixels;
        const std::int32_t n = UnpackRuns(runs, geometry.width, pixels);
        AddPlainSums(pixels, n, geometry.shift, plain);
        EXPECT_EQ(band.AddLine(fast.data(), geometry.shift, runs.data()), n)
            << "width " << geometry.width << " line " << line;
      }
      band.FoldInto(fast.data(), geometry.shift);
      EXPECT_EQ(fast, plain) << "width " << geometry.width << " shift " << geometry.shift << " round " << round;
    }
    // Cleared notes add nothing when folded.
    Sums after(3 * static_cast<std::size_t>(groups), 0);
    band.AddLine(after.data(), geometry.shift, RandomRunLine(random, geometry.width).data());
    const Sums noted = after;
    band.Clear();
    band.FoldInto(after.data(), geometry.shift);
    EXPECT_EQ(after, noted) << "width " << geometry.width;
  }
}

// Packed bits unpacked into blue, green and red pixels of the palette.
void UnpackBits(const Bytes& bits, std::int32_t width, const BgrPalette& palette, Bytes& pixels) {
  pixels.assign(3 * static_cast<std::size_t>(width), 0);
  for (std::int32_t i = 0; i < width; ++i)
    std::copy_n(palette[(bits[i >> 3] >> (7 - (i & 7))) & 1], 3, pixels.begin() + 3 * i);
}

TEST(BandSums, BitLinesNotedABandAtATimeSumAsUnpackedLines) {
  std::mt19937 random(5);
  for (const Geometry& geometry : kGeometries) {
    const std::int32_t paper = geometry.width, shift = geometry.shift;
    const std::int32_t groups = (paper + (1 << shift) - 1) >> shift;
    vengine_preview::PackedBitBand band;
    band.Reset(paper);
    for (int round = 0; round < 3; ++round) {
      const BgrPalette& palette = RandomPalette(random);
      Sums fast(3 * static_cast<std::size_t>(groups), 0), plain = fast;
      for (int line = 0; line < 1 + round * 5; ++line) {
        // Full lines and lines shorter than the paper, of exactly as many
        // bytes as their pixels need.
        const std::int32_t width = line % 3 == 2 ? 1 + static_cast<std::int32_t>(random() % paper) : paper;
        Bytes bits((static_cast<std::size_t>(width) + 7) / 8);
        for (auto& b : bits) b = static_cast<std::uint8_t>(random());
        Bytes pixels;
        UnpackBits(bits, width, palette, pixels);
        AddPlainSums(pixels, width, shift, plain);
        EXPECT_EQ(band.AddLine(fast.data(), shift, bits.data(), width, palette), width)
            << "paper " << paper << " line " << line;
      }
      band.FoldInto(fast.data(), palette);
      EXPECT_EQ(fast, plain) << "paper " << paper << " shift " << shift << " round " << round;
    }
    // Cleared notes add nothing when folded.
    const BgrPalette& palette = RandomPalette(random);
    Sums after(3 * static_cast<std::size_t>(groups), 0);
    Bytes bits((static_cast<std::size_t>(paper) + 7) / 8, 0xa5);
    band.AddLine(after.data(), shift, bits.data(), paper, palette);
    const Sums noted = after;
    band.Clear();
    band.FoldInto(after.data(), palette);
    EXPECT_EQ(after, noted) << "paper " << paper;
  }
}

TEST(BandSums, BitLinesOfAnotherShiftOrManyLinesFoldTheNotesFirst) {
  std::mt19937 random(9);
  const std::int32_t paper = 100;
  const BgrPalette& palette = RandomPalette(random);
  const struct {
    const char* name;
    std::int32_t lines;
    std::int32_t shifts[2];  // of the first half of the lines, of the second
    std::uint8_t bits;
  } cases[] = {
      {"a new shift", 6, {4, 6}, 0x6d},
      {"more set bits than 16 bits count", 8300, {3, 3}, 0xff},
  };
  for (const auto& c : cases) {
    const Bytes bits((paper + 7) / 8, c.bits);
    Bytes pixels;
    UnpackBits(bits, paper, palette, pixels);
    // Wide enough for the finest groups.
    Sums fast(3 * static_cast<std::size_t>((paper + 7) >> 3), 0), plain = fast;
    vengine_preview::PackedBitBand band;
    band.Reset(paper);
    for (std::int32_t line = 0; line < c.lines; ++line) {
      const std::int32_t shift = c.shifts[line < c.lines / 2 ? 0 : 1];
      band.AddLine(fast.data(), shift, bits.data(), paper, palette);
      AddPlainSums(pixels, paper, shift, plain);
    }
    band.FoldInto(fast.data(), palette);
    EXPECT_EQ(fast, plain) << c.name;
  }
}

TEST(BandSums, DecoderCasesOfRunLengthLines) {
  const struct {
    const char* name;
    Bytes line;
    std::int32_t width;
  } cases[] = {
      {"a set byte of length 0 first ends the line", {0x80, 0x05, 0x83, 0x00}, 16},
      {"set bytes of length 0 before a set byte start a run", {0x80, 0x80, 0x85, 0x03, 0x00}, 16},
      {"a set byte of length 0 inside a set run adds nothing", {0x85, 0x80, 0x03, 0x84, 0x00}, 16},
      {"the width cuts the last run", {0x83, 0x7f, 0x7f, 0x00}, 4},
      {"a line shorter than the width", {0x81, 0x02, 0x83, 0x00}, 64},
      {"a white last pixel in a short last group", {0x02, 0x87, 0x00}, 9},
      {"an empty line", {0x00}, 8},
  };
  for (const auto& c : cases)
    for (std::int32_t shift : {0, 1, 2, 3}) {
      const std::int32_t groups = (c.width + (1 << shift) - 1) >> shift;
      Sums fast(3 * static_cast<std::size_t>(groups), 0), plain = fast;
      Bytes pixels;
      const std::int32_t n = UnpackRuns(c.line, c.width, pixels);
      AddPlainSums(pixels, n, shift, plain);
      vengine_preview::RunLengthBand band;
      band.Reset(c.width);
      EXPECT_EQ(band.AddLine(fast.data(), shift, c.line.data()), n) << c.name;
      band.FoldInto(fast.data(), shift);
      EXPECT_EQ(fast, plain) << c.name << ", shift " << shift;
    }
}

TEST(BandSums, PackedBitsBytesAndRgbSumAsUnpackedLines) {
  std::mt19937 random(11);
  for (const Geometry& geometry : kGeometries) {
    const std::int32_t w = geometry.width, shift = geometry.shift;
    const std::int32_t groups = (w + (1 << shift) - 1) >> shift;
    const BgrPalette& palette = RandomPalette(random);
    Bytes data(3 * static_cast<std::size_t>(w) + 8);
    for (auto& v : data) v = static_cast<std::uint8_t>(random());
    Bytes pixels(3 * static_cast<std::size_t>(w));
    auto expectSame = [&](const char* format, const Sums& fast) {
      Sums plain(3 * static_cast<std::size_t>(groups), 0);
      AddPlainSums(pixels, w, shift, plain);
      EXPECT_EQ(fast, plain) << format << ", width " << w << " shift " << shift;
    };
    Sums fast(3 * static_cast<std::size_t>(groups), 0);
    EXPECT_EQ(vengine_preview::AddBitSums(fast.data(), shift, data.data(), w, palette), w);
    for (std::int32_t i = 0; i < w; ++i)
      std::copy_n(palette[(data[i >> 3] >> (7 - (i & 7))) & 1], 3, pixels.begin() + 3 * i);
    expectSame("bits", fast);

    for (std::size_t step : {std::size_t{1}, std::size_t{3}}) {
      std::fill(fast.begin(), fast.end(), 0);
      EXPECT_EQ(vengine_preview::AddByteSums(fast.data(), shift, data.data(), w, step, palette), w);
      for (std::int32_t i = 0; i < w; ++i) std::copy_n(palette[data[i * step]], 3, pixels.begin() + 3 * i);
      expectSame("bytes", fast);

      std::fill(fast.begin(), fast.end(), 0);
      const std::uint8_t *red = data.data(), *green = red + 1, *blue = red + 2;
      EXPECT_EQ(vengine_preview::AddRgbSums(fast.data(), shift, red, green, blue, w, step), w);
      for (std::int32_t i = 0; i < w; ++i) {
        pixels[3 * i] = blue[i * step];
        pixels[3 * i + 1] = green[i * step];
        pixels[3 * i + 2] = red[i * step];
      }
      expectSame("rgb", fast);
    }
  }
}

}  // namespace
