// The vector manager and its shapes: stock classes, geometry of resizing,
// handle picking, cancelling, selection counting, drawing, hit tests and
// copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "pf/gdi.h"
#include "vengine_geometry.h"
#include "vengine_vector.h"
#include "vengine_test_util.h"

namespace {

// A memory DC on a 32-bit bitmap filled black, with a white pen.
class Surface {
 public:
  // CreateBitmap with null bits leaves the pixels undefined, so they are painted black before a
  // test reads them. The DC's first bitmap is kept in old_ for the destructor.
  Surface(int width, int height) : width_(width), height_(height) {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateBitmap(width, height, 1, 32, nullptr);
    old_ = SelectObject(dc_, bitmap_);
    RECT all{0, 0, width, height};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SelectObject(dc_, GetStockObject(WHITE_PEN));
  }
  ~Surface() {
    // GDI does not delete a bitmap while it is selected into a DC, so the old one goes back first.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  std::vector<COLORREF> Pixels() const {
    std::vector<COLORREF> pixels;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) pixels.push_back(GetPixel(dc_, x, y));
    return pixels;
  }
  // One string per row, top row first, so that an expected image can be written out in a test:
  // black is '.', white 'W', pure red 'R', and other colours show as '?'.
  std::vector<std::string> Grid() const {
    std::vector<std::string> rows;
    for (int y = 0; y < height_; ++y) {
      std::string row;
      for (int x = 0; x < width_; ++x) {
        const COLORREF c = GetPixel(dc_, x, y);
        row += c == RGB(0, 0, 0) ? '.' : c == RGB(255, 255, 255) ? 'W' : c == RGB(255, 0, 0) ? 'R' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }

 private:
  int width_, height_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

// Compared exactly, without a tolerance, which works because the expected coordinates are whole
// numbers or halves, and a double holds both exactly.
struct Pt {
  double x, y;
  bool operator==(const Pt&) const = default;
};

// Reads the shape's polyline value by value and drops z. The result is a snapshot that a later
// resize or move does not alter.
std::vector<Pt> PointsOf(OCHANDLE shape) {
  OCHANDLE poly = ocMethodAs<OcVmShapeGetPointsFn>(shape, "mGetPoints")(shape);
  std::vector<Pt> points;
  const std::int32_t n = ocMethodAs<OcVPolyCountFn>(poly, "mCount")(poly);
  for (std::int32_t i = 0; i < n; ++i) {
    double x = 0, y = 0, z = 0;
    ocMethodAs<OcVPolyGetValueFn>(poly, "mGetValue")(poly, i, &x, &y, &z);
    points.push_back({x, y});
  }
  return points;
}

OCHANDLE NewManager() {
  OCHANDLE cls = ocInitVectorManagerClass();
  return ocMethodAs<OcVmgrCreateFn>(cls, "mCreate")(cls);
}

OCHANDLE NewShape(OCHANDLE cls, int x, int y) { return ocMethodAs<OcVmShapeCreateFn>(cls, "mCreate")(cls, x, y); }

std::int32_t Size(OCHANDLE shape, int x, int y) { return ocMethodAs<OcVmShapeSizeFn>(shape, "mSize")(shape, x, y); }
std::int32_t SetPick(OCHANDLE shape, int i) { return ocMethodAs<OcVmShapeSetPickFn>(shape, "mSetPick")(shape, i); }
std::int32_t IsEmpty(OCHANDLE shape) { return ocMethodAs<OcVmShapeActionFn>(shape, "mIsEmpty")(shape); }
std::int32_t Act(OCHANDLE manager, const char* name) { return ocMethodAs<OcVmgrActionFn>(manager, name)(manager); }
// The default class must be set first, as mDefineItem makes an item of whichever class is the
// default and answers null when there is none. The new item becomes a child of the manager and
// starts out selected.
OCHANDLE Define(OCHANDLE manager, OCHANDLE cls, int x, int y) {
  ocMethodAs<OcVmgrDefaultItemFn>(manager, "mDefaultItem")(manager, cls);
  return ocMethodAs<OcVmgrDefineItemFn>(manager, "mDefineItem")(manager, x, y);
}

TEST(VectorManager, StockItemsWalkLineEllipseTextThenNull) {
  vt::Owned owned;
  OCHANDLE manager = owned.Add(NewManager());
  auto next = ocMethodAs<OcVmgrEnumStockItemsFn>(manager, "mEnumStockItems");
  std::vector<OCHANDLE> walk;
  for (OCHANDLE c = next(manager, nullptr, nullptr); c; c = next(manager, nullptr, c)) walk.push_back(c);
  EXPECT_EQ(walk, (std::vector<OCHANDLE>{ocInitVmLineClass(), ocInitVmEllipseClass(), ocInitVmTextClass()}));
  EXPECT_EQ(next(manager, nullptr, manager), nullptr);
  EXPECT_EQ(ocMethodAs<OcVmgrEnumStockGroupsFn>(manager, "mEnumStockGroups")(manager), nullptr);
  EXPECT_EQ(ocMethodAs<OcVerifyFn>(manager, "mVerify")(manager), 1);
  EXPECT_EQ(Act(manager, "mHasText"), 1);
}

TEST(VectorShapes, AnEllipseResizedFromItsPressPointFollowsWithCornerTwo) {
  vt::Owned owned;
  OCHANDLE ellipse = owned.Add(NewShape(ocInitVmEllipseClass(), 10, 10));
  ASSERT_NE(ellipse, nullptr);
  // Points 0 to 3 are the corners and 4 to 7 the midpoints of the sides; before a resize all eight
  // lie on the press point.
  EXPECT_EQ(PointsOf(ellipse), std::vector<Pt>(8, Pt{10, 10}));
  // The ellipse starts with corner 2 picked, so (30, 20) goes there; corner 1 takes the new y and
  // becomes (10, 20), corner 3 takes the new x and becomes (30, 10). Midpoint 4 lies between
  // corners 0 and 1 at (10, 15), and 5 to 7 follow round the frame.
  Size(ellipse, 30, 20);
  EXPECT_EQ(PointsOf(ellipse),
            (std::vector<Pt>{{10, 10}, {10, 20}, {30, 20}, {30, 10}, {10, 15}, {20, 20}, {30, 15}, {20, 10}}));
  EXPECT_EQ(IsEmpty(ellipse), 0);

  OCHANDLE tall = owned.Add(NewShape(ocInitVmEllipseClass(), 10, 10));
  // One side without length is enough to be empty: this frame is 30 high, but its width is 0.
  Size(tall, 10, 40);
  EXPECT_EQ(IsEmpty(tall), 1) << "corners 0 and 3 coincide";

  OCHANDLE text = owned.Add(NewShape(ocInitVmTextClass(), 10, 10));
  const std::vector<Pt> fresh = PointsOf(text);
  EXPECT_EQ(fresh[0], (Pt{10, 10}));
  EXPECT_EQ(fresh[4], (Pt{0, 0})) << "midpoints stay at the origin until the first resize";
  Size(text, 40, 10);
  EXPECT_EQ(IsEmpty(text), 1) << "corners 0 and 1 coincide";
  Size(text, 40, 30);
  EXPECT_EQ(IsEmpty(text), 0);
}

TEST(VectorShapes, PickIndexesFollowTheClassRange) {
  vt::Owned owned;
  OCHANDLE ellipse = owned.Add(NewShape(ocInitVmEllipseClass(), 5, 5));
  // mSetPick answers the previous pick, or -1 for an index outside the class range, which changes
  // nothing. Passing -1 only asks: it answers 2, and the next call still finds 2 as the previous
  // pick.
  EXPECT_EQ(SetPick(ellipse, 8), -1);
  EXPECT_EQ(SetPick(ellipse, -1), 2) << "the pick was kept";
  EXPECT_EQ(SetPick(ellipse, 7), 2);
  EXPECT_EQ(SetPick(ellipse, -1), 7);

  OCHANDLE line = owned.Add(NewShape(ocInitVmLineClass(), 5, 5));
  EXPECT_EQ(SetPick(line, 3), 0) << "accepted though the line has two points";
  // With pick 3 on a line of two points the resize finds no point to move, so both stay at (5, 5).
  Size(line, 50, 60);
  EXPECT_EQ(PointsOf(line), (std::vector<Pt>{{5, 5}, {5, 5}}));
  EXPECT_EQ(SetPick(line, 4), -1);
  EXPECT_EQ(SetPick(line, 1), 3);
  Size(line, 50, 60);
  EXPECT_EQ(PointsOf(line), (std::vector<Pt>{{5, 5}, {50, 60}}));
}

TEST(VectorManager, SelectedCornersArePickedWithinThreePixels) {
  struct Case {
    int x, y;
    bool selected;
    int picked;
  };
  // The reach is measured on each axis by itself: (33, 23) is 3 off corner 2 both ways and is
  // taken, though more than 4 pixels away in a straight line, while (34, 20) is 4 off in x and
  // misses. At (27, 17) midpoint 6 at (30, 15) is in reach too, yet corner 2 must be picked.
  const Case cases[] = {
      {33, 23, true, 1}, {27, 17, true, 1}, {34, 20, true, 0}, {30, 24, true, 0}, {30, 20, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << (c.selected ? " selected" : " unselected"));
    vt::Owned owned;
    OCHANDLE manager = owned.Add(NewManager());
    OCHANDLE item = Define(manager, ocInitVmEllipseClass(), 10, 10);
    ASSERT_NE(item, nullptr);
    Size(item, 30, 20);
    if (!c.selected) ocSelect(item, 0);
    // A new ellipse already has pick 2, so without this reset the check below would pass even if
    // mPickHandle had set nothing.
    SetPick(item, 0);
    EXPECT_EQ(ocMethodAs<OcVmgrPickHandleFn>(manager, "mPickHandle")(manager, c.x, c.y), c.picked);
    EXPECT_EQ(SetPick(item, -1), c.picked ? 2 : 0) << "corner 2 at (30, 20) becomes the pick";
    EXPECT_EQ(ocMethodAs<OcVmgrMoveHandleFn>(manager, "mMoveHandle")(manager, nullptr, 40, 40), c.picked);
  }
}

TEST(VectorManager, CancelRightAfterDefineDestroysTheItem) {
  vt::Owned owned;
  OCHANDLE manager = owned.Add(NewManager());
  EXPECT_EQ(ocMethodAs<OcVmgrDefineItemFn>(manager, "mDefineItem")(manager, 4, 4), nullptr) << "no default class";
  OCHANDLE item = Define(manager, ocInitVmLineClass(), 4, 4);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(ocGetID(item), OC_ID_VECTOR_ITEM);
  EXPECT_EQ(ocFindParent(item), manager);
  // Nothing has been resized since the press, so cancelling leaves no item behind: the handle is
  // dead and the manager's list is empty again.
  EXPECT_EQ(Act(manager, "mCancel"), 1);
  EXPECT_FALSE(ocIsObject(item));
  EXPECT_EQ(ocMethodAs<OcVmgrEnumItemsFn>(manager, "mEnumItems")(manager, nullptr), nullptr);
}

TEST(VectorManager, CancelAfterAResizeRestoresTheSavedPoints) {
  vt::Owned owned;
  OCHANDLE manager = owned.Add(NewManager());
  OCHANDLE item = Define(manager, ocInitVmEllipseClass(), 10, 10);
  Size(item, 30, 20);
  // Drops the points saved by the define while keeping the resized frame; corner 2 must still be
  // at (30, 20) for the pick below.
  ocMethodAs<OcVmgrRestorePointsFn>(manager, "mRestorePoints")(manager, 0, 1);
  Act(manager, "mSavePoints");
  Act(manager, "mClearSel");
  ocSelect(item, 1);
  ASSERT_EQ(ocMethodAs<OcVmgrPickHandleFn>(manager, "mPickHandle")(manager, 30, 20), 1);
  ocMethodAs<OcVmgrMoveHandleFn>(manager, "mMoveHandle")(manager, nullptr, 50, 60);
  EXPECT_EQ(PointsOf(item)[2], (Pt{50, 60}));
  EXPECT_EQ(Act(manager, "mCancel"), 1);
  ASSERT_TRUE(ocIsObject(item)) << "restored to a frame that is not empty, it stays";
  EXPECT_EQ(PointsOf(item)[2], (Pt{30, 20})) << "saved points restored last first";
  for (OCHANDLE c = ocFindChild(item); c; c = ocFindNext(c)) EXPECT_NE(ocGetID(c), OC_ID_VECTOR_SAVED);
}

TEST(VectorManager, TheSelectionCountFollowsSelectNotifications) {
  vt::Owned owned;
  OCHANDLE manager = owned.Add(NewManager());
  OCHANDLE a = Define(manager, ocInitVmLineClass(), 1, 1);
  OCHANDLE b = Define(manager, ocInitVmLineClass(), 9, 9);
  // The checks are relative to this count, taken with both lines selected: taking a off gives base
  // - 1, mClearSel takes b off too for base - 2, and selecting both returns to base.
  const std::int32_t base = Act(manager, "mCountSel");
  ocSelect(a, 0);
  EXPECT_EQ(Act(manager, "mCountSel"), base - 1);
  ocSelect(a, 0);
  EXPECT_EQ(Act(manager, "mCountSel"), base - 1) << "no change, no notification";
  EXPECT_EQ(Act(manager, "mClearSel"), 1);
  EXPECT_EQ(Act(manager, "mCountSel"), base - 2);
  EXPECT_EQ(Act(manager, "mClearSel"), 0);
  ocSelect(a, 1);
  ocSelect(b, 1);
  EXPECT_EQ(Act(manager, "mCountSel"), base);
  EXPECT_EQ(Act(manager, "mDeleteSel"), 1);
  EXPECT_FALSE(ocIsObject(a));
  EXPECT_FALSE(ocIsObject(b));
  EXPECT_EQ(Act(manager, "mDeleteSel"), 0);
}

// The closed form of a quarter ellipse from midpoint m1 over corner c to m2.
std::vector<POINT> ClosedFormCurve(RECT r) {
  // How far each control point lies from a midpoint towards the corner: 4(√2 - 1)/3, the usual
  // factor for drawing a quarter ellipse as one cubic Bezier.
  const double k = 0.5522847498307935;
  // Same order as the shape's corners 0 to 3, so mid[i] lies between corner i and the next one,
  // and mid[3], on the top side, closes the ring.
  const Pt corner[4] = {{double(r.left), double(r.top)},
                        {double(r.left), double(r.bottom)},
                        {double(r.right), double(r.bottom)},
                        {double(r.right), double(r.top)}};
  Pt mid[4];
  for (int i = 0; i < 4; ++i)
    mid[i] = {(corner[i].x + corner[(i + 1) % 4].x) / 2, (corner[i].y + corner[(i + 1) % 4].y) / 2};
  auto px = [](double x, double y) { return POINT{int(x + 0.5), int(y + 0.5)}; };
  // PolyBezier takes one start point and three more for each segment, hence 1 + 4 * 3 = 13. The
  // first segment of the test's frame goes from (15.5, 2) over (3, 2) to (3, 9.5), with the
  // control points rounded to (9, 2) and (3, 5).
  std::vector<POINT> curve{px(mid[3].x, mid[3].y)};
  Pt from = mid[3];
  for (int i = 0; i < 4; ++i) {
    curve.push_back(px(from.x + (corner[i].x - from.x) * k, from.y + (corner[i].y - from.y) * k));
    curve.push_back(px(mid[i].x + (corner[i].x - mid[i].x) * k, mid[i].y + (corner[i].y - mid[i].y) * k));
    curve.push_back(px(mid[i].x, mid[i].y));
    from = mid[i];
  }
  return curve;
}

TEST(VectorShapes, TheEllipseIsTheBezierOfTheClosedForm) {
  vt::Owned owned;
  OCHANDLE ellipse = owned.Add(NewShape(ocInitVmEllipseClass(), 3, 2));
  Size(ellipse, 28, 17);
  Surface drawn(32, 20), expected(32, 20);
  EXPECT_EQ(ocMethodAs<OcVmShapeDrawFn>(ellipse, "mDraw")(ellipse, drawn.dc()), 1);
  const std::vector<POINT> curve = ClosedFormCurve(RECT{3, 2, 28, 17});
  ASSERT_EQ(curve.size(), 13u);
  PolyBezier(expected.dc(), curve.data(), 13);
  EXPECT_EQ(drawn.Pixels(), expected.Pixels());
  // Two blank surfaces would be equal as well, so a few pixels are checked on their own.
  const std::vector<std::string> grid = drawn.Grid();
  EXPECT_EQ(grid[2][15], 'W') << "the top midpoint lies on the curve";
  EXPECT_EQ(grid[10][3], 'W') << "the left midpoint";
  EXPECT_EQ(grid[10][15], '.') << "the centre is not drawn";
  EXPECT_EQ(grid[2][3], '.') << "the corner is not drawn";
}

TEST(VectorShapes, GoldenLineAndMoveDrawnTwiceRestoresTheImage) {
  vt::Owned owned;
  OCHANDLE line = owned.Add(NewShape(ocInitVmLineClass(), 1, 1));
  SetPick(line, 1);
  Size(line, 6, 3);
  Surface s(8, 5);
  ocMethodAs<OcVmShapeDrawFn>(line, "mDraw")(line, s.dc());
  // The line runs from (1, 1) to (6, 3), but GDI leaves out the last point, so (6, 3) stays black.
  EXPECT_EQ(s.Grid(), (std::vector<std::string>{"........", ".WW.....", "...WW...", ".....W..", "........"}));

  OCHANDLE ellipse = owned.Add(NewShape(ocInitVmEllipseClass(), 1, 1));
  Size(ellipse, 6, 4);
  Surface m(12, 8);
  // A background with a different colour at each pixel: only a true inversion, done twice, brings
  // back each pixel's own value.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x) SetPixel(m.dc(), x, y, RGB(x * 20, y * 30, 77));
  const std::vector<COLORREF> before = m.Pixels();
  auto move = ocMethodAs<OcVmShapeMoveFn>(ellipse, "mMove");
  auto draw = ocMethodAs<OcVmShapeDrawFn>(ellipse, "mDraw");
  // The shape moves by the difference of the two positions, here (4, 2): corner 0 goes from (1, 1)
  // to (5, 3), and midpoint 5 from (3.5, 4) to (7.5, 6).
  EXPECT_EQ(move(ellipse, m.dc(), 0, 0, 4, 2), 1);
  const std::vector<COLORREF> moved = m.Pixels();
  EXPECT_NE(moved, before) << "inverted at the old place and at the new";
  EXPECT_EQ(PointsOf(ellipse)[0], (Pt{5, 3}));
  EXPECT_EQ(PointsOf(ellipse)[5], (Pt{7.5, 6})) << "midpoints follow the corners";
  draw(ellipse, m.dc());
  EXPECT_NE(m.Pixels(), moved);
  draw(ellipse, m.dc());
  EXPECT_EQ(m.Pixels(), moved) << "the DC was left inverting";
  EXPECT_EQ(move(ellipse, m.dc(), 4, 2, 0, 0), 1);
  EXPECT_EQ(m.Pixels(), before) << "moved back, each place inverted twice";
}

TEST(VectorManager, HitsFindTheEllipseInsideAndTheLineNearby) {
  vt::Owned owned;
  OCHANDLE manager = owned.Add(NewManager());
  OCHANDLE ellipse = Define(manager, ocInitVmEllipseClass(), 10, 10);
  Size(ellipse, 50, 40);
  OCHANDLE line = Define(manager, ocInitVmLineClass(), 60, 10);
  // A new line has point 0 picked; without this the resize would move its start instead of its
  // end.
  SetPick(line, 1);
  Size(line, 60, 50);
  // Saved points make an item a parent, which the backward walk passes over.
  ocMethodAs<OcVmgrRestorePointsFn>(manager, "mRestorePoints")(manager, 0, 1);
  Surface s(80, 60);
  auto hit = ocMethodAs<OcVmgrHitObjectFn>(manager, "mHitObject");
  // The point (30, 25) is the centre of the ellipse. (12, 12) is inside its frame, but the squares
  // of 18/20 and 13/15 add up to about 1.56, more than 1, so it is outside the curve. The line
  // stands at x = 60 and is found 4 pixels off but not 6.
  EXPECT_EQ(hit(manager, s.dc(), 30, 25), ellipse);
  EXPECT_EQ(hit(manager, s.dc(), 12, 12), nullptr) << "the corner lies outside the ellipse";
  EXPECT_EQ(hit(manager, s.dc(), 64, 30), line);
  EXPECT_EQ(hit(manager, s.dc(), 66, 30), nullptr);
  Act(manager, "mSavePoints");
  EXPECT_EQ(hit(manager, s.dc(), 30, 25), nullptr) << "an item with saved points is passed over";
}

TEST(VectorManager, UpdateDrawsItemsAndHandlesAtTheHotSpot) {
  vt::Owned owned;
  OCHANDLE manager = owned.Add(NewManager());
  OCHANDLE line = Define(manager, ocInitVmLineClass(), 2, 2);
  SetPick(line, 1);
  Size(line, 8, 2);
  ocMethodAs<OcVmgrRestorePointsFn>(manager, "mRestorePoints")(manager, 0, 1);

  Surface colour(3, 3), mask(3, 3);
  RECT all{0, 0, 3, 3};
  // The mask is black at the centre alone, so of the 3 by 3 cursor only the red pixel should show,
  // and with the hot spot at (1, 1) it lands exactly on the handle's point.
  FillRect(colour.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetPixel(colour.dc(), 1, 1, RGB(255, 0, 0));
  FillRect(mask.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetPixel(mask.dc(), 1, 1, RGB(0, 0, 0));
  ICONINFO info{FALSE, 1, 1, mask.bitmap(), colour.bitmap()};
  HICON cursor = CreateIconIndirect(&info);
  ASSERT_NE(cursor, nullptr);
  ocMethodAs<OcVmgrSetHandleCursorFn>(manager, "mSetHandleCursor")(manager, cursor);

  Surface s(11, 4);
  auto update = ocMethodAs<OcVmgrUpdateFn>(manager, "mUpdate");
  EXPECT_EQ(update(manager, nullptr), 0);
  EXPECT_EQ(update(manager, s.dc()), 1);
  // The line fills x 2 to 7 and leaves out its end at 8; the handles cover 2 and 8 with red, so
  // they have to be drawn after the items.
  EXPECT_EQ(s.Grid(), (std::vector<std::string>{"...........", "...........", "..RWWWWWR..", "..........."}));
  Act(manager, "mClearSel");
  Surface plain(11, 4);
  update(manager, plain.dc());
  EXPECT_EQ(plain.Grid(), (std::vector<std::string>{"...........", "...........", "..WWWWWW...", "..........."}));
  DestroyIcon(cursor);
}

TEST(VectorManager, MoveSelMovesEachSelectedItem) {
  vt::Owned owned;
  OCHANDLE manager = owned.Add(NewManager());
  OCHANDLE a = Define(manager, ocInitVmLineClass(), 1, 1);
  OCHANDLE b = Define(manager, ocInitVmLineClass(), 5, 5);
  ocSelect(b, 0);
  Surface s(20, 20);
  auto moveSel = ocMethodAs<OcVmgrMoveFn>(manager, "mMoveSel");
  // The offset is (3, 4), so a goes from (1, 1) to (4, 5), while b, no longer selected, stays
  // where it was.
  EXPECT_EQ(moveSel(manager, s.dc(), 0, 0, 3, 4), 1);
  EXPECT_EQ(PointsOf(a)[0], (Pt{4, 5}));
  EXPECT_EQ(PointsOf(b)[0], (Pt{5, 5}));
  EXPECT_EQ(ocMethodAs<OcVmgrMoveFn>(manager, "mMoveItem")(manager, s.dc(), 0, 0, 1, 1), 0) << "no current item";
}

// Copies of items and managers, destroyed in both orders: each copy owns a
// polyline of its own, and a copied manager has no current item.
TEST(VectorManager, CopiesOwnTheirPolylinesInBothDestructionOrders) {
  for (bool sourceFirst : {true, false}) {
    SCOPED_TRACE(sourceFirst ? "source destroyed first" : "copy destroyed first");
    OCHANDLE manager = NewManager();
    OCHANDLE line = Define(manager, ocInitVmLineClass(), 2, 3);
    OCHANDLE ellipse = Define(manager, ocInitVmEllipseClass(), 4, 4);
    Size(ellipse, 20, 12);
    OCHANDLE text = Define(manager, ocInitVmTextClass(), 1, 1);
    ASSERT_TRUE(line && ellipse && text);
    OCHANDLE copy = ocCopyHandle(manager, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ocMethodAs<OcVmgrMoveHandleFn>(copy, "mMoveHandle")(copy, nullptr, 9, 9), 0)
        << "the copy has no current item";
    std::vector<OCHANDLE> copies;
    auto items = ocMethodAs<OcVmgrEnumItemsFn>(copy, "mEnumItems");
    for (OCHANDLE i = items(copy, nullptr); i; i = items(copy, i)) copies.push_back(i);
    ASSERT_EQ(copies.size(), 3u);
    // The core links each copied child first, so the copies come in reverse.
    std::reverse(copies.begin(), copies.end());
    for (std::size_t i = 0; i < copies.size(); ++i) {
      OCHANDLE source = i == 0 ? line : i == 1 ? ellipse : text;
      EXPECT_STREQ(ocGetClassName(copies[i]), ocGetClassName(source));
      EXPECT_NE(ocMethodAs<OcVmShapeGetPointsFn>(copies[i], "mGetPoints")(copies[i]),
                ocMethodAs<OcVmShapeGetPointsFn>(source, "mGetPoints")(source));
      EXPECT_EQ(PointsOf(copies[i]), PointsOf(source));
    }
    OCHANDLE first = sourceFirst ? manager : copy;
    OCHANDLE second = sourceFirst ? copy : manager;
    OCHANDLE survivorEllipse = sourceFirst ? copies[1] : ellipse;
    ocDestroy(first);
    EXPECT_EQ(PointsOf(survivorEllipse)[2], (Pt{20, 12}));
    // Writing to the survivor after the other manager is gone shows that its polyline is still
    // alive and its own.
    Size(survivorEllipse, 30, 30);
    EXPECT_EQ(PointsOf(survivorEllipse)[2], (Pt{30, 30}));
    ocDestroy(second);
  }
}

}  // namespace
