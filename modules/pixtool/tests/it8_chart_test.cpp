// The chart reference data object: which lines open, end and fill the
// table, the lookups by grid place, and files it cannot read.
#include "it8_chart.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>

#include "temp_folder.h"

namespace it8_chart_test {

using Xyz = std::array<double, 3>;

// Holds at most one chart object at a time. A test calls Load first, because Lookup and At fetch
// their method through object_; Load may be called again to replace the chart.
class It8Chart : public ::testing::Test {
 protected:
  // object_ is still null here when a test made no object.
  void TearDown() override { ocDestroy(object_); }

  // Makes the object over a file of that content; false when mCreate fails.
  bool Load(const std::string& content) {
    // The previous object goes first, since its file is about to be overwritten under the same
    // path.
    ocDestroy(object_);
    const std::string path = folder_.File("chart.it8");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    PXHANDLE cls = pxInitializeIt8Class();
    object_ = ocMethodAs<PxIt8CreateFn>(cls, "mCreate")(cls, path.c_str());
    return object_ != nullptr;
  }
  // Passes on the raw answer, for tests that expect a refusal; At is for places that must answer
  // 1.
  std::int32_t Lookup(std::int32_t column, std::int32_t row, Xyz& xyz) {
    return ocMethodAs<PxIt8GetXyzFn>(object_, "It8FileDataGetXyz")(object_, column, row, &xyz[0], &xyz[1], &xyz[2]);
  }
  Xyz At(std::int32_t column, std::int32_t row) {
    // The -1 values show up in the caller's comparison if the lookup writes nothing.
    Xyz xyz{-1, -1, -1};
    EXPECT_EQ(Lookup(column, row, xyz), 1) << column << "," << row;
    return xyz;
  }

  suite_test::TempFolder folder_{"it8chart"};
  PXHANDLE object_ = nullptr;
};

TEST_F(It8Chart, ClassAndObject) {
  PXHANDLE cls = pxInitializeIt8Class();
  ASSERT_NE(cls, nullptr);
  // A second call gives the class already made, not another one.
  EXPECT_EQ(pxInitializeIt8Class(), cls);
  EXPECT_STREQ(ocGetClassName(cls), "ocIt8SystemClass");
  const PxMethodDef* methods = ocGetClassMethode(cls);
  const char* expected[] = {"mCreate", "mVerify", "mNotify", "It8FileDataGetXyz"};
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(methods[i].name, expected[i]) << i;
  // A null name ends the method table.
  EXPECT_EQ(methods[4].name, nullptr);
  ASSERT_TRUE(Load("BEGIN_DATA\nA1 1 2 3 4 5 6\nEND_DATA\n"));
  EXPECT_EQ(ocGetType(object_), PX_TYPE_IT8_CHART);
  EXPECT_EQ(ocMethodAs<PxVerifyFn>(object_, "mVerify")(object_), 1);
}

TEST_F(It8Chart, OnlyTheExactBeginLineOpensAndAnyEndLineCloses) {
  // The trailing blank keeps the first line from opening the table, and BEGIN_DATA_FORMAT does not
  // open it either, so A1 and A2 are ignored. END_DATA closes it even with text behind it, so A4
  // is ignored too.
  ASSERT_TRUE(
      Load("BEGIN_DATA \nA1 1 1 1 0 0 0\n"
           "BEGIN_DATA_FORMAT\nA2 2 2 2 0 0 0\n"
           "END_DATA_FORMAT\n"
           "BEGIN_DATA\nA3 3 3 3 0 0 0\nEND_DATA and more\nA4 4 4 4 0 0 0\n"));
  EXPECT_EQ(At(1, 1), (Xyz{0, 0, 0}));
  EXPECT_EQ(At(2, 1), (Xyz{0, 0, 0}));
  EXPECT_EQ(At(3, 1), (Xyz{3, 3, 3}));
  EXPECT_EQ(At(4, 1), (Xyz{0, 0, 0}));
}

TEST_F(It8Chart, GreyScaleAnswersOnBothItsGridRows) {
  // "GS" has to be told from "G": GS23 belongs to the grey scale, G5 to the seventh letter row.
  // L23 shows that letter rows also take column 23.
  ASSERT_TRUE(
      Load("BEGIN_DATA\nGS23 3.1 3.2 2.6 20.6 0.3 0.1\nGS0 82.14 85.37 71.09 94.06 -0.27 2.03\n"
           "G5 1 2 3 0 0 0\nL23 7 8 9 0 0 0\nEND_DATA\n"));
  EXPECT_EQ(At(23, 14), (Xyz{3.1, 3.2, 2.6}));
  EXPECT_EQ(At(23, 15), (Xyz{3.1, 3.2, 2.6}));
  EXPECT_EQ(At(0, 15), (Xyz{82.14, 85.37, 71.09}));
  EXPECT_EQ(At(5, 7), (Xyz{1, 2, 3}));  // "G" is patch row 7
  EXPECT_EQ(At(23, 12), (Xyz{7, 8, 9}));
}

TEST_F(It8Chart, LookupsOutsideTheGridAnswerZero) {
  ASSERT_TRUE(Load("BEGIN_DATA\nA0 1 2 3 0 0 0\nEND_DATA\n"));
  struct Case {
    int column, row;
  };
  // Row 13 is the gap between letter row 12 and grey row 14, and columns stop at 23. The largest
  // 32-bit row is there because index arithmetic done before the range check could overflow.
  const Case refused[] = {{5, 13}, {24, 1}, {0, 0}, {-1, 1}, {0, 16}, {0, -1}, {0, 0x7fffffff}};
  for (const Case& c : refused) {
    Xyz xyz{-1, -1, -1};
    EXPECT_EQ(Lookup(c.column, c.row, xyz), 0) << c.column << "," << c.row;
    // A refused lookup leaves the caller's values untouched.
    EXPECT_EQ(xyz, (Xyz{-1, -1, -1}));
  }
  // Null outs are skipped.
  EXPECT_EQ(ocMethodAs<PxIt8GetXyzFn>(object_, "It8FileDataGetXyz")(object_, 0, 1, nullptr, nullptr, nullptr), 1);
  // No chart object.
  EXPECT_EQ(ocMethodAs<PxIt8GetXyzFn>(nullptr, "It8FileDataGetXyz")(nullptr, 0, 1, nullptr, nullptr, nullptr), 0);
}

TEST_F(It8Chart, EmptyFileGivesAnAllZeroTable) {
  ASSERT_TRUE(Load(""));
  // Places that were never filled answer 1 with zeros, so the answer alone does not show whether a
  // patch was in the file.
  for (int row : {1, 6, 12, 14, 15})
    for (int column : {0, 11, 23}) EXPECT_EQ(At(column, row), (Xyz{0, 0, 0}));
}

TEST_F(It8Chart, LineEndsReadAlike) {
  for (const char* end : {"\n", "\r\n", "\r", "\n\n\r\r"}) {
    const std::string e = end;
    // A carriage return left on the line would keep BEGIN_DATA from matching exactly, and B2 would
    // then read as zeros. The last kind of line end also puts blank lines inside the table.
    ASSERT_TRUE(Load("CGATS.17" + e + "BEGIN_DATA" + e + "B2 4.5 5.5 6.5 1 2 3" + e + "END_DATA" + e));
    EXPECT_EQ(At(2, 2), (Xyz{4.5, 5.5, 6.5})) << "line end " << testing::PrintToString(e);
  }
  // Without a line end after the last line.
  ASSERT_TRUE(Load("BEGIN_DATA\nC3 1 2 3 4 5 6"));
  // The row counts although no END_DATA follows.
  EXPECT_EQ(At(3, 3), (Xyz{1, 2, 3}));
}

TEST_F(It8Chart, ALaterBlockOverwritesAnEarlierOne) {
  // Opening a second block does not clear the table, so D5 survives, while the D4 row between the
  // blocks is outside both and is ignored.
  ASSERT_TRUE(
      Load("BEGIN_DATA\nD4 1 1 1 0 0 0\nD5 5 5 5 0 0 0\nEND_DATA\n"
           "D4 9 9 9 0 0 0\n"
           "BEGIN_DATA\nD4 2 2 2 0 0 0\nEND_DATA\n"));
  EXPECT_EQ(At(4, 4), (Xyz{2, 2, 2}));
  EXPECT_EQ(At(5, 4), (Xyz{5, 5, 5}));
}

TEST_F(It8Chart, LinesThatDoNotReadAreSkipped) {
  // A1 is filled first so that the incomplete rows after it would show: they must not replace even
  // X. In the F2 row the unreadable fifth number comes after X, Y and Z, which are kept.
  ASSERT_TRUE(
      Load("BEGIN_DATA\n"
           "A1 8 8 8 0 0 0\n"
           "A1 1.0\n"              // X only
           "A1 1.0 2.0\n"          // no Z
           "M1 9 9 9 0 0 0\n"      // row letter beyond "L"
           "@1 9 9 9 0 0 0\n"      // before "A"
           "A24 9 9 9 0 0 0\n"     // column beyond 23
           "A-1 9 9 9 0 0 0\n"     // negative column
           "A99999999999 9 9 9\n"  // column that does not fit
           "Dmin 0.1\n"            // no column
           "a1 9 9 9 0 0 0\n"      // lower case
           "SAMPLE_ID XYZ_X\n"
           "E2 1 2 3\n"  // the further three default to 0
           "F2 1 2 3 4 x 6\n"
           " \tH3 7 7 7 0 0 0\n"  // indented, as some writers do
           "END_DATA\n"));
  EXPECT_EQ(At(1, 1), (Xyz{8, 8, 8}));
  // A24 and A-1 are dropped, not moved to the nearest valid column, so columns 23 and 0 stay zero.
  EXPECT_EQ(At(23, 1), (Xyz{0, 0, 0}));
  EXPECT_EQ(At(0, 1), (Xyz{0, 0, 0}));
  EXPECT_EQ(At(1, 4), (Xyz{0, 0, 0}));
  EXPECT_EQ(At(2, 5), (Xyz{1, 2, 3}));
  EXPECT_EQ(At(2, 6), (Xyz{1, 2, 3}));
  EXPECT_EQ(At(3, 8), (Xyz{7, 7, 7}));
}

TEST_F(It8Chart, MissingFileMakesNoObject) {
  PXHANDLE cls = pxInitializeIt8Class();
  // Load cannot be used here because it writes the file it opens.
  const std::string path = folder_.path() + "/absent.it8";
  EXPECT_EQ(ocMethodAs<PxIt8CreateFn>(cls, "mCreate")(cls, path.c_str()), nullptr);
}

}  // namespace it8_chart_test
