// The dither's lane walks of wide lines (AVX2's 64 lanes, and AVX-512's 128
// where the processor has them) against its plain pixel-by-pixel walk: the
// same bits and the same carried errors, line after line, for widths on and
// off the multiples of 8 and of the lanes, grey patterns that settle fast and
// ones that never settle, short lines, and masked lines (which take the plain
// walk) between lane-walked ones.
#include <algorithm>
#include <functional>
#include <random>
#include <string>

#include "filters/dither_lanes.h"
#include "filters/filter_probe.h"
#include "raster_test_util.h"
#include "rastra_Dithfil.h"

namespace rastra_test {
namespace dither_lanes_test {

// The grey of pixel x of line y.
using Pattern = std::function<uint8_t(int x, int y, int width)>;

struct Case {
  const char* name;
  Pattern grey;
};

uint8_t Noise(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u;
  h ^= h >> 15;
  h *= 2246822519u;
  return static_cast<uint8_t>(h >> 24);
}

const Case kPatterns[] = {
    {"noise", [](int x, int y, int) { return Noise(x, y); }},
    // A checkerboard that either phase continues: a lane's guess never meets the true walk.
    {"mid grey", [](int, int, int) { return uint8_t{128}; }},
    {"ramp with noise",
     [](int x, int y, int width) {
       const int v = x * 255 / width + Noise(x, y) % 17 - 8;
       return static_cast<uint8_t>(std::clamp(v, 0, 255));
     }},
    {"bars", [](int x, int y, int) { return static_cast<uint8_t>((x / 37 + y) % 2 ? 0 : 255); }},
    {"near black and near white lines", [](int, int y, int) { return static_cast<uint8_t>(y % 3 ? 1 : 254); }},
    {"slow waves", [](int x, int y, int) { return static_cast<uint8_t>((x * 7 + y * 13) % 256); }},
};

// Narrower than 8192 pixels only AVX2's lanes walk; from there on AVX-512's
// where the processor has them (lanes of 64 to 65 pixels at 8192 to 8320).
const int kWidths[] = {4096, 4097, 4103, 5000, 8191, 8192, 8193, 8199, 8290, 9000, 14400, 14401, 16383, 20007};

// The walks a line can take.
enum class Walker { kPlain, kAvx2Lanes, kWidestLanes };

struct LaneSet {
  const char* name;
  Walker walker;
};

const LaneSet kLaneSets[] = {{"AVX2 lanes", Walker::kAvx2Lanes}, {"widest lanes", Walker::kWidestLanes}};

struct Walked {
  std::vector<Bytes> lines;
  std::vector<std::vector<int>> carried;
};

// Dithers `lines` lines of the pattern (line y masked where `masked(y)`,
// every 5th pixel; line y short by 123 pixels where `shortLine(y)`).
Walked DitherImage(int width, const Pattern& grey, int lines, Walker walker, const std::function<bool(int)>& masked,
                   const std::function<bool(int)>& shortLine) {
  filter_probe::g_plain_dither = walker == Walker::kPlain;
  filter_probe::g_narrow_dither_lanes = walker == Walker::kAvx2Lanes;
  dithfil_release();
  const ci_pixdesc desc = Desc(CI_KIND_GREY);
  Walked walked;
  Bytes line(static_cast<size_t>(width)), mask(static_cast<size_t>(width));
  for (int x = 0; x < width; ++x) mask[static_cast<size_t>(x)] = x % 5 == 0;
  for (int y = 0; y < lines; ++y) {
    for (int x = 0; x < width; ++x) line[static_cast<size_t>(x)] = grey(x, y, width);
    const int length = shortLine(y) ? width - 123 : width;
    Bytes out(static_cast<size_t>(width / 8 + 2), 0xAA);
    const int n = dithfil_line(out.data(), static_cast<int>(out.size()), line.data(), &desc, length,
                               masked(y) ? mask.data() : nullptr);
    EXPECT_EQ((width + 7) / 8, n);
    walked.lines.push_back(out);
    std::vector<int> carried(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) carried[static_cast<size_t>(x)] = dithfil_carried_error(x);
    walked.carried.push_back(std::move(carried));
  }
  filter_probe::g_plain_dither = false;
  filter_probe::g_narrow_dither_lanes = false;
  dithfil_release();
  return walked;
}

void ExpectSameWalks(const Walked& plain, const Walked& lanes) {
  ASSERT_EQ(plain.lines.size(), lanes.lines.size());
  for (size_t y = 0; y < plain.lines.size(); ++y) {
    EXPECT_EQ(plain.lines[y], lanes.lines[y]) << "bits of line " << y;
    EXPECT_EQ(plain.carried[y], lanes.carried[y]) << "errors carried from line " << y;
  }
}

class DitherLanes : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    if (!dither_lanes::Available()) GTEST_SKIP() << "no lane walk on this processor";
  }
  void TearDown() override {
    filter_probe::g_plain_dither = false;
    filter_probe::g_narrow_dither_lanes = false;
    dithfil_release();
    CoreTest::TearDown();
  }
};

TEST_F(DitherLanes, GiveThePlainWalksBitsAndErrors) {
  const auto never = [](int) { return false; };
  for (const int width : kWidths) {
    for (const Case& c : kPatterns) {
      const Walked plain = DitherImage(width, c.grey, 6, Walker::kPlain, never, never);
      for (const LaneSet& lanes : kLaneSets) {
        SCOPED_TRACE(std::string(c.name) + ", width " + std::to_string(width) + ", " + lanes.name);
        ExpectSameWalks(plain, DitherImage(width, c.grey, 6, lanes.walker, never, never));
      }
    }
  }
}

TEST_F(DitherLanes, GiveThePlainWalksBitsForShortLines) {
  const auto never = [](int) { return false; };
  const auto odd = [](int y) { return y % 2 == 1; };
  const Pattern& noise = kPatterns[0].grey;
  for (const int width : {4097, 8193, 14400}) {
    const Walked plain = DitherImage(width, noise, 6, Walker::kPlain, never, odd);
    for (const LaneSet& lanes : kLaneSets) {
      SCOPED_TRACE(std::to_string(width) + ", " + lanes.name);
      ExpectSameWalks(plain, DitherImage(width, noise, 6, lanes.walker, never, odd));
    }
  }
}

// A masked line is walked plainly: the errors go from the lanes to the
// plain rows and back without a change.
TEST_F(DitherLanes, HandTheErrorsToAndFromMaskedLines) {
  const auto never = [](int) { return false; };
  const auto third = [](int y) { return y % 3 == 2; };
  for (const int width : {4103, 8199, 14400}) {
    for (const Case& c : {kPatterns[0], kPatterns[2]}) {
      const Walked plain = DitherImage(width, c.grey, 8, Walker::kPlain, third, never);
      for (const LaneSet& lanes : kLaneSets) {
        SCOPED_TRACE(std::string(c.name) + ", width " + std::to_string(width) + ", " + lanes.name);
        ExpectSameWalks(plain, DitherImage(width, c.grey, 8, lanes.walker, third, never));
      }
    }
  }
}

}  // namespace dither_lanes_test
}  // namespace rastra_test
