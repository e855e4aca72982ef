// The paper point of the views' reports and the fit of the paper preview.
#include <gtest/gtest.h>

#include "paper_fit.h"
#include "scan_view_messages.h"

TEST(PaperPoint, KeepsColumnsAndLinesPast65535AndNegativeValues) {
  const struct {
    int x, y;
  } cases[] = {{0, 0}, {1, 2}, {65535, 65536}, {70000, 168000}, {-1, 5}, {12, -7}, {0x7FFFFFFF, -0x7FFFFFFF}};
  for (const auto& c : cases) {
    const POINT p = UnpackPaperPoint(PackPaperPoint(c.x, c.y));
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
  }
  // x in the high half, y in the low half.
  EXPECT_EQ(PackPaperPoint(3, 4), (static_cast<LPARAM>(3) << 32) | 4);
}

TEST(PaperFit, FitsKeepingTheAspectAndKeepsTheLastFitForAMissingSide) {
  const CRect last(1, 2, 3, 4);
  const struct {
    PaperFitInput in;
    CRect expected;
  } cases[] = {
      {{200, 300, 4, 4, 2100, 2970}, CRect(5, 17, 195, 284)},
      // A landscape sheet in a wide area: the height decides.
      {{300, 200, 0, 0, 2970, 2100}, CRect(16, 5, 285, 195)},
      // A roll of no given length, a width of 0 and negative sides: no fit.
      {{200, 300, 4, 4, 2100, 0}, last},
      {{200, 300, 4, 4, 0, 2970}, last},
      {{200, 300, 4, 4, -5, 2970}, last},
      // An area smaller than the margins gives an empty client area.
      {{6, 6, 2, 2, 2100, 2970}, CRect(5, 5, 7, 7)},
  };
  for (const auto& c : cases) {
    const CRect r = FitPaperPreview(c.in, last);
    EXPECT_EQ(r, c.expected) << c.in.areaWidth << "x" << c.in.areaHeight << " paper " << c.in.paperWidth << "x"
                             << c.in.paperLength << ": " << r.left << "," << r.top << "," << r.right << ","
                             << r.bottom;
  }
}
