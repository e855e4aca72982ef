// Drawing through reduced levels: reduced views of bilevel and grey images
// drawn with the levels and straight from the store, in the same engine.
// Where the level rule and the store's own reduction agree (pictures made of
// uniform blocks, views at exactly 1/4 and 1/8) the two draws are the same;
// from 1:2 upwards and for colour palettes the levels are never read; a thin
// line of a drawing stays black at 1/8 through the levels; the levels of a
// budget image cover the rows it holds, not its stores' room.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "vengine_store.h"
#include "view_test_util.h"

namespace {

using namespace vview_test;

OCHANDLE DataManager(const Engine& e) {
  for (OCHANDLE c = ocFind(e.get(), OCF_FIRST_CHILD, 15); c; c = ocFind(c, OCF_NEXT, 15))
    if (ocGetID(c) == OC_ID_VIEW_DATA_MANAGER) return c;
  return nullptr;
}

void GreyPalette(const Engine& e, bool colour = false) {
  std::uint8_t r[256], g[256], b[256];
  for (int i = 0; i < 256; ++i) {
    r[i] = g[i] = b[i] = static_cast<std::uint8_t>(i);
    if (colour) g[i] = static_cast<std::uint8_t>(255 - i);
  }
  ASSERT_EQ(Call<OcViewSetPaletteFn>(e.get(), "mSetPalette", 256, 1, static_cast<const std::uint8_t*>(r),
                                     static_cast<const std::uint8_t*>(g), static_cast<const std::uint8_t*>(b)),
            1);
}

// Shows the whole image in a port `reduction` times smaller, centred.
void Reduce(Engine& e, double reduction) {
  e.SetPort(e.width / reduction, e.height / reduction);
  Call<OcViewScaleExFn>(e.get(), "mScaleEx", 0.0, 0.0, std::int32_t{1});
}

// The port drawn with the levels and from the store: {with, without}.
std::pair<std::vector<std::uint32_t>, std::vector<std::uint32_t>> BothWays(Engine& e) {
  double w = 0, h = 0;
  Call<OcViewGetPairFn>(e.get(), "mGetPort", &w, &h);
  OCHANDLE dm = DataManager(e);
  EXPECT_EQ(ocDataManagerUseLevels(dm, 1), 1);
  std::vector<std::uint32_t> with = e.Render(0, 0, w, h).rgb;
  ocDataManagerUseLevels(dm, 0);
  std::vector<std::uint32_t> without = e.Render(0, 0, w, h).rgb;
  ocDataManagerUseLevels(dm, 1);
  return {with, without};
}

struct Kind {
  const char* name;
  std::int32_t type;
};
const Kind kKinds[] = {{"bilevel", OC_DATA_1BPP}, {"grey", OC_DATA_8BPP}};

void Insert(Engine& e, const std::function<int(int, int)>& value) {
  if (e.type == OC_DATA_1BPP)
    e.InsertOneBit([&](int x, int y) { return value(x, y) & 1; });
  else
    e.InsertEightBit(value);
}

// Blocks of 16 x 16 pixels. A grey view samples one pixel; a bilevel view
// counts the pixels of a box reaching half a sample step back from the
// sample's level block, so only samples whose box lies in one block can
// agree with the level: those whose level block does not start a block.
constexpr int kBlock = 16;

// A 128 x 96 picture of blocks of random values.
std::function<int(int, int)> RandomBlocks(unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<int> blocks(8 * 6);
  for (int& v : blocks) v = static_cast<int>(rng() & 255);
  return [blocks](int x, int y) { return blocks[static_cast<std::size_t>(y / kBlock * 8 + x / kBlock)]; };
}

bool BoxInOneBlock(int type, int x, int y, int reduction) {
  return type != OC_DATA_1BPP || ((x * reduction) % kBlock != 0 && (y * reduction) % kBlock != 0);
}

TEST(ViewLevels, PicturesOfUniformBlocksDrawTheSameThroughLevelsAtQuarterAndEighth) {
  for (const Kind& kind : kKinds) {
    for (int reduction : {4, 8}) {
      SCOPED_TRACE(testing::Message() << kind.name << " at 1/" << reduction);
      Engine e(kind.type, 128, 96);
      GreyPalette(e);
      Insert(e, RandomBlocks(3));
      Reduce(e, reduction);
      const auto [with, without] = BothWays(e);
      const int w = 128 / reduction, h = 96 / reduction;
      ASSERT_EQ(with.size(), static_cast<std::size_t>(w * h));
      int compared = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (BoxInOneBlock(kind.type, x, y, reduction)) {
            const auto at = static_cast<std::size_t>(y * w + x);
            EXPECT_EQ(with[at], without[at]) << x << ", " << y;
            ++compared;
          }
      EXPECT_GE(compared, w * h / 4);
      EXPECT_GT(ocDataManagerLevelBytes(DataManager(e)), 0u) << "the levels were made";
    }
  }
}

TEST(ViewLevels, ViewsFromHalfUpwardsNeverReadLevels) {
  for (const Kind& kind : kKinds) {
    for (double reduction : {2.0, 1.5, 1.0, 0.5}) {
      SCOPED_TRACE(testing::Message() << kind.name << " at 1/" << reduction);
      Engine e(kind.type, 96, 64);
      GreyPalette(e);
      std::mt19937 rng(5);
      Insert(e, [&](int, int) { return static_cast<int>(rng() & 255); });
      Reduce(e, reduction);
      const auto [with, without] = BothWays(e);
      EXPECT_EQ(with, without);
      EXPECT_EQ(ocDataManagerLevelBytes(DataManager(e)), 0u);
    }
  }
}

TEST(ViewLevels, RandomPicturesAtAQuarterReadTheLevels) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    Engine e(kind.type, 512, 64);
    GreyPalette(e);
    std::mt19937 rng(9);
    Insert(e, [&](int, int) { return static_cast<int>(rng() & 255); });
    Reduce(e, 4);
    const auto [with, without] = BothWays(e);
    EXPECT_NE(with, without);
    // Level 1 (256 x 32) and level 2 (128 x 16): a third of the store at most.
    const std::size_t store = kind.type == OC_DATA_1BPP ? 64u * 64u : 512u * 64u;
    EXPECT_GT(ocDataManagerLevelBytes(DataManager(e)), 0u);
    EXPECT_LE(ocDataManagerLevelBytes(DataManager(e)), store / 3);
  }
}

TEST(ViewLevels, GreyImagesWithAColourPaletteAreDrawnFromTheStore) {
  Engine e(OC_DATA_8BPP, 96, 64);
  GreyPalette(e, /*colour=*/true);
  std::mt19937 rng(13);
  e.InsertEightBit([&](int, int) { return static_cast<int>(rng() & 255); });
  Reduce(e, 4);
  const auto [with, without] = BothWays(e);
  EXPECT_EQ(with, without);
  EXPECT_EQ(ocDataManagerLevelBytes(DataManager(e)), 0u);
}

TEST(ViewLevels, AThinLineOfADrawingStaysBlackAtAnEighth) {
  Engine e(OC_DATA_1BPP, 256, 256);
  GreyPalette(e);
  e.InsertOneBit([](int x, int) { return x == 101 ? 0 : 1; });  // clear bits are the ink
  Reduce(e, 8);
  const auto [with, without] = BothWays(e);
  ASSERT_EQ(with.size(), 32u * 32u);
  for (int y = 0; y < 32; ++y) {
    EXPECT_EQ(with[static_cast<std::size_t>(y * 32 + 101 / 8)], 0u) << "row " << y;
    for (int x = 0; x < 32; ++x)
      if (x != 101 / 8) {
        EXPECT_EQ(with[static_cast<std::size_t>(y * 32 + x)], 0xffffffu) << x << ", " << y;
      }
  }
  // Straight from the store the line is a light grey at best.
  for (std::uint32_t v : without) EXPECT_GT(v & 0xff, 0x80u);
}

TEST(ViewLevels, RowsArrivingAfterAReducedDrawReachTheLevels) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    Engine e(kind.type, 128, 96);
    GreyPalette(e);
    Reduce(e, 4);
    OCHANDLE empty = Call<OcViewUpdateFn>(e.get(), "mUpdate");  // makes the levels of the empty store
    ASSERT_NE(empty, nullptr);
    ocDestroy(empty);
    ASSERT_GT(ocDataManagerLevelBytes(DataManager(e)), 0u);
    Insert(e, RandomBlocks(17));
    const auto [with, without] = BothWays(e);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 32; ++x)
        if (BoxInOneBlock(kind.type, x, y, 4)) {
          const auto at = static_cast<std::size_t>(y * 32 + x);
          EXPECT_EQ(with[at], without[at]) << x << ", " << y;
        }
  }
}

// A budget image of 2048 columns (a store of 512 rows a megabyte) and 1032
// rows: stores at rows 0, 512 and 1025, the last with room for 1025 rows and
// 7 of them held. The levels stand for the rows held: their bytes stay
// within a third of those rows (and the rounding of a level's rows), and no
// row past the end line takes part in a level pixel, so a white image is
// white all through at 1/4 and 1/8.
TEST(ViewLevels, ABudgetImagesLevelsCoverTheRowsItHolds) {
  constexpr std::int32_t kWidth = 2048, kRows = 1032;
  for (const Kind& kind : kKinds) {
    for (int reduction : {4, 8}) {
      SCOPED_TRACE(testing::Message() << kind.name << " at 1/" << reduction);
      OCHANDLE cls = ocInitViewEngineClass();
      Engine e(ocMethodAs<OcViewCreateExFn>(cls, "mCreateEx")(cls, kind.type, kWidth, 1, 1, 1));
      ASSERT_NE(e.get(), nullptr);
      e.width = kWidth, e.height = kRows, e.type = kind.type;
      GreyPalette(e);
      Insert(e, [](int, int) { return 255; });
      Reduce(e, reduction);
      const auto [with, without] = BothWays(e);
      for (std::size_t i = 0; i < with.size(); ++i)
        ASSERT_EQ(with[i], 0xffffffu) << "pixel " << i % (kWidth / reduction) << ", " << i / (kWidth / reduction);
      const std::size_t stride = kind.type == OC_DATA_1BPP ? kWidth / 8 : kWidth;
      const std::size_t held = stride * kRows;
      const std::size_t levels = ocDataManagerLevelBytes(DataManager(e));
      EXPECT_GT(levels, 0u) << "the levels were made";
      EXPECT_LE(levels, held / 3 + 3 * 3 * stride / 2) << "the stores have room for 2050 rows";
    }
  }
}

}  // namespace
