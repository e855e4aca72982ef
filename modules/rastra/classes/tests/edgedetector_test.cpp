// The edge detector: edges of grey steps, the ten pixels ignored at the end
// of a line, stopping, the line limit, clearing, palette lines, and the
// process-wide edge module shared by detectors made one after another.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "detector_test_support.h"
#include "rastra_edgedetector.h"

namespace {

using detector_test::GreyLine;
using detector_test::OwnedLine;
using detector_test::StepLine;

constexpr int kWidth = 1000;

// Puts `count` lines of a grey step at `step`; each Put must take the line.
void PutSteps(CIEdgeDetector& d, int count, int step) {
  for (int i = 0; i < count; ++i) {
    OwnedLine line = StepLine(kWidth, step);
    ASSERT_EQ(1, d.Put(line.get())) << "line " << i;
  }
}

struct Edges {
  int left = -7, right = -7, leftmost = -7, rightmost = -7;
};

Edges Read(CIEdgeDetector& d) {
  Edges e;
  EXPECT_EQ(100, d.GetLeftEdge(&e.left));
  EXPECT_EQ(100, d.GetRightEdge(&e.right));
  EXPECT_EQ(100, d.GetLeftmostDetection(&e.leftmost));
  EXPECT_EQ(100, d.GetRightmostDetection(&e.rightmost));
  return e;
}

TEST(CIEdgeDetector, AGreyStepIsMarkedFromFourBeforeToFourAfterIt) {
  CIEdgeDetector d(-1, nullptr);
  PutSteps(d, 5, 300);
  const Edges e = Read(d);
  EXPECT_EQ(296, e.left);
  EXPECT_EQ(304, e.right);
  EXPECT_EQ(296, e.leftmost) << "three detections confirm it";
  EXPECT_EQ(304, e.rightmost);
}

TEST(CIEdgeDetector, AWhitePageHasNoEdges) {
  CIEdgeDetector d(-1, nullptr);
  for (int i = 0; i < 4; ++i) {
    OwnedLine line = GreyLine(kWidth, [](int) { return 255; });
    ASSERT_EQ(1, d.Put(line.get()));
  }
  const Edges e = Read(d);
  EXPECT_EQ(0, e.left);
  EXPECT_EQ(0, e.right);
  EXPECT_EQ(INT_MAX, e.leftmost);
  EXPECT_EQ(0, e.rightmost);
}

// The scanner's margin: the last ten pixels of a grey line (ten bytes of a
// bilevel one) are not shown to the module.
TEST(CIEdgeDetector, TheLastTenPixelsOfALineAreIgnored) {
  {
    CIEdgeDetector d(-1, nullptr);
    PutSteps(d, 4, kWidth - 8);  // marks would lie at kWidth - 12 .. kWidth - 7
    int left = -1;
    d.GetLeftEdge(&left);
    EXPECT_EQ(0, left) << "a step eight pixels before the end";
  }
  {
    CIEdgeDetector d(-1, nullptr);
    PutSteps(d, 4, kWidth - 30);
    int left = -1;
    d.GetLeftEdge(&left);
    EXPECT_EQ(kWidth - 34, left) << "a step thirty pixels before the end";
  }
  {
    // Packed bilevel: a black pixel in byte 94 of 100 (inside the last ten
    // bytes) and one in byte 40.
    CIEdgeDetector d(-1, nullptr);
    for (int i = 0; i < 4; ++i) {
      detector_test::Bytes b(100, 0xFF);
      b[94] = 0x7F;
      b[40] = 0x7F;
      OwnedLine line(b, 800, 1, CI_DT_PACKED);
      ASSERT_EQ(1, d.Put(line.get()));
    }
    int left = -1, right = -1;
    d.GetLeftEdge(&left);
    d.GetRightEdge(&right);
    EXPECT_EQ(320, left);
    EXPECT_EQ(320, right) << "pixel 752 lies in the ignored bytes";
  }
}

TEST(CIEdgeDetector, AStoppedDetectorIgnoresLinesKeepsItsResultsAndResumes) {
  CIEdgeDetector d(-1, nullptr);
  PutSteps(d, 4, 300);
  d.StopDetection(1);
  PutSteps(d, 8, 600);  // each Put returns 1
  EXPECT_EQ(296, Read(d).left) << "lines given while stopped are not seen";
  d.StopDetection(0);
  PutSteps(d, 12, 600);
  EXPECT_EQ(596, Read(d).left) << "resumed: the twelve later lines outweigh the four";
}

TEST(CIEdgeDetector, ALineLimitIgnoresTheLinesPastIt) {
  const struct {
    int limit;
    int left;
  } cases[] = {{50, 296}, {0, 596}, {-1, 596}};
  for (const auto& c : cases) {
    CIEdgeDetector d(c.limit, nullptr);
    PutSteps(d, 50, 300);
    PutSteps(d, 200, 600);
    EXPECT_EQ(c.left, Read(d).left) << "limit " << c.limit;
  }
}

TEST(CIEdgeDetector, ClearStartsANewImageAndTheCountAgain) {
  CIEdgeDetector d(10, nullptr);
  PutSteps(d, 10, 300);
  d.Clear();
  PutSteps(d, 10, 600);
  EXPECT_EQ(596, Read(d).left);
  PutSteps(d, 5, 300);
  EXPECT_EQ(596, Read(d).left) << "the limit counts from the Clear";
}

TEST(CIEdgeDetector, PaletteLinesGoThroughThePaletteAndNeedOne) {
  // Indexes 0 and 1: entry 0 light, entry 1 dark.
  CIPalette palette;
  palette.Insert(0, 200, 200, 200);
  palette.Insert(1, 20, 20, 20);
  auto indexes = [] { return GreyLine(kWidth, [](int x) { return x < 400 ? 0 : 1; }); };

  CIEdgeDetector without(-1, nullptr);
  OwnedLine line = indexes();
  line->SetDataType(CI_DT_PAL256_RGB);
  EXPECT_EQ(0, without.Put(line.get()));
  EXPECT_EQ(CI_ERR_DATA_TYPE, without.GetLastError()) << "indexes without a palette mean nothing";

  CIEdgeDetector with(-1, &palette);
  for (int i = 0; i < 4; ++i) {
    OwnedLine l = indexes();
    l->SetDataType(CI_DT_PAL256_RGB);
    ASSERT_EQ(1, with.Put(l.get()));
  }
  EXPECT_EQ(396, Read(with).left);
}

// The module is process-wide: the scan control makes a new detector for a
// new prescan and may delete the old one afterwards. The old one's results
// stay with it, and deleting it leaves the new one's image alone.
TEST(CIEdgeDetector, AnOlderDetectorKeepsItsResultsAndLeavesTheNewOnesImageAlone) {
  auto older = std::make_unique<CIEdgeDetector>(-1, nullptr);
  PutSteps(*older, 4, 300);

  CIEdgeDetector newer(-1, nullptr);
  PutSteps(newer, 4, 600);
  EXPECT_EQ(296, Read(*older).left) << "computed when the module was taken over";

  OwnedLine line = StepLine(kWidth, 700);
  EXPECT_EQ(0, older->Put(line.get()));
  EXPECT_EQ(CI_ERR_PIPE, older->GetLastError());

  // White lines add no detections: only the image held so far has them.
  older.reset();
  for (int i = 0; i < 4; ++i) {
    OwnedLine white = GreyLine(kWidth, [](int) { return 255; });
    ASSERT_EQ(1, newer.Put(white.get()));
  }
  const Edges e = Read(newer);
  EXPECT_EQ(596, e.left) << "the older detector's end did not free the newer one's image";
  EXPECT_EQ(596, e.leftmost);
}

TEST(CIEdgeDetector, ClearTakesTheModuleBack) {
  CIEdgeDetector first(-1, nullptr);
  {
    CIEdgeDetector second(-1, nullptr);
    PutSteps(second, 4, 600);
    first.Clear();
    EXPECT_EQ(596, Read(second).left);
  }
  PutSteps(first, 4, 300);
  EXPECT_EQ(296, Read(first).left);
}

TEST(CIEdgeDetector, ANullLineIsRefused) {
  CIEdgeDetector d(-1, nullptr);
  EXPECT_EQ(0, d.Put(nullptr));
  EXPECT_EQ(CI_ERR_DATA_TYPE, d.GetLastError());
}

}  // namespace
