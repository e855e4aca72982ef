// Sampling a line store along a line, against a plain model of the walk: the
// fixed-point accumulators stepped with one division per sample, 1-bit box
// averages counted pixel by pixel. Random lines of every direction, inside,
// across and outside stores of each depth with an offset origin, short and
// long (64-bit) walks, at 1:1, magnified and reduced steps. The samplings of
// a drawing pass, which keep a row's walk for the rows after it and spread
// 1-bit rows to a byte a pixel, give what sampling each row alone gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "plane_sampling.h"
#include "store_internal.h"
#include "vengine_store.h"

namespace {

// The walk as a model: the same start and advances as the store's walk,
// the pixel edges taken off by dividing at every step.
struct Sample {
  std::int64_t col, row, k;
};

std::vector<Sample> ModelWalk(std::int32_t n, double x0, double y0, double x1, double y1) {
  std::vector<Sample> out;
  const double dx = x1 - x0, dy = y1 - y0;
  const double nn = static_cast<double>(n);
  const std::int64_t u31 = vengine_store::WalkUnit31(n, dx, dy);
  std::int64_t unit = 0, advX = 0, advY = 0, accX = 0, accY = 0;
  const double fx = dx > 0 ? x0 - std::trunc(x0) : std::trunc(x0 + 1) - x0;
  const double fy = dy > 0 ? y0 - std::trunc(y0) : std::trunc(y0 + 1) - y0;
  if (u31 >= 1) {
    const double u = static_cast<double>(u31);
    unit = static_cast<std::int64_t>(n) * n * u31;
    advX = std::llabs(static_cast<long long>(std::trunc(nn * u * dx)));
    advY = std::llabs(static_cast<long long>(std::trunc(nn * u * dy)));
    accX = static_cast<std::int64_t>(std::trunc((fx - 1) * static_cast<double>(unit)));
    accY = static_cast<std::int64_t>(std::trunc((fy - 1) * static_cast<double>(unit)));
  } else {
    using Ld = long double;
    const Ld ln = static_cast<Ld>(n);
    const Ld m = std::fmax(ln * ln, std::fmax(ln * std::fabs(static_cast<Ld>(dx)), ln * std::fabs(static_cast<Ld>(dy))));
    const Ld u = std::trunc(static_cast<Ld>(std::int64_t{1} << 62) / m);
    if (!(u >= 1)) return out;
    const Ld uu = ln * ln * u;
    unit = static_cast<std::int64_t>(uu);
    advX = std::llabs(static_cast<long long>(std::trunc(ln * u * static_cast<Ld>(dx))));
    advY = std::llabs(static_cast<long long>(std::trunc(ln * u * static_cast<Ld>(dy))));
    accX = static_cast<std::int64_t>(std::trunc((static_cast<Ld>(fx) - 1) * uu));
    accY = static_cast<std::int64_t>(std::trunc((static_cast<Ld>(fy) - 1) * uu));
  }
  std::int64_t col = static_cast<std::int64_t>(std::trunc(x0));
  std::int64_t row = static_cast<std::int64_t>(std::trunc(y0));
  std::int64_t k = 0;
  for (std::int32_t s = 0; s < n; ++s) {
    out.push_back({col, row, k});
    accX += advX;
    accY += advY;
    const std::int64_t i = vengine_store::Crossings(accX, unit, dx > 0);
    const std::int64_t j = vengine_store::Crossings(accY, unit, dy > 0);
    col += (dx < 0 ? -1 : 1) * i;
    row += (dy < 0 ? -1 : 1) * j;
    k = std::max(i, j);
  }
  return out;
}

// A store of the given depth at (left, top) filled with random pixels, and
// the same pixels kept here (one byte a pixel for 1 and 8 bits, blue, green,
// red for 24 bits). A 1-bit store keeps whole bytes of the line from its
// left edge's byte on, so 1-bit stores start at a multiple of 8 here.
struct Fixture {
  int depth;
  std::int32_t left, top, width, height;
  OCHANDLE store = nullptr;
  std::vector<std::uint8_t> pixels;

  Fixture(int d, std::int32_t l, std::int32_t t, std::int32_t w, std::int32_t h, std::mt19937& rng)
      : depth(d), left(l), top(t), width(w), height(h) {
    OCHANDLE cls = d == 1 ? ocInitDataM1BppClass() : d == 8 ? ocInitDataM8BppClass() : ocInitDataM24BppClass();
    store = ocMethodAs<OcStoreCreateFn>(cls, "mCreate")(cls, l, t, w, h);
    const std::size_t bytes = d == 24 ? 3 : 1;
    pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * bytes);
    auto insert = ocMethodAs<OcStoreInsertFn>(store, "mInsert");
    const std::size_t full = static_cast<std::size_t>(l + w);
    std::vector<std::uint8_t> p0(full), p1(full), p2(full), packed((full + 7) / 8 + 1);
    // Dense, sparse and blank rows, so that reduced 1-bit samples take many values.
    std::uniform_int_distribution<int> byte(0, 255), density(0, 3);
    for (std::int32_t y = 0; y < h; ++y) {
      const int dens = density(rng);
      std::fill(packed.begin(), packed.end(), 0);
      for (std::size_t x = 0; x < full; ++x) {
        const bool on = dens == 0 ? false : dens == 1 ? byte(rng) < 32 : dens == 2 ? byte(rng) < 128 : true;
        p0[x] = static_cast<std::uint8_t>(byte(rng));
        p1[x] = static_cast<std::uint8_t>(byte(rng));
        p2[x] = static_cast<std::uint8_t>(byte(rng));
        if (d == 1 && on) packed[x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
        if (x < static_cast<std::size_t>(l)) continue;
        const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x - l) * bytes;
        if (d == 1) pixels[at] = on ? 1 : 0;
        if (d == 8) pixels[at] = p0[x];
        if (d == 24) pixels[at] = p2[x], pixels[at + 1] = p1[x], pixels[at + 2] = p0[x];
      }
      insert(store, t + y, l + w, 1, d == 1 ? packed.data() : p0.data(), p1.data(), p2.data());
    }
  }
  ~Fixture() { ocDestroy(store); }

  std::uint8_t At(std::int64_t col, std::int64_t row, int c = 0) const {
    return pixels[(static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(col)) *
                      (depth == 24 ? 3 : 1) +
                  static_cast<std::size_t>(c)];
  }

  // What sampling writes: untouched bytes keep the fill value.
  std::vector<std::uint8_t> Model(std::int32_t first, std::int32_t n, double x0, double y0, double x1, double y1,
                                  std::uint8_t fill) const {
    const std::size_t bytes = depth == 24 ? 3 : 1;
    std::vector<std::uint8_t> out((static_cast<std::size_t>(first) + n) * bytes, fill);
    const std::vector<Sample> walk = ModelWalk(n, x0, y0, x1, y1);
    for (std::size_t s = 0; s < walk.size(); ++s) {
      const std::int64_t col = walk[s].col - left, row = walk[s].row - top, k = walk[s].k;
      if (col < 0 || row < 0 || col >= width || row >= height) continue;
      std::uint8_t* o = out.data() + (static_cast<std::size_t>(first) + s) * bytes;
      if (depth == 24) {
        for (int c = 0; c < 3; ++c) o[c] = At(col, row, c);
      } else if (depth == 8) {
        *o = At(col, row);
      } else if (k <= 1) {
        *o = At(col, row) ? 255 : 0;
      } else {
        const std::int64_t a = std::max<std::int64_t>(1, std::min(k, col));
        const std::int64_t b = std::max<std::int64_t>(1, std::min(k, row));
        std::int64_t set = 0;
        for (std::int64_t i = 0; i < a; ++i) set += At(col - i, row);
        for (std::int64_t j = 0; j < b; ++j) set += At(col, row - j);
        *o = static_cast<std::uint8_t>(set * 255 / (a + b));
      }
    }
    return out;
  }
};

TEST(StoreSampling, EveryDepthMatchesTheModelWalkOnRandomLines) {
  std::mt19937 rng(20261215);
  struct Case {
    int depth;
    std::int32_t left, top, width, height;
  } const cases[] = {{1, 0, 0, 203, 157}, {1, 16, 29, 300, 120}, {8, 0, 0, 181, 97},
                     {8, 7, 40, 150, 150}, {24, 0, 0, 97, 61},   {24, 5, 3, 120, 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "depth " << c.depth << " at " << c.left << "," << c.top);
    Fixture f(c.depth, c.left, c.top, c.width, c.height, rng);
    ASSERT_NE(f.store, nullptr);
    auto getLineEx = ocMethodAs<OcStoreGetLineExFn>(f.store, "mGetLineEx");
    const double spanX = c.left + c.width, spanY = c.top + c.height;
    std::uniform_real_distribution<double> px(-0.3 * spanX, 1.3 * spanX), py(-0.3 * spanY, 1.3 * spanY);
    std::uniform_int_distribution<int> count(1, 400), shape(0, 7), firstOf(0, 7);
    for (int trial = 0; trial < 4000; ++trial) {
      double x0 = px(rng), y0 = py(rng), x1 = px(rng), y1 = py(rng);
      std::int32_t n = count(rng);
      switch (shape(rng)) {
        case 0: y1 = y0; break;                              // a row
        case 5: y1 = y0, n = n % 48 + 1; break;              // a row reduced several times
        case 1: x1 = x0; break;                              // a column
        case 2: x0 = std::round(x0), x1 = std::round(x1); break;  // whole pixel starts and ends
        case 3: x1 = x0 + (x1 - x0) / 16, y1 = y0 + (y1 - y0) / 16; break;  // magnified
        case 7: x0 = std::fabs(x0), y0 = std::fabs(y0), y1 = y0, x1 = x0 + n; break;  // a row at 1:1
        default: break;
      }
      const std::int32_t first = firstOf(rng);
      const std::size_t bytes = c.depth == 24 ? 3 : 1;
      std::vector<std::uint8_t> got((static_cast<std::size_t>(first) + n) * bytes, 0x5a);
      ASSERT_EQ(getLineEx(f.store, got.data(), first, n, x0, y0, x1, y1), 1);
      ASSERT_EQ(got, f.Model(first, n, x0, y0, x1, y1, 0x5a))
          << "n " << n << " first " << first << " from (" << x0 << ", " << y0 << ") to (" << x1 << ", " << y1 << ")";
    }
  }
}

// A drawing pass samples row after row along the same columns with one
// scratch, which keeps the walk and spreads 1-bit rows: every row, at steps
// of one to a few pixels (the reduced levels' steps and beyond) and from
// rows with a fraction, equals the sampling of that row alone; a new walk
// between two passes is taken up at once.
TEST(StoreSampling, RowsOfAPassWithItsScratchMatchEachRowSampledAlone) {
  std::mt19937 rng(4242);
  struct Plane {
    int depth;
    std::int64_t width, rows;
  } const planes[] = {{1, 333, 41}, {1, 64, 9}, {8, 257, 33}};
  vengine_store::SampleScratch* scratch = vengine_store::NewSampleScratch();
  ASSERT_NE(scratch, nullptr);
  for (const Plane& p : planes) {
    SCOPED_TRACE(testing::Message() << p.depth << " bits, " << p.width << " x " << p.rows);
    const std::size_t stride = vengine_store::RowStride(p.depth, static_cast<std::int32_t>(p.width));
    std::vector<std::uint8_t> bytes(stride * static_cast<std::size_t>(p.rows));
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    const vengine_store::PixelPlane plane{bytes.data(), stride, p.width, p.rows};
    std::uniform_real_distribution<double> start(-20.0, static_cast<double>(p.width) + 20.0), step(0.2, 4.5),
        fraction(0.0, 1.0);
    for (int pass = 0; pass < 60; ++pass) {
      const std::int32_t n = 1 + static_cast<std::int32_t>(rng() % 300);
      const double x0 = start(rng);
      const double x1 = x0 + (rng() % 4 == 0 ? -1 : 1) * step(rng) * n;
      const std::int64_t left = static_cast<std::int64_t>(rng() % 3), top = static_cast<std::int64_t>(rng() % 3);
      const double rise = rng() % 2 ? fraction(rng) : 0.0;
      for (std::int64_t row = 0; row < p.rows + 2; ++row) {
        const double y = static_cast<double>(row) + rise;
        std::vector<std::uint8_t> kept(static_cast<std::size_t>(n), 0x5a), alone(kept);
        vengine_store::SamplePlane(p.depth, plane, left, top, kept.data(), n, x0, y, x1, y, scratch);
        vengine_store::SamplePlane(p.depth, plane, left, top, alone.data(), n, x0, y, x1, y);
        ASSERT_EQ(kept, alone) << "pass " << pass << ", n " << n << " from " << x0 << " to " << x1 << " on row " << y;
      }
    }
  }
  vengine_store::FreeSampleScratch(scratch);
}

// Walks longer than the 31-bit accumulators hold, forwards and backwards,
// steep and shallow, and reduced far enough that each step crosses many pixels.
TEST(StoreSampling, LongAndStronglyReducedWalksMatchTheModel) {
  std::mt19937 rng(7);
  Fixture f(1, 8, 2, 2000, 300, rng);
  ASSERT_NE(f.store, nullptr);
  auto getLineEx = ocMethodAs<OcStoreGetLineExFn>(f.store, "mGetLineEx");
  const struct {
    std::int32_t n;
    double x0, y0, x1, y1;
  } cases[] = {
      {50000, 3.25, 150.5, 2002.75, 151.5},  {50000, 2002.75, 290.5, 3.25, 2.5},   {60000, 10.5, 2.0, 11.5, 301.0},
      {90, 3.0, 2.0, 2003.0, 302.0},          {90, 2003.0, 302.0, 3.0, 2.0},        {37, 1999.9, 10.1, 4.1, 299.9},
      {120, -500.5, -40.25, 2500.5, 340.75}, {64, 3.0, 150.0, 2003.0, 150.0},      {1, 100.5, 100.5, 1900.5, 200.5},
      // Rows: exact, with a slope too small to advance, on whole and negative rows.
      {300, 10.25, 5.0, 1500.75, 5.0000000001},  {300, 1500.75, 7.5, 10.25, 7.4999999999}, {300, 10.25, 6.0, 1500.75, 6.0},
      {300, 10.25, -1.5, 1500.75, -1.5},          {300, 1500.75, 2.0, 10.25, 2.0},           {5000, 8.0, 301.0, 2008.0, 301.0},
      {64, 8.0, 2.0, 2008.0, 2.0},                {37, 2007.5, 201.5, 8.5, 201.5},            {19, 8.0, 290.25, 2008.0, 290.25},
      {3, 8.0, 250.0, 2008.0, 250.0},             {100, -700.0, 120.0, 2700.0, 120.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "n " << c.n << " from (" << c.x0 << ", " << c.y0 << ")");
    std::vector<std::uint8_t> got(static_cast<std::size_t>(c.n), 0x5a);
    ASSERT_EQ(getLineEx(f.store, got.data(), 0, c.n, c.x0, c.y0, c.x1, c.y1), 1);
    EXPECT_EQ(got, f.Model(0, c.n, c.x0, c.y0, c.x1, c.y1, 0x5a));
  }
}

// The grid's edge mask against its definition, pixel edges found by
// rounding up each sample, its neighbour in the row and in the next row.
std::vector<std::uint8_t> ModelGrid(double gx0, double gy0, double gx1, double gy1, std::int32_t n, double x0,
                                    double y0, double x1, double y1, double rowDx, double rowDy) {
  std::vector<std::uint8_t> bits((static_cast<std::size_t>(n) + 7) / 8, 0);
  x0 = vengine_store::Round8(x0), y0 = vengine_store::Round8(y0);
  x1 = vengine_store::Round8(x1), y1 = vengine_store::Round8(y1);
  const double sx = (x1 - x0) / n, sy = (y1 - y0) / n;
  bool entered = false;
  for (std::int32_t k = 0; k < n; ++k) {
    const double px = x0 + k * sx, py = y0 + k * sy;
    if (!(px >= gx0 && px < gx1 && py >= gy0 && py < gy1)) {
      if (entered) break;
      continue;
    }
    entered = true;
    const double cx = std::ceil(px), cy = std::ceil(py);
    if (cx != std::ceil(x0 + (k - 1) * sx) || cx != std::ceil(px + rowDx) || cy != std::ceil(y0 + (k - 1) * sy) ||
        cy != std::ceil(py + rowDy))
      bits[static_cast<std::size_t>(k) / 8] |= static_cast<std::uint8_t>(0x80u >> (k % 8));
  }
  return bits;
}

TEST(GridSampling, EdgeMaskMatchesItsDefinitionOnRandomLines) {
  std::mt19937 rng(4242);
  struct Case {
    std::int32_t x0, y0, width, height;
    double rowBias;  // added to the row step across: far beyond 2^48, the library's rounding is used
  } const cases[] = {{0, 0, 40, 30, 0}, {-25, 12, 64, 17, 0}, {3, -7, 20, 20, 1e15}, {-9, 4, 33, 25, -3e14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "grid at " << c.x0 << "," << c.y0 << " row bias " << c.rowBias);
    OCHANDLE cls = ocInitDataGridClass();
    OCHANDLE g = ocMethodAs<OcDataGridCreateFn>(cls, "mCreate")(cls, c.x0, c.y0, c.width, c.height);
    ASSERT_NE(g, nullptr);
    auto getLine = ocMethodAs<OcDataGridGetLineFn>(g, "mGetLine");
    const double cx = c.x0 + c.width / 2.0, cy = c.y0 + c.height / 2.0;
    std::uniform_real_distribution<double> spread(-0.7, 0.7), small(-0.3, 0.3), frac(-1.5, 1.5);
    std::uniform_int_distribution<int> count(1, 300), shape(0, 2), sixteenth(0, 15), power(0, 3);
    std::size_t set = 0, clear = 0;
    for (int trial = 0; trial < 2000; ++trial) {
      const double w = c.width, h = c.height;
      double x0 = cx + spread(rng) * w * 2, y0 = cy + spread(rng) * h * 2;
      double x1 = cx + spread(rng) * w * 2, y1 = cy + spread(rng) * h * 2;
      const std::int32_t n = count(rng);
      double rowDx = frac(rng), rowDy = frac(rng);
      switch (shape(rng)) {
        case 0: {
          // Magnified rows on sixteenths of a pixel, as the view draws them
          // at 2:1 to 16:1, the next row one step down.
          const double step = 1.0 / (2 << power(rng));
          x0 = std::round(x0) + sixteenth(rng) / 16.0, y0 = std::round(y0) + sixteenth(rng) / 16.0;
          x1 = x0 + n * step, y1 = y0;
          rowDx = 0, rowDy = step;
          break;
        }
        case 1:
          // A turned view: short steps along the row and across it.
          x1 = x0 + n * small(rng), y1 = y0 + n * small(rng);
          rowDx = small(rng), rowDy = small(rng);
          break;
        default: break;
      }
      rowDx += c.rowBias;
      std::vector<std::uint8_t> bits((static_cast<std::size_t>(n) + 7) / 8, 0xa5);
      ASSERT_EQ(getLine(g, bits.data(), n, x0, y0, x1, y1, rowDx, rowDy), 1);
      const std::vector<std::uint8_t> model = ModelGrid(c.x0, c.y0, static_cast<double>(c.x0) + c.width,
                                                        static_cast<double>(c.y0) + c.height, n, x0, y0, x1, y1,
                                                        rowDx, rowDy);
      ASSERT_EQ(bits, model) << "n " << n << " from (" << x0 << ", " << y0 << ") to (" << x1 << ", " << y1
                             << ") row step (" << rowDx << ", " << rowDy << ")";
      for (std::int32_t k = 0; k < n; ++k) ++(model[static_cast<std::size_t>(k) / 8] & (0x80u >> (k % 8)) ? set : clear);
    }
    // Lines inside the grid with and without edges, not only empty runs.
    EXPECT_GT(set, 10000u);
    if (c.rowBias == 0) {
      EXPECT_GT(clear, 10000u);
    }
    ocDestroy(g);
  }
}

}  // namespace
