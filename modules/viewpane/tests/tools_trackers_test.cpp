// The marching bands drawn straight into the viewer's window: their points,
// the dash phases, and that every move and restore gives back the exact
// pixels that lay under them.
#include <string>
#include <vector>

#include "tools/line_band.h"
#include "tools/quad_band.h"
#include "viewer_test_support.h"

using namespace viewer_test;

namespace {

constexpr int kWidth = 48;
constexpr int kHeight = 24;
constexpr COLORREF kGreen = RGB(0, 128, 0);

// The viewer's window (no image), painted over by the test with a pattern
// of its own, and a DC of it.
class Bands : public ViewerTest {
 protected:
  void SetUp() override {
    Make(kWidth, kHeight);
    dc = ::GetDC(window);
    ASSERT_NE(dc, nullptr);
  }
  void TearDown() override {
    ::ReleaseDC(window, dc);
    ViewerTest::TearDown();
  }
  void FillUniform() {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) ::SetPixel(dc, x, y, kGreen);
  }
  // Every pixel a colour of its own.
  void FillVaried() {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) ::SetPixel(dc, x, y, RGB(5 * x + 1, 10 * y + 2, 3 * (x + y) + 3));
  }
  std::vector<COLORREF> Image() const {
    std::vector<COLORREF> pixels;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) pixels.push_back(::GetPixel(dc, x, y));
    return pixels;
  }
  // Row y from x0 to x1 - 1: '.' black, 'W' white, 'g' the uniform green.
  std::string Row(int y, int x0, int x1) const {
    std::string row;
    for (int x = x0; x < x1; ++x) {
      const COLORREF c = ::GetPixel(dc, x, y);
      row += c == RGB(0, 0, 0) ? '.' : c == RGB(255, 255, 255) ? 'W' : c == kGreen ? 'g' : '?';
    }
    return row;
  }
  std::string Column(int x, int y0, int y1) const {
    std::string column;
    for (int y = y0; y < y1; ++y) column += Row(y, x, x + 1);
    return column;
  }

  HDC dc = nullptr;
};

TEST_F(Bands, ANewLineIsDisabledAndActsOnlyWhenEnabled) {
  FillUniform();
  CLineBand band;
  EXPECT_EQ(band.Enabled(-1), 0);
  EXPECT_EQ(band.Count(), 0);
  EXPECT_EQ(band.Phase(), 0);
  EXPECT_EQ(band.Set(10, 5, 20, 5), 1) << "Set acts regardless";
  EXPECT_EQ(band.Save(dc), 0);
  EXPECT_EQ(band.Draw(dc), 0);
  EXPECT_EQ(band.Restore(dc), 0);
  EXPECT_EQ(band.Move(dc, 1, 1, 30, 9), 0);
  EXPECT_EQ(band.Start().x, 10) << "a disabled band's Move keeps its ends";
  EXPECT_EQ(band.End().x, 20);
  EXPECT_EQ(Row(5, 0, kWidth), std::string(kWidth, 'g')) << "and the screen";
  EXPECT_EQ(band.Enabled(7), 1);
  EXPECT_EQ(band.Enabled(-1), 1) << "any nonzero value means on";
  EXPECT_EQ(band.Enabled(0), 1);
  EXPECT_EQ(band.Enabled(-1), 0);
}

// Golden dash phases on a uniform image: (10, 5) to (20, 5) covers x 10 to
// 19, and each Draw shifts the dashes one pixel toward the start.
TEST_F(Bands, DashesMarchOnePixelTowardTheStartPerDraw) {
  FillUniform();
  CLineBand band;
  band.Enabled(1);
  band.SetFresh(10, 5, 20, 5);
  ASSERT_EQ(band.Save(dc), 1);
  EXPECT_EQ(band.Count(), 10);
  const char* phases[] = {
      "gg....WWWW..gg",
      "gg...WWWW...gg",
      "gg..WWWW....gg",
      "gg.WWWW....Wgg",
      "ggWWWW....WWgg",
      "ggWWW....WWWgg",
      "ggWW....WWWWgg",
      "ggW....WWWW.gg",
      "gg....WWWW..gg",
  };
  for (const char* expected : phases) {
    ASSERT_EQ(band.Draw(dc), 1);
    EXPECT_EQ(Row(5, 8, 22), expected) << "phase " << band.Phase() - 1;
  }
  EXPECT_EQ(Row(4, 8, 22), std::string(14, 'g'));
  EXPECT_EQ(Row(6, 8, 22), std::string(14, 'g'));
  ASSERT_EQ(band.Restore(dc), 1);
  EXPECT_EQ(Row(5, 0, kWidth), std::string(kWidth, 'g'));
}

TEST_F(Bands, AVerticalLineWalksFromItsStartAndLeavesItsEnd) {
  FillUniform();
  CLineBand band;
  band.Enabled(1);
  band.Move(dc, 3, 20, 3, 2);
  EXPECT_EQ(band.Count(), 18);
  // Read top-down: the start (y 20) begins the first black run, the end
  // (y 2) is untouched.
  EXPECT_EQ(Column(3, 0, 22), "ggg..WWWW....WWWW....g");
}

TEST_F(Bands, MoveWritesBackTheExactFormerPixels) {
  FillVaried();
  const std::vector<COLORREF> before = Image();
  CLineBand band;
  band.Enabled(1);
  band.Move(dc, 2, 3, 40, 20);
  band.Draw(dc);
  EXPECT_NE(Image(), before);
  band.Move(dc, 40, 3, 2, 20);  // crosses the former line
  band.Draw(dc);
  band.Move(dc, 5, 1, 5, 22);
  ASSERT_EQ(band.Restore(dc), 1);
  EXPECT_EQ(Image(), before);
}

TEST_F(Bands, RestoreAfterResetChangesNothing) {
  FillVaried();
  CLineBand band;
  band.Enabled(1);
  band.Move(dc, 1, 1, 30, 12);
  const std::vector<COLORREF> drawn = Image();
  band.Reset();
  EXPECT_EQ(band.Count(), 0);
  EXPECT_EQ(band.Restore(dc), 1);
  EXPECT_EQ(Image(), drawn);
}

// A point outside the window (or outside the clip of the DC it was saved
// through) reads as no colour; writing that back would put a wrong pixel on
// the screen, so such points are left alone.
TEST_F(Bands, PointsThatCouldNotBeReadAreNotWrittenBack) {
  FillVaried();
  const std::vector<COLORREF> before = Image();
  CLineBand band;
  band.Enabled(1);
  band.SetFresh(-10, 7, kWidth + 10, 7);
  HDC clipped = ::GetDC(window);
  ::IntersectClipRect(clipped, 0, 0, 20, kHeight);
  ASSERT_EQ(band.Save(clipped), 1);
  ::ReleaseDC(window, clipped);
  EXPECT_EQ(band.Count(), kWidth + 20);
  ASSERT_EQ(band.Restore(dc), 1);
  EXPECT_EQ(Image(), before);

  band.Move(dc, -10, 9, kWidth + 10, 9);
  band.Draw(dc);
  band.Restore(dc);
  EXPECT_EQ(Image(), before);
}

TEST_F(Bands, AQuadsCornersEachBelongToTheLineThatStartsThere) {
  FillUniform();
  CQuadBand quad;
  EXPECT_EQ(quad.Enabled(-1), 0);
  EXPECT_EQ(quad.MoveRect(dc, 4, 2, 14, 12), 0) << "a new quad is disabled";
  EXPECT_EQ(Row(2, 0, kWidth), std::string(kWidth, 'g'));
  quad.Enabled(1);
  ASSERT_EQ(quad.MoveRect(dc, 4, 2, 14, 12), 1);
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(quad.Line(n).Count(), 10) << "line " << n;
  EXPECT_EQ(quad.Corner(3).x, 14);
  EXPECT_EQ(quad.Corner(3).y, 12);
  // Line 1 runs left to right along the top and line 3 right to left along
  // the bottom; the corner after each line's last point is the black start
  // of the next line.
  EXPECT_EQ(Row(2, 3, 16), "g....WWWW...g");
  EXPECT_EQ(Row(12, 3, 16), "g...WWWW....g");
  EXPECT_EQ(Column(14, 1, 14), "g....WWWW...g");
  EXPECT_EQ(Column(4, 1, 14), "g...WWWW....g");
}

TEST_F(Bands, MovingAQuadOverItsOwnDashesGivesBackTheImage) {
  FillVaried();
  const std::vector<COLORREF> before = Image();
  CQuadBand quad;
  quad.Enabled(1);
  quad.MoveRect(dc, 10, 5, 30, 15);
  for (int step = 1; step <= 5; ++step) {
    quad.Draw(dc);
    quad.MoveRect(dc, 10 + step, 5 + step, 30 - step, 15 + step);
  }
  quad.MoveQuad(dc, POINT{20, 1}, POINT{40, 12}, POINT{20, 22}, POINT{2, 12});
  quad.Draw(dc);
  ASSERT_EQ(quad.Restore(dc), 1);
  EXPECT_EQ(Image(), before);
}

TEST_F(Bands, ADegenerateRectangleLeavesNoDashBehind) {
  const struct {
    int left, top, right, bottom;
  } rects[] = {{10, 4, 10, 20}, {5, 9, 40, 9}, {12, 12, 12, 12}};
  for (const auto& r : rects) {
    FillVaried();
    const std::vector<COLORREF> before = Image();
    CQuadBand quad;
    quad.Enabled(1);
    quad.MoveRect(dc, r.left, r.top, r.right, r.bottom);
    quad.Draw(dc);
    quad.MoveRect(dc, r.left + 1, r.top, r.right + 1, r.bottom);
    quad.Draw(dc);
    ASSERT_EQ(quad.Restore(dc), 1);
    EXPECT_EQ(Image(), before) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
}

TEST_F(Bands, AQuadStopsAtTheFirstDisabledLine) {
  FillUniform();
  CQuadBand quad;
  quad.Enabled(1);
  quad.SetRect(4, 2, 14, 12);
  EXPECT_EQ(quad.Save(dc), 1);
  quad.Reset();
  EXPECT_EQ(quad.Line(1).Count(), 0);
  quad.Enabled(0);
  EXPECT_EQ(quad.Draw(dc), 0);
  EXPECT_EQ(quad.Save(dc), 0);
  EXPECT_EQ(Row(2, 0, kWidth), std::string(kWidth, 'g'));
}

}  // namespace
