/*
 * Checks the fixed table of paper sizes, the lengths its entries carry, and how a chosen size is
 * stored. Find gives the table's own entry or null, while FromId gives a separate value and falls
 * back to A0 for an unknown id. A stored size travels as its id under PaperSize, and ReadFrom
 * looks that id up again to get title and dimensions. The stored cases run on a MemoryStorage.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "rastra_papersize.h"
#include "settings_test_support.h"

namespace {

using rastra_settings_test::MemoryStorage;

TEST(PaperSizeTable, ThirteenSizesInListingOrder) {
  // Width and height are in the row's own unit; title is the number GetTitleId returns.
  struct Row {
    const char* id;
    int title;
    double width;
    double height;
    int unit;
  };
  const Row rows[] = {
      {"A0", 9, 841, 1189, CXValue::Millimetre}, {"A1", 10, 594, 841, CXValue::Millimetre},
      {"A2", 11, 420, 594, CXValue::Millimetre}, {"A3", 12, 297, 420, CXValue::Millimetre},
      {"A4", 13, 210, 297, CXValue::Millimetre}, {"A", 14, 8.5, 11, CXValue::Inch},
      {"B", 15, 11, 17, CXValue::Inch},          {"C", 16, 17, 22, CXValue::Inch},
      {"D", 17, 22, 34, CXValue::Inch},          {"E", 18, 34, 44, CXValue::Inch},
      {"LT", 23, 8.5, 11, CXValue::Inch},        {"LE", 24, 8.5, 14, CXValue::Inch},
      {"EX", 25, 7.3, 10.5, CXValue::Inch},
  };
  // A wrong count has to stop the test here, since the loop runs over exactly 13 rows.
  ASSERT_EQ(CXSimplePaperSize::GetTableSize(), 13);
  EXPECT_EQ(CXSimplePaperSize::GetTableEntry(-1), nullptr);
  EXPECT_EQ(CXSimplePaperSize::GetTableEntry(13), nullptr);
  for (int i = 0; i < 13; ++i) {
    const Row& row = rows[i];
    const CXSimplePaperSize* size = CXSimplePaperSize::GetTableEntry(i);
    ASSERT_NE(size, nullptr);
    EXPECT_STREQ(size->GetId(), row.id);
    EXPECT_EQ(size->GetTitleId(), row.title) << row.id;
    // GetInch converts to inches whatever the unit, so millimetre rows are multiplied back by 25.4
    // before comparing. The rounding this brings is why the comparison is EXPECT_DOUBLE_EQ.
    const double factor = row.unit == CXValue::Millimetre ? 25.4 : 1.0;
    EXPECT_DOUBLE_EQ(size->GetWidth().GetInch() * factor, row.width) << row.id;
    EXPECT_DOUBLE_EQ(size->GetHeight().GetInch() * factor, row.height) << row.id;
    EXPECT_EQ(size->GetWidth().GetUnit(), row.unit) << row.id;
    EXPECT_EQ(size->GetWidth().GetResolution(), 1) << row.id;
    EXPECT_EQ(size->GetHeight().GetResolution(), 1) << row.id;
    // Compares addresses: Find returns the table entry itself, not an equal copy.
    EXPECT_EQ(CXSimplePaperSize::Find(row.id), size);
  }
}

TEST(PaperSizeTable, A0InInchesAndPixels) {
  const CXSimplePaperSize a0 = CXSimplePaperSize::FromId("A0");
  EXPECT_NEAR(a0.GetWidth().GetInch(), 33.11023622, 1e-8);
  // 841 / 25.4 = 33.1102 inches, times 300 gives 9933.07, so 9933 whole pixels. The resolution
  // passed in counts here, not the entry's own 1.
  EXPECT_EQ(a0.GetWidth().GetPixels(300), 9933);
  EXPECT_EQ(a0.GetHeight().GetPixels(300), 14043);
}

TEST(PaperSizeTable, TitlesComeFromTheStringTable) {
  EXPECT_STREQ(CXSimplePaperSize::FromId("EX").GetTitle(), "Executive");
  EXPECT_STREQ(CXSimplePaperSize::FromId("A3").GetTitle(), "A3");
  // EXPECT_STREQ compares bytes, so this literal and the title have to share one encoding.
  EXPECT_STREQ(CXSimplePaperSize::FromId("LT").GetTitle(), "ﾚﾀｰｻｲｽﾞ");
  EXPECT_STREQ(CXSimplePaperSize::FromId("LE").GetTitle(), "ﾘｰｶﾞﾙ");
  EXPECT_STREQ(CXSimplePaperSize().GetTitle(), "");
}

TEST(PaperSizeValues, EmptySizeAndCopies) {
  const CXSimplePaperSize empty;
  EXPECT_EQ(empty.GetWidth().GetUnit(), CXValue::Inch);
  EXPECT_EQ(empty.GetWidth().GetInch(), 0.0);
  EXPECT_EQ(empty.GetHeight().GetResolution(), 0);
  EXPECT_EQ(empty.GetTitleId(), 0);
  EXPECT_STREQ(empty.GetId(), "");

  CXSimplePaperSize copy = CXSimplePaperSize::FromId("A4");
  copy.SetRes(400);
  EXPECT_EQ(copy.GetWidth().GetResolution(), 400);
  EXPECT_EQ(copy.GetHeight().GetResolution(), 400);
  // An argument of 0 uses the length's own resolution: 210 / 25.4 * 400 = 3307.09, so 3307.
  EXPECT_EQ(copy.GetWidth().GetPixels(0), 3307);
  EXPECT_EQ(CXSimplePaperSize::Find("A4")->GetWidth().GetResolution(), 1) << "a copy changed the table";
}

TEST(PaperSizeStored, ReadAndWriteTheId) {
  MemoryStorage storage;
  storage.SetSection("Profile");
  // Starting from A4 shows that a missing key replaces the old size instead of keeping it.
  CXSimplePaperSize size = CXSimplePaperSize::FromId("A4");
  EXPECT_TRUE(size.ReadFrom(&storage));
  EXPECT_STREQ(size.GetId(), "A0") << "no PaperSize gives A0";
  EXPECT_EQ(size.GetTitleId(), 9);
  EXPECT_EQ(size.GetWidth().GetPixels(300), 9933);

  EXPECT_TRUE(CXSimplePaperSize::FromId("LT").WriteTo(&storage));
  EXPECT_EQ(storage.Text("PaperSize"), "LT");
  EXPECT_TRUE(size.ReadFrom(&storage));
  EXPECT_STREQ(size.GetId(), "LT");
  EXPECT_EQ(size.GetHeight().GetInch(), 14.0 - 3.0);
}

TEST(PaperSizeStored, AnIdNotInTheTableGivesA0) {
  // Near misses of real ids: wrong case, a trailing space, extra letters and the empty text. Find
  // gives null for them, while ReadFrom still succeeds with A0.
  for (const char* id : {"Z9", "lt", "a0", "", "A0 ", "LTX"}) {
    MemoryStorage storage;
    storage.Put("PaperSize", id);
    CXSimplePaperSize size = CXSimplePaperSize::FromId("EX");
    EXPECT_TRUE(size.ReadFrom(&storage));
    EXPECT_STREQ(size.GetId(), "A0") << '"' << id << '"';
    EXPECT_EQ(size.GetWidth().GetMM(), 841.0) << '"' << id << '"';
    EXPECT_STREQ(CXSimplePaperSize::FromId(id).GetId(), "A0") << '"' << id << '"';
    EXPECT_EQ(CXSimplePaperSize::Find(id), nullptr) << '"' << id << '"';
  }
  // The string is four bytes long with a zero after "A0"; a comparison that stopped at the zero
  // would wrongly find A0.
  EXPECT_EQ(CXSimplePaperSize::Find(CXString("A0\0x", 4)), nullptr) << "ids compare byte for byte";
}

}  // namespace
