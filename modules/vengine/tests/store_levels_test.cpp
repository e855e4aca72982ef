// Reduced levels of a line store against a plain model of their rule: a
// 1-bit level pixel is clear when any of its 2 x 2 source pixels is clear, an
// 8-bit one is their rounded mean; where the block hangs over the edge only
// the pixels that exist count. Levels kept up row by row, in any order, end
// as levels made at once from the finished store. Levels cover the rows the
// store holds, however its end line moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "store_internal.h"
#include "store_levels.h"

namespace {

using vengine_store::PixelPlane;
using vengine_store::ReducedLevels;

// One byte a pixel, row by row.
using Picture = std::vector<std::uint8_t>;

// A store-shaped plane of random pixels; 1-bit rows carry random padding
// bits past the width, as a store keeps whatever the source line had there.
struct Store {
  int depth;
  std::int64_t width, rows;
  std::size_t stride;
  std::vector<std::uint8_t> bytes;

  Store(int d, std::int64_t w, std::int64_t h)
      : depth(d), width(w), rows(h), stride(vengine_store::RowStride(d, static_cast<std::int32_t>(w))),
        bytes(stride * static_cast<std::size_t>(h)) {}
  PixelPlane Plane() const { return PixelPlane{bytes.data(), stride, width, rows}; }
  // The store with its first `held` rows held (its end line).
  PixelPlane Held(std::int64_t held) const { return PixelPlane{bytes.data(), stride, width, held}; }
  void FillRow(std::int64_t row, std::mt19937& rng) {
    for (std::size_t i = 0; i < stride; ++i) bytes[static_cast<std::size_t>(row) * stride + i] = static_cast<std::uint8_t>(rng());
  }
};

Picture Read(int depth, const PixelPlane& p) {
  Picture out;
  for (std::int64_t y = 0; y < p.rows; ++y) {
    const std::uint8_t* row = p.data + static_cast<std::size_t>(y) * p.stride;
    for (std::int64_t x = 0; x < p.width; ++x)
      out.push_back(depth == 1 ? vengine_store::BitAt(row, static_cast<std::size_t>(x)) : row[x]);
  }
  return out;
}

// The rule, applied to one picture of w x h pixels.
Picture Halve(int depth, const Picture& in, std::int64_t w, std::int64_t h) {
  const std::int64_t hw = (w + 1) / 2, hh = (h + 1) / 2;
  Picture out;
  for (std::int64_t j = 0; j < hh; ++j)
    for (std::int64_t i = 0; i < hw; ++i) {
      unsigned sum = 0, count = 0, all = 1;
      for (std::int64_t y = 2 * j; y < std::min(2 * j + 2, h); ++y)
        for (std::int64_t x = 2 * i; x < std::min(2 * i + 2, w); ++x) {
          const std::uint8_t v = in[static_cast<std::size_t>(y * w + x)];
          sum += v;
          all &= v;
          ++count;
        }
      out.push_back(static_cast<std::uint8_t>(depth == 1 ? all : (sum + count / 2) / count));
    }
  return out;
}

Picture LevelOf(ReducedLevels& levels, const Store& s, int level) {
  Picture out;
  EXPECT_TRUE(levels.WithLevel(s.Plane(), level, [&](const PixelPlane& p) { out = Read(s.depth, p); }));
  return out;
}

// The same with the store's first `held` rows held.
Picture LevelOf(ReducedLevels& levels, const Store& s, int level, std::int64_t held) {
  Picture out;
  EXPECT_TRUE(levels.WithLevel(s.Held(held), level, [&](const PixelPlane& p) { out = Read(s.depth, p); }));
  return out;
}

struct Shape {
  int depth;
  std::int64_t width, rows;
};
const Shape kShapes[] = {{1, 37, 23}, {1, 64, 48}, {1, 9, 2}, {1, 200, 3}, {1, 1001, 16}, {8, 37, 23},
                         {8, 64, 48}, {8, 9, 2},   {8, 3, 200},  {8, 1001, 16}};

TEST(StoreLevels, EveryLevelIsTheRuleAppliedToTheLevelAbove) {
  std::mt19937 rng(7);
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(testing::Message() << shape.depth << " bits, " << shape.width << " x " << shape.rows);
    Store s(shape.depth, shape.width, shape.rows);
    for (std::int64_t y = 0; y < s.rows; ++y) s.FillRow(y, rng);
    ReducedLevels levels(s.depth, s.width, s.rows);
    ASSERT_GE(levels.DeepestLevel(), 1);
    Picture model = Read(s.depth, s.Plane());
    std::int64_t w = s.width, h = s.rows;
    for (int level = 1; level <= levels.DeepestLevel(); ++level) {
      model = Halve(s.depth, model, w, h);
      w = (w + 1) / 2;
      h = (h + 1) / 2;
      EXPECT_EQ(LevelOf(levels, s, level), model) << "level " << level;
    }
    EXPECT_TRUE(w == 1 || h == 1) << "the deepest level is one column or one row";
    EXPECT_FALSE(levels.WithLevel(s.Plane(), levels.DeepestLevel() + 1, [](const PixelPlane&) {}));
    // A third of the store, and the rounding of narrow rows to 4 bytes.
    EXPECT_LE(levels.Bytes(), s.bytes.size() / 3 + 4 * static_cast<std::size_t>(s.rows));
  }
}

TEST(StoreLevels, RowsStoredInAnyOrderAfterTheLevelsWereMadeEndAsLevelsMadeAtOnce) {
  std::mt19937 rng(11);
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(testing::Message() << shape.depth << " bits, " << shape.width << " x " << shape.rows);
    Store s(shape.depth, shape.width, shape.rows);
    ReducedLevels kept(s.depth, s.width, s.rows);
    const int deepest = kept.DeepestLevel();
    ASSERT_TRUE(kept.WithLevel(s.Plane(), deepest, [](const PixelPlane&) {}));
    std::vector<std::int64_t> order(static_cast<std::size_t>(s.rows));
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::int64_t>(i);
    std::shuffle(order.begin(), order.end(), rng);
    // Every row twice: a row stored again replaces what its first version left.
    for (int round = 0; round < 2; ++round)
      for (std::int64_t y : order) {
        s.FillRow(y, rng);
        kept.RowStored(s.Plane(), y);
      }
    ReducedLevels fresh(s.depth, s.width, s.rows);
    for (int level = 1; level <= deepest; ++level)
      EXPECT_EQ(LevelOf(kept, s, level), LevelOf(fresh, s, level)) << "level " << level;
  }
}

// The raw rows of a level, padding included.
std::vector<std::uint8_t> RowsOf(ReducedLevels& levels, const PixelPlane& base, int level) {
  std::vector<std::uint8_t> out;
  EXPECT_TRUE(levels.WithLevel(base, level, [&](const PixelPlane& p) {
    out.assign(p.data, p.data + p.stride * static_cast<std::size_t>(p.rows));
  }));
  return out;
}

// A level of megabytes is made in slices of rows on several threads: every
// row of every level equals the one the same rows give when kept up row by
// row on one thread.
TEST(StoreLevels, LargeLevelsMadeInSlicesEqualLevelsKeptRowByRow) {
  std::mt19937 rng(31);
  for (const Shape& shape : {Shape{8, 4096, 12300}, Shape{1, 32768, 12300}}) {
    SCOPED_TRACE(testing::Message() << shape.depth << " bits, " << shape.width << " x " << shape.rows);
    Store s(shape.depth, shape.width, shape.rows);
    ReducedLevels kept(s.depth, s.width, s.rows);
    const int deepest = kept.DeepestLevel();
    ASSERT_TRUE(kept.WithLevel(s.Held(1), deepest, [](const PixelPlane&) {}));
    for (std::int64_t y = 0; y < s.rows; ++y) {
      s.FillRow(y, rng);
      kept.RowStored(s.Held(y + 1), y);
    }
    ReducedLevels atOnce(s.depth, s.width, s.rows);
    for (int level = 1; level <= deepest; ++level) {
      const std::vector<std::uint8_t> got = RowsOf(atOnce, s.Plane(), level), want = RowsOf(kept, s.Plane(), level);
      ASSERT_EQ(got.size(), want.size()) << "level " << level;
      const auto differ = std::mismatch(got.begin(), got.end(), want.begin());
      ASSERT_TRUE(differ.first == got.end())
          << "level " << level << ": first difference at byte " << (differ.first - got.begin()) << " of " << got.size();
    }
  }
}

// A store with room for more rows than it holds: its end line moves down row
// by row (a budget store growing), and now and then jumps ahead (a row
// stored further down; the rows skipped are the store's zero rows) or back
// ("mSetEndLine"). After every move the levels made are those of a store of
// the rows held, and their bytes those of these rows.
TEST(StoreLevels, LevelsFollowTheRowsHeldAsTheEndLineMoves) {
  std::mt19937 rng(23);
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(testing::Message() << shape.depth << " bits, " << shape.width << " x " << shape.rows);
    const std::int64_t capacity = 3 * shape.rows;
    Store s(shape.depth, shape.width, capacity);
    ReducedLevels kept(s.depth, s.width, capacity);
    const int deepest = kept.DeepestLevel();
    ASSERT_TRUE(kept.WithLevel(s.Held(1), deepest, [](const PixelPlane&) {}));
    std::int64_t held = 1;
    auto check = [&](const char* what) {
      ReducedLevels fresh(s.depth, s.width, capacity);
      for (int level = 1; level <= deepest; ++level)
        ASSERT_EQ(LevelOf(kept, s, level, held), LevelOf(fresh, s, level, held)) << what << ", level " << level;
      // A third of the rows held, the rounding of narrow rows to 4 bytes and
      // each level's last row rounded up.
      const auto rows = static_cast<std::size_t>(held);
      EXPECT_LE(kept.Bytes(), s.stride * rows / 3 + 4 * rows + static_cast<std::size_t>(deepest) * s.stride) << what;
    };
    for (; held <= shape.rows; ++held) {
      s.FillRow(held - 1, rng);
      kept.RowStored(s.Held(held), held - 1);
      check("row by row");
    }
    // A row further down: the rows between stay the store's zero rows.
    held = 2 * shape.rows;
    s.FillRow(held - 1, rng);
    kept.RowStored(s.Held(held), held - 1);
    check("a jump");
    // The end line moved back: the next row stored sees the rows as they are.
    held = shape.rows + 1;
    s.FillRow(held - 2, rng);
    kept.RowStored(s.Held(held), held - 2);
    check("back");
  }
}

TEST(StoreLevels, UnusableLevelsAreFreedAndRefused) {
  Store s(8, 64, 64);
  ReducedLevels levels(8, 64, 64);
  ASSERT_TRUE(levels.WithLevel(s.Plane(), 2, [](const PixelPlane&) {}));
  EXPECT_EQ(levels.Bytes(), 32u * 32u + 16u * 16u);
  levels.SetUsable(false);
  EXPECT_EQ(levels.Bytes(), 0u);
  EXPECT_FALSE(levels.WithLevel(s.Plane(), 1, [](const PixelPlane&) {}));
  levels.SetUsable(true);
  EXPECT_TRUE(levels.WithLevel(s.Plane(), 1, [](const PixelPlane&) {}));
}

}  // namespace
