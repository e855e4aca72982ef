/*
 * Checks CXRestricted, a value that accepts an assignment only if its range or its list of allowed
 * values admits it. Two flags, m_bRange and m_bList, decide which of the two tests count; one
 * match is enough, and with both clear nothing is accepted. IsAllowed asks the question without
 * changing anything, while an assignment throws a text on refusal. The last test repeats the range
 * check with lengths in different units.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "basekit_restricted.h"

namespace {

// The text a refused assignment throws; null when it did not throw.
template <typename T, typename V>
const char* AssignmentError(CXRestricted<T>& r, V v) {
  // Only a thrown text is caught, so an exception of another type still fails the test.
  try {
    r = v;
  } catch (const char* text) {
    return text;
  }
  return nullptr;
}

TEST(CXRestricted, RangeIsInclusive) {
  // The arguments are the value, the default, the minimum, the maximum and the list flag.
  CXRestricted<int> r(0, 0, 0, 255, false);
  EXPECT_TRUE(r.IsAllowed(0));
  EXPECT_TRUE(r.IsAllowed(255));
  EXPECT_FALSE(r.IsAllowed(-1));
  EXPECT_FALSE(r.IsAllowed(256));

  r = 255;
  EXPECT_EQ(r.GetValue(), 255);
  const char* error = AssignmentError(r, 256);
  ASSERT_NE(error, nullptr);
  EXPECT_STREQ(error, "Range check error");
  EXPECT_EQ(static_cast<int>(r), 255) << "a refused assignment changes nothing";
}

struct ListCase {
  bool range;
  int value;
  bool allowed;
};

void PrintTo(const ListCase& c, std::ostream* os) {
  *os << c.value << (c.range ? " with range" : " without range");
}

class CXRestrictedList : public ::testing::TestWithParam<ListCase> {};

TEST_P(CXRestrictedList, ListAndRange) {
  const ListCase& c = GetParam();
  CXRestricted<LONG> r(true, c.range);
  r.SetRange(400, 800);
  // Set again after SetRange, so the case decides the flag whatever SetRange does to it.
  r.m_bRange = c.range;
  for (LONG v : {100, 200, 300}) r.AddAllowedValue(v);
  EXPECT_EQ(r.IsAllowed(c.value), c.allowed) << "value " << c.value << (c.range ? " with" : " without") << " range";
}

// With the range 400 to 800 and the list 100, 200, 300: 200 passes through the list alone, 500
// through the range alone, and 350 through neither. Without the range flag 500 is refused although
// the limits are still set.
INSTANTIATE_TEST_SUITE_P(Values, CXRestrictedList,
                         ::testing::Values(ListCase{true, 200, true}, ListCase{true, 500, true},
                                           ListCase{true, 350, false}, ListCase{true, 800, true},
                                           ListCase{false, 200, true}, ListCase{false, 500, false}));

TEST(CXRestricted, ListFlagDecidesWhetherTheListCounts) {
  CXRestricted<int> r(false, false);
  r.AddAllowedValue(7);
  EXPECT_FALSE(r.m_bList) << "adding a value does not set the list flag";
  EXPECT_FALSE(r.IsAllowed(7));
  r.m_bList = true;
  EXPECT_TRUE(r.IsAllowed(7));
}

TEST(CXRestricted, BothFlagsClearRefuseEverything) {
  // The single number serves as both the minimum and the maximum.
  CXRestricted<int> r(5, false, false);
  EXPECT_EQ(r.GetMin(), 5);
  EXPECT_EQ(r.GetMax(), 5);
  EXPECT_EQ(r.GetDefault(), 0);
  // Even the value it already holds is refused.
  EXPECT_STREQ(AssignmentError(r, r.GetValue()), "Range check error");
}

TEST(CXRestricted, CopyTakesTheListOnlyWithItsFlag) {
  CXRestricted<int> target(true, true);
  target.AddAllowedValue(100);
  target.AddAllowedValue(200);

  CXRestricted<int> clearSource(9, 1, 0, 10, false);
  clearSource.AddAllowedValue(5);
  // The list flag of the source is clear, so its 5 is not copied and the list of the target stays
  // behind, unused while the flag is clear.
  target = clearSource;
  EXPECT_EQ(target.GetValue(), 9);
  EXPECT_EQ(target.GetDefault(), 1);
  EXPECT_EQ(target.GetMax(), 10);
  EXPECT_FALSE(target.m_bList);
  EXPECT_EQ(target.m_Allowed, (std::vector<int>{100, 200})) << "the target keeps its own list";

  CXRestricted<int> listSource(true, false);
  listSource.AddAllowedValue(300);
  // The list is replaced, not extended: {300} and not {100, 200, 300}.
  target = listSource;
  EXPECT_TRUE(target.m_bList);
  EXPECT_FALSE(target.m_bRange);
  EXPECT_EQ(target.m_Allowed, (std::vector<int>{300}));

  // Through this reference the source and the target are one object; emptying the target list
  // before copying would lose the 300.
  const auto& same = target;
  target = same;  // self-assignment keeps the list
  EXPECT_EQ(target.m_Allowed, (std::vector<int>{300}));
}

TEST(CXRestricted, LimitsNeverTouchTheValue) {
  CXRestricted<int> lineLimit(-1, 100, 5, 5000, false);
  EXPECT_EQ(lineLimit.GetValue(), -1) << "a value may lie outside its limits";
  // Even setting a new range leaves the -1 in place: only assignments are checked.
  lineLimit.SetRange(1, 5000);
  lineLimit.SetDefault(50);
  EXPECT_EQ(lineLimit.GetValue(), -1);
  EXPECT_EQ(lineLimit.GetDefault(), 50);
}

TEST(CXRestricted, LengthsCompareAcrossUnits) {
  CXRestricted<CXValue> r(CXValue(), CXValue(), CXValue(0), CXValue(10), false);
  // 254 mm are exactly the 10 inches of the upper limit, and so are 3000 pixels at 300 per inch
  // below; 254.1 mm lie just above it.
  EXPECT_TRUE(r.IsAllowed(CXValue(254, CXValue::Millimetre, 0)));
  EXPECT_FALSE(r.IsAllowed(CXValue(254.1, CXValue::Millimetre, 0)));
  EXPECT_TRUE(r.IsAllowed(CXValue(3000, CXValue::Pixel, 300)));

  r = CXValue(254, CXValue::Millimetre, 0);
  // The value keeps the unit it was assigned in and is not converted to that of the limits.
  EXPECT_EQ(r.GetValue().GetUnit(), CXValue::Millimetre);
  EXPECT_STREQ(AssignmentError(r, CXValue(11)), "Range check error");

  // The window limits of an option set: 0 to 2147483647 inches.
  CXRestricted<CXValue> window(0, 0, 0, 2147483647, false);
  // 2147483647 units of 1/1200 inch are about 1.79 million inches, well inside the limit. The
  // limit itself in such units exceeds 32 bits, so the comparison must not overflow.
  EXPECT_TRUE(window.IsAllowed(CXValue::From1200(2147483647)));
  EXPECT_FALSE(window.IsAllowed(CXValue(-1, CXValue::Inch1200, 1)));
}

}  // namespace
