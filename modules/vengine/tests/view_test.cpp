// The view engine: creation and its children, flags, drawing passes through
// the view (golden pixel arrays), the grid, palettes, named views, scroll
// values and progress.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "view_test_util.h"

namespace {

using namespace vview_test;

TEST(ViewSmoke, EightBitAtOneToOne) {
  Engine e(4, 8, 8);
  e.InsertEightBit([](int x, int y) { return 16 * y + x; });
  e.SetPort(8, 8);
  Pixels p = e.Render(0, 0, 8, 8);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) std::printf("%02x ", p.Index(x, y));
    std::printf("\n");
  }
}

}  // namespace
