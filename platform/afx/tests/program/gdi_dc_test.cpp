// The device context wrapper: memory DCs, device capabilities, raster
// operations, clipping, shapes, edges and frame controls, block transfers
// and paths, checked by the pixels they leave.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "afx_test_support.h"
#include "pf/gdi_qt.h"

namespace {

using Rows = std::vector<std::string>;

// A memory DC on a colour bitmap filled with one colour.
class Canvas {
 public:
  Canvas(int width, int height, COLORREF fill) : width_(width), height_(height) {
    EXPECT_TRUE(dc.CreateCompatibleDC(nullptr));
    // A fresh memory DC holds a monochrome bitmap, so a bitmap made compatible with it would have
    // no colours. The bitmap is made from a display DC instead, which is needed only for that
    // call.
    HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    DeleteDC(screen);
    // The bitmap selected before is kept, because the destructor has to put it back before it can
    // delete this one.
    old_ = ::SelectObject(dc, bitmap_);
    const CRect all(0, 0, width, height);
    dc.FillSolidRect(&all, fill);
  }
  // The order matters: a bitmap can't be deleted while it is selected into a DC, so the old one
  // goes back first, then the DC goes, then the bitmap.
  ~Canvas() {
    ::SelectObject(dc, old_);
    dc.DeleteDC();
    DeleteObject(bitmap_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // One character per pixel, rows top-down, read from the bitmap itself.
  Rows Grid() const {
    static const std::map<COLORREF, char> legend = {
        {RGB(0, 0, 0), '.'},       {RGB(255, 255, 255), 'W'}, {RGB(255, 0, 0), 'R'},     {RGB(0, 255, 0), 'G'},
        {RGB(0, 0, 255), 'B'},     {RGB(255, 255, 0), 'Y'},   {RGB(0, 255, 255), 'C'},   {RGB(255, 0, 255), 'M'},
        {RGB(128, 128, 128), 'g'}, {RGB(192, 192, 192), 'F'}, {RGB(223, 223, 223), 'L'},
    };
    const QImage image = PfBitmapImage(bitmap_);
    Rows rows;
    for (int y = 0; y < height_; ++y) {
      std::string row;
      for (int x = 0; x < width_; ++x) {
        // PfColorRef turns Qt's pixel value into a COLORREF, whose red and blue bytes sit the
        // other way round, so that it matches the RGB() keys. A colour outside the legend becomes
        // '?', which shows up as a mismatch in the compared rows.
        auto it = legend.find(PfColorRef(image.pixel(x, y)));
        row += it == legend.end() ? '?' : it->second;
      }
      rows.push_back(row);
    }
    return rows;
  }

  CDC dc;

 private:
  int width_, height_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

// Selects a brush into a DC for a scope.
class BrushIn {
 public:
  // Members are initialised in the order they are declared, so brush_ exists by the time old_
  // selects it. Moving old_ above brush_ in the class would select a brush not yet made.
  BrushIn(CDC& dc, COLORREF colour) : dc_(dc), brush_(colour), old_(::SelectObject(dc, brush_)) {}
  // The body runs before brush_ is destroyed, so the brush is out of the DC when its handle is
  // deleted. The DC must outlive this object, which holds only a reference to it.
  ~BrushIn() { ::SelectObject(dc_, old_); }
  BrushIn(const BrushIn&) = delete;
  BrushIn& operator=(const BrushIn&) = delete;

 private:
  CDC& dc_;
  CBrush brush_;
  HGDIOBJ old_;
};

TEST(DeviceContext, MemoryDcsAreMadeFromAnotherDcAndDeleted) {
  CDC first;
  ASSERT_TRUE(first.CreateCompatibleDC(nullptr));
  EXPECT_EQ(GetObjectType(first.GetSafeHdc()), OBJ_MEMDC);
  CDC second;
  ASSERT_TRUE(second.CreateCompatibleDC(&first));
  EXPECT_EQ(GetObjectType(second.m_hDC), OBJ_MEMDC);
  EXPECT_NE(second.m_hDC, first.m_hDC);
  // The handle is copied first because DeleteDC clears m_hDC, and the dead value is needed for the
  // checks below.
  const HDC handle = second.m_hDC;
  EXPECT_TRUE(second.DeleteDC());
  EXPECT_EQ(second.m_hDC, nullptr);
  EXPECT_EQ(GetObjectType(handle), 0u) << "the DC is gone";
  EXPECT_FALSE(second.DeleteDC()) << "nothing left to delete";
  // A DC made from a deleted one is refused.
  CDC gone;
  // Attach only stores the value, so a wrapper can carry a handle whose DC no longer exists.
  ASSERT_TRUE(gone.Attach(handle));
  CDC third;
  EXPECT_FALSE(third.CreateCompatibleDC(&gone));
  EXPECT_EQ(third.m_hDC, nullptr);
  // Letting go of the dead handle keeps the destructor of gone from deleting it a second time.
  gone.Detach();
}

// A page with pixels and answers of its own, as a printer's is.
class PageSurface : public PfDrawSurface {
 public:
  PageSurface() : image_(4, 4, QImage::Format_RGB32) { image_.fill(0xFFFFFFFFu); }
  // The mutex stays held after the return, since the caller draws into the image through the
  // pointer it gets. Each Lock needs its Unlock, or the next Lock blocks.
  Access Lock() override {
    mutex_.lock();
    return Access{&image_, nullptr};
  }
  void Unlock(const QRect&) override { mutex_.unlock(); }
  int DeviceCaps(int index) const override {
    switch (index) {
      case TECHNOLOGY: return DT_RASPRINTER;
      case HORZRES: return 4960;
      case VERTRES: return 7016;
      case LOGPIXELSY: return 600;
      case RASTERCAPS: return RC_BITBLT | RC_STRETCHDIB;
      // Indexes not listed fall through to the base class. PLANES takes this way in the test
      // below, where 1 is expected.
      default: return PfDrawSurface::DeviceCaps(index);
    }
  }

 private:
  std::mutex mutex_;
  QImage image_;
};

// One capability index with the answer expected from each of the two devices. A negative display
// value stands for a number that depends on the machine, for which the test asks only that it is
// positive.
struct CapsCase {
  int index;
  int display;  // a memory DC answers for the display
  int page;
};

TEST(DeviceContext, DeviceCapsComeFromTheDcsOwnDevice) {
  const CapsCase cases[] = {
      {TECHNOLOGY, DT_RASDISPLAY, DT_RASPRINTER},
      {LOGPIXELSY, 96, 600},
      {HORZRES, -1, 4960},  // -1: the screen's, whatever it is
      {VERTRES, -1, 7016},
      {PLANES, 1, 1},
  };
  CDC memory;
  ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
  CDC page;
  // The DC is given shared ownership of the surface, and no other reference to it is kept here.
  ASSERT_TRUE(page.Attach(PfCreateSurfaceDC(std::make_shared<PageSurface>())));
  for (const CapsCase& c : cases) {
    SCOPED_TRACE(c.index);
    if (c.display >= 0) {
      EXPECT_EQ(memory.GetDeviceCaps(c.index), c.display);
    } else {
      EXPECT_GT(memory.GetDeviceCaps(c.index), 0);
    }
    EXPECT_EQ(page.GetDeviceCaps(c.index), c.page);
  }
  EXPECT_TRUE(memory.GetDeviceCaps(RASTERCAPS) & RC_STRETCHDIB);
  // The page must return exactly the two bits its surface reports, while the memory DC above is
  // asked for one bit and may have others.
  EXPECT_EQ(page.GetDeviceCaps(RASTERCAPS), RC_BITBLT | RC_STRETCHDIB);
  CDC none;
  EXPECT_EQ(none.GetDeviceCaps(LOGPIXELSY), 0) << "no DC, no answers";
}

// One pen mixing mode and the row it leaves when a green line crosses two red and three black
// pixels.
struct RopCase {
  const char* name;
  int mode;
  std::string expected;  // a green line over "RR..."
};

// Each mode works bit by bit on the colour channels. For xor, green over red gives (255, 255, 0),
// yellow, and green over black stays green, hence "YYGGG". R2_NOT ignores the pen: red turns to
// cyan and black to white.
TEST(DeviceContext, TheRasterOperationCombinesThePenWithTheImage) {
  const RopCase cases[] = {
      {"copy", R2_COPYPEN, "GGGGG"},
      {"xor", R2_XORPEN, "YYGGG"},
      {"not", R2_NOT, "CCWWW"},
      {"and", R2_MASKPEN, "....."},
      {"inverted pen", R2_NOTCOPYPEN, "MMMMM"},
      {"nothing", R2_NOP, "RR..."},
      {"white", R2_WHITE, "WWWWW"},
  };
  for (const RopCase& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(5, 1, RGB(0, 0, 0));
    const CRect red(0, 0, 2, 1);
    canvas.dc.FillSolidRect(&red, RGB(255, 0, 0));
    CPen green(PS_SOLID, 1, RGB(0, 255, 0));
    CPen* old = canvas.dc.SelectObject(&green);
    // SetROP2 returns the mode it replaces, and a new DC starts with R2_COPYPEN. Each case builds
    // its own canvas, so this holds every time round.
    EXPECT_EQ(canvas.dc.SetROP2(c.mode), R2_COPYPEN) << "the previous mode";
    canvas.dc.MoveTo(0, 0);
    // LineTo leaves out its end point, so ending at 5 paints columns 0 to 4, the whole row.
    canvas.dc.LineTo(5, 0);
    EXPECT_EQ(canvas.Grid(), Rows{c.expected});
    EXPECT_EQ(canvas.dc.SetROP2(0), 0) << "an unknown mode is refused";
    EXPECT_EQ(canvas.dc.SetROP2(R2_COPYPEN), c.mode) << "and leaves the mode as it was";
    // The pen is declared after the canvas and so is destroyed before it. It has to leave the DC
    // first.
    canvas.dc.SelectObject(old);
  }
}

TEST(DeviceContext, IntersectClipRectLimitsWhatIsDrawn) {
  Canvas canvas(6, 4, RGB(0, 0, 0));
  const CRect all(0, 0, 6, 4);
  // Right and bottom are exclusive, so the clip covers columns 1 to 3 and rows 1 and 2.
  EXPECT_EQ(canvas.dc.IntersectClipRect(1, 1, 4, 3), SIMPLEREGION);
  canvas.dc.FillSolidRect(&all, RGB(255, 255, 255));
  EXPECT_EQ(canvas.Grid(), (Rows{"......", ".WWW..", ".WWW..", "......"}));
  // Each rectangle narrows the clip further.
  const CRect right(3, 0, 6, 4);
  // Columns 1 to 3 cut with columns 3 to 5 leave column 3 alone, so the red fill changes just two
  // pixels.
  EXPECT_EQ(canvas.dc.IntersectClipRect(&right), SIMPLEREGION);
  canvas.dc.FillSolidRect(&all, RGB(255, 0, 0));
  EXPECT_EQ(canvas.Grid(), (Rows{"......", ".WWR..", ".WWR..", "......"}));
  const CRect away(5, 0, 6, 1);
  // Column 5 lies outside what is left, so the clip becomes empty. An empty clip must block
  // drawing altogether and not count as no clip, which the unchanged grid after the blue fill
  // confirms.
  EXPECT_EQ(canvas.dc.IntersectClipRect(&away), NULLREGION);
  canvas.dc.FillSolidRect(&all, RGB(0, 0, 255));
  EXPECT_EQ(canvas.Grid(), (Rows{"......", ".WWR..", ".WWR..", "......"}));
}

TEST(DeviceContext, APolygonIsOutlinedWithThePenAndFilledWithTheBrush) {
  Canvas canvas(7, 4, RGB(0, 0, 0));
  CPen white(PS_SOLID, 1, RGB(255, 255, 255));
  CPen* old = canvas.dc.SelectObject(&white);
  BrushIn red(canvas.dc, RGB(255, 0, 0));
  const POINT triangle[] = {{0, 0}, {6, 0}, {0, 3}};
  // The slanted side drops one row for every two columns, from (6, 0) to (0, 3). That leaves only
  // (1, 1) and (2, 1) inside the outline for the brush.
  ASSERT_TRUE(canvas.dc.Polygon(triangle, 3));
  // Every side is drawn, the closing one included.
  EXPECT_EQ(canvas.Grid(), (Rows{"WWWWWWW", "WRRWW..", "WWW....", "W......"}));
  EXPECT_FALSE(canvas.dc.Polygon(triangle, 1));
  canvas.dc.SelectObject(old);
}

TEST(DeviceContext, AnEllipseFitsItsBoundsLessTheRightAndBottomEdges) {
  Rows first;
  // The pass by coordinates must come first, as it stores the grid that the pass by rectangle is
  // compared with.
  for (bool byRect : {false, true}) {
    SCOPED_TRACE(byRect ? "by rectangle" : "by coordinates");
    Canvas canvas(9, 7, RGB(0, 0, 0));
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* old = canvas.dc.SelectObject(&white);
    BrushIn red(canvas.dc, RGB(255, 0, 0));
    const CRect bounds(1, 1, 8, 6);
    ASSERT_TRUE(byRect ? canvas.dc.Ellipse(&bounds) : canvas.dc.Ellipse(1, 1, 8, 6));
    canvas.dc.SelectObject(old);
    const Rows grid = canvas.Grid();
    // Columns 1 to 7 and rows 1 to 5, touched on each side, not in the
    // corners, filled inside, and as symmetric as the box.
    EXPECT_EQ(grid[0], ".........");
    EXPECT_EQ(grid[6], ".........");
    for (int y = 0; y < 7; ++y) {
      EXPECT_EQ(grid[y][0], '.');
      EXPECT_EQ(grid[y][8], '.');
      EXPECT_EQ(grid[y], std::string(grid[y].rbegin(), grid[y].rend())) << "row " << y;
      // Rows mirror around row 3, the middle of the box: row 1 must equal row 5, and row 2 row 4.
      EXPECT_EQ(grid[y], grid[6 - y]) << "row " << y;
    }
    EXPECT_NE(grid[1].find('W'), std::string::npos);
    EXPECT_EQ(grid[3][1], 'W');
    EXPECT_EQ(grid[3][7], 'W');
    for (POINT corner : {POINT{1, 1}, POINT{7, 1}, POINT{1, 5}, POINT{7, 5}}) EXPECT_EQ(grid[corner.y][corner.x], '.');
    EXPECT_EQ(grid[3][4], 'R');
    if (byRect) {
      EXPECT_EQ(grid, first) << "both forms draw the same ellipse";
    } else {
      first = grid;
    }
  }
}

TEST(DeviceContext, PolyBezierDrawsItsCurveAndRefusesOtherCounts) {
  Canvas canvas(8, 3, RGB(0, 0, 0));
  CPen white(PS_SOLID, 1, RGB(255, 255, 255));
  CPen* old = canvas.dc.SelectObject(&white);
  // Control points on one line make a straight segment.
  const POINT points[] = {{0, 1}, {2, 1}, {4, 1}, {7, 1}, {7, 1}, {7, 1}, {7, 1}};
  // A curve takes a start point and three more points, so 4 points give one segment and 7 give
  // two.
  ASSERT_TRUE(canvas.dc.PolyBezier(points, 4));
  Rows grid = canvas.Grid();
  EXPECT_EQ(grid[0], "........");
  // Column 7 holds the end point and is left out, so the test doesn't settle whether that last
  // pixel is drawn.
  EXPECT_EQ(grid[1].substr(0, 7), "WWWWWWW");
  EXPECT_EQ(grid[2], "........");
  // A start and whole triples only; a negative count is no count.
  for (int count : {0, 1, 2, 3, 5, 6, -1, -2, -3, -6}) {
    SCOPED_TRACE(count);
    Canvas blank(8, 3, RGB(0, 0, 0));
    CPen* was = blank.dc.SelectObject(&white);
    // Taking the remainder alone is not enough to judge a count: (1 - 1) % 3 and (-2 - 1) % 3 are
    // both 0, yet 1 has no triple and -2 is negative. Each count gets a blank canvas, so a refusal
    // that still drew something would be seen.
    EXPECT_FALSE(blank.dc.PolyBezier(points, count));
    EXPECT_EQ(blank.Grid(), (Rows{"........", "........", "........"}));
    blank.dc.SelectObject(was);
  }
  EXPECT_TRUE(canvas.dc.PolyBezier(points, 7)) << "two segments";
  canvas.dc.SelectObject(old);
}

// One border, drawn by either of two calls, with the 5 by 5 picture it should leave.
struct FrameCase {
  const char* name;
  bool frameControl;  // DrawFrameControl of a push button, else DrawEdge
  UINT how;           // the edge, or the push button's state
  Rows expected;
};

// A border is two rings of one pixel, each with one colour for left and top and another for right
// and bottom. The pushed button swaps the light and dark sides of the raised one. It differs from
// the sunken edge in its left and top sides, where black is outside and grey inside.
TEST(DeviceContext, EdgesAndPushButtonFramesHaveTheClassicColours) {
  const FrameCase cases[] = {
      {"sunken edge", false, EDGE_SUNKEN, {"ggggW", "g..LW", "g.FLW", "gLLLW", "WWWWW"}},
      {"push button", true, 0, {"WWWW.", "WLLg.", "WLFg.", "Wggg.", "....."}},
      {"pushed push button", true, DFCS_PUSHED, {"....W", ".ggLW", ".gFLW", ".LLLW", "WWWWW"}},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Red is in none of the expected pictures, so a pixel the call fails to paint shows up as 'R'.
    Canvas canvas(5, 5, RGB(255, 0, 0));
    CRect r(0, 0, 5, 5);
    ASSERT_TRUE(c.frameControl ? canvas.dc.DrawFrameControl(&r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | c.how)
                               : canvas.dc.DrawEdge(&r, c.how, BF_RECT | BF_MIDDLE | BF_ADJUST));
    EXPECT_EQ(canvas.Grid(), c.expected);
    // BF_ADJUST and DFCS_ADJUSTRECT make the call write the inner rectangle back into r. Two
    // pixels off each side of 5 by 5 leave the single middle pixel.
    EXPECT_EQ(r, CRect(2, 2, 3, 3)) << "the inside is what the two rings leave";
  }
}

TEST(DeviceContext, BitBltCopiesAndCombinesFromAnotherDc) {
  Canvas source(3, 1, RGB(0, 0, 0));
  ::SetPixel(source.dc, 0, 0, RGB(255, 0, 0));
  ::SetPixel(source.dc, 1, 0, RGB(0, 255, 0));
  ::SetPixel(source.dc, 2, 0, RGB(0, 0, 255));
  Canvas dest(5, 2, RGB(255, 255, 255));
  // Reading starts at column 1 of the source, so green and blue are copied and red is skipped.
  ASSERT_TRUE(dest.dc.BitBlt(1, 1, 2, 1, &source.dc, 1, 0, SRCCOPY));
  EXPECT_EQ(dest.Grid(), (Rows{"WWWWW", "WGBWW"}));
  // Xor with white inverts a colour: red, green and blue arrive as cyan, magenta and yellow.
  ASSERT_TRUE(dest.dc.BitBlt(0, 0, 3, 1, &source.dc, 0, 0, SRCINVERT));
  EXPECT_EQ(dest.Grid(), (Rows{"CMYWW", "WGBWW"}));
  // The pattern alone needs no source.
  BrushIn blue(dest.dc, RGB(0, 0, 255));
  ASSERT_TRUE(dest.dc.BitBlt(3, 0, 2, 2, nullptr, 0, 0, PATCOPY));
  EXPECT_EQ(dest.Grid(), (Rows{"CMYBB", "WGBBB"}));
  EXPECT_FALSE(dest.dc.BitBlt(0, 0, 1, 1, nullptr, 0, 0, SRCCOPY)) << "a copy without a source";
  EXPECT_EQ(dest.Grid(), (Rows{"CMYBB", "WGBBB"}));
}

// The shape of an overlay window: an outline recorded as a path, widened by
// the pen and turned into a region.
TEST(DeviceContext, APathRecordsTheOutlineInsteadOfDrawingIt) {
  Canvas canvas(20, 20, RGB(0, 0, 0));
  // The width is what WidenPath uses later: 4 pixels centred on the outline, so the band reaches
  // about 2 to each side.
  CPen wide(PS_SOLID, 4, RGB(255, 255, 255));
  CPen* old = canvas.dc.SelectObject(&wide);
  EXPECT_FALSE(canvas.dc.EndPath()) << "no path begun";
  EXPECT_FALSE(canvas.dc.WidenPath()) << "no path ended";
  ASSERT_TRUE(canvas.dc.BeginPath());
  const POINT frame[] = {{4, 4}, {16, 4}, {16, 16}, {4, 16}};
  EXPECT_TRUE(canvas.dc.Polygon(frame, 4));
  EXPECT_FALSE(canvas.dc.WidenPath()) << "the path is still open";
  ASSERT_TRUE(canvas.dc.EndPath());
  EXPECT_EQ(canvas.Grid(), Rows(20, std::string(20, '.'))) << "nothing was drawn";
  // Widening replaces the outline by the band the pen would cover. Without it the region would be
  // the filled square, and (10, 10) would lie inside.
  ASSERT_TRUE(canvas.dc.WidenPath());
  // The region belongs to the caller, hence the DeleteObject below.
  HRGN outline = PathToRegion(canvas.dc);
  ASSERT_NE(outline, nullptr);
  // The points touch all four sides. Those at x 3, 4 and 5 lie across the left one, which the
  // polygon drew by closing itself.
  for (POINT in : {POINT{4, 10}, POINT{3, 10}, POINT{5, 10}, POINT{10, 4}, POINT{16, 12}, POINT{10, 16}}) {
    EXPECT_TRUE(PtInRegion(outline, in.x, in.y)) << in.x << "," << in.y;
  }
  for (POINT out : {POINT{10, 10}, POINT{10, 8}, POINT{0, 10}, POINT{10, 0}, POINT{19, 19}}) {
    EXPECT_FALSE(PtInRegion(outline, out.x, out.y)) << out.x << "," << out.y;
  }
  DeleteObject(outline);
  canvas.dc.SelectObject(old);
}

}  // namespace
