/*
 * Exercises the graph code at two levels. The first tests call the mapping, curve storage and
 * painting rules as plain functions and let a recorder collect the drawing calls as text. The
 * later ones create a real child window in a dialog, feed it curves and read single pixels back.
 * The mapping tests and the window tests share a 256 by 256 client area and values from 0 to 255,
 * so a coordinate worked out for the one holds for the other.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph_rules.h"

namespace {

using basekit::GraphCurves;

// The client area spans 256 while the values span 255, so the scale is 256/255 and the value 255
// lands on 256, the edge just past the last pixel.
constexpr RECT kClient{0, 0, 256, 256};
constexpr RECT kValues{0, 0, 255, 255};

// Window y runs downwards and values run upwards, so the value y 0 maps to the bottom edge, 256,
// and 255 to 0. For 128 both axes give 128: 256 * 128 / 255 is 128.5, cut to 128, and 256 - 128 is
// 128 again.
TEST(GraphRules, MapsValuePointsToWindowPoints) {
  constexpr RECT kEmpty{10, 10, 10, 10};
  struct Case {
    RECT values;
    POINT value;
    POINT window;
  };
  const Case cases[] = {
      {kValues, {255, 0}, {256, 256}},
      {kValues, {0, 255}, {0, 0}},
      {kValues, {128, 128}, {128, 128}},  // 256 * 128 / 255 truncated
      {kEmpty, {100, 100}, {0, 256}},     // no size: no division
  };
  for (const Case& c : cases) {
    const POINT p = basekit::GraphToWindow(kClient, c.values, c.value.x, c.value.y);
    EXPECT_EQ(p.x, c.window.x) << c.value.x << "," << c.value.y;
    EXPECT_EQ(p.y, c.window.y) << c.value.x << "," << c.value.y;
  }
}

// The way back rounds where the way there truncates. For window point 128, x is 127.5 + 0.5 = 128,
// and y fits 255 - 128 = 127.
TEST(GraphRules, MapsWindowPointsToValuePoints) {
  constexpr RECT kEmpty{10, 10, 10, 10};
  struct Case {
    RECT client;
    POINT window;
    POINT value;
  };
  const Case cases[] = {
      {kClient, {0, 0}, {0, 255}},
      {kClient, {128, 128}, {128, 127}},  // floor(255 * 128 / 256 + 0.5)
      {kClient, {256, 256}, {255, 0}},
      {kEmpty, {5, 5}, {0, 255}},  // no client area: no division
  };
  for (const Case& c : cases) {
    // No case expects -1, so a mapping that leaves an output unset fails here.
    int x = -1, y = -1;
    basekit::WindowToGraph(c.client, kValues, c.window, &x, &y);
    EXPECT_EQ(x, c.value.x) << c.window.x << "," << c.window.y;
    EXPECT_EQ(y, c.value.y) << c.window.x << "," << c.window.y;
  }
}

// A refused access is visible only in its result: GetAt gives 0 and SetAt and Insert give false.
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

  // Curve 0 holds four values, so 4 is the first index past its end; curve 1 is not added until
  // later in this test.
  for (const auto& [curve, i] : std::vector<std::pair<int, int>>{{0, 4}, {0, -1}, {1, 0}, {-1, 0}}) {
    EXPECT_EQ(curves.GetAt(curve, i), 0) << curve << "," << i;
    EXPECT_FALSE(curves.SetAt(curve, i, 7)) << curve << "," << i;
  }
  EXPECT_FALSE(curves.Insert(1, values));
  // The cast names the element type, since Insert is called with both int and unsigned char data
  // here.
  EXPECT_FALSE(curves.Insert(0, static_cast<const int*>(nullptr)));
  // Bytes above 127 show that they are widened without a sign: 200 must not come back as -56.
  const unsigned char bytes[] = {200, 201, 202, 203};
  EXPECT_TRUE(curves.Insert(0, bytes));
  EXPECT_EQ(curves.GetAt(0, 0), 200);
  // A negative count still adds a curve and uses up an index, but the curve holds no values.
  EXPECT_EQ(curves.Add(-3, kValues), 1);
  EXPECT_TRUE(curves.Find(1)->values.empty());
}

// Turns each drawing call into one line of text, so that the order, colours and coordinates of a
// whole painting can be compared as a list of strings. Colours appear as decimal numbers.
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
  // With a value area of 2 by 100 in a client of 100 by 100, index 1 with value 50 lands on x =
  // 100 * 1 / 2 = 50 and y = 100 - 50 = 50.
  const int values[] = {0, 50, 100};
  curves.Insert(0, values);
  curves.Insert(1, values);

  Recorder hidden;
  basekit::PaintGraph(curves, client, hidden);
  EXPECT_TRUE(hidden.log.empty()) << "curves are hidden until shown";

  curves.Find(1)->shown = true;
  curves.Find(1)->colour = 0x0000FF;
  // The grid has its own flag: curve 0 stays hidden and yet its grid is drawn.
  curves.Find(0)->gridShown = true;
  curves.Find(0)->gridInterval = 2;
  // A value area of 2 by 2 with interval 2 leaves grid lines at 0 and 2 only, which are the
  // window's edges 0 and 100.
  curves.Find(0)->valueRect = RECT{0, 0, 2, 2};
  Recorder painted;
  basekit::PaintGraph(curves, client, painted);
  // 8421504 is 0x808080, the grey a grid has when no colour was set; 255 is the red given to curve
  // 1.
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

#include "basekit_simplegraph.h"
#include "window_test_support.h"

namespace {

// Holds a dialog with a graph control as its child. The control has no border, so its client area
// is the full 256 by 256 that the expected pixels are worked out from.
class GraphWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_.CreateIndirect(template_.Get()));
    ASSERT_TRUE(graph_.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 256, 256), &dialog_, 30));
  }
  void TearDown() override {
    // Destroying the dialog also destroys the graph window; draining afterwards keeps leftover
    // messages from reaching the next test on this thread.
    dialog_.DestroyWindow();
    DrainMessages();
  }
  // UpdateWindow paints at once, but only if some area is marked invalid. This helper marks
  // nothing itself, so a test sees a change only when the control, or the test, has invalidated
  // the window.
  COLORREF Pixel(CWnd& window, int x, int y) {
    window.UpdateWindow();
    CClientDC dc(&window);
    return dc.GetPixel(x, y);
  }

  TestTemplate template_{"Graph", 250, 220};
  CDialog dialog_;
  CXSimpleGraph graph_;
};

TEST_F(GraphWindow, MapsItsClientArea) {
  int index = -1;
  EXPECT_EQ(graph_.AddGraph(&index, 256, CRect(0, 0, 255, 255)), 1);
  EXPECT_EQ(index, 0);
  CPoint point;
  EXPECT_EQ(graph_.FromGraphToWnd(0, 255, 0, &point), 1);
  EXPECT_EQ(point, CPoint(256, 256));
  int x = -1, y = -1;
  EXPECT_EQ(graph_.FromWndToGraph(0, &x, &y, CPoint(0, 0)), 1);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 255);
  EXPECT_EQ(graph_.FromGraphToWnd(1, 0, 0, &point), 0) << "no such curve";
  EXPECT_EQ(graph_.GetAt(0, 256), 0);
  EXPECT_EQ(graph_.SetAt(0, -1, 5), 0);
}

TEST_F(GraphWindow, DrawsOnlyShownCurvesOverItsBackground) {
  int index = -1;
  graph_.AddGraph(&index, 256, CRect(0, 0, 255, 255));
  // The value 128 puts the flat curve on window row 256 - 128 = 128, so (100, 128) lies on the
  // curve and (100, 20) well off it.
  std::vector<unsigned char> flat(256, 128);
  graph_.InsertData(index, flat.data());
  graph_.SetColor(index, 255, 0, 0);
  graph_.SetBackgroundColor(0, 0, 255);
  int r = 0, g = 0, b = 0;
  graph_.GetBackgroundColor(&r, &g, &b);
  EXPECT_EQ(r + g, 0);
  EXPECT_EQ(b, 255);
  graph_.Invalidate();
  EXPECT_EQ(Pixel(graph_, 100, 128), RGB(0, 0, 255)) << "filled but never shown: not drawn";
  // No Invalidate follows, so Show itself has to cause the repaint.
  graph_.Show(index, 1);
  EXPECT_EQ(Pixel(graph_, 100, 128), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(graph_, 100, 20), RGB(0, 0, 255));
}

// A curve's integer values and its grid: interval, colour and shown flag as
// the window draws them, the grid under the curve.
TEST_F(GraphWindow, IntegerValuesAndTheGridOfACurve) {
  int index = -1;
  graph_.AddGraph(&index, 256, CRect(0, 0, 255, 255));
  std::vector<int> values(256, 64);  // window row 256 - 256 * 64 / 255 = 192
  EXPECT_EQ(graph_.InsertData(index, values.data()), 1);
  EXPECT_EQ(graph_.GetAt(index, 75), 64);
  graph_.SetColor(index, 255, 0, 0);
  graph_.Show(index, 1);
  EXPECT_EQ(Pixel(graph_, 75, 192), RGB(255, 0, 0));

  // The value 50 maps to 256 * 50 / 255 = 50 after truncation, giving the vertical line at column
  // 50 and the horizontal one at row 256 - 50 = 206.
  EXPECT_EQ(graph_.SetGridInterval(index, 50), 1);
  EXPECT_EQ(graph_.SetGridColor(index, 0, 255, 0), 1);
  EXPECT_EQ(Pixel(graph_, 50, 30), RGB(255, 255, 255)) << "the grid is hidden until shown";
  EXPECT_EQ(graph_.ShowGrid(index, 1), 1);
  EXPECT_EQ(Pixel(graph_, 50, 30), RGB(0, 255, 0)) << "the vertical line at the value 50";
  EXPECT_EQ(Pixel(graph_, 30, 206), RGB(0, 255, 0)) << "the horizontal line at the value 50";
  // Column 30 lies between the vertical lines at 0 and 50, and row 30 between the horizontal ones
  // at 56 and 6, so the background shows.
  EXPECT_EQ(Pixel(graph_, 30, 30), RGB(255, 255, 255));
  // Column 100 carries a grid line too; red at the crossing shows that the curve is painted after
  // the grid.
  EXPECT_EQ(Pixel(graph_, 100, 192), RGB(255, 0, 0)) << "the curve over the grid";

  // At interval 100 the line at column 50 disappears and the one at column 100 stays.
  EXPECT_EQ(graph_.SetGridInterval(index, 100), 1);
  EXPECT_EQ(Pixel(graph_, 50, 30), RGB(255, 255, 255));
  EXPECT_EQ(Pixel(graph_, 100, 30), RGB(0, 255, 0));
  EXPECT_EQ(graph_.ShowGrid(index, 0), 1);
  EXPECT_EQ(Pixel(graph_, 100, 30), RGB(255, 255, 255));

  values[75] = 200;
  EXPECT_EQ(graph_.InsertData(index, values.data()), 1);
  EXPECT_EQ(graph_.GetAt(index, 75), 200);
  EXPECT_EQ(graph_.InsertData(index + 1, values.data()), 0) << "no such curve";
  EXPECT_EQ(graph_.SetGridInterval(index + 1, 10), 0);
  EXPECT_EQ(graph_.SetGridColor(index + 1, 0, 0, 0), 0);
  EXPECT_EQ(graph_.ShowGrid(index + 1, 1), 0);
}

}  // namespace
