// Corner-mark finder: the frame of the bright area from the 9-pixel grid of
// block means, and the four marks searched in the frame's corner regions.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "vengine_bitmap.h"
#include "vengine_marks.h"
#include "vengine_test_util.h"

namespace {

using vt::M;

// A bitmap of the given depth whose grey value at (x, y) comes from a function.
struct Page {
  Page(std::int32_t w, std::int32_t h, const std::function<std::uint8_t(int, int)>& grey, int depth = 32)
      : width(w), height(h) {
    OCHANDLE manager = ocInitBitmapClass();
    bitmap = M<OcBmManagerCreateFn>(manager, "mCreate")(manager, depth, w, h);
    if (depth != 32) return;
    for (int y = 0; y < h; ++y) {
      std::uint8_t* row = M<OcBmScanlineFn>(bitmap, "mScanline")(bitmap, y);
      for (int x = 0; x < w; ++x) row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = grey(x, y);
    }
  }
  ~Page() { ocDestroy(bitmap); }
  std::int32_t width, height;
  OCHANDLE bitmap;
};

// A finder owned by one test.
struct Finder {
  explicit Finder(OCHANDLE bitmap) {
    OCHANDLE cls = ocInitFindMarksClass();
    h = M<OcMarksCreateFn>(cls, "mCreate")(cls, bitmap);
  }
  ~Finder() {
    if (ocIsObject(h)) ocDestroy(h);
  }
  struct Frame {
    std::int32_t left, top, right, bottom;
    bool operator==(const Frame&) const = default;
  };
  Frame Pos() const {
    Frame f{-1, -1, -1, -1};
    EXPECT_EQ(M<OcMarksGetPosFn>(h, "mGetPos")(h, &f.left, &f.top, &f.right, &f.bottom), 1);
    return f;
  }
  // Found flag and position of a mark ("mGetUL", ...).
  std::int32_t Mark(const char* name, std::int32_t* x = nullptr, std::int32_t* y = nullptr) const {
    std::int32_t ix = -1, iy = -1;
    const std::int32_t found = M<OcMarksGetMarkFn>(h, name)(h, &ix, &iy);
    if (x) *x = ix;
    if (y) *y = iy;
    return found;
  }
  OCHANDLE h;
};

std::ostream& operator<<(std::ostream& os, const Finder::Frame& f) {
  return os << "(" << f.left << ", " << f.top << ", " << f.right << ", " << f.bottom << ")";
}

constexpr const char* kMarkNames[4] = {"mGetUL", "mGetLL", "mGetUR", "mGetLR"};

TEST(FindMarks, WhitePageRecordsNothingAndFindsNoMark) {
  Page page(100, 80, [](int, int) { return 255; });
  Finder f(page.bitmap);
  ASSERT_NE(f.h, nullptr);
  EXPECT_EQ(ocGetType(f.h), OC_TYPE_FIND_MARKS);
  EXPECT_EQ(f.Pos(), (Finder::Frame{100, 80, 0, 0}));
  for (const char* name : kMarkNames) EXPECT_EQ(f.Mark(name), 0) << name;
}

TEST(FindMarks, UnsearchableBitmapsLeaveEverythingZero) {
  const struct {
    const char* what;
    std::int32_t w, h;
    int depth;
  } cases[] = {{"8 pixels wide", 8, 50, 32}, {"8 rows", 50, 8, 32}, {"24 bits", 60, 60, 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Page page(c.w, c.h, [](int x, int) { return x < 30 ? 255 : 60; }, c.depth);
    Finder f(page.bitmap);
    ASSERT_NE(f.h, nullptr);
    EXPECT_EQ(f.Pos(), (Finder::Frame{0, 0, 0, 0}));
    for (const char* name : kMarkNames) EXPECT_EQ(f.Mark(name), 0) << name;
  }
  Finder none(nullptr);
  ASSERT_NE(none.h, nullptr);
  EXPECT_EQ(none.Pos(), (Finder::Frame{0, 0, 0, 0}));
}

TEST(FindMarks, EighteenPixelsRunNoPass) {
  // An edge down every column, recorded by the column at x = 9 from 19
  // pixels of width on.
  for (std::int32_t width : {18, 19}) {
    SCOPED_TRACE(width);
    Page page(width, 30, [](int, int y) { return y < 13 ? 255 : 60; });
    Finder f(page.bitmap);
    EXPECT_EQ(f.Pos(), (width == 18 ? Finder::Frame{18, 30, 0, 0} : Finder::Frame{9, 30, 9, 0}));
  }
}

TEST(FindMarks, EdgeCountsWhenItFadesThroughTheMiddleGreys) {
  // Columns 0-22 white, 23-31 the edge grey, then black: the block at x = 27
  // covers exactly the edge.
  const struct {
    std::uint8_t edge;
    bool recorded;
  } cases[] = {{60, true}, {30, false}, {45, true}, {44, false}, {90, true}, {91, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.edge));
    Page page(100, 40, [&](int x, int) { return x <= 22 ? 255 : x <= 31 ? c.edge : 0; });
    Finder f(page.bitmap);
    const Finder::Frame frame = f.Pos();
    EXPECT_EQ(frame.top, c.recorded ? 9 : 40);
    EXPECT_EQ(frame.bottom, c.recorded ? 27 : 0);
    // The columns are uniform from top to bottom: none records.
    EXPECT_EQ(frame.left, 100);
    EXPECT_EQ(frame.right, 0);
  }
}

// A white page of 200 x 200 with a grey (70) margin from 150 on, and four
// marks: bright arms on grey squares, each arm pointing the way its type
// measures (up or down 5 or 6 pixels, left or right likewise).
struct MarkSpec {
  int x, y;
  int vertical;    // -1 up, +1 down
  int horizontal;  // -1 left, +1 right
};
constexpr MarkSpec kMarks[4] = {{16, 30, -1, -1}, {18, 120, +1, -1}, {136, 28, -1, +1}, {138, 125, +1, +1}};

std::uint8_t MarkedPage(int x, int y) {
  if (x >= 150 || y >= 150) return 70;
  for (const MarkSpec& m : kMarks) {
    const int dx = x - m.x, dy = y - m.y;
    if (dx < -8 || dx > 8 || dy < -8 || dy > 8) continue;
    const int up = m.vertical < 0 ? 4 : 5, side = m.horizontal < 0 ? 4 : 5;
    const bool vArm = dx == 0 && dy * m.vertical >= 0 && dy * m.vertical <= up;
    const bool hArm = dy == 0 && dx * m.horizontal >= 0 && dx * m.horizontal <= side;
    return vArm || hArm ? 255 : 70;
  }
  return 255;
}

TEST(FindMarks, SyntheticPageFindsEachMarkAtItsPixel) {
  Page page(200, 200, MarkedPage);
  Finder f(page.bitmap);
  EXPECT_EQ(f.Pos(), (Finder::Frame{9, 9, 144, 144}));
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(kMarkNames[i]);
    std::int32_t x = -1, y = -1;
    EXPECT_EQ(f.Mark(kMarkNames[i], &x, &y), 1);
    EXPECT_EQ(x, kMarks[i].x);
    EXPECT_EQ(y, kMarks[i].y);
  }
}

TEST(FindMarks, OnlyTheUpperLeftMarkNeedsAScore) {
  // Frame found, no mark drawn: every position fails the background test and
  // scores 0; the other three keep the first position of their region.
  Page page(200, 200, [](int x, int y) { return x >= 150 || y >= 150 ? 70 : 255; });
  Finder f(page.bitmap);
  ASSERT_EQ(f.Pos(), (Finder::Frame{9, 9, 144, 144}));
  EXPECT_EQ(f.Mark("mGetUL"), 0);
  const struct {
    const char* name;
    std::int32_t x, y;
  } firsts[] = {{"mGetLL", 9, 144 - 45}, {"mGetUR", 144 - 16, 9}, {"mGetLR", 144 - 16, 144 - 45}};
  for (const auto& c : firsts) {
    std::int32_t x = -1, y = -1;
    EXPECT_EQ(f.Mark(c.name, &x, &y), 1) << c.name;
    EXPECT_EQ(x, c.x) << c.name;
    EXPECT_EQ(y, c.y) << c.name;
  }
}

TEST(FindMarks, CopiesKeepTheResultsInEitherDestructionOrder) {
  Page page(200, 200, MarkedPage);
  for (bool sourceFirst : {true, false}) {
    SCOPED_TRACE(sourceFirst ? "source destroyed first" : "copy destroyed first");
    Finder f(page.bitmap);
    OCHANDLE copy = ocCopyHandle(f.h, nullptr);
    ASSERT_NE(copy, nullptr);
    ocDestroy(sourceFirst ? f.h : copy);
    OCHANDLE left = sourceFirst ? copy : f.h;
    std::int32_t x = -1, y = -1;
    EXPECT_EQ(M<OcMarksGetMarkFn>(left, "mGetLR")(left, &x, &y), 1);
    EXPECT_EQ(x, kMarks[3].x);
    EXPECT_EQ(y, kMarks[3].y);
    if (sourceFirst) ocDestroy(copy);
  }
}

}  // namespace
