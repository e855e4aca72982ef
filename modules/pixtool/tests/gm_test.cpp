// The Gm family: records, normalising, union and intersection, and the
// point and outline tests of boxes, ellipses and segments.
#include <gtest/gtest.h>

#include <cstddef>

#include "pixtool_gm.h"

// Comparisons and printing for the assertions (global, where the records are).
inline bool operator==(const GmRect16& a, const GmRect16& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
inline bool operator==(const GmXywh& a, const GmXywh& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
// Prints in stored order, top before left, which is also the order of the brace initialisers below
// but not the argument order of GmRectSet.
inline std::ostream& operator<<(std::ostream& out, const GmRect16& r) {
  return out << "{top " << r.top << ", left " << r.left << ", bottom " << r.bottom << ", right " << r.right << "}";
}
inline std::ostream& operator<<(std::ostream& out, const GmXywh& r) {
  return out << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}

namespace {

TEST(GmRecords, FieldsLieInTheirStoredOrder) {
  // Code that reads these records as raw memory depends on the offsets, so a reordered field stops
  // the build here.
  static_assert(offsetof(GmPoint16, y) == 0 && offsetof(GmPoint16, x) == 2, "y first");
  static_assert(offsetof(GmRect16, top) == 0 && offsetof(GmRect16, left) == 2 && offsetof(GmRect16, bottom) == 4 &&
                offsetof(GmRect16, right) == 6);
  static_assert(sizeof(GmXywh) == 16);
  GmPoint16 point{};
  // The arguments are x, then y, although y is stored first.
  EXPECT_EQ(GmSetPoint(&point, 3, -4), &point);
  EXPECT_EQ(point.x, 3);
  EXPECT_EQ(point.y, -4);
  GmRect16 rect{};
  // The arguments run left, top, right, bottom, so 1, 2, 3, 4 is stored as top 2, left 1, bottom
  // 4, right 3.
  EXPECT_EQ(GmRectSet(&rect, 1, 2, 3, 4), &rect);
  EXPECT_EQ(rect, (GmRect16{2, 1, 4, 3}));
}

TEST(GmRecords, ConversionsBetweenRectanglesAndXywh) {
  GmRect16 rect{};
  GmXywh record{};
  // The edges are plain sums and are not put in order: bottom is 20 - 5 = 15, above top 20. That
  // is why the conversion back still yields the height -5.
  EXPECT_EQ(GmRectSetXywh(&rect, 10, 20, 30, -5), &rect);
  EXPECT_EQ(rect, (GmRect16{20, 10, 15, 40}));
  EXPECT_EQ(GmRectToXywh(&record, &rect), &record);
  EXPECT_EQ(record, (GmXywh{10, 20, 30, -5}));
  EXPECT_EQ(GmXywhSet(&record, 1, 2, 3, 4), &record);
  EXPECT_EQ(GmXywhToRect(&rect, &record), &rect);
  EXPECT_EQ(rect, (GmRect16{2, 1, 6, 4}));
  // Only the low 16 bits survive: 70000 - 65536 = 4464.
  EXPECT_EQ(GmRectSet(&rect, 70000, 0, 0, 0)->left, static_cast<std::int16_t>(70000)) << "16 bits kept";
}

TEST(GmRecords, NullRecordsGiveNullAndZero) {
  GmRect16 rect{};
  GmXywh record{};
  EXPECT_EQ(GmSetPoint(nullptr, 1, 2), nullptr);
  EXPECT_EQ(GmRectSet(nullptr, 1, 2, 3, 4), nullptr);
  // A null source gives null even though the target is usable.
  EXPECT_EQ(GmRectToXywh(&record, nullptr), nullptr);
  EXPECT_EQ(GmXywhToRect(&rect, nullptr), nullptr);
  EXPECT_EQ(GmAbsRect(nullptr), nullptr);
  EXPECT_EQ(GmXywhAbs(nullptr), nullptr);
  EXPECT_EQ(GmRectExpand(nullptr, 1, 1), nullptr);
  EXPECT_EQ(GmRectOffset(nullptr, 1, 1), nullptr);
  EXPECT_EQ(GmUnionRect(nullptr, &rect, &rect), nullptr);
  EXPECT_EQ(GmUnionRect(&rect, nullptr, nullptr), nullptr);
  EXPECT_EQ(GmXyInRect(nullptr, 0, 0), 0);
  EXPECT_EQ(GmXyInXywh(nullptr, 0, 0), 0);
  // A missing input means no intersection, whereas a missing output is allowed, as the
  // intersection cases below show.
  EXPECT_EQ(GmXywhIntersect(&record, nullptr, &record), 0);
}

TEST(GmNormalise, SwapsEdgesAndTurnsNegativeExtents) {
  // The initialiser is top 10, left 20, bottom 0, right 5, so both pairs of edges have to be
  // swapped.
  GmRect16 rect{10, 20, 0, 5};
  GmAbsRect(&rect);
  EXPECT_EQ(rect, (GmRect16{0, 5, 10, 20}));
  // A negative extent moves the origin by that amount before its sign is turned: x = 10 - 4 = 6
  // and y = 10 - 6 = 4.
  GmXywh record{10, 10, -4, -6};
  GmXywhAbs(&record);
  EXPECT_EQ(record, (GmXywh{6, 4, 4, 6}));
}

TEST(GmCombine, UnionOfNormalisedRectanglesOrTheOneGiven) {
  const GmRect16 a{10, 20, 0, 5};   // upside down: 0..10 by 5..20
  const GmRect16 b{30, 40, 35, 45};
  GmRect16 out{};
  // The inputs are const and are put in order only for the calculation: top is min(0, 30) = 0 and
  // right is max(20, 45) = 45.
  EXPECT_EQ(GmUnionRect(&out, &a, &b), &out);
  EXPECT_EQ(out, (GmRect16{0, 5, 35, 45}));
  // With one input missing the other is copied without being normalised, so the result is still
  // upside down.
  EXPECT_EQ(GmUnionRect(&out, nullptr, &a), &out);
  EXPECT_EQ(out, a) << "the other one as it is";
}

TEST(GmCombine, IntersectionStoresEvenAnEmptyResult) {
  struct Case {
    GmXywh a, b, stored;
    int answer;
  };
  // The stored extent is the smaller far edge minus the larger near edge, and may be zero or
  // negative. In the second case y starts at 20 and ends at 10, giving height -10. Boxes that
  // merely touch, as in the third case, have width 0 and answer 0.
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}, 1},
      {{0, 0, 10, 10}, {5, 20, 10, 10}, {5, 20, 5, -10}, 0},
      {{0, 0, 10, 10}, {10, 0, 10, 10}, {10, 0, 0, 10}, 0},
      {{10, 10, -10, -10}, {5, 5, 10, 10}, {5, 5, 5, 5}, 1},  // normalised first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " and " << c.b);
    GmXywh out{};
    EXPECT_EQ(GmXywhIntersect(&out, &c.a, &c.b), c.answer);
    EXPECT_EQ(out, c.stored);
    // The output is optional: without it the answer is the same.
    EXPECT_EQ(GmXywhIntersect(nullptr, &c.a, &c.b), c.answer);
  }
}

TEST(GmCombine, ExpandAndOffsetMoveTheEdges) {
  GmRect16 rect{10, 20, 30, 40};
  // The first amount is horizontal and the second vertical, each applied on both sides: left 20 -
  // 2 = 18, right 40 + 2 = 42, top 10 - 3 = 7, bottom 30 + 3 = 33.
  GmRectExpand(&rect, 2, 3);
  EXPECT_EQ(rect, (GmRect16{7, 18, 33, 42}));
  GmRectOffset(&rect, -8, 1);
  EXPECT_EQ(rect, (GmRect16{8, 10, 34, 34}));
}

using PointTest = int (*)(int, int, int, int, int, int);

// One call and its expected answer; the six numbers are passed in the order they are declared. For
// GmPtOnLine, x and y are one end of the segment, and width and height are the signed distances to
// the other end.
struct PointCase {
  const char* name;
  PointTest test;
  int px, py, x, y, width, height;
  int answer;
};

TEST(GmPoints, PointAndOutlineTests) {
  // The rectangle includes its edge, the ellipse does not. The outline band is uneven: beside a
  // left edge at 0, -6 and 5 are on it, -7 and 6 are not. The centre of a 10 by 10 box lies 5 from
  // every edge and so counts as outline. For the ellipse corner, (1, 1) is 4 from the centre both
  // ways with radius 5, and 0.64 + 0.64 exceeds 1.
  const PointCase cases[] = {
      {"rect edge", GmPtInRect, 10, 10, 0, 0, 10, 10, 1},
      {"rect outside", GmPtInRect, 11, 10, 0, 0, 10, 10, 0},
      {"rect of negative width", GmPtInRect, -5, 5, 0, 0, -10, 10, 1},
      {"ellipse centre", GmPtInEllipse, 5, 5, 0, 0, 10, 10, 1},
      {"ellipse edge", GmPtInEllipse, 10, 5, 0, 0, 10, 10, 0},
      {"ellipse on the vertical axis", GmPtInEllipse, 5, 1, 0, 0, 10, 10, 1},
      {"wide ellipse above the centre", GmPtInEllipse, 10, 1, 0, 0, 20, 10, 1},
      {"wide ellipse top", GmPtInEllipse, 10, 0, 0, 0, 20, 10, 0},
      {"wide ellipse left of the centre", GmPtInEllipse, 2, 5, 0, 0, 20, 10, 1},
      {"wide ellipse left end", GmPtInEllipse, 0, 5, 0, 0, 20, 10, 0},
      {"ellipse of negative width", GmPtInEllipse, 10, 1, 20, 0, -20, 10, 1},
      {"ellipse corner", GmPtInEllipse, 1, 1, 0, 0, 10, 10, 0},
      {"ellipse of zero width", GmPtInEllipse, 0, 5, 0, 0, 0, 10, 0},
      {"ellipse one unit wide", GmPtInEllipse, 0, 5, 0, 0, 1, 10, 0},
      {"box outline", GmPtOnBox, 0, 25, 0, 0, 100, 50, 1},
      {"box tolerance", GmPtOnBox, -6, 25, 0, 0, 100, 50, 1},
      {"box beyond the tolerance", GmPtOnBox, -7, 25, 0, 0, 100, 50, 0},
      {"box inside the tolerance", GmPtOnBox, 5, 25, 0, 0, 100, 50, 1},
      {"box inner edge", GmPtOnBox, 6, 25, 0, 0, 100, 50, 0},
      {"box centre", GmPtOnBox, 50, 25, 0, 0, 100, 50, 0},
      {"small box centre", GmPtOnBox, 5, 5, 0, 0, 10, 10, 1},
      {"circle left end", GmPtOnCir, 0, 25, 0, 0, 100, 50, 1},
      {"circle above the top", GmPtOnCir, 50, -5, 0, 0, 100, 50, 1},
      {"circle too far above", GmPtOnCir, 50, -7, 0, 0, 100, 50, 0},
      {"circle centre", GmPtOnCir, 50, 25, 0, 0, 100, 50, 0},
      {"horizontal segment", GmPtOnLine, 5, 5, 0, 0, 10, 0, 1},
      {"horizontal segment, tolerance", GmPtOnLine, 5, 6, 0, 0, 10, 0, 0},
      {"vertical segment", GmPtOnLine, -5, 5, 0, 0, 0, 10, 1},
      {"vertical segment, beyond its end", GmPtOnLine, 0, 17, 0, 0, 0, 10, 0},
      {"diagonal", GmPtOnLine, 5, 5, 0, 0, 10, 10, 1},
      {"off the diagonal", GmPtOnLine, 5, 12, 0, 0, 10, 10, 0},
      {"diagonal drawn backwards", GmPtOnLine, 5, 5, 10, 10, -10, -10, 1},
      {"steep segment", GmPtOnLine, 1, 10, 0, 0, 2, 20, 1},
      {"beside the steep segment", GmPtOnLine, 8, 10, 0, 0, 2, 20, 0},
  };
  for (const PointCase& c : cases) {
    EXPECT_EQ(c.test(c.px, c.py, c.x, c.y, c.width, c.height), c.answer) << c.name;
  }
}

TEST(GmPoints, HandleSquareAndRecordTests) {
  struct Case {
    int px, py, cx, cy, size, answer;
  };
  // Half the size is taken in whole numbers and both edges count: size 6 around 10 covers 7 to 13,
  // while size 5 reaches only 2 to the left, so 8 is inside and 7 is not.
  const Case handles[] = {
      {7, 7, 10, 10, 6, 1}, {13, 13, 10, 10, 6, 1}, {14, 10, 10, 10, 6, 0}, {7, 10, 10, 10, 5, 0}, {8, 10, 10, 10, 5, 1},
  };
  for (const Case& c : handles) {
    EXPECT_EQ(GmPtInHandle(c.px, c.py, c.cx, c.cy, c.size), c.answer) << c.px << "," << c.py << " size " << c.size;
  }
  // Left 20 and right 5 are put in order first, so x runs from 5 to 20 and y from 0 to 10.
  const GmRect16 upside{10, 20, 0, 5};
  EXPECT_EQ(GmXyInRect(&upside, 5, 0), 1) << "normalised, edges inside";
  EXPECT_EQ(GmXyInRect(&upside, 4, 0), 0);
  const GmXywh record{0, 0, 10, 10};
  EXPECT_EQ(GmXyInXywh(&record, 10, 10), 1);
  EXPECT_EQ(GmXyInXywh(&record, 10, 11), 0);
  // Taken literally, x would have to be at least 10 and at most 0, which no point satisfies.
  // GmPtInRect, by contrast, accepts a negative width.
  const GmXywh negative{10, 10, -10, -10};
  EXPECT_EQ(GmXyInXywh(&negative, 5, 5), 0) << "a record is taken as it is";
}

TEST(GmPoints, ExtremeCoordinatesDoNotOverflow) {
  // The right edge is INT32_MAX - 1 + INT32_MAX; wrapped to 32 bits it would be -3 and the point
  // would seem to lie outside.
  EXPECT_EQ(GmPtInRect(INT32_MAX, 0, INT32_MAX - 1, 0, INT32_MAX, 1), 1);
  EXPECT_EQ(GmPtOnLine(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), 0);
  EXPECT_EQ(GmPtOnCir(0, 0, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), 0);
  // INT32_MAX + INT32_MIN = -1 is the new x. Only x is checked, because the positive counterpart
  // of INT32_MIN does not fit in 32 bits.
  GmXywh record{INT32_MAX, 0, INT32_MIN, 0};
  GmXywhAbs(&record);
  EXPECT_EQ(record.x, -1);
}

}  // namespace
