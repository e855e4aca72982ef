// LineDDA's points, and the pixel rule of elliptic regions that hit tests
// rely on.
#include <utility>
#include <vector>

#include "gdi_test_support.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

// LineDDA hands the data argument through to each call, so the LPARAM carries the address of the
// caller's vector. Points are appended in the order they are reported, and the tests compare that
// order too.
void CALLBACK Collect(int x, int y, LPARAM data) {
  reinterpret_cast<Points*>(data)->emplace_back(x, y);
}

// Gives the points in the order LineDDA reported them. Passing the address of a local works
// because LineDDA makes its calls before it returns. A failed walk marks the test as failed but
// still returns what was collected.
Points Walk(int x0, int y0, int x1, int y1) {
  Points points;
  EXPECT_TRUE(LineDDA(x0, y0, x1, y1, Collect, reinterpret_cast<LPARAM>(&points)));
  return points;
}

struct WalkCase {
  const char* name;
  int x0, y0, x1, y1;
  Points expected;
};

TEST(LineDDA, WalksFromTheStartUpToButNotIncludingTheEnd) {
  // The equal ends expect an empty list, yet Walk also expects success: a line of no steps is not
  // an error.
  const WalkCase cases[] = {
      {"horizontal", 10, 5, 20, 5,
       {{10, 5}, {11, 5}, {12, 5}, {13, 5}, {14, 5}, {15, 5}, {16, 5}, {17, 5}, {18, 5}, {19, 5}}},
      {"horizontal, right to left", 4, 1, 0, 1, {{4, 1}, {3, 1}, {2, 1}, {1, 1}}},
      {"vertical, upward", 2, 3, 2, 0, {{2, 3}, {2, 2}, {2, 1}}},
      {"diagonal", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
      {"anti-diagonal", 3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}}},
      {"one step", 7, 7, 8, 7, {{7, 7}}},
      {"equal ends", 5, 5, 5, 5, {}},
  };
  for (const WalkCase& c : cases) EXPECT_EQ(Walk(c.x0, c.y0, c.x1, c.y1), c.expected) << c.name;
}

TEST(LineDDA, GivesOnePointPerStepOfTheLongerAxis) {
  const struct {
    int x0, y0, x1, y1;
  } lines[] = {{0, 0, 9, 4}, {0, 0, -4, 9}, {3, 8, -6, 1}, {-2, -2, 17, 5}};
  for (const auto& l : lines) {
    const Points points = Walk(l.x0, l.y0, l.x1, l.y1);
    // The longer axis sets the count: from (3, 8) to (-6, 1) is 9 across and 7 down, so 9 points.
    const int steps = std::max(std::abs(l.x1 - l.x0), std::abs(l.y1 - l.y0));
    // An assertion, because front() and back() below need at least one point.
    ASSERT_EQ(static_cast<int>(points.size()), steps);
    EXPECT_EQ(points.front(), std::make_pair(l.x0, l.y0));
    for (std::size_t i = 1; i < points.size(); ++i) {
      // At most 1 on each axis, and never the same point twice, means a path without gaps or
      // repeats.
      EXPECT_LE(std::abs(points[i].first - points[i - 1].first), 1);
      EXPECT_LE(std::abs(points[i].second - points[i - 1].second), 1);
      EXPECT_NE(points[i], points[i - 1]);
    }
    const auto last = points.back();
    EXPECT_LE(std::max(std::abs(l.x1 - last.first), std::abs(l.y1 - last.second)), 1)
        << "the last point is a neighbour of the end";
  }
}

TEST(LineDDA, PointsAreThoseLineToSetsWithAOnePixelPen) {
  // Shallow, steep and level lines, running in both x directions; all of them fit the 20 x 12
  // canvases.
  const struct {
    int x0, y0, x1, y1;
  } lines[] = {{1, 1, 18, 7}, {18, 2, 3, 11}, {9, 0, 12, 11}, {0, 11, 19, 11}};
  for (const auto& l : lines) {
    // One canvas is drawn by LineTo, the other pixel by pixel from the walk. Comparing the grids
    // checks which pixels are set, not their order.
    Canvas drawn(20, 12), walked(20, 12);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(drawn.dc(), pen);
    MoveToEx(drawn.dc(), l.x0, l.y0, nullptr);
    LineTo(drawn.dc(), l.x1, l.y1);
    SelectObject(drawn.dc(), old);
    DeleteObject(pen);
    // LineTo leaves out its end point as LineDDA does, so no pixel has to be added here.
    for (const auto& [x, y] : Walk(l.x0, l.y0, l.x1, l.y1)) SetPixel(walked.dc(), x, y, RGB(255, 255, 255));
    EXPECT_EQ(walked.Grid(Legend()), drawn.Grid(Legend())) << l.x0 << "," << l.y0 << " to " << l.x1 << "," << l.y1;
  }
}

TEST(LineDDA, WithoutACallbackFails) { EXPECT_FALSE(LineDDA(0, 0, 5, 5, nullptr, 0)); }

// The rule written down: CreateEllipticRgn(l, t, r, b) holds the pixels whose
// centres lie in the ellipse inscribed in the box (l, t, r, b): symmetric,
// with the right and bottom edges outside, as they are for rectangles.
TEST(EllipticRegion, HoldsTheEllipseInscribedInTheBoxWithoutItsRightAndBottomEdges) {
  // The centre is 7, 7 and the radius 7. Row 0 has its centre at y = 0.5, 6.5 above the middle,
  // which leaves a half width of about 2.6: the pixel centres 4.5 to 9.5, so columns 4 to 9.
  HRGN region = CreateEllipticRgn(0, 0, 14, 14);
  std::vector<std::string> grid;
  for (int y = -1; y <= 14; ++y) {
    std::string row;
    for (int x = -1; x <= 14; ++x) row += PtInRegion(region, x, y) ? '#' : '.';
    grid.push_back(row);
  }
  DeleteObject(region);
  // Columns and rows -1 to 14: the pixels 0 to 13 of the box.
  const std::vector<std::string> expected = {
      "................",
      ".....######.....",
      "....########....",
      "...##########...",
      "..############..",
      ".##############.",
      ".##############.",
      ".##############.",
      ".##############.",
      ".##############.",
      ".##############.",
      "..############..",
      "...##########...",
      "....########....",
      ".....######.....",
      "................",
  };
  EXPECT_EQ(grid, expected);
}

TEST(EllipticRegion, AnEmptyBoxHoldsNoPixel) {
  // The first box has no width, the second no height. The point 5, 5 lies within the range of the
  // axis that is not empty, so one good axis is not enough.
  for (const RECT box : {RECT{3, 3, 3, 9}, RECT{3, 3, 9, 3}}) {
    HRGN region = CreateEllipticRgn(box.left, box.top, box.right, box.bottom);
    EXPECT_FALSE(PtInRegion(region, 3, 3));
    EXPECT_FALSE(PtInRegion(region, 5, 5));
    DeleteObject(region);
  }
}

}  // namespace
