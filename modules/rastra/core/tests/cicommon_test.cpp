// Error diffusion into CMYK planes.
#include "printers/cicommon.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One packed row per ink, in the order in which ci_ed_line takes them. The flags start at -1,
// which is neither of the values 0 and 1 that a call sets.
struct Planes {
  std::vector<uint8_t> p[4];  // cyan, magenta, yellow, black
  int emit = -1, again = -1;
};

// Pixel x is bit 7 - x % 8 of byte x / 8, so pixel 10 is bit 5 of byte 1. Stopping at width keeps
// the padding bits of the last byte out of the count.
int inked(const std::vector<uint8_t>& plane, int width) {
  int n = 0;
  for (int x = 0; x < width; ++x) n += (plane[size_t(x / 8)] >> (7 - x % 8)) & 1;
  return n;
}

// Diffuses `lines` lines of one colour; the inked pixels of each plane.
std::vector<int> diffuse(uint8_t r, uint8_t g, uint8_t b, int width, int lines) {
  // The diffusion state lives inside the library between ci_ed_init and ci_ed_free, so one run has
  // to be freed before the next begins.
  EXPECT_EQ(ci_ed_init(width, 300, 300, 1.0, 1.0), 1);
  std::vector<uint8_t> rgb;
  for (int x = 0; x < width; ++x) rgb.insert(rgb.end(), {r, g, b});
  std::vector<int> counts(4, 0);
  Planes planes;
  // The rows start with every other bit set, so a plane that a call fails to overwrite is counted
  // as ink.
  for (auto& p : planes.p) p.assign(size_t(width + 7) / 8, 0xAA);
  for (int y = 0; y < lines; ++y) {
    EXPECT_EQ(ci_ed_line(rgb.data(), int(rgb.size()), planes.p[0].data(), planes.p[1].data(), planes.p[2].data(),
                         planes.p[3].data(), &planes.emit, &planes.again),
              (width + 7) / 8);
    for (int c = 0; c < 4; ++c) counts[size_t(c)] += inked(planes.p[c], width);
  }
  EXPECT_EQ(ci_ed_free(), 1);
  return counts;
}

}  // namespace

// Equal red, green and blue go to the black plane alone. Of 10000 pixels a mid grey inks about
// 5000, with 200 allowed either way because diffusion only approximates the share.
TEST(ErrorDiffusion, InksByColour) {
  const int w = 200, h = 50, all = w * h;
  const std::vector<int> grey = diffuse(128, 128, 128, w, h);
  EXPECT_EQ(grey[0] + grey[1] + grey[2], 0);
  EXPECT_NEAR(grey[3], all / 2, all / 50);
  EXPECT_EQ(diffuse(0, 0, 0, w, h), (std::vector<int>{0, 0, 0, all}));
  EXPECT_EQ(diffuse(255, 0, 0, w, h), (std::vector<int>{0, all, all, 0}));
  EXPECT_EQ(diffuse(255, 255, 255, w, h), (std::vector<int>{0, 0, 0, 0}));
}

// Going from 200 to 400 doubles both directions: 10 pixels become 20, which fill two bytes and the
// upper half of a third. again = 1 asks for the same input line once more, so four calls use up
// two lines.
TEST(ErrorDiffusion, ResolutionChangeRepeatsAndEmits) {
  ASSERT_EQ(ci_ed_init(10, 200, 400, 1.0, 1.0), 1);
  std::vector<uint8_t> rgb(30, 0), planes[4];
  for (auto& p : planes) p.assign(3, 0);
  int emit = -1, again = -1;
  const int expectAgain[] = {1, 0, 1, 0};
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(ci_ed_line(rgb.data(), 30, planes[0].data(), planes[1].data(), planes[2].data(), planes[3].data(),
                         &emit, &again),
              3);  // 20 output pixels
    EXPECT_EQ(again, expectAgain[y]) << y;
    EXPECT_EQ(emit, 1) << y;
    EXPECT_EQ(planes[3][0], 0xFF);
    EXPECT_EQ(planes[3][2], 0xF0);
  }
  EXPECT_EQ(ci_ed_free(), 1);
  // With no state left to release, the answer is 0.
  EXPECT_EQ(ci_ed_free(), 0);
  // Halving: every other line is emitted, none repeated.
  ASSERT_EQ(ci_ed_init(10, 400, 200, 1.0, 1.0), 1);
  for (int y = 0; y < 4; ++y) {
    ci_ed_line(rgb.data(), 30, planes[0].data(), planes[1].data(), planes[2].data(), planes[3].data(), &emit, &again);
    EXPECT_EQ(again, 0);
    // Two input lines make one output line, and it is ready with the second of them.
    EXPECT_EQ(emit, y % 2 == 1 ? 1 : 0) << y;
  }
  ci_ed_free();
}

TEST(ErrorDiffusion, HeavyInkAndBadSettings) {
  // Ink 2 halves the quantum: a mid grey inks nearly everything; the
  // weights are computed, not looked up, so nothing overruns.
  ASSERT_EQ(ci_ed_init(64, 300, 300, 1.0, 2.0), 1);
  std::vector<uint8_t> rgb(64 * 3, 100), planes[4];
  for (auto& p : planes) p.assign(8, 0);
  int emit, again;
  for (int y = 0; y < 20; ++y)
    ci_ed_line(rgb.data(), int(rgb.size()), planes[0].data(), planes[1].data(), planes[2].data(), planes[3].data(),
               &emit, &again);
  // The planes hold only the last of the 20 lines, so this asks for more than 56 of its 64 pixels.
  EXPECT_GT(inked(planes[3], 64), 56);
  ci_ed_free();
  // Zero resolution, gamma or ink is refused before any state is kept, which is why the free below
  // finds nothing.
  EXPECT_EQ(ci_ed_init(64, 0, 300, 1.0, 1.0), 0);
  EXPECT_EQ(ci_ed_init(64, 300, 300, 0.0, 1.0), 0);
  EXPECT_EQ(ci_ed_init(64, 300, 300, 1.0, 0.0), 0);
  EXPECT_EQ(ci_ed_free(), 0);
  // A line shorter than the width is completed with white.
  ASSERT_EQ(ci_ed_init(16, 300, 300, 1.0, 1.0), 1);
  // 8 of the 16 pixels are given, so the first plane byte is all ink and the second has none.
  std::vector<uint8_t> black(8 * 3, 0);
  ci_ed_line(black.data(), int(black.size()), planes[0].data(), planes[1].data(), planes[2].data(), planes[3].data(),
             &emit, &again);
  EXPECT_EQ(planes[3][0], 0xFF);
  EXPECT_EQ(planes[3][1], 0x00);
  ci_ed_free();
}
