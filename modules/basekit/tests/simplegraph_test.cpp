#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph_rules.h"

namespace {

using basekit::GraphCurves;

constexpr RECT kClient{0, 0, 256, 256};
constexpr RECT kValues{0, 0, 255, 255};

TEST(GraphRules, MapsValuePointsAndWindowPoints) {
  const POINT p = basekit::GraphToWindow(kClient, kValues, 255, 0);
  EXPECT_EQ(p.x, 256);
  EXPECT_EQ(p.y, 256);
  const POINT q = basekit::GraphToWindow(kClient, kValues, 0, 255);
  EXPECT_EQ(q.x, 0);
  EXPECT_EQ(q.y, 0);

  int x = -1, y = -1;
  basekit::WindowToGraph(kClient, kValues, POINT{0, 0}, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 255);
  basekit::WindowToGraph(kClient, kValues, POINT{128, 128}, &x, &y);
  EXPECT_EQ(x, 128);  // floor(255 * 128 / 256 + 0.5)
  EXPECT_EQ(y, 127);
}

TEST(GraphRules, EmptyRectanglesDoNotDivide) {
  const RECT empty{10, 10, 10, 10};
  const POINT p = basekit::GraphToWindow(kClient, empty, 100, 100);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 256);
  int x = -1, y = -1;
  basekit::WindowToGraph(empty, kValues, POINT{5, 5}, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 255);
}

TEST(GraphRules, CurveAccessIsChecked) {
  GraphCurves curves;
  const int index = curves.Add(4, RECT{0, 255, 3, 0});  // normalised on adding
  EXPECT_EQ(index, 0);
  EXPECT_EQ(curves.Find(0)->valueRect.top, 0);
  EXPECT_EQ(curves.Find(0)->valueRect.bottom, 255);
  const int values[] = {1, 2, 3, 4};
  EXPECT_TRUE(curves.Insert(0, values));
  EXPECT_EQ(curves.GetAt(0, 3), 4);
  EXPECT_TRUE(curves.SetAt(0, 3, 40));
  EXPECT_EQ(curves.GetAt(0, 3), 40);

  for (const auto& [curve, i] : std::vector<std::pair<int, int>>{{0, 4}, {0, -1}, {1, 0}, {-1, 0}}) {
    EXPECT_EQ(curves.GetAt(curve, i), 0) << curve << "," << i;
    EXPECT_FALSE(curves.SetAt(curve, i, 7)) << curve << "," << i;
  }
  EXPECT_FALSE(curves.Insert(1, values));
  EXPECT_FALSE(curves.Insert(0, static_cast<const int*>(nullptr)));
  const unsigned char bytes[] = {200, 201, 202, 203};
  EXPECT_TRUE(curves.Insert(0, bytes));
  EXPECT_EQ(curves.GetAt(0, 0), 200);
  EXPECT_EQ(curves.Add(-3, kValues), 1);
  EXPECT_TRUE(curves.Find(1)->values.empty());
}

class Recorder : public basekit::GraphPainter {
 public:
  void Line(COLORREF colour, POINT from, POINT to) override {
    log.push_back("line " + std::to_string(colour) + " " + Point(from) + "-" + Point(to));
  }
  void Polyline(COLORREF colour, const std::vector<POINT>& points) override {
    std::string entry = "curve " + std::to_string(colour);
    for (const POINT& p : points) entry += " " + Point(p);
    log.push_back(entry);
  }
  std::vector<std::string> log;

 private:
  static std::string Point(POINT p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
};

TEST(GraphRules, PaintDrawsGridsFirstThenShownCurves) {
  GraphCurves curves;
  const RECT client{0, 0, 100, 100};
  curves.Add(3, RECT{0, 0, 2, 100});
  curves.Add(3, RECT{0, 0, 2, 100});
  const int values[] = {0, 50, 100};
  curves.Insert(0, values);
  curves.Insert(1, values);

  Recorder hidden;
  basekit::PaintGraph(curves, client, hidden);
  EXPECT_TRUE(hidden.log.empty()) << "curves are hidden until shown";

  curves.Find(1)->shown = true;
  curves.Find(1)->colour = 0x0000FF;
  curves.Find(0)->gridShown = true;
  curves.Find(0)->gridInterval = 2;
  curves.Find(0)->valueRect = RECT{0, 0, 2, 2};
  Recorder painted;
  basekit::PaintGraph(curves, client, painted);
  const std::vector<std::string> expected = {
      "line 8421504 0,100-0,0",     "line 8421504 100,100-100,0",  // x = 0, 2
      "line 8421504 0,100-100,100", "line 8421504 0,0-100,0",      // y = 0, 2
      "curve 255 0,100 50,50 100,0",
  };
  EXPECT_EQ(painted.log, expected);

  curves.Find(0)->gridInterval = 0;  // would never reach the right edge
  Recorder noGrid;
  basekit::PaintGraph(curves, client, noGrid);
  EXPECT_EQ(noGrid.log.size(), 1u);
}

}  // namespace
