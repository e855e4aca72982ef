// XyzToLab and the CIE 1976 colour difference against littleCMS over a grid
// of colours. The engine's 7.787 and 0.008856 differ from the exact 841/108
// and 216/24389 by far less than the tolerance.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "colour_conversions.h"
#include "lcms_peer.h"

namespace colour_conversions_peer_test {

constexpr double kTolerance = 1e-3;
constexpr double kWhite[3] = {96.42, 100.0, 82.49};

struct Lab {
  double l, a, b;
};

std::vector<std::array<double, 3>> Grid() {
  // Steps that cross the linear part near black and go beyond the white.
  const double steps[] = {0.0, 0.2, 0.5, 0.8856, 0.9, 2.0, 5.0, 12.5, 25.0, 40.0, 60.0, 82.49, 96.42, 100.0, 110.0};
  std::vector<std::array<double, 3>> grid;
  for (double x : steps)
    for (double y : steps)
      for (double z : steps) grid.push_back({x, y, z});
  return grid;
}

TEST(ColourConversionsPeer, XyzToLabAgreesWithLittleCms) {
  REQUIRE_LCMS2();
#if defined(PIXTOOL_HAVE_LCMS2)
  const cmsCIEXYZ white{kWhite[0] / 100.0, kWhite[1] / 100.0, kWhite[2] / 100.0};
  int compared = 0;
  for (const auto& c : Grid()) {
    Lab ours{};
    ASSERT_EQ(XyzToLab(&ours.l, &ours.a, &ours.b, c[0], c[1], c[2], kWhite[0], kWhite[1], kWhite[2]), 1);
    const cmsCIEXYZ xyz{c[0] / 100.0, c[1] / 100.0, c[2] / 100.0};
    cmsCIELab peer{};
    cmsXYZ2Lab(&white, &peer, &xyz);
    ASSERT_NEAR(ours.l, peer.L, kTolerance) << c[0] << " " << c[1] << " " << c[2];
    ASSERT_NEAR(ours.a, peer.a, kTolerance) << c[0] << " " << c[1] << " " << c[2];
    ASSERT_NEAR(ours.b, peer.b, kTolerance) << c[0] << " " << c[1] << " " << c[2];
    ++compared;
  }
  EXPECT_EQ(compared, 15 * 15 * 15);
#endif
}

TEST(ColourConversionsPeer, ColourDifferencesAgreeWithLittleCms) {
  REQUIRE_LCMS2();
#if defined(PIXTOOL_HAVE_LCMS2)
  const cmsCIEXYZ white{kWhite[0] / 100.0, kWhite[1] / 100.0, kWhite[2] / 100.0};
  const auto grid = Grid();
  // Each colour against a neighbour further along the grid.
  for (std::size_t i = 0; i + 37 < grid.size(); i += 7) {
    const auto& p = grid[i];
    const auto& q = grid[i + 37];
    Lab lp{}, lq{};
    XyzToLab(&lp.l, &lp.a, &lp.b, p[0], p[1], p[2], kWhite[0], kWhite[1], kWhite[2]);
    XyzToLab(&lq.l, &lq.a, &lq.b, q[0], q[1], q[2], kWhite[0], kWhite[1], kWhite[2]);
    const double ours =
        std::sqrt((lp.l - lq.l) * (lp.l - lq.l) + (lp.a - lq.a) * (lp.a - lq.a) + (lp.b - lq.b) * (lp.b - lq.b));
    const cmsCIEXYZ xp{p[0] / 100.0, p[1] / 100.0, p[2] / 100.0};
    const cmsCIEXYZ xq{q[0] / 100.0, q[1] / 100.0, q[2] / 100.0};
    cmsCIELab pp{}, pq{};
    cmsXYZ2Lab(&white, &pp, &xp);
    cmsXYZ2Lab(&white, &pq, &xq);
    ASSERT_NEAR(ours, cmsDeltaE(&pp, &pq), kTolerance) << i;
  }
#endif
}

}  // namespace colour_conversions_peer_test
