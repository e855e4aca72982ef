// The skew detector: straight and slanted edges, a page without edges, the
// line limit, palette lines, and the process-wide skew module shared by
// detectors made one after another.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "detector_test_support.h"
#include "rastra_skewdetector.h"

namespace {

using detector_test::GreyLine;
using detector_test::OwnedLine;

constexpr int kWidth = 1000;

// Line y of a page whose dark top edge lies at line top(x): light above,
// dark from there on.
template <class Top>
void PutPage(CISkewDetector& d, int lines, Top top) {
  for (int y = 0; y < lines; ++y) {
    OwnedLine line = GreyLine(kWidth, [&](int x) { return y >= top(x) ? 40 : 220; });
    ASSERT_EQ(1, d.Put(line.get())) << "line " << y;
  }
}

struct Skew {
  int result = -1, skew = -1, x1 = -1, y1 = -1, x2 = -1, y2 = -1;
};

Skew Read(CISkewDetector& d) {
  Skew s;
  s.result = d.GetSkew(&s.skew);
  EXPECT_EQ(s.result, d.GetSkewLine(&s.x1, &s.y1, &s.x2, &s.y2));
  return s;
}

TEST(CISkewDetector, AStraightEdgeHasNoSkew) {
  CISkewDetector d(-1, nullptr);
  PutPage(d, 60, [](int) { return 20; });
  const Skew s = Read(d);
  EXPECT_EQ(100, s.result);
  EXPECT_EQ(0, s.skew);
  EXPECT_EQ(s.y1, s.y2) << "the skew line lies flat";
  EXPECT_LT(s.x1, s.x2);
}

TEST(CISkewDetector, AnEdgeFallingOneLineInAHundredIsAboutHalfADegree) {
  int skews[2] = {};
  for (int mirrored = 0; mirrored < 2; ++mirrored) {
    CISkewDetector d(-1, nullptr);
    PutPage(d, 60, [&](int x) { return 20 + (mirrored ? kWidth - 1 - x : x) / 100; });
    const Skew s = Read(d);
    ASSERT_EQ(100, s.result) << "mirrored " << mirrored;
    EXPECT_GT(std::abs(s.skew), 400) << "mirrored " << mirrored;
    EXPECT_LT(std::abs(s.skew), 700) << "mirrored " << mirrored;
    skews[mirrored] = s.skew;
  }
  EXPECT_LT(skews[0] * skews[1], 0) << "the two directions give opposite signs";
}

TEST(CISkewDetector, APageWithoutEdgesReportsNothing) {
  CISkewDetector d(-1, nullptr);
  PutPage(d, 30, [](int) { return 1000; });
  const Skew s = Read(d);
  EXPECT_EQ(0, s.result);
  EXPECT_EQ(0, s.skew);
  EXPECT_EQ(0, s.x1);
  EXPECT_EQ(0, s.y2);
}

TEST(CISkewDetector, ALineLimitAndStoppingKeepLaterLinesAway) {
  // The edge comes only at line 20: a detector that looks at 10 lines, or
  // is stopped, never sees it.
  {
    CISkewDetector d(10, nullptr);
    PutPage(d, 60, [](int) { return 20; });
    EXPECT_EQ(0, Read(d).result) << "limit 10";
  }
  {
    CISkewDetector d(-1, nullptr);
    d.StopDetection(1);
    PutPage(d, 60, [](int) { return 20; });
    EXPECT_EQ(0, Read(d).result) << "stopped";
    d.StopDetection(0);
    PutPage(d, 60, [](int) { return 20; });
    EXPECT_EQ(100, Read(d).result) << "resumed";
  }
}

TEST(CISkewDetector, PaletteLinesNeedAPalette) {
  CISkewDetector d(-1, nullptr);
  OwnedLine line = GreyLine(kWidth, [](int) { return 3; });
  line->SetDataType(CI_DT_PAL256_BGR);
  EXPECT_EQ(0, d.Put(line.get()));
  EXPECT_EQ(CI_ERR_DATA_TYPE, d.GetLastError());
}

TEST(CISkewDetector, AnOlderDetectorKeepsItsResultsAndLeavesTheNewOnesImageAlone) {
  auto older = std::make_unique<CISkewDetector>(-1, nullptr);
  PutPage(*older, 60, [](int x) { return 20 + x / 100; });
  CISkewDetector newer(-1, nullptr);
  PutPage(newer, 30, [](int) { return 10; });
  const Skew kept = Read(*older);
  EXPECT_EQ(100, kept.result);
  EXPECT_NE(0, kept.skew);

  OwnedLine line = GreyLine(kWidth, [](int) { return 0; });
  EXPECT_EQ(0, older->Put(line.get()));
  EXPECT_EQ(CI_ERR_PIPE, older->GetLastError());

  // Dark lines without an edge: only the image held so far has segments.
  older.reset();
  PutPage(newer, 10, [](int) { return 0; });
  const Skew s = Read(newer);
  EXPECT_EQ(100, s.result) << "the older detector's end did not free the newer one's rows";
  EXPECT_EQ(0, s.skew);
}

}  // namespace
