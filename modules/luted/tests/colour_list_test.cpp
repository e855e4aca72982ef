/*
 * Checks how an entry ties its colour to a point in the display cube, what copying an entry keeps,
 * and that the list is sorted under each order, whether entries are inserted one by one or sorted
 * afterwards. The helper Entry builds entries that are moved into the list, which owns them from
 * then on; the tests recognise them by palette index. Reading goes through the list's own cursor:
 * GetAt with a position sets it and GetAt(-1) steps on, so Indexes and ExpectSorted both move it.
 */
#include "colour_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

std::unique_ptr<CLutColor> Entry(int r, int g, int b, int index, int count = 0) {
  auto e = std::make_unique<CLutColor>(r, g, b);
  e->SetIndex(index);
  e->SetCount(count);
  return e;
}

std::vector<int> Indexes(CLutColorList& list) {
  std::vector<int> out;
  // The walk ends at the first null, so an empty list gives an empty vector.
  for (CLutColor* e = list.GetAt(0); e; e = list.GetAt(-1)) out.push_back(e->GetIndex());
  return out;
}

// Every neighbour pair is in the list's order (equal keys in any order).
void ExpectSorted(CLutColorList& list, const char* what) {
  const CLutColor* previous = nullptr;
  for (CLutColor* e = list.GetAt(0); e; e = list.GetAt(-1)) {
    if (previous) {
      // Zero is accepted because equal keys may stand in either order; only a positive result
      // means that a pair is the wrong way round.
      EXPECT_LE(CLutColorList::Compare(previous, e, list.GetOrder()), 0)
          << what << ": order " << list.GetOrder() << " at index " << e->GetIndex();
    }
    previous = e;
  }
}

TEST(LutColorTest, PointFollowsTheColourOverTheCube) {
  // A channel from 0 to 255 is spread over -1 to 1, so black and white are opposite corners of the
  // cube.
  const CLutColor black(0, 0, 0);
  const CLutColor white(255, 255, 255);
  EXPECT_EQ(black.x, -1.0);
  EXPECT_EQ(black.y, -1.0);
  EXPECT_EQ(black.z, -1.0);
  EXPECT_EQ(white.x, 1.0);
  EXPECT_EQ(white.y, 1.0);
  EXPECT_EQ(white.z, 1.0);
  EXPECT_EQ(black.h + black.s + black.v, 0.0) << "black has no hue, saturation or value";

  // Three doubles are taken as a point, three ints as a colour, so the decimal points matter here.
  // The coordinate 0.0 gives (0 + 1) / 2 * 255 = 127.5, which is kept unrounded.
  const CLutColor fromPoint(1.0, -1.0, 0.0);
  EXPECT_EQ(fromPoint.r, 255.0);
  EXPECT_EQ(fromPoint.g, 0.0);
  EXPECT_EQ(fromPoint.b, 127.5);
  EXPECT_EQ(fromPoint.v, 255.0) << "value is the largest channel";
  EXPECT_EQ(fromPoint.IsIndexValid(), 0);
}

TEST(LutColorTest, RecordAndPointKeepTheirOwnParts) {
  const LutColorRecord record = MakeLutColorRecord(255, 0, 0);
  EXPECT_EQ(record.h, 0.0);
  EXPECT_EQ(record.s, 1.0);
  const CLutColor both(record, CPoint3D(0.1, 0.2, 0.3));
  EXPECT_EQ(both.r, 255.0);
  // Computed from the colour, pure red would have x at 1.
  EXPECT_EQ(both.x, 0.1) << "the point is taken as given, not from the colour";
  EXPECT_EQ(both.z, 0.3);
}

TEST(LutColorTest, CopiesKeepColourAndValidIndexAndDropCountAndFlags) {
  CLutColor original(10, 200, 30);
  original.SetIndex(17);
  original.SetCount(500);
  original.SetSelected(1);
  original.SetProtected(1);
  // Moves the point away from its colour, whose red of 10 would give about -0.92, so that a
  // recomputed point would show in the copy.
  original.x = 0.5;
  const CLutColor copy(original);
  EXPECT_EQ(copy.GetIndex(), 17);
  EXPECT_EQ(copy.x, 0.5) << "the point is copied, not recomputed";
  EXPECT_EQ(copy.g, 200.0);
  EXPECT_EQ(copy.h, original.h);
  EXPECT_EQ(copy.GetCount(), 0);
  EXPECT_EQ(copy.GetSelected(), 0);
  EXPECT_EQ(copy.GetProtected(), 0);

  CLutColor target(1, 2, 3);
  target.SetIndex(4);
  target.SetCount(9);
  CLutColor noIndex(50, 60, 70);
  // Assignment resets the count from 9 to 0 like the copy constructor does, but the target's index
  // survives when the source has no valid one.
  target = noIndex;
  EXPECT_EQ(target.r, 50.0);
  EXPECT_EQ(target.GetIndex(), 4) << "an invalid index is not copied over a valid one";
  EXPECT_EQ(target.GetCount(), 0);
}

TEST(LutColorTest, StatusPrefersProtectedOverSelected) {
  struct Case {
    int selected, isProtected;
    LutColorStatus status;
  } const cases[] = {
      {0, 0, kLutColorPlain}, {1, 0, kLutColorSelected}, {0, 1, kLutColorProtected}, {1, 1, kLutColorProtected}};
  for (const Case& c : cases) {
    CLutColor e(1, 2, 3);
    EXPECT_EQ(e.SetSelected(c.selected), c.selected);
    e.SetProtected(c.isProtected);
    EXPECT_EQ(e.GetStatus(), c.status) << c.selected << c.isProtected;
  }
}

TEST(LutColorListTest, EmptyListAnswersNothingAndStillTakesAnOrder) {
  CLutColorList list;
  EXPECT_EQ(list.GetOrder(), kLutSortIndex);
  EXPECT_EQ(list.GetAt(0), nullptr);
  // SetOrder returns the order that was in force before the call, here the default.
  EXPECT_EQ(list.SetOrder(kLutSortLuma), kLutSortIndex);
  EXPECT_EQ(list.GetOrder(), kLutSortLuma);
  // On an empty list clearing and removing do nothing, and adding null is ignored, so the entry
  // count stays 0.
  list.Clear();
  list.RemoveAt(0);
  list.Add(nullptr);
  EXPECT_EQ(list.GetEntryCount(), 0);
}

TEST(LutColorListTest, PixelCountOrderAndMaxCountSurvivingRemoval) {
  CLutColorList list;
  list.SetOrder(kLutSortPixelCount);
  list.Add(Entry(1, 1, 1, 0, 5));
  list.Add(Entry(2, 2, 2, 1, 9));
  list.Add(Entry(3, 3, 3, 2, 7));
  // Largest count first: 9, 7, 5 belong to the indexes 1, 2, 0.
  EXPECT_EQ(Indexes(list), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(list.GetMaxCount(), 9);
  // RemoveIndex goes by palette index and not by list position; index 1 is at position 0 here.
  list.RemoveIndex(1);
  EXPECT_EQ(list.GetEntryCount(), 2);
  EXPECT_EQ(list.GetMaxCount(), 9) << "the max count is kept until the list is cleared";
  list.Clear();
  EXPECT_EQ(list.GetMaxCount(), 0);
}

// One sort order and the sequence that the four entries of the next test must take under it.
struct OrderCase {
  int order;
  std::vector<int> expected;  // palette indexes in list order
};

// Entries: index 0 dark red, 1 mid grey, 2 blue-green, 3 yellow with a touch of
// blue; counts 3, 1, 4, 2.
TEST(LutColorListTest, EachOrderSortsByItsKeyAndDirection) {
  // The weighted sums for luma are 227070 for yellow, 140200 for blue-green, 128000 for grey and
  // 38272 for dark red. Grey and dark red show that an entry without a hue goes behind one with
  // hue 0.
  const OrderCase cases[] = {
      {kLutSortIndex, {0, 1, 2, 3}},      {kLutSortLuma, {3, 2, 1, 0}},   // 299 r + 587 g + 114 b, largest first
      {kLutSortPixelCount, {2, 0, 3, 1}}, {kLutSortDepth, {2, 1, 3, 0}},  // blue: z largest first
      {kLutSortHsv, {2, 3, 0, 1}},                                        // hue 180, 60, 0, and grey with no hue
  };
  for (const OrderCase& c : cases) {
    // Placing each new entry and sorting a filled list are two different ways to the same order,
    // so both must give the same sequence.
    for (const bool sortAfterwards : {false, true}) {
      CLutColorList list;
      if (!sortAfterwards) list.SetOrder(c.order);
      list.Add(Entry(128, 0, 0, 0, 3));
      list.Add(Entry(128, 128, 128, 1, 1));
      list.Add(Entry(0, 200, 200, 2, 4));
      list.Add(Entry(255, 255, 10, 3, 2));
      if (sortAfterwards) list.SetOrder(c.order);
      EXPECT_EQ(Indexes(list), c.expected) << "order " << c.order << (sortAfterwards ? " by sort" : " by insertion");
    }
  }
}

TEST(LutColorListTest, IndexOrderPutsAddedEntriesInPlace) {
  CLutColorList list;
  list.Add(Entry(0, 0, 0, 3));
  list.Add(Entry(0, 0, 0, 1));
  list.Add(Entry(0, 0, 0, 2));
  EXPECT_EQ(Indexes(list), (std::vector<int>{1, 2, 3}));
}

TEST(LutColorListTest, MissingEntriesCompareByTheirStandIns) {
  // The indexes 299 and 301 lie on either side of the 300 that a missing entry counts as.
  const auto e = Entry(10, 10, 10, 299, 0);
  const auto high = Entry(10, 10, 10, 301, 0);
  EXPECT_GT(CLutColorList::Compare(nullptr, e.get(), kLutSortDepth), 0) << "null goes after every entry";
  EXPECT_LT(CLutColorList::Compare(e.get(), nullptr, kLutSortDepth), 0);
  EXPECT_EQ(CLutColorList::Compare(nullptr, nullptr, kLutSortDepth), 0);
  EXPECT_LT(CLutColorList::Compare(e.get(), nullptr, kLutSortIndex), 0) << "null counts as index 300";
  EXPECT_GT(CLutColorList::Compare(high.get(), nullptr, kLutSortIndex), 0);
  EXPECT_EQ(CLutColorList::Compare(e.get(), nullptr, kLutSortPixelCount), 0) << "null counts as key 0";
  // Black has luma 0 and no hue, saturation or value, so it ties with the key 0 of a missing
  // entry.
  const auto black = Entry(0, 0, 0, 1);
  EXPECT_EQ(CLutColorList::Compare(black.get(), nullptr, kLutSortLuma), 0);
  EXPECT_EQ(CLutColorList::Compare(black.get(), nullptr, kLutSortHsv), 0);
}

TEST(LutColorListTest, InsertionAndSortingKeepEveryOrderOnManyEntries) {
  // A fixed seed repeats the same sequence of random numbers, so a failure can be reproduced.
  std::mt19937 random(49);
  std::uniform_int_distribution<int> channel(0, 255);
  // Only 21 different values for 300 entries, so ties are certain.
  std::uniform_int_distribution<int> count(0, 20);  // many equal counts
  for (int insertOrder = 0; insertOrder <= kLutSortHsvAlike; ++insertOrder) {
    CLutColorList list;
    list.SetOrder(insertOrder);
    for (int i = 0; i < 300; ++i) list.Add(Entry(channel(random), channel(random), channel(random), i, count(random)));
    ASSERT_EQ(list.GetEntryCount(), 300);
    ExpectSorted(list, "after insertion");
    // Each sort starts from the arrangement the previous one left, so the orders are also tried on
    // lists already arranged by another key.
    for (int order = 0; order <= kLutSortHsvAlike; ++order) {
      list.SetOrder(order);
      ExpectSorted(list, "after sorting");
    }
    EXPECT_EQ(list.GetEntryCount(), 300);
  }
}

TEST(LutColorListTest, ChangingOrderSortsEachTimeAndTheSameOrderDoesNothing) {
  CLutColorList list;
  list.Add(Entry(255, 255, 255, 0, 1));
  list.Add(Entry(0, 0, 0, 1, 3));
  list.Add(Entry(100, 100, 100, 2, 2));
  // The second round returns to orders used before, which shows that going back sorts again. Each
  // call also reports the order it replaced.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(list.SetOrder(kLutSortPixelCount), kLutSortIndex);
    EXPECT_EQ(Indexes(list), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(list.SetOrder(kLutSortIndex), kLutSortPixelCount);
    EXPECT_EQ(Indexes(list), (std::vector<int>{0, 1, 2}));
  }
  EXPECT_EQ(list.SetOrder(kLutSortIndex), kLutSortIndex);
  // The return value is the current order, the same as for an unchanged one, so only GetOrder
  // tells that 9 was not taken.
  EXPECT_EQ(list.SetOrder(9), kLutSortIndex) << "an unknown order is refused";
  EXPECT_EQ(list.GetOrder(), kLutSortIndex);
}

TEST(LutColorListTest, CursorWalksAndStaysBeyondTheEnd) {
  CLutColorList list;
  for (int i = 0; i < 3; ++i) list.Add(Entry(i, i, i, i));
  // A position past the end is kept as the cursor, so the step that follows is null as well and
  // does not start again from the front.
  EXPECT_EQ(list.GetAt(5), nullptr);
  EXPECT_EQ(list.GetAt(-1), nullptr) << "the cursor stays at 5";
  EXPECT_EQ(list.GetAt(1)->GetIndex(), 1);
  EXPECT_EQ(list.GetAt(-1)->GetIndex(), 2);
  EXPECT_EQ(list.GetAt(-1), nullptr);
  EXPECT_EQ(list.GetFirst()->GetIndex(), 0);
}

TEST(LutColorListTest, FindsMatchExactly) {
  CLutColorList list;
  list.Add(std::make_unique<CLutColor>(MakeLutColorRecord(10.4, 20.0, 30.0)));
  EXPECT_EQ(list.FindByRgb(10, 20, 30), nullptr) << "10.4 is not 10";
  list.Add(std::make_unique<CLutColor>(MakeLutColorRecord(10.0, 20.0, 30.0)));
  CLutColor* found = list.FindByRgb(10, 20, 30);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->r, 10.0);
  EXPECT_EQ(list.FindByRgb(10.4, 20.0, 30.0)->r, 10.4);
  // The entry's own values are passed back, so the exact comparison of doubles holds; adding 0.5
  // to the value is enough to miss.
  EXPECT_EQ(list.FindByHsv(found->h, found->s, found->v), found);
  EXPECT_EQ(list.FindByHsv(found->h, found->s, found->v + 0.5), nullptr);

  list.Add(Entry(1, 2, 3, 42));
  EXPECT_EQ(list.FindByIndex(42)->b, 3.0);
  EXPECT_EQ(list.FindByIndex(43), nullptr);
  EXPECT_EQ(list.PositionOf(43), -1);
  list.RemoveIndex(42);
  EXPECT_EQ(list.FindByIndex(42), nullptr);
  // The index is already gone, so this second removal does nothing and the two entries added first
  // remain.
  list.RemoveIndex(42);
  EXPECT_EQ(list.GetEntryCount(), 2);
}

TEST(LutColorListTest, ClearSelectedLeavesOtherFlags) {
  CLutColorList list;
  auto e = Entry(5, 5, 5, 1);
  e->SetSelected(1);
  // Sets both flags on one entry, so that clearing the selection would show if it took the
  // protection away too.
  e->SetProtected(1);
  list.Add(std::move(e));
  list.ClearSelected();
  EXPECT_EQ(list.GetFirst()->GetSelected(), 0);
  EXPECT_EQ(list.GetFirst()->GetProtected(), 1);
}

TEST(LutColorListTest, TransformsMovePointsAndResortTheDepthOrder) {
  CLutColorList list;
  list.SetOrder(kLutSortDepth);
  list.Add(Entry(0, 0, 0, 1));    // z -1
  list.Add(Entry(0, 0, 255, 2));  // z +1
  EXPECT_EQ(Indexes(list), (std::vector<int>{2, 1}));

  CMatrix4 halfTurn;
  // Half a turn about x reverses y and z. The sine of 180 degrees is not exactly 0 in doubles,
  // hence the small tolerance in the checks.
  halfTurn.SetRotation(180, 0, 0);
  list.Transform(halfTurn);
  EXPECT_EQ(Indexes(list), (std::vector<int>{1, 2})) << "the depths swapped";
  EXPECT_NEAR(list.FindByIndex(1)->z, 1.0, 1e-12);

  // A second half turn brings the points back, and the list has to sort itself again without a
  // call of SetOrder.
  list.RotateDegrees(180, 0, 0);
  EXPECT_EQ(Indexes(list), (std::vector<int>{2, 1}));

  // The order of the two steps matters: (-1, -1, 1) is scaled to (-2, -3, 4) and then moved to
  // (-1, -2, 5). Moving first would give (0, 0, 8).
  list.Scale(2, 3, 4);
  list.Translate(1, 1, 1);
  const CLutColor* far = list.FindByIndex(2);
  EXPECT_NEAR(far->x, -1.0, 1e-12);
  EXPECT_NEAR(far->y, -2.0, 1e-12);
  EXPECT_NEAR(far->z, 5.0, 1e-12);
  EXPECT_EQ(far->b, 255.0) << "the colour stays";
}

}  // namespace
